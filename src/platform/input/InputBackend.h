#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

namespace Zerk {

class Input;

// A source of device input for one runtime's Input: the window's SDL events or a test's script.
// Back ends report what happened through Input's feed calls at any time between frames; Input
// applies it all at the start of the next frame.
class InputBackend {
public:
    virtual ~InputBackend() = default;

    // At the start of frame `frame` (counted from 1), before the frame's input is applied.
    virtual void poll(Input& input, uint64_t frame) = 0;
    // The cursor was locked (hidden, relative movement) or freed.
    virtual void cursorLockChanged(bool locked) = 0;
    // In pixels; touch and mouse positions lie inside it.
    virtual glm::ivec2 screenSize() const = 0;
};

} // namespace Zerk
