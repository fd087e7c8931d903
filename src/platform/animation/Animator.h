#pragma once

#include "platform/animation/AnimationComponent.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/Pose.h"
#include "platform/core/Ref.h"

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Animator;
class TypeRegistry;

enum class IKGoal { LeftHand, RightHand, LeftFoot, RightFoot };
constexpr size_t kIKGoalCount = 4;

// What a layer is playing. `isName` takes the plain name ("Reload Rifle") or the full name with the
// layer's ("Arms.Reload Rifle"); an empty info (no state) matches nothing.
struct AnimatorStateInfo {
    std::string name;
    std::string fullName;
    // Passes played so far: 0.5 halfway through the first, 2.25 a quarter into the third. It goes
    // on past 1 on states that do not loop, which then hold their last pose.
    float normalizedTime = 0;
    // Seconds of one pass at speed 1.
    float length = 0;
    bool loop = false;

    bool isName(std::string_view n) const { return !name.empty() && (n == name || n == fullName); }
};

// Implemented by components on the animator's object that steer IK goals: called after the
// animator has written the frame's pose, once for each layer with its IK pass on, in layer order.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void onAnimatorIK(Animator& animator, int layer) = 0;
};

// Runs an AnimatorController on its object in the Animation phase of each frame: parameters,
// states and transitions per layer, cross-fades timed in seconds, layers blended by weight, then
// the IK pass. Names that do not exist (parameters, states, layers) are logged once per animator
// and do nothing.
//
// During a cross-fade the current state stays the source until the fade ends; the next state is
// the destination. A state entered during a frame starts at its start time in that frame's pose.
class Animator : public Cloneable<Animator, AnimationComponent> {
public:
    // Multiplies every state's speed and the cross-fades; 0 freezes the animator (for scrubbing
    // with play(state, layer, normalizedTime)).
    float speed = 1;

    const AnimatorController* controller() const { return controller_.get(); }
    // Starts over with another controller (or none): parameters at their defaults, every layer in
    // its default state, the transforms the old one animated back at rest.
    void setController(const AnimatorController* controller);

    void setFloat(std::string_view name, float value);
    // Moves the parameter towards `value`, critically damped, reaching it in about `dampTime`
    // seconds; `deltaTime` is the time since the last call (the frame time).
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    // Set until a transition that tests it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    // Also reads a trigger.
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Switches a layer to a state at once, from `normalizedTime` (a state already playing
    // restarts). Layer -1 is the first layer that has the state.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Fades from what the layer plays to `state` over `seconds`. Asking for the state the layer is
    // already in (or already fading to) changes nothing; asking during another fade continues from
    // that fade's destination.
    void crossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0);

    AnimatorStateInfo currentStateInfo(int layer) const;
    // The destination of the running cross-fade; empty when there is none.
    AnimatorStateInfo nextStateInfo(int layer) const;
    bool isInTransition(int layer) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int layerIndex(std::string_view name) const;
    float layerWeight(int layer) const;
    // Clamped to 0..1.
    void setLayerWeight(int layer, float weight);

    // Goals in world space. Each frame, after the IK pass, an object bound to a goal (the fields
    // below, objects under the animator's) is moved towards its goal by the goal's weights.
    void setIKPosition(IKGoal goal, const glm::vec3& position);
    void setIKRotation(IKGoal goal, const glm::quat& rotation);
    // Clamped to 0..1; 0 (the default) leaves the object where the animation put it.
    void setIKPositionWeight(IKGoal goal, float weight);
    void setIKRotationWeight(IKGoal goal, float weight);
    glm::vec3 ikPosition(IKGoal goal) const { return goals_[index(goal)].position; }
    glm::quat ikRotation(IKGoal goal) const { return goals_[index(goal)].rotation; }
    float ikPositionWeight(IKGoal goal) const { return goals_[index(goal)].positionWeight; }
    float ikRotationWeight(IKGoal goal) const { return goals_[index(goal)].rotationWeight; }

    Ref<SceneObject> leftHand;
    Ref<SceneObject> rightHand;
    Ref<SceneObject> leftFoot;
    Ref<SceneObject> rightFoot;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void animate(double deltaTime) override;

private:
    friend void registerAnimationTypes(TypeRegistry& registry);

    struct Playing {
        int state = -1;
        float normalized = 0;
        float previous = 0;        // normalized time before this frame's advance
        uint64_t enteredFrame = 0; // not advanced in the frame it was entered
    };
    struct LayerRun {
        float weight = 1;
        Playing current;
        Playing next; // state -1 when no cross-fade runs
        float fadeDuration = 0;
        float fadeElapsed = 0;
    };
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0; // of damped floats
    };
    struct Goal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    static size_t index(IKGoal goal) { return static_cast<size_t>(goal); }
    void advance(LayerRun& run, const AnimatorLayer& layer, float dt);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitReached(const AnimatorTransition& t, const AnimatorState& from,
                     const Playing& p) const;
    void checkTransitions(int layer);
    void startTransition(int layer, int state, float seconds, float offset);
    void enter(int layer, int state);
    void consumeTriggers(const AnimatorTransition& t);
    void samplePose();
    void ikPass();
    Ref<SceneObject>& goalObject(size_t goal);

    // The parameter of `type` called `name`, or null (logged once).
    ParameterValue* parameter(std::string_view name, ParameterType type);
    const ParameterValue* parameter(std::string_view name, ParameterType type) const;
    // A layer and state from a call; false (logged once) when either does not exist.
    bool resolve(std::string_view state, int& layer, int& index) const;
    const AnimatorLayer* layerAt(int layer) const;
    AnimatorStateInfo info(int layer, const Playing& p) const;
    float stateSpeed(const AnimatorState& s) const;
    uint64_t frame() const;

    AssetRef<AnimatorController> controller_;
    std::vector<ParameterValue> parameters_;
    std::vector<LayerRun> layers_;
    std::array<Goal, kIKGoalCount> goals_{};
    PoseBinding binding_;
    Pose pose_, source_, destination_; // scratch, kept to spare allocations
    bool bound_ = false;
};

} // namespace Zerk
