/*
 * Runs an animator controller: it keeps parameter values and, per layer, a current state and
 * possibly a next state it is fading to. Setting a controller builds this run state and binds the
 * clips to the objects below. Each frame then advances the layers, fires transitions, blends the
 * sampled clips into one pose, writes it to the transforms and finally applies IK goals on top.
 * Calls such as `play` and `crossFade` change the run state at once, while the transforms follow
 * at the next evaluation.
 */
#include "platform/animation/Animator.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace Zerk {

namespace {

// A state or a fade of zero length still needs a finite rate.
constexpr float kShortest = 1e-4f;

const char* parameterTypeName(ParameterType t) {
    switch (t) {
    case ParameterType::Float:
        return "float";
    case ParameterType::Int:
        return "int";
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// The path of `object` from `root` ("Arms/LeftHand"); false when it is not below root.
bool pathBelow(const SceneObject& root, const SceneObject& object, std::string& out) {
    std::string path;
    // Walks up from the object and prepends names, so root's own name stays out and root itself
    // yields an empty path. `out` is written only on success.
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (o == &root) {
            out = path;
            return true;
        }
        path = path.empty() ? o->name() : o->name() + "/" + path;
    }
    return false;
}

} // namespace

// A controller set before creation has already bound and entered its states; binding again would
// reset its parameters and call the entry behaviours twice.
void Animator::onCreate() {
    if (!bound_)
        setController(controller_.get());
}

void Animator::remapRefs(const RefRemap& remap) {
    remap(leftHand);
    remap(rightHand);
    remap(leftFoot);
    remap(rightFoot);
    binding_.remapRefs(remap);
}

Ref<SceneObject>& Animator::goalObject(size_t goal) {
    // The order has to match the goal numbering used for `goals_`, since `ikPass` looks up object
    // and goal with the same index.
    Ref<SceneObject>* objects[kIKGoalCount] = {&leftHand, &rightHand, &leftFoot, &rightFoot};
    return *objects[goal];
}

// Restarts everything: parameters return to their defaults, each layer to its default state, and
// warnings may be logged again. A null controller leaves no parameters or layers but still counts
// as bound.
void Animator::setController(const AnimatorController* controller) {
    binding_.restore();
    controller_ = AssetRef<AnimatorController>(controller);
    parameters_.clear();
    layers_.clear();
    forgetWarnings();
    bound_ = true;
    if (!controller)
        return;
    const std::string owner = fmt::format("the animator of \"{}\"", object().name());
    // Values are stored in the controller's order, because lookups use the index from
    // `findParameter` for both lists.
    for (const AnimatorParameter& p : controller->parameters)
        parameters_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool, 0});
    for (size_t l = 0; l < controller->layers.size(); ++l) {
        const AnimatorLayer& layer = controller->layers[l];
        LayerRun run;
        run.weight = std::clamp(layer.weight, 0.0f, 1.0f);
        // State -1 means the layer plays nothing. It results from a layer without states or from a
        // default name that is not found.
        run.current.state = layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0)
                                                       : layer.findState(layer.defaultState);
        if (run.current.state < 0 && !layer.defaultState.empty())
            log().warning("[Animator] Layer \"{}\" of \"{}\" has no default state \"{}\"",
                          layer.name, controller->id(), layer.defaultState);
        run.current.enteredFrame = frame();
        layers_.push_back(run);
        // Clips of all states are bound up front, so a later state change needs no binding.
        for (const AnimatorState& s : layer.states)
            if (s.clip)
                binding_.bind(object(), *s.clip, log(), owner);
    }
    // Goal objects join the binding even if no clip moves them, so that each frame's pose sets
    // them before IK blends; otherwise a partial weight would build on the previous frame's
    // result.
    for (size_t g = 0; g < kIKGoalCount; ++g) {
        if (SceneObject* o = goalObject(g).get()) {
            std::string path;
            if (pathBelow(object(), *o, path))
                binding_.bindObject(*o, path);
            else {
                log().warning("[Animator] IK goal object \"{}\" is not below \"{}\"; ignored",
                              o->name(), object().name());
                goalObject(g) = nullptr;
            }
        }
    }
    // States are entered only once all layers exist, since a behaviour receives this animator and
    // may query or change another layer.
    for (size_t l = 0; l < layers_.size(); ++l)
        if (layers_[l].current.state >= 0)
            enter(static_cast<int>(l), layers_[l].current.state);
}

// Parameters.

const Animator::ParameterValue* Animator::parameter(std::string_view name,
                                                    ParameterType type) const {
    // Finds a value by name and checks its type. Null means missing or mismatched, which callers
    // treat as a setter without effect or a getter returning zero or false.
    const AnimatorController* c = controller_.get();
    int i = c ? c->findParameter(name) : -1;
    if (i < 0) {
        // All warnings share one set of keys, so the leading letter keeps a missing parameter
        // apart from a mistyped one of the same name.
        if (firstWarning(fmt::format("p{}", name)))
            log().warning("[Animator] Parameter \"{}\" does not exist on \"{}\"", name,
                          object().name());
        return nullptr;
    }
    ParameterType actual = c->parameters[i].type;
    // Bool access also reads and writes triggers.
    bool fits = actual == type || (type == ParameterType::Bool && actual == ParameterType::Trigger);
    if (!fits) {
        if (firstWarning(fmt::format("t{}", name)))
            log().warning("[Animator] Parameter \"{}\" on \"{}\" is a {}, not a {}", name,
                          object().name(), parameterTypeName(actual), parameterTypeName(type));
        return nullptr;
    }
    return &parameters_[i];
}

Animator::ParameterValue* Animator::parameter(std::string_view name, ParameterType type) {
    // The const being cast away is only the one `as_const` added; this object is not const here.
    return const_cast<ParameterValue*>(std::as_const(*this).parameter(name, type));
}

// Clearing the velocity makes a later damped call start from rest. A value that is not finite is
// ignored.
void Animator::setFloat(std::string_view name, float value) {
    ParameterValue* p = parameter(name, ParameterType::Float);
    if (p && std::isfinite(value)) {
        p->f = value;
        p->velocity = 0;
    }
}

// Moves the value part of the way to the target and keeps its velocity for the next call, so it
// has to be called repeatedly to arrive. A `dampTime` of zero or less jumps straight there.
void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    ParameterValue* p = parameter(name, ParameterType::Float);
    if (!p || !std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime))
        return;
    if (dampTime <= 0) {
        p->f = value;
        p->velocity = 0;
        return;
    }
    if (deltaTime <= 0)
        return;
    // Critically damped spring, solved in closed form for the step.
    float omega = 2.0f / dampTime;
    // The polynomial approximates e^x. From 0 at rest towards 1, with dampTime 0.2 and deltaTime
    // 0.1, omega is 10, x is 1 and decay about 0.368; change and temp are both -1, so the value
    // becomes 1 - 2 * 0.368, about 0.26.
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = p->f - value;
    float temp = (p->velocity + omega * change) * deltaTime;
    p->velocity = (p->velocity - omega * temp) * decay;
    p->f = value + (change + temp) * decay;
}

void Animator::setInteger(std::string_view name, int value) {
    if (ParameterValue* p = parameter(name, ParameterType::Int))
        p->i = value;
}

void Animator::setBool(std::string_view name, bool value) {
    if (ParameterValue* p = parameter(name, ParameterType::Bool))
        p->b = value;
}

// The trigger stays set until a transition that tests it fires or `resetTrigger` clears it. A
// plain bool does not fit here, although `setBool` accepts a trigger.
void Animator::setTrigger(std::string_view name) {
    if (ParameterValue* p = parameter(name, ParameterType::Trigger))
        p->b = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (ParameterValue* p = parameter(name, ParameterType::Trigger))
        p->b = false;
}

float Animator::getFloat(std::string_view name) const {
    const ParameterValue* p = parameter(name, ParameterType::Float);
    return p ? p->f : 0;
}

int Animator::getInteger(std::string_view name) const {
    const ParameterValue* p = parameter(name, ParameterType::Int);
    return p ? p->i : 0;
}

bool Animator::getBool(std::string_view name) const {
    const ParameterValue* p = parameter(name, ParameterType::Bool);
    return p && p->b;
}

// Asks without logging, unlike the getters and setters.
bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->findParameter(name) >= 0;
}

// States and layers.

uint64_t Animator::frame() const {
    return time().frameCount();
}

// Returns null for a bad index and warns once per index. A non-null result also means that
// `layers_` can be indexed with it.
const AnimatorLayer* Animator::layerAt(int layer) const {
    if (controller_ && layer >= 0 && layer < layerCount())
        return &controller_->layers[layer];
    if (firstWarning(fmt::format("l{}", layer)))
        log().warning("[Animator] \"{}\" has no layer {}", object().name(), layer);
    return nullptr;
}

int Animator::layerIndex(std::string_view name) const {
    for (int l = 0; l < layerCount(); ++l)
        if (controller_->layers[l].name == name)
            return l;
    return -1;
}

float Animator::layerWeight(int layer) const {
    return layerAt(layer) ? layers_[layer].weight : 0;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layerAt(layer) && std::isfinite(weight))
        layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Turns a state name into a layer and state index. Layer -1 searches the layers in order and takes
// the first match, writing the layer found back to `layer`; on failure `layer` is unchanged.
bool Animator::resolve(std::string_view state, int& layer, int& index) const {
    if (layer < -1 || layer >= layerCount()) {
        // Called just for its warning about the bad index.
        layerAt(layer);
        return false;
    }
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? layerCount() : layer + 1); ++l) {
        index = controller_->layers[l].findState(state);
        if (index >= 0) {
            layer = l;
            return true;
        }
    }
    if (firstWarning(fmt::format("s{}:{}", layer, state))) {
        if (layer < 0)
            log().warning("[Animator] No state \"{}\" on \"{}\"", state, object().name());
        else
            log().warning("[Animator] No state \"{}\" on layer {} of \"{}\"", state, layer,
                          object().name());
    }
    return false;
}

// Callers update the layer's run first, so that a behaviour querying the animator already sees the
// state being entered.
void Animator::enter(int layer, int state) {
    const AnimatorState& s = controller_->layers[layer].states[state];
    for (const AssetRef<StateBehaviour>& b : s.behaviours)
        if (b)
            runtime().guarded("state behaviour of \"" + s.name + "\"",
                              [&] { b->onStateEnter(*this, layer); });
}

// Cuts to the state at once, dropping any fade, and restarts it even if it is already playing.
void Animator::play(std::string_view state, int layer, float normalizedTime) {
    int index = -1;
    if (!resolve(state, layer, index))
        return;
    LayerRun& run = layers_[layer];
    float start = std::isfinite(normalizedTime) ? normalizedTime : 0;
    // Equal previous and current times mean no exit point has been crossed yet, and the frame
    // stamp keeps `advance` from moving the state during the frame it starts in.
    run.current = {index, start, start, frame()};
    run.next = {};
    enter(layer, index);
}

void Animator::crossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
    int index = -1;
    if (!resolve(state, layer, index))
        return;
    LayerRun& run = layers_[layer];
    // A layer holds at most two states. During a fade from A to B, a request for C makes B the
    // source and drops A; a request for B changes nothing, so repeated calls do not restart the
    // fade.
    if (run.next.state >= 0) {
        if (run.next.state == index)
            return;
        run.current = run.next;
        run.next = {};
    } else if (run.current.state == index) {
        return;
    }
    startTransition(layer, index, std::isfinite(seconds) ? seconds : 0,
                    std::isfinite(normalizedTime) ? normalizedTime : 0);
}

void Animator::startTransition(int layer, int state, float seconds, float offset) {
    LayerRun& run = layers_[layer];
    // Without a source state there is nothing to fade from, so the new state becomes current
    // directly, as it does for a zero duration.
    if (seconds <= 0 || run.current.state < 0) {
        run.current = {state, offset, offset, frame()};
        run.next = {};
    } else {
        run.next = {state, offset, offset, frame()};
        run.fadeDuration = seconds;
        run.fadeElapsed = 0;
    }
    enter(layer, state);
}

AnimatorStateInfo Animator::info(int layer, const Playing& p) const {
    AnimatorStateInfo out;
    if (p.state < 0)
        return out;
    const AnimatorLayer& l = controller_->layers[layer];
    const AnimatorState& s = l.states[p.state];
    out.name = s.name;
    out.fullName = l.name + "." + s.name;
    out.normalizedTime = p.normalized;
    out.length = s.passLength();
    out.loop = s.loop;
    return out;
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    return layerAt(layer) ? info(layer, layers_[layer].current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    return layerAt(layer) ? info(layer, layers_[layer].next) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const {
    return layerAt(layer) && layers_[layer].next.state >= 0;
}

// Evaluation.

float Animator::stateSpeed(const AnimatorState& s) const {
    float k = s.speed;
    // A missing or mistyped speed parameter leaves the state's own speed in force.
    if (!s.speedParameter.empty())
        if (const ParameterValue* p = parameter(s.speedParameter, ParameterType::Float))
            k *= p->f;
    return k;
}

// Moves the layer's states on by `dt` seconds and completes a finished fade. Time is counted in
// passes and is not wrapped: 0.1 s at speed 2 with a pass of 0.5 s adds 0.4, and 2.25 is a quarter
// into the third pass.
void Animator::advance(LayerRun& run, const AnimatorLayer& layer, float dt) {
    auto step = [&](Playing& p) {
        p.previous = p.normalized;
        // `previous` is updated before this return, so a state that stands still shows no
        // crossing.
        if (p.state < 0 || p.enteredFrame == frame())
            return;
        const AnimatorState& s = layer.states[p.state];
        p.normalized += dt * stateSpeed(s) / std::max(s.passLength(), kShortest);
    };
    step(run.current);
    if (run.next.state < 0)
        return;
    if (run.next.enteredFrame != frame())
        run.fadeElapsed += std::abs(dt); // a fade ends even while the states play backwards
    step(run.next);
    // The target keeps the time it reached during the fade, so it plays on without a jump. Its
    // behaviours ran when the fade began and are not called again.
    if (run.fadeElapsed >= run.fadeDuration) {
        run.current = run.next;
        run.next = {};
    }
}

// All conditions must hold, and an empty list does. An unknown parameter fails the transition
// without a warning.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        int i = controller_->findParameter(c.parameter);
        if (i < 0)
            return false;
        const ParameterValue& v = parameters_[i];
        bool holds = false;
        switch (controller_->parameters[i].type) {
        case ParameterType::Bool:
        case ParameterType::Trigger:
            holds = c.mode == ConditionMode::If ? v.b : c.mode == ConditionMode::IfNot && !v.b;
            break;
        case ParameterType::Float:
            holds = c.mode == ConditionMode::Greater ? v.f > c.threshold
                    : c.mode == ConditionMode::Less  ? v.f < c.threshold
                                                     : false;
            break;
        case ParameterType::Int: {
            // Thresholds are floats, so the integer is compared as one; values beyond 2^24 may
            // round.
            float n = static_cast<float>(v.i);
            holds = c.mode == ConditionMode::Greater    ? n > c.threshold
                    : c.mode == ConditionMode::Less     ? n < c.threshold
                    : c.mode == ConditionMode::Equals   ? n == c.threshold
                    : c.mode == ConditionMode::NotEqual ? n != c.threshold
                                                        : false;
            break;
        }
        }
        if (!holds)
            return false;
    }
    return true;
}

bool Animator::exitReached(const AnimatorTransition& t, const AnimatorState& from,
                           const Playing& p) const {
    // With no exit time, the conditions alone decide; requiring at least one keeps an empty
    // transition from firing immediately.
    if (!t.hasExitTime)
        return !t.conditions.empty();
    // An exit time of 2 waits for two full passes, looping or not. For a loop with exit time 0.75,
    // going from 1.7 to 1.8 raises the floor from 0 to 1 and fires, while going from 1.8 to 1.9
    // does not.
    if (!from.loop || t.exitTime >= 1)
        return p.normalized >= t.exitTime;
    // A looping source leaves each time a pass crosses the exit fraction.
    return std::floor(p.normalized - t.exitTime) > std::floor(p.previous - t.exitTime);
}

// Called only for a transition that fires, so a trigger whose other conditions fail stays set.
// Layers are checked in order, so a trigger used by one layer is gone for those after it.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const TransitionCondition& c : t.conditions) {
        int i = controller_->findParameter(c.parameter);
        if (i >= 0 && controller_->parameters[i].type == ParameterType::Trigger)
            parameters_[i].b = false;
    }
}

// Starts at most one transition, and none while a fade is running. Any-state transitions go before
// the state's own, each list in its given order.
void Animator::checkTransitions(int layer) {
    LayerRun& run = layers_[layer];
    const AnimatorLayer& l = controller_->layers[layer];
    if (run.current.state < 0 || run.next.state >= 0)
        return;
    const AnimatorState& from = l.states[run.current.state];
    auto tryFire = [&](const AnimatorTransition& t, bool fromAny) {
        int to = l.findState(t.to);
        if (to < 0) {
            if (firstWarning(fmt::format("x{}:{}", layer, t.to)))
                log().warning("[Animator] A transition of \"{}\" leads to \"{}\", which layer "
                              "\"{}\" does not have",
                              controller_->id(), t.to, l.name);
            return false;
        }
        // Without this check, an any-state transition whose condition stays true would keep
        // re-entering its own target.
        if (fromAny && to == run.current.state && !t.canTransitionToSelf)
            return false;
        if (!exitReached(t, from, run.current) || !conditionsHold(t))
            return false;
        // Triggers are cleared before the state is entered, so one that a state behaviour sets on
        // entry survives.
        consumeTriggers(t);
        startTransition(layer, to, t.duration, t.offset);
        return true;
    };
    for (const AnimatorTransition& t : l.anyStateTransitions)
        if (tryFire(t, true))
            return;
    for (const AnimatorTransition& t : from.transitions)
        if (tryFire(t, false))
            return;
}

void Animator::animate(double deltaTime) {
    if (!controller_)
        return;
    // A negative speed plays the states backwards; one that is not finite stops them.
    float dt = static_cast<float>(deltaTime) * (std::isfinite(speed) ? speed : 0.0f);
    for (int l = 0; l < layerCount(); ++l) {
        advance(layers_[l], controller_->layers[l], dt);
        checkTransitions(l);
    }
    // The pose has to be written before IK, which blends from where the clips put the goal
    // objects.
    samplePose();
    ikPass();
}

void Animator::samplePose() {
    if (binding_.size() == 0)
        return;
    // Starting from rest each frame returns values that the playing clips do not drive to their
    // resting state.
    pose_ = binding_.rest();
    auto sampleState = [&](int layer, const Playing& p, Pose& into) {
        const AnimatorState& s = controller_->layers[layer].states[p.state];
        // State time is scaled by the clip's own length, so the state's length affects the rate
        // and not the part shown: at 2.25 passes, a looping 2 s clip is sampled at 0.5 s. A state
        // without a clip leaves the pose as it was.
        if (s.clip)
            binding_.sample(
                *s.clip, wrapClipTime(p.normalized * s.clip->length, s.clip->length, s.loop), into);
    };
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& run = layers_[l];
        if (run.weight <= 0 || run.current.state < 0)
            continue;
        // Both sides of a fade start from the pose of the layers beneath, so what a clip does not
        // drive shows through. The fade is blended first, then the result goes over those layers
        // by the layer's weight.
        source_ = pose_;
        sampleState(l, run.current, source_);
        if (run.next.state >= 0) {
            destination_ = pose_;
            sampleState(l, run.next, destination_);
            blendPose(source_, destination_,
                      run.fadeElapsed / std::max(run.fadeDuration, kShortest));
        }
        blendPose(pose_, source_, run.weight);
    }
    binding_.apply(pose_);
}

// Lets the receivers on this object set goals once per layer with an IK pass, then applies the
// goals once. Goals are not cleared here, so positions, rotations and weights last until changed.
void Animator::ikPass() {
    bool any = false;
    for (int l = 0; l < layerCount(); ++l) {
        if (!controller_->layers[l].ikPass)
            continue;
        any = true;
        for (AnimatorIKReceiver* r : getComponents<AnimatorIKReceiver>())
            runtime().guarded("IK pass of \"" + object().name() + "\"",
                              [&] { r->onAnimatorIK(*this, l); });
    }
    // Without an IK layer the goals are not applied, whatever their weights.
    if (!any)
        return;
    for (size_t g = 0; g < kIKGoalCount; ++g) {
        SceneObject* o = goalObject(g).get();
        const Goal& goal = goals_[g];
        if (!o)
            continue;
        // Weight 1 puts the object on the goal; from x = 0 with a goal at 4, weight 0.5 gives 2.
        if (goal.positionWeight > 0)
            o->transform().setPosition(
                lerp(o->transform().position(), goal.position, goal.positionWeight));
        if (goal.rotationWeight > 0)
            o->transform().setRotation(
                slerp(o->transform().rotation(), goal.rotation, goal.rotationWeight));
    }
}

// Only stores the target; it has no effect until `ikPass` runs with a position weight above zero.
void Animator::setIKPosition(IKGoal goal, const glm::vec3& position) {
    goals_[index(goal)].position = position;
}

void Animator::setIKRotation(IKGoal goal, const glm::quat& rotation) {
    goals_[index(goal)].rotation = rotation;
}

// A weight that is not finite becomes zero, which switches the position goal off.
void Animator::setIKPositionWeight(IKGoal goal, float weight) {
    goals_[index(goal)].positionWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0;
}

void Animator::setIKRotationWeight(IKGoal goal, float weight) {
    goals_[index(goal)].rotationWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0;
}

} // namespace Zerk
