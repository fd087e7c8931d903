/*
 * Registers the names under which content spells the animation enums, records, assets and
 * components, and ties each name to the member it fills. Enum values are read by `Animator` when
 * it evaluates parameters and conditions, and the records nest from the controller through layers
 * and states down to conditions. The strings are the content format, so renaming one changes what
 * content must say even when the member stays the same.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/content/TypeRegistry.h"

namespace Zerk {

void registerAnimationTypes(TypeRegistry& r) {
    r.enumeration<TrackProperty>("TrackProperty", {{"Position", TrackProperty::Position},
                                                   {"Rotation", TrackProperty::Rotation},
                                                   {"Scale", TrackProperty::Scale}});
    r.enumeration<ParameterType>("ParameterType", {{"Float", ParameterType::Float},
                                                   {"Int", ParameterType::Int},
                                                   {"Bool", ParameterType::Bool},
                                                   {"Trigger", ParameterType::Trigger}});
    // The parameter type decides which modes can hold: Bool and Trigger take If and IfNot, Float
    // takes Greater and Less, and Int takes Greater, Less, Equals and NotEqual. In
    // `Animator::conditionsHold` another pairing makes the condition false.
    r.enumeration<ConditionMode>("ConditionMode", {{"If", ConditionMode::If},
                                                   {"IfNot", ConditionMode::IfNot},
                                                   {"Greater", ConditionMode::Greater},
                                                   {"Less", ConditionMode::Less},
                                                   {"Equals", ConditionMode::Equals},
                                                   {"NotEqual", ConditionMode::NotEqual}});

    r.record<TransformKey>("TransformKey")
        .required("time", &TransformKey::time)
        .required("value", &TransformKey::value);
    r.record<TransformTrack>("TransformTrack")
        .field("path", &TransformTrack::path)
        .required("property", &TransformTrack::property)
        .required("keys", &TransformTrack::keys);
    r.asset<AnimationClip>("AnimationClip")
        .field("length", &AnimationClip::length)
        .field("loop", &AnimationClip::loop)
        .field("tracks", &AnimationClip::tracks);

    r.abstractAsset<StateBehaviour>("StateBehaviour");
    // The animator copies all three defaults whatever the type is, and a trigger shares the bool
    // value.
    r.record<AnimatorParameter>("AnimatorParameter")
        .required("name", &AnimatorParameter::name)
        .required("type", &AnimatorParameter::type)
        .field("defaultFloat", &AnimatorParameter::defaultFloat)
        .field("defaultInt", &AnimatorParameter::defaultInt)
        .field("defaultBool", &AnimatorParameter::defaultBool);
    r.record<TransitionCondition>("TransitionCondition")
        .required("parameter", &TransitionCondition::parameter)
        .field("mode", &TransitionCondition::mode)
        .field("threshold", &TransitionCondition::threshold);
    // `exitTime` and `offset` count passes of a state (0.5 is halfway), while `duration` is the
    // fade in seconds. With neither an exit time nor a condition, a transition does not fire.
    r.record<AnimatorTransition>("AnimatorTransition")
        .required("to", &AnimatorTransition::to)
        .field("conditions", &AnimatorTransition::conditions)
        .field("hasExitTime", &AnimatorTransition::hasExitTime)
        .field("exitTime", &AnimatorTransition::exitTime)
        .field("duration", &AnimatorTransition::duration)
        .field("offset", &AnimatorTransition::offset)
        .field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    // `speedParameter` names a Float parameter that multiplies `speed`; left empty, `speed`
    // applies alone.
    r.record<AnimatorState>("AnimatorState")
        .required("name", &AnimatorState::name)
        .field("clip", &AnimatorState::clip)
        .field("length", &AnimatorState::length)
        .field("speed", &AnimatorState::speed)
        .field("speedParameter", &AnimatorState::speedParameter)
        .field("loop", &AnimatorState::loop)
        .field("transitions", &AnimatorState::transitions)
        .field("behaviours", &AnimatorState::behaviours);
    // An empty `defaultState` starts the layer in its first state. `weight` is clamped to 0 to 1
    // when the controller is set.
    r.record<AnimatorLayer>("AnimatorLayer")
        .required("name", &AnimatorLayer::name)
        .field("weight", &AnimatorLayer::weight)
        .field("ikPass", &AnimatorLayer::ikPass)
        .field("defaultState", &AnimatorLayer::defaultState)
        .field("states", &AnimatorLayer::states)
        .field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
    r.asset<AnimatorController>("AnimatorController")
        .field("parameters", &AnimatorController::parameters)
        .field("layers", &AnimatorController::layers);

    // The hand and foot objects are IK goals, and the animator drops one that is not below its own
    // object.
    r.component<Animator>("Animator")
        .field("controller", &Animator::controller_)
        .field("speed", &Animator::speed)
        .field("leftHand", &Animator::leftHand)
        .field("rightHand", &Animator::rightHand)
        .field("leftFoot", &Animator::leftFoot)
        .field("rightFoot", &Animator::rightFoot);
    r.component<ClipAnimation>("ClipAnimation").field("clips", &ClipAnimation::clips_);
}

} // namespace Zerk
