/*
 * Hosts routines on one component per scene and uses them to rotate a transform over several
 * frames. Kick reads the start rotation once and fixes the end rotation from it, so the routine
 * only blends between two constants and needs no state outside its own frame.
 */
#include "match/Zerk_ModuleRoutineHelper.h"

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace Zerk {

namespace {

Routine kickRoutine(Ref<SceneObject> target, glm::quat from, glm::quat to, float time,
                    Time& clock) {
    float t = 0;
    // Tested again after each wait, because the target may be destroyed between two frames.
    while (target && t < 1) {
        // With time 0.1 and frames of 0.025 s, t goes 0.25, 0.5, 0.75, 1. A time of zero or less
        // jumps to 1 and avoids the division.
        t = time > 0 ? t + static_cast<float>(clock.delta()) / time : 1.0f;
        target->transform().setLocalRotation(glm::slerp(from, to, glm::min(t, 1.0f)));
        if (t < 1)
            co_await nextFrame();
    }
}

} // namespace

Zerk_ModuleRoutineHelper& Zerk_ModuleRoutineHelper::of(Scene& scene) {
    if (auto* helper = scene.findObjectOfType<Zerk_ModuleRoutineHelper>())
        return *helper;
    SceneObject& host = scene.createObject("Zerk_ModuleRoutineHelper");
    return static_cast<Zerk_ModuleRoutineHelper&>(
        host.addComponent(std::make_unique<Zerk_ModuleRoutineHelper>()));
}

RoutineHandle Zerk_ModuleRoutineHelper::Kick(Transform& target, const glm::vec3& eulerAngles,
                                             float time) {
    const glm::quat from = target.localRotation();
    // Multiplying on the right applies the turn in the target's own rotated axes.
    const glm::quat to = from * euler(eulerAngles);
    return run(kickRoutine(Ref<SceneObject>(target.object()), from, to, time, this->time()));
}

} // namespace Zerk
