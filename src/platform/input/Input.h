#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/input/InputBackend.h"
#include "platform/input/InputBindings.h"
#include "platform/input/Key.h"
#include "platform/input/VirtualButton.h"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Content;
class Runtime;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger in the current touch list. Positions and deltas are in screen pixels, (0, 0) at the
// bottom left, y up.
struct Touch {
    int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0};
    // Movement since the previous frame; zero when the touch began.
    glm::vec2 deltaPosition{0};
};

// The input of one runtime, read by the game each frame: named axes and buttons from the binding
// table, keys, mouse, touches, controller sticks, on-screen buttons and the cursor lock.
//
// What the back end reports between two frames is applied at the start of the next frame (the
// runtime's Input phase), so every reader of one frame sees the same state. Pressed and released
// are true for exactly one frame. A key pressed and released between two frames is held and
// pressed for one frame and released in the next, so no reader misses a quick tap.
//
// The touch list holds the fingers in the order they went down. A finger that lifts is in the
// list once more with the phase Ended (or Canceled) and is gone the frame after, so the touches
// behind it move down one index. A finger that goes down and up between two frames is Began in
// one frame and Ended in the next.
class Input {
public:
    // The table must outlive the input (content does); null runs with an empty table. Its problems
    // are logged once, here.
    Input(Runtime& runtime, const InputBindings* bindings);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void setBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const { return backend_.get(); }
    const InputBindings& bindings() const { return bindings_; }

    // Named axes and buttons; an unknown name reads as 0 / false and is logged once.
    float axis(std::string_view name);
    float axisRaw(std::string_view name);
    bool button(std::string_view name);
    bool buttonDown(std::string_view name);
    bool buttonUp(std::string_view name);

    bool key(Key key) const { return keyState(key).held; }
    bool keyDown(Key key) const { return keyState(key).down; }
    bool keyUp(Key key) const { return keyState(key).up; }
    // Mouse buttons 0 (left), 1 (right), 2 (middle), 3 and 4.
    bool mouseButton(int button) const { return key(mouseKey(button)); }
    bool mouseButtonDown(int button) const { return keyDown(mouseKey(button)); }
    bool mouseButtonUp(int button) const { return keyUp(mouseKey(button)); }
    // In pixels, (0, 0) at the bottom left, y up.
    glm::vec2 mousePosition() const { return mousePosition_; }
    // Movement this frame in pixels, right and up positive.
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    float mouseWheel() const { return wheel_; }
    // -1..1 for sticks (right and up positive), 0..1 for triggers; the strongest of all pads.
    float controllerAxis(ControllerAxis axis) const;

    int touchCount() const { return static_cast<int>(touchList_.size()); }
    // Throws std::out_of_range for an index outside the current list.
    const Touch& touch(int index) const { return touchList_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touchList_; }

    // On-screen buttons by name ("Fire"): held, and pressed this frame.
    bool virtualButton(std::string_view name);
    bool virtualButtonDown(std::string_view name);

    // Any key, mouse button, controller button, finger or on-screen button held this frame; a
    // touch player who only steers with his thumbs is not idle.
    bool anyKey() const;
    // Any of those pressed (or a finger down) this frame.
    bool anyKeyDown() const;

    // Locked: hidden, and the mouse reports relative movement only. Freed: shown.
    void setCursorLocked(bool locked);
    bool cursorLocked() const { return cursorLocked_; }

    glm::ivec2 screenSize() const;

    // The feed: back ends (and tests, through ScriptedInput) report device events here.
    void pressKey(Key key);
    void releaseKey(Key key);
    void moveMouse(glm::vec2 delta);
    void setMousePosition(glm::vec2 position);
    void scrollWheel(float notches);
    void setControllerAxis(int pad, ControllerAxis axis, float value);
    // A pad went away: its sticks rest and its buttons are released.
    void removeController(int pad);
    void touchDown(int64_t fingerId, glm::vec2 position);
    void touchMove(int64_t fingerId, glm::vec2 position);
    void touchUp(int64_t fingerId, glm::vec2 position, bool canceled = false);
    void pressVirtualButton(std::string_view name);
    void releaseVirtualButton(std::string_view name);
    // Focus went elsewhere: every key, button and finger is released.
    void releaseAll();

    // VirtualButton components call these as they are enabled and disabled.
    void addVirtualButton(VirtualButton& area);
    void removeVirtualButton(VirtualButton& area);

private:
    // Held / pressed / released of one switch across frames.
    struct Switch {
        bool held = false;
        bool down = false;
        bool up = false;
        bool releaseNextFrame = false;

        void beginFrame();
        void press();
        void release();
    };
    enum class EventType {
        KeyDown,
        KeyUp,
        MouseMove,
        MousePosition,
        Wheel,
        PadAxis,
        PadRemoved,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        VirtualDown,
        VirtualUp,
        ReleaseAll
    };
    struct InputEvent {
        EventType type = EventType::KeyDown;
        Key key = Key::None;
        int64_t id = 0; // finger or pad
        glm::vec2 vector{0};
        float value = 0;
        int axis = 0;
        std::string name;
    };
    struct Finger {
        Touch touch;
        glm::vec2 lastPosition{0};
        bool began = false;  // went down since the last frame
        bool lifted = false; // went up since the last frame (or before, if it began then)
        bool canceled = false;
        bool reported = false;     // shown as Ended or Canceled: leaves the list next frame
        std::string virtualButton; // the on-screen button it went down on
    };
    struct AxisState {
        float value = 0;
        float raw = 0;
        bool onStick = false;
    };
    struct VirtualState {
        Switch code; // pressed and released by code
        bool held = false;
        bool heldLastFrame = false;
    };

    void beginFrame();
    void apply(const InputEvent& e);
    void applyReleaseAll();
    void updateTouches();
    void updateAxes(float dt);
    void updateAxis(const AxisBinding& binding, AxisState& state, float dt);
    void updateVirtualButtons();
    float keyAxis(const AxisBinding& binding) const;
    float stick(const AxisBinding& binding) const;
    const Switch& keyState(Key key) const;
    const AxisBinding* findAxis(std::string_view name);
    const ButtonBinding* findButton(std::string_view name);
    VirtualState* findVirtual(std::string_view name);
    void reportUnknown(std::string_view what, std::string_view name);
    static InputEvent event(EventType type) {
        InputEvent e;
        e.type = type;
        return e;
    }
    InputEvent& push(InputEvent e) { return queue_.emplace_back(std::move(e)); }

    Runtime& runtime_;
    InputBindings empty_;
    const InputBindings& bindings_;
    std::unique_ptr<InputBackend> backend_;
    SubscriptionId frameHook_ = 0;
    std::vector<InputEvent> queue_;

    std::array<Switch, kKeyCount> keys_;
    glm::vec2 mousePosition_{0};
    glm::vec2 mouseDelta_{0};
    glm::vec2 pendingMouseDelta_{0};
    float wheel_ = 0;
    float pendingWheel_ = 0;
    std::map<int64_t, std::array<float, kControllerAxisCount>> pads_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touchList_;
    std::vector<AxisState> axes_; // by the table's order
    std::map<std::string, VirtualState, std::less<>> virtual_;
    std::vector<Ref<VirtualButton>> areas_;
    bool cursorLocked_ = false;
    std::set<std::string, std::less<>> reported_;
};

// Makes the runtime's Input from the content's binding table (the InputBindings asset "input"),
// without a back end yet. Missing, the input runs with an empty table and says so in the log.
Input& installInput(Runtime& runtime, const Content& content);

} // namespace Zerk
