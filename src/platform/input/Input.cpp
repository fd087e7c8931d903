/*
 * Collects input events and folds them once a frame into the state that game code reads: keys,
 * mouse, touches, virtual buttons and axes. Calls such as pressKey() or touchDown() only queue an
 * event; beginFrame(), hooked to the Input phase, drains the queue through apply(). It then
 * updates touches, virtual buttons and axes in that order, because virtual buttons read the
 * fingers. Key and axis queries therefore give the same answer throughout a frame. Named queries
 * go through the binding table, whose order the axis states share.
 */
#include "platform/input/Input.h"

#include "platform/content/Content.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

namespace {

// Lands exactly on the target once within a step, so it cannot overshoot or jitter: with step 0.3,
// 0.2 moves to 0.5 towards 1, and 0.9 moves to 1.
float moveTowards(float value, float target, float step) {
    if (std::abs(target - value) <= step)
        return target;
    return value + (target > value ? step : -step);
}

bool isEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

} // namespace

// --- Switch -------------------------------------------------------------------------------------

void Input::Switch::beginFrame() {
    down = up = false;
    // Carries out a release put off by release(). A tap that starts and ends between two frames
    // thus reads as down and held in one frame and as up in the next.
    if (releaseNextFrame) {
        releaseNextFrame = false;
        held = false;
        up = true;
    }
}

// A press while already held does nothing, so repeated key-down events raise no second `down`.
void Input::Switch::press() {
    if (releaseNextFrame)
        releaseNextFrame = false; // tapped again before the frame: stays held
    else if (!held)
        held = down = true;
}

void Input::Switch::release() {
    if (!held || releaseNextFrame)
        return;
    // `down` is cleared at each frame start, so it is set here only if the press came in the same
    // batch of events. Releasing at once would hide the tap from code that polls `held`.
    if (down)
        releaseNextFrame = true; // pressed since the last frame: hold it for this one
    else {
        held = false;
        up = true;
    }
}

// --- Input --------------------------------------------------------------------------------------

Input::Input(Runtime& runtime, const InputBindings* bindings)
    : runtime_(runtime), bindings_(bindings ? *bindings : empty_) {
    // Problems are only logged; the table is used all the same.
    for (const std::string& problem : bindings_.problems())
        runtime_.log().error("[Input] Binding table \"{}\": {}", bindings_.id(), problem);
    // axes_[i] holds the state of bindings_.axes[i]; axis() and axisRaw() rely on the two sharing
    // their indices.
    axes_.resize(bindings_.axes.size());
    // Entries are made only here. findVirtual() does not add any, so a name outside the table
    // stays unknown.
    for (const std::string& name : bindings_.virtualButtons)
        virtual_.try_emplace(name);
    frameHook_ = runtime_.hooks(FramePhase::Input).subscribe([this] { beginFrame(); });
}

Input::~Input() {
    // The hook captured a bare `this`; left subscribed, it would call into a destroyed object.
    runtime_.hooks(FramePhase::Input).unsubscribe(frameHook_);
}

void Input::setBackend(std::unique_ptr<InputBackend> backend) {
    backend_ = std::move(backend);
    // setCursorLocked() reports only changes, so a new backend has to be told the current state
    // here.
    if (backend_)
        backend_->cursorLockChanged(cursorLocked_);
}

void Input::beginFrame() {
    // Polled before the queue is drained, so that events the backend pushes now count for this
    // frame.
    if (backend_)
        backend_->poll(*this, runtime_.time().frameCount());
    // The edge flags must be reset before the events are applied, or a press from this frame would
    // lose its `down`.
    for (Switch& k : keys_)
        k.beginFrame();
    for (auto& [name, v] : virtual_)
        v.code.beginFrame();
    // Fingers shown as lifted last frame leave the list now.
    std::erase_if(fingers_, [](const Finger& f) { return f.reported; });
    for (Finger& f : fingers_)
        f.began = false;

    std::vector<InputEvent> events;
    // Taking the whole queue first keeps the loop valid if something pushes while it runs; such
    // events wait for the next frame.
    events.swap(queue_);
    for (const InputEvent& e : events)
        apply(e);

    // Moves add up over the batch: (3, 0) and (2, 1) read as one delta of (5, 1). Clearing the sum
    // makes the delta 0 in a frame without movement.
    mouseDelta_ = pendingMouseDelta_;
    pendingMouseDelta_ = glm::vec2(0);
    wheel_ = pendingWheel_;
    pendingWheel_ = 0;
    updateTouches();
    updateVirtualButtons();
    // Unscaled time keeps key axes responding while the time scale is 0.
    updateAxes(static_cast<float>(runtime_.time().unscaledDelta()));
}

void Input::apply(const InputEvent& e) {
    switch (e.type) {
    case EventType::KeyDown:
        keys_[static_cast<size_t>(e.key)].press();
        break;
    case EventType::KeyUp:
        keys_[static_cast<size_t>(e.key)].release();
        break;
    case EventType::MouseMove:
        pendingMouseDelta_ += e.vector;
        break;
    case EventType::MousePosition:
        mousePosition_ = e.vector;
        break;
    case EventType::Wheel:
        pendingWheel_ += e.value;
        break;
    case EventType::PadAxis:
        // The first axis event of a pad creates its entry, so no separate connect event is needed.
        pads_[e.id][static_cast<size_t>(e.axis)] = e.value;
        break;
    case EventType::PadRemoved:
        pads_.erase(e.id);
        break;
    case EventType::TouchDown: {
        Finger f;
        f.touch.fingerId = e.id;
        f.touch.position = f.lastPosition = e.vector;
        f.began = true;
        fingers_.push_back(f);
        break;
    }
    case EventType::TouchMove:
    case EventType::TouchUp:
    case EventType::TouchCancel: {
        // The newest finger with that id still down: ids may be reused once a finger lifts.
        auto it = std::find_if(fingers_.rbegin(), fingers_.rend(), [&](const Finger& f) {
            return f.touch.fingerId == e.id && !f.lifted;
        });
        // Events for a finger that is not down are dropped, such as moves that arrive after a
        // ReleaseAll.
        if (it == fingers_.rend())
            break;
        it->touch.position = e.vector;
        if (e.type != EventType::TouchMove) {
            // The finger stays in the list so that updateTouches() can still report its final
            // phase.
            it->lifted = true;
            it->canceled = e.type == EventType::TouchCancel;
        }
        break;
    }
    case EventType::VirtualDown:
    case EventType::VirtualUp:
        if (VirtualState* v = findVirtual(e.name))
            e.type == EventType::VirtualDown ? v->code.press() : v->code.release();
        break;
    case EventType::ReleaseAll:
        applyReleaseAll();
        break;
    }
}

// Going through release() still shows a key pressed in this batch for one frame. Fingers stay
// cancelled even if physically down, until a new TouchDown, and pads read 0 until their next axis
// event.
void Input::applyReleaseAll() {
    for (Switch& k : keys_)
        k.release();
    for (auto& [name, v] : virtual_)
        v.code.release();
    for (Finger& f : fingers_) {
        f.lifted = true;
        f.canceled = true;
    }
    pads_.clear();
}

void Input::updateTouches() {
    const glm::ivec2 screen = screenSize();
    touchList_.clear();
    for (Finger& f : fingers_) {
        Touch& t = f.touch;
        // A finger that went down and up in one batch is reported as Began now; `lifted` stays
        // set, so the next frame reports its end.
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = glm::vec2(0);
            // The area is chosen only on touch-down, and the first match in the order of adding
            // wins. A finger that slides off afterwards keeps holding its button.
            for (const Ref<VirtualButton>& area : areas_)
                if (area && area->contains(t.position, screen)) {
                    f.virtualButton = area->buttonName;
                    break;
                }
        } else {
            t.deltaPosition = t.position - f.lastPosition;
            if (f.lifted) {
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                // Marks the end as shown; the next beginFrame() removes the finger.
                f.reported = true;
            } else {
                t.phase =
                    t.deltaPosition == glm::vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
            }
        }
        f.lastPosition = t.position;
        touchList_.push_back(t);
    }
}

void Input::updateVirtualButtons() {
    for (auto& [name, v] : virtual_) {
        // Saved before `held` is overwritten, because virtualButtonDown() compares the two frames.
        v.heldLastFrame = v.held;
        v.held = v.code.held;
    }
    for (const Finger& f : fingers_) {
        if (f.virtualButton.empty() || isEnd(f.touch.phase))
            continue;
        // A plain find, since addVirtualButton() has already logged an area whose name is not in
        // the table.
        if (auto it = virtual_.find(f.virtualButton); it != virtual_.end())
            it->second.held = true;
    }
}

void Input::updateAxes(float dt) {
    for (size_t i = 0; i < axes_.size(); ++i)
        updateAxis(bindings_.axes[i], axes_[i], dt);
}

float Input::keyAxis(const AxisBinding& binding) const {
    const auto anyHeld = [this](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](Key k) { return key(k); });
    };
    // Opposite keys held together cancel out to 0.
    return (anyHeld(binding.positive) ? 1.0f : 0.0f) - (anyHeld(binding.negative) ? 1.0f : 0.0f);
}

// The axis' controller input with the dead zone cut out and the rest rescaled to 0..1.
float Input::stick(const AxisBinding& binding) const {
    if (binding.controllerAxis == ControllerAxis::None)
        return 0;
    const float v = controllerAxis(binding.controllerAxis);
    const float magnitude = std::abs(v);
    if (magnitude <= binding.deadZone)
        return 0;
    // Rescaling avoids a jump at the edge of the dead zone: with a dead zone of 0.2, a reading of
    // 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A dead zone of 1 returned above, since readings are
    // clamped to 1, so this does not divide by zero.
    const float scaled = std::min(1.0f, (magnitude - binding.deadZone) / (1 - binding.deadZone));
    // The sign flips when exactly one of "negative" and "inverted" holds, so -0.6 on an inverted
    // axis comes out positive.
    const float sign = (v < 0) != binding.invert ? -1.0f : 1.0f;
    return scaled * sign;
}

void Input::updateAxis(const AxisBinding& binding, AxisState& state, float dt) {
    const float pad = stick(binding);
    switch (binding.source) {
    case AxisSource::Keys: {
        if (pad != 0) {
            // A stick is analogue already: no smoothing on top, and none when it comes to rest.
            state.raw = state.value = pad;
            state.onStick = true;
            return;
        }
        // First frame after the stick came to rest: start again from 0, so that key gravity does
        // not smooth out the stick's last value.
        if (state.onStick) {
            state.onStick = false;
            state.value = 0;
        }
        const float target = keyAxis(binding);
        state.raw = target;
        if (target != 0) {
            // With snap, reversing skips the way back: from 0.6 towards -1 the value restarts at
            // 0.
            if (binding.snap && state.value * target < 0)
                state.value = 0;
            // Sensitivity is the rate per second: 3 at a frame time of 0.1 s moves the value by
            // 0.3. At 0 or below it jumps straight to the target.
            state.value = binding.sensitivity > 0
                              ? moveTowards(state.value, target, binding.sensitivity * dt)
                              : target;
        } else {
            // Gravity is the rate of return to 0 once no key pulls; 0 or below means an instant
            // stop.
            state.value =
                binding.gravity > 0 ? moveTowards(state.value, 0, binding.gravity * dt) : 0;
        }
        return;
    }
    case AxisSource::MouseX:
        state.raw = mouseDelta_.x * binding.sensitivity;
        break;
    case AxisSource::MouseY:
        state.raw = mouseDelta_.y * binding.sensitivity;
        break;
    case AxisSource::MouseWheel:
        state.raw = wheel_ * binding.sensitivity;
        break;
    }
    // Mouse and wheel input is already an amount per frame, but a stick gives a position, so it is
    // multiplied by time: 0.5 at sensitivity 100 over 0.02 s adds 1.
    state.raw += pad * binding.controllerSensitivity * dt;
    state.value = state.raw;
}

float Input::controllerAxis(ControllerAxis axis) const {
    float strongest = 0;
    for (const auto& [pad, values] : pads_) {
        const float v = values[static_cast<size_t>(axis)];
        // Compares magnitudes but keeps the sign: pads at 0.3 and -0.7 give -0.7. Without pads the
        // result is 0.
        if (std::abs(v) > std::abs(strongest))
            strongest = v;
    }
    return strongest;
}

const Input::Switch& Input::keyState(Key key) const {
    const auto i = static_cast<size_t>(key);
    // An out-of-range key falls back on slot 0, which anyKey() and anyKeyDown() leave out of their
    // scans.
    return i < kKeyCount ? keys_[i] : keys_[0];
}

void Input::reportUnknown(std::string_view what, std::string_view name) {
    std::string entry = std::string(what) + ":" + std::string(name);
    // Queries tend to repeat each frame, so each kind and name is logged only the first time.
    if (reported_.insert(entry).second)
        runtime_.log().error("[Input] No {} named \"{}\" in the binding table \"{}\"", what, name,
                             bindings_.id());
}

const AxisBinding* Input::findAxis(std::string_view name) {
    for (const AxisBinding& a : bindings_.axes)
        if (a.name == name)
            return &a;
    reportUnknown("axis", name);
    return nullptr;
}

const ButtonBinding* Input::findButton(std::string_view name) {
    for (const ButtonBinding& b : bindings_.buttons)
        if (b.name == name)
            return &b;
    reportUnknown("button", name);
    return nullptr;
}

Input::VirtualState* Input::findVirtual(std::string_view name) {
    if (auto it = virtual_.find(name); it != virtual_.end())
        return &it->second;
    reportUnknown("virtual button", name);
    return nullptr;
}

float Input::axis(std::string_view name) {
    const AxisBinding* a = findAxis(name);
    // `a` points into bindings_.axes, so its distance from the start is the index of its state.
    return a ? axes_[static_cast<size_t>(a - bindings_.axes.data())].value : 0.0f;
}

float Input::axisRaw(std::string_view name) {
    const AxisBinding* a = findAxis(name);
    return a ? axes_[static_cast<size_t>(a - bindings_.axes.data())].raw : 0.0f;
}

bool Input::button(std::string_view name) {
    const ButtonBinding* b = findButton(name);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return key(k); });
}

bool Input::buttonDown(std::string_view name) {
    // Pressed this frame: held now, and no key of the button was held before this frame.
    const ButtonBinding* b = findButton(name);
    if (!b)
        return false;
    bool anyDown = false;
    for (Key k : b->keys) {
        const Switch& s = keyState(k);
        // One key held from before blocks the edge: pressing a second key of the same button is no
        // new press.
        if (s.held && !s.down)
            return false;
        anyDown = anyDown || s.down;
    }
    return anyDown;
}

bool Input::buttonUp(std::string_view name) {
    const ButtonBinding* b = findButton(name);
    if (!b)
        return false;
    bool anyUp = false;
    for (Key k : b->keys) {
        // The button goes up only with its last key; letting go of one of two held keys reports
        // nothing.
        if (key(k))
            return false;
        anyUp = anyUp || keyUp(k);
    }
    return anyUp;
}

bool Input::virtualButton(std::string_view name) {
    const VirtualState* v = findVirtual(name);
    return v && v->held;
}

bool Input::virtualButtonDown(std::string_view name) {
    const VirtualState* v = findVirtual(name);
    // A press from code counts as a new press even if a finger already held the button last frame.
    return v && v->held && (!v->heldLastFrame || v->code.down);
}

bool Input::anyKey() const {
    for (size_t i = 1; i < kKeyCount; ++i)
        if (keys_[i].held)
            return true;
    for (const Touch& t : touchList_)
        if (!isEnd(t.phase))
            return true;
    return std::any_of(virtual_.begin(), virtual_.end(),
                       [](const auto& entry) { return entry.second.held; });
}

bool Input::anyKeyDown() const {
    for (size_t i = 1; i < kKeyCount; ++i)
        if (keys_[i].down)
            return true;
    return std::any_of(touchList_.begin(), touchList_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

void Input::setCursorLocked(bool locked) {
    if (locked == cursorLocked_)
        return;
    cursorLocked_ = locked;
    if (backend_)
        backend_->cursorLockChanged(locked);
}

glm::ivec2 Input::screenSize() const {
    return backend_ ? backend_->screenSize() : glm::ivec2(0);
}

void Input::pressKey(Key key) {
    if (key != Key::None && key != Key::Count)
        push(event(EventType::KeyDown)).key = key;
}

void Input::releaseKey(Key key) {
    if (key != Key::None && key != Key::Count)
        push(event(EventType::KeyUp)).key = key;
}

void Input::moveMouse(glm::vec2 delta) {
    push(event(EventType::MouseMove)).vector = delta;
}

void Input::setMousePosition(glm::vec2 position) {
    push(event(EventType::MousePosition)).vector = position;
}

void Input::scrollWheel(float notches) {
    push(event(EventType::Wheel)).value = notches;
}

void Input::setControllerAxis(int pad, ControllerAxis axis, float value) {
    // std::clamp would let a NaN through, so non-finite values are dropped before it.
    if (axis == ControllerAxis::None || !std::isfinite(value))
        return;
    InputEvent& e = push(event(EventType::PadAxis));
    e.id = pad;
    e.axis = static_cast<int>(axis);
    e.value = std::clamp(value, -1.0f, 1.0f);
}

void Input::removeController(int pad) {
    push(event(EventType::PadRemoved)).id = pad;
}

void Input::touchDown(int64_t fingerId, glm::vec2 position) {
    InputEvent& e = push(event(EventType::TouchDown));
    e.id = fingerId;
    e.vector = position;
}

void Input::touchMove(int64_t fingerId, glm::vec2 position) {
    InputEvent& e = push(event(EventType::TouchMove));
    e.id = fingerId;
    e.vector = position;
}

void Input::touchUp(int64_t fingerId, glm::vec2 position, bool canceled) {
    InputEvent& e = push(event(canceled ? EventType::TouchCancel : EventType::TouchUp));
    e.id = fingerId;
    e.vector = position;
}

void Input::pressVirtualButton(std::string_view name) {
    // The name is not checked here; an unknown one is logged when the event is applied.
    push(event(EventType::VirtualDown)).name = name;
}

void Input::releaseVirtualButton(std::string_view name) {
    push(event(EventType::VirtualUp)).name = name;
}

void Input::releaseAll() {
    // Queued like the rest, so it releases what was pressed before it and leaves later presses
    // alone.
    push(event(EventType::ReleaseAll));
}

void Input::addVirtualButton(VirtualButton& area) {
    // An unknown name is logged, yet the area is kept; touches on it then change no virtual
    // button.
    if (!virtual_.count(area.buttonName))
        reportUnknown("virtual button", area.buttonName);
    areas_.emplace_back(area);
}

void Input::removeVirtualButton(VirtualButton& area) {
    const Ref<VirtualButton> ref(area);
    // Also sweeps out references whose target is gone. A finger already on the area keeps the
    // button held until it lifts, because it stored the name.
    std::erase_if(areas_, [&](const Ref<VirtualButton>& r) { return r == ref || !r; });
}

Input& installInput(Runtime& runtime, const Content& content) {
    const InputBindings* table = content.asset<InputBindings>("input");
    if (!table)
        runtime.log().error("[Input] The content has no InputBindings \"input\"; no named input");
    // Installed even without a table: Input then uses empty bindings, and raw keys, mouse and
    // touches still work.
    return runtime.setService(std::make_unique<Input>(runtime, table));
}

} // namespace Zerk
