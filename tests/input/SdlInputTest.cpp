/*
 * Fills in SDL_Event values by hand, passes them to SdlInput::handleEvent and checks what Input
 * then reports. Each test feeds its events first, runs one step() and only then asserts, so
 * several events land in the same frame.
 */
#include "platform/input/SdlInput.h"

#include "InputFixture.h"

#include <SDL.h>

namespace Zerk {
namespace {

// The SDL back end fed with hand-made events: no window or display needed.
class SdlFeed : public Testing::InputTest {
protected:
    SdlFeed() : sdl(useSdlInput(*input, runtime.log())) {}
    SdlInput& sdl;
};

TEST_F(SdlFeed, KeysByPositionAndMouseButtons) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    sdl.handleEvent(e);
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    sdl.handleEvent(e);
    e.key.repeat = 1; // auto-repeat is no new press
    e.key.keysym.scancode = SDL_SCANCODE_W;
    sdl.handleEvent(e);
    // SDL_Event is a union: bytes left from the key event would otherwise be read as part of the
    // button event, for instance as its which field.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    sdl.handleEvent(e);
    step();
    EXPECT_TRUE(input->keyDown(Key::Space));
    EXPECT_TRUE(input->keyDown(Key::F1));
    EXPECT_FALSE(input->key(Key::W));
    EXPECT_TRUE(input->key(Key::Mouse1));
}

TEST_F(SdlFeed, EmulatedMouseAndTouchEventsAreDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // This id marks a mouse event that SDL made up from a touch; SDL_MOUSE_TOUCHID below is the
    // reverse case, a finger made up from the mouse.
    e.button.which = SDL_TOUCH_MOUSEID;
    sdl.handleEvent(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = SDL_MOUSE_TOUCHID;
    sdl.handleEvent(e);
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 9;
    sdl.handleEvent(e);
    step();
    EXPECT_FALSE(input->mouseButton(0)) << "a finger never fires the mouse button";
    // Three events went in, but only the finger with touchId 3 comes from a real touch device.
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->touch(0).fingerId, 9);
}

TEST_F(SdlFeed, MouseMovesUpAsPositiveY) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 4;
    e.motion.yrel = -6; // SDL: up is negative
    sdl.handleEvent(e);
    step();
    EXPECT_EQ(input->mouseDelta(), glm::vec2(4, 6));
}

} // namespace
} // namespace Zerk
