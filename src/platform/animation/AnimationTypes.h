#pragma once

namespace Zerk {

class TypeRegistry;

// Makes the animation types authorable in content: the assets "AnimationClip" (transform tracks)
// and "AnimatorController" (parameters, layers, states, transitions), the abstract asset
// "StateBehaviour" that game behaviours on states derive from, and the components "Animator"
// (controller, speed, IK goal objects) and "ClipAnimation" (clips by name).
void registerAnimationTypes(TypeRegistry& registry);

} // namespace Zerk
