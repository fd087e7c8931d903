#pragma once

#include "platform/input/Input.h"
#include "platform/input/InputBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Zerk {

// Input for tests and headless runs: what the player does, frame by frame. Each step runs at the
// start of its frame (counted from 1, as Time::frameCount), so the frame reads it at once:
//
//     auto& script = input.setBackend(std::make_unique<ScriptedInput>()) ...
//     script.hold(Key::W, 10, 40);          // forward from frame 10 to frame 39
//     script.touchDown(12, 0, {100, 200});  // a finger down at frame 12
//
// A step for a frame already past runs at the next frame.
class ScriptedInput : public InputBackend {
public:
    explicit ScriptedInput(glm::ivec2 screenSize = {1280, 720}) : screenSize_(screenSize) {}

    ScriptedInput& at(uint64_t frame, std::function<void(Input&)> step);

    ScriptedInput& press(uint64_t frame, Key key);
    ScriptedInput& release(uint64_t frame, Key key);
    // Held from frame `from` until (not including) frame `until`.
    ScriptedInput& hold(Key key, uint64_t from, uint64_t until);
    ScriptedInput& moveMouse(uint64_t frame, glm::vec2 delta);
    ScriptedInput& touchDown(uint64_t frame, int64_t finger, glm::vec2 position);
    ScriptedInput& touchMove(uint64_t frame, int64_t finger, glm::vec2 position);
    ScriptedInput& touchUp(uint64_t frame, int64_t finger, glm::vec2 position);
    ScriptedInput& pressVirtual(uint64_t frame, std::string name);
    ScriptedInput& releaseVirtual(uint64_t frame, std::string name);

    void setScreenSize(glm::ivec2 size) { screenSize_ = size; }
    // Every lock and unlock the game asked for, in order.
    const std::vector<bool>& cursorLocks() const { return locks_; }

    void poll(Input& input, uint64_t frame) override;
    void cursorLockChanged(bool locked) override { locks_.push_back(locked); }
    glm::ivec2 screenSize() const override { return screenSize_; }

private:
    std::multimap<uint64_t, std::function<void(Input&)>> steps_;
    glm::ivec2 screenSize_;
    std::vector<bool> locks_;
};

} // namespace Zerk
