#pragma once

#include "platform/input/InputBackend.h"
#include "platform/input/Key.h"

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace Zerk {

class Input;
class Log;

// The window's input: keyboard, mouse, touches and game controllers from SDL events. The window
// owns the SDL event loop and hands every event to handleEvent (see useSdlInput).
//
// Touches stay touches and the mouse stays the mouse: SDL's emulation of one by the other is
// turned off, and events it makes anyway are dropped, so a finger never fires the desktop's
// mouse buttons. A locked cursor puts the mouse in relative mode (hidden, unbounded movement).
class SdlInput : public InputBackend {
public:
    SdlInput(Input& input, Log& log);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void handleEvent(const SDL_Event& event);

    void poll(Input& input, uint64_t frame) override;
    void cursorLockChanged(bool locked) override;
    glm::ivec2 screenSize() const override;

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::vector<Key> held;
    };

    void applyCursorLock();
    void padButton(int32_t pad, Key key, bool down);
    void padAxis(int32_t pad, int sdlAxis, int16_t value);
    void openController(int deviceIndex);
    void closeController(int32_t instance);
    // The window the events come from; 0 until the first one.
    void noteWindow(uint32_t windowId);

    Input& input_;
    Log& log_;
    bool controllers_ = false;
    std::map<int32_t, Pad> pads_;
    uint32_t windowId_ = 0;
    bool locked_ = false;
    bool lockApplied_ = false;
    bool lockFailed_ = false;
};

// Gives `input` the SDL back end and returns it, for the window's event callback:
//     SdlInput& sdl = useSdlInput(input, runtime.log());
//     windowOptions.onEvent = [&sdl](const SDL_Event& e) { sdl.handleEvent(e); };
SdlInput& useSdlInput(Input& input, Log& log);

} // namespace Zerk
