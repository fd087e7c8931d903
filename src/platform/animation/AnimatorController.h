#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/content/ModuleAsset.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Animator;

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test a bool or a trigger; Greater / Less a float or an int; Equals / NotEqual an int.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

// A move to state `to` when every condition holds and, with `hasExitTime`, once the source state's
// normalized time reaches `exitTime` (on a looping source with an exit time below 1, each time a
// pass crosses that fraction). A transition needs a condition or an exit time. Triggers its
// conditions test are consumed when it fires.
struct AnimatorTransition {
    std::string to;
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    // Cross-fade length in seconds; 0 switches at once.
    float duration = 0;
    // Normalized time the destination starts at.
    float offset = 0;
    // Only for transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

// Something a state does when it starts playing (a sound, say). Shared and read-only like every
// asset: it keeps nothing per animator.
class StateBehaviour : public ModuleAsset {
public:
    virtual void onStateEnter(Animator& animator, int layer) const = 0;
};

struct AnimatorState {
    std::string name;
    // What it plays; a state without a clip drives nothing and lasts `length` seconds.
    AssetRef<AnimationClip> clip;
    float length = 1;
    float speed = 1;
    // A float parameter the speed is multiplied by ("" for none).
    std::string speedParameter;
    bool loop = false;
    std::vector<AnimatorTransition> transitions;
    std::vector<AssetRef<StateBehaviour>> behaviours;

    // Seconds of one pass at speed 1: the clip's length, or `length` without a clip.
    float passLength() const { return clip ? clip->length : length; }
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    // Whether the animator calls the IK receivers for this layer.
    bool ikPass = false;
    // The state the layer starts in; "" for the first one.
    std::string defaultState;
    std::vector<AnimatorState> states;
    // Checked before the current state's own transitions, from whatever state the layer is in.
    std::vector<AnimatorTransition> anyStateTransitions;

    // The index of a state by its name or its full name ("Base.Idle"); -1 when there is none.
    int findState(std::string_view name) const;
};

// The state machines an animator runs: parameters, and layers of states evaluated in order, each
// blended over the ones before it by its weight.
class AnimatorController : public ModuleAsset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int findParameter(std::string_view name) const;
};

} // namespace Zerk
