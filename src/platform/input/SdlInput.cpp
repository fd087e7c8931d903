/*
 * Translates SDL events into calls on an Input: handleEvent picks the case by event type, maps SDL
 * codes to Key values and turns y around so that it grows upwards. Input is pushed in as events
 * arrive; poll only retries a cursor lock that is not applied yet. Window ids noted from the
 * events decide whose size is used to convert coordinates. Controllers stay in pads_ from their
 * added event to their removed event, keyed by SDL's instance id, together with the keys each one
 * holds down.
 */
#include "platform/input/SdlInput.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <SDL.h>

namespace Zerk {

namespace {

// A trigger counts as a button only above this value: a raw 16384 of 32767 gives 0.50002 and
// presses, 16383 does not.
constexpr float kTriggerPressed = 0.5f;

// Holds the keys that keyOf cannot reach by arithmetic. The zeros are here because SDL numbers 0
// after 9, while Key puts Alpha0 and Keypad0 before the ones.
constexpr std::pair<SDL_Scancode, Key> kScancodes[] = {
    {SDL_SCANCODE_0, Key::Alpha0},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_UP, Key::UpArrow},
    {SDL_SCANCODE_DOWN, Key::DownArrow},
    {SDL_SCANCODE_LEFT, Key::LeftArrow},
    {SDL_SCANCODE_RIGHT, Key::RightArrow},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_RCTRL, Key::RightControl},
    {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_CAPSLOCK, Key::CapsLock},
    {SDL_SCANCODE_MINUS, Key::Minus},
    {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Quote},
    {SDL_SCANCODE_GRAVE, Key::BackQuote},
    {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},
    {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
    {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus},
    {SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, Key::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
    {SDL_SCANCODE_KP_PERIOD, Key::KeypadPeriod},
};

constexpr std::pair<int, Key> kMouseButtons[] = {
    {SDL_BUTTON_LEFT, Key::Mouse0},   {SDL_BUTTON_RIGHT, Key::Mouse1},
    {SDL_BUTTON_MIDDLE, Key::Mouse2}, {SDL_BUTTON_X1, Key::Mouse3},
    {SDL_BUTTON_X2, Key::Mouse4},
};

constexpr std::pair<int, Key> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::PadA},
    {SDL_CONTROLLER_BUTTON_B, Key::PadB},
    {SDL_CONTROLLER_BUTTON_X, Key::PadX},
    {SDL_CONTROLLER_BUTTON_Y, Key::PadY},
    {SDL_CONTROLLER_BUTTON_BACK, Key::PadBack},
    {SDL_CONTROLLER_BUTTON_GUIDE, Key::PadGuide},
    {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, Key::PadLeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Key::PadRightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PadRightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
};

// Code is deduced from the table and from the argument, and both must agree exactly; that is why
// callers cast SDL's 8-bit button numbers to int.
template <class Code, size_t N>
Key lookUp(const std::pair<Code, Key> (&table)[N], Code code) {
    for (const auto& [c, key] : table)
        if (c == code)
            return key;
    // A code without an entry is no error here; the result is None and the caller decides what
    // that means.
    return Key::None;
}

// The offsets work only while Key lists its letters, digits, function keys and keypad digits
// without gaps and in SDL's order. SDL_SCANCODE_C is 2 past SDL_SCANCODE_A, so it becomes Key::A +
// 2, which is Key::C. Inserting a value inside one of these runs would shift the keys after it.
Key keyOf(SDL_Scancode code) {
    const auto offset = [](Key first, int steps) {
        return static_cast<Key>(static_cast<int>(first) + steps);
    };
    // The runs SDL numbers in order; the rest from the table.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return offset(Key::A, code - SDL_SCANCODE_A);
    // Starts at 1, not 0: SDL_SCANCODE_0 follows SDL_SCANCODE_9 and comes from the table.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return offset(Key::Alpha1, code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return offset(Key::F1, code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return offset(Key::Keypad1, code - SDL_SCANCODE_KP_1);
    return lookUp(kScancodes, code);
}

} // namespace

SdlInput::SdlInput(Input& input, Log& log) : input_(input), log_(log) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Remembered because the destructor may only quit a subsystem that was started here. Without
    // it, keyboard, mouse and touch still work and openController returns at once.
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_)
        log_.warning("[Input] No game controllers: {}", SDL_GetError());
}

SdlInput::~SdlInput() {
    // The controllers are closed before their subsystem shuts down, since the handles belong to
    // it.
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (controllers_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::noteWindow(uint32_t windowId) {
    // Id 0 means that SDL names no window for the event; the last known window is kept then.
    if (windowId != 0)
        windowId_ = windowId;
}

glm::ivec2 SdlInput::screenSize() const {
    // Looked up by id each time rather than kept as a pointer, so a window destroyed meanwhile
    // gives null here instead of a dangling pointer.
    SDL_Window* window = windowId_ ? SDL_GetWindowFromID(windowId_) : nullptr;
    if (!window)
        window = SDL_GetKeyboardFocus();
    // Stays (0, 0) when the noted window is gone and none has the keyboard focus.
    glm::ivec2 size(0);
    if (window)
        SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

void SdlInput::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        noteWindow(e.key.windowID);
        const Key key = keyOf(e.key.keysym.scancode);
        // While a key is held the system sends further key-down events marked as repeats; only the
        // first one becomes a press.
        if (e.type == SDL_KEYUP)
            input_.releaseKey(key);
        else if (!e.key.repeat)
            input_.pressKey(key);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        // Noted before screenSize is asked, so the height is that of the window the event came
        // from.
        noteWindow(e.motion.windowID);
        const int height = screenSize().y;
        // SDL's y grows downwards, so both movement and position are turned around. In a window
        // 720 high, y = 700 becomes 20, and a movement of yrel = -5 becomes +5, upwards.
        input_.moveMouse(glm::vec2(e.motion.xrel, -e.motion.yrel));
        input_.setMousePosition(glm::vec2(e.motion.x, height - e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        noteWindow(e.button.windowID);
        if (e.type == SDL_MOUSEBUTTONDOWN)
            input_.pressKey(lookUp(kMouseButtons, static_cast<int>(e.button.button)));
        else
            input_.releaseKey(lookUp(kMouseButtons, static_cast<int>(e.button.button)));
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        const float notches = e.wheel.preciseY;
        // With the flipped direction (natural scrolling) SDL reports the opposite sign; negating
        // it gives the same meaning on both settings.
        input_.scrollWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        noteWindow(e.tfinger.windowID);
        // On a 1280 x 720 window a touch at (0.25, 0.1) becomes (320, 648).
        const glm::vec2 size(screenSize());
        // SDL counts from the top left in fractions; the game counts pixels from the bottom left.
        const glm::vec2 at(e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y);
        if (e.type == SDL_FINGERDOWN)
            input_.touchDown(e.tfinger.fingerId, at);
        else if (e.type == SDL_FINGERMOTION)
            input_.touchMove(e.tfinger.fingerId, at);
        else
            input_.touchUp(e.tfinger.fingerId, at);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In an added event, which is a device index; in the removed, button and axis events it is
        // the instance id. The two numbers are not interchangeable, so openController converts.
        openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // A button missing from the table turns into Key::None, which padButton ignores.
        padButton(e.cbutton.which, lookUp(kPadButtons, static_cast<int>(e.cbutton.button)),
                  e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        padAxis(e.caxis.which, e.caxis.axis, e.caxis.value);
        break;
    case SDL_WINDOWEVENT:
        noteWindow(e.window.windowID);
        // Keys released while another window has the focus would otherwise stay held.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            input_.releaseAll();
        // Marks the lock as not applied, so the next poll sets cursor visibility and relative mode
        // again after the focus comes back.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            lockApplied_ = false;
        break;
    default:
        break;
    }
}

void SdlInput::openController(int deviceIndex) {
    if (!controllers_ || !SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log_.warning("[Input] Cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // The instance id stays the same while the device is connected, whereas device indices shift
    // as others come and go, so this is the key for pads_.
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts opens per device and returns the same handle again, so the extra close only takes
    // back this open and leaves the stored handle valid.
    if (pads_.count(id)) {
        SDL_GameControllerClose(controller); // already open: an added event may repeat
        return;
    }
    pads_[id].controller = controller;
    // SDL may have no name for the device and return null, which must not reach the formatter.
    const char* name = SDL_GameControllerName(controller);
    log_.info("[Input] Game controller connected: {}", name ? name : "unnamed");
}

void SdlInput::closeController(int32_t instance) {
    auto it = pads_.find(instance);
    if (it == pads_.end())
        return;
    // A device unplugged with buttons down sends no more button events through this entry, so its
    // keys are released here or they would stay held. This has to happen before erase destroys the
    // list.
    for (Key k : it->second.held)
        input_.releaseKey(k);
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    input_.removeController(instance);
    log_.info("[Input] Game controller disconnected");
}

// Turns repeated states into single presses and releases by comparing them with the pad's held
// list. Triggers depend on this, because padAxis calls here with the current state on each of
// their movements. Events for a pad that is not open are dropped.
void SdlInput::padButton(int32_t pad, Key key, bool down) {
    auto it = pads_.find(pad);
    if (it == pads_.end() || key == Key::None)
        return;
    std::vector<Key>& held = it->second.held;
    const bool wasHeld = std::find(held.begin(), held.end(), key) != held.end();
    if (down && !wasHeld) {
        held.push_back(key);
        input_.pressKey(key);
    } else if (!down && wasHeld) {
        std::erase(held, key);
        input_.releaseKey(key);
    }
}

void SdlInput::padAxis(int32_t pad, int sdlAxis, int16_t value) {
    // The raw range is lopsided, -32768 to 32767. Dividing by 32767 maps the top to exactly 1, and
    // the bottom, about -1.00003, is cut to -1.
    const float v = std::max(-1.0f, static_cast<float>(value) / 32767.0f);
    switch (sdlAxis) {
    // SDL's sticks count down as positive; the game counts up.
    case SDL_CONTROLLER_AXIS_LEFTX:
        input_.setControllerAxis(pad, ControllerAxis::LeftX, v);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        input_.setControllerAxis(pad, ControllerAxis::LeftY, -v);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        input_.setControllerAxis(pad, ControllerAxis::RightX, v);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        input_.setControllerAxis(pad, ControllerAxis::RightY, -v);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        input_.setControllerAxis(pad, ControllerAxis::LeftTrigger, v);
        // A trigger feeds both an axis and a key. Going from 10000 to 20000 moves v from about
        // 0.31 to 0.61 and presses the key once; further movement above the threshold changes only
        // the axis.
        padButton(pad, Key::PadLeftTrigger, v > kTriggerPressed);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        input_.setControllerAxis(pad, ControllerAxis::RightTrigger, v);
        padButton(pad, Key::PadRightTrigger, v > kTriggerPressed);
        break;
    default:
        break;
    }
}

void SdlInput::poll(Input&, uint64_t) {
    // lockApplied_ starts out false, so the first poll also applies the initial unlocked state.
    if (!lockApplied_)
        applyCursorLock();
}

void SdlInput::cursorLockChanged(bool locked) {
    locked_ = locked;
    applyCursorLock();
}

void SdlInput::applyCursorLock() {
    // Relative mode needs the video subsystem (the window); until it is there, try each frame.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        lockApplied_ = false;
        return;
    }
    // Set even if the call below fails, so a system without relative mode is not asked again every
    // frame. The next attempt comes with a lock change or when the window regains the focus.
    lockApplied_ = true;
    SDL_ShowCursor(locked_ ? SDL_DISABLE : SDL_ENABLE);
    if (SDL_SetRelativeMouseMode(locked_ ? SDL_TRUE : SDL_FALSE) != 0 && !lockFailed_) {
        // Limits the warning to one for the life of this object, however often the lock is tried.
        lockFailed_ = true;
        log_.warning("[Input] No relative mouse mode: {}", SDL_GetError());
    }
}

SdlInput& useSdlInput(Input& input, Log& log) {
    auto backend = std::make_unique<SdlInput>(input, log);
    // Taken before the move, which empties the pointer but leaves the object where it is. The
    // reference lasts as long as the back end itself.
    SdlInput& sdl = *backend;
    input.setBackend(std::move(backend));
    return sdl;
}

} // namespace Zerk
