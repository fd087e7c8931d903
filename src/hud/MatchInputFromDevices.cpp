/*
 * Answers the match's input questions from the device input, and installs itself as a runtime
 * service on request.
 */
#include "hud/MatchInputFromDevices.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace Zerk {

bool MatchInputFromDevices::anyInput() const {
    return input_.anyKey();
}

bool MatchInputFromDevices::voteYesPressed() const {
    return input_.keyDown(Key::F1);
}

bool MatchInputFromDevices::voteNoPressed() const {
    return input_.keyDown(Key::F2);
}

const Zerk_MatchInput* installMatchInput(Runtime& runtime) {
    const Input* input = runtime.service<Input>();
    // The adapter keeps a reference to the Input, so one must exist before it is made.
    if (!input)
        return nullptr;
    return &runtime.setService<Zerk_MatchInput>(std::make_unique<MatchInputFromDevices>(*input));
}

} // namespace Zerk
