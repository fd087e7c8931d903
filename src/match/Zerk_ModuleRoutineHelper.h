#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <glm/vec3.hpp>

namespace Zerk {

class Scene;
class Transform;

// Runs the routines of module assets, which are shared and hold no state of their own: recoil,
// burst fire, melee attacks, a replaced weapon waiting for a remote copy to finish its set-up.
// One lives in each scene that needs it, created on first use; its routines end with the scene,
// so each routine checks through its Refs that what it works on still exists.
class Zerk_ModuleRoutineHelper : public Cloneable<Zerk_ModuleRoutineHelper> {
public:
    // The scene's runner, created there on first use.
    static Zerk_ModuleRoutineHelper& of(Scene& scene);

    RoutineHandle run(Routine routine) { return startRoutine(std::move(routine)); }
    // Turns `target` from its local rotation to that rotation combined with the Euler angles
    // (degrees) over `time` seconds; a shorter time than one frame turns it at once.
    RoutineHandle Kick(Transform& target, const glm::vec3& eulerAngles, float time);
};

} // namespace Zerk
