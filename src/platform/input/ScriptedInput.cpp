/*
 * Keeps closures in a multimap sorted by frame and plays them into an Input once poll reaches
 * their frame. The builder methods wrap one Input call each in a lambda, pass it to at and return
 * the same object, so calls chain.
 */
#include "platform/input/ScriptedInput.h"

#include <utility>

namespace Zerk {

ScriptedInput& ScriptedInput::at(uint64_t frame, std::function<void(Input&)> step) {
    // Several steps may share a frame; a multimap keeps equal keys in insertion order, so they run
    // in the order they were added.
    steps_.emplace(frame, std::move(step));
    return *this;
}

ScriptedInput& ScriptedInput::press(uint64_t frame, Key key) {
    return at(frame, [key](Input& in) { in.pressKey(key); });
}

ScriptedInput& ScriptedInput::release(uint64_t frame, Key key) {
    return at(frame, [key](Input& in) { in.releaseKey(key); });
}

ScriptedInput& ScriptedInput::hold(Key key, uint64_t from, uint64_t until) {
    return press(from, key).release(until, key);
}

ScriptedInput& ScriptedInput::moveMouse(uint64_t frame, glm::vec2 delta) {
    return at(frame, [delta](Input& in) { in.moveMouse(delta); });
}

ScriptedInput& ScriptedInput::touchDown(uint64_t frame, int64_t finger, glm::vec2 position) {
    return at(frame, [=](Input& in) { in.touchDown(finger, position); });
}

ScriptedInput& ScriptedInput::touchMove(uint64_t frame, int64_t finger, glm::vec2 position) {
    return at(frame, [=](Input& in) { in.touchMove(finger, position); });
}

ScriptedInput& ScriptedInput::touchUp(uint64_t frame, int64_t finger, glm::vec2 position) {
    return at(frame, [=](Input& in) { in.touchUp(finger, position); });
}

ScriptedInput& ScriptedInput::pressVirtual(uint64_t frame, std::string name) {
    return at(frame, [name = std::move(name)](Input& in) { in.pressVirtualButton(name); });
}

ScriptedInput& ScriptedInput::releaseVirtual(uint64_t frame, std::string name) {
    return at(frame, [name = std::move(name)](Input& in) { in.releaseVirtualButton(name); });
}

void ScriptedInput::poll(Input& input, uint64_t frame) {
    // Steps may add steps; take the due ones out first.
    std::vector<std::function<void(Input&)>> due;
    // The map is sorted, so the walk ends at the first future frame. Testing <= rather than ==
    // also picks up steps whose frame has passed.
    for (auto it = steps_.begin(); it != steps_.end() && it->first <= frame;) {
        due.push_back(std::move(it->second));
        it = steps_.erase(it);
    }
    // A step added from here lands in steps_, not in due, so it waits for the next poll even if
    // its frame is the current one.
    for (auto& step : due)
        step(input);
}

} // namespace Zerk
