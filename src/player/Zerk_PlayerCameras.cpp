/*
 * Runs two cameras around the local player: one that watches the body after death, and one that
 * draws the held weapon. The death camera works only between a completed setup and the player's
 * return, with wasSetup gating both its frame update and its cleanup. The weapon camera keeps no
 * state and derives its view from the main camera in every late update.
 */
#include "player/Zerk_PlayerCameras.h"

#include "contracts/Zerk_GameSettings.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_ThirdPersonModernPlayerModel.h"

#include <glm/geometric.hpp>

namespace Zerk {

// ---- third-person death camera

void Zerk_DeathCameraThirdPerson::SetupDeathCamera(Zerk_ThirdPersonPlayerModel& model) {
    auto* modern = dynamic_cast<Zerk_ThirdPersonModernPlayerModel*>(&model);
    Zerk_PlayerBehaviour* pb = modern ? modern->kpb.get() : nullptr;
    main = pb ? pb->main : Ref<Zerk_IngameMain>(runtime().findObjectOfType<Zerk_IngameMain>());
    // Leaves before anything is changed, so a failed setup neither takes the camera nor raises
    // wasSetup.
    if (!main || !main->mainCamera || !pb || !pb->playerCameraTransform)
        return;
    const Transform& eyes = pb->playerCameraTransform->transform();
    main->setActiveCameraTransform(nullptr);
    main->isCameraFovOverridden = true;
    deathPos = eyes.position();
    Transform& camera = main->mainCamera->transform();
    camera.setPosition(deathPos);
    camera.setRotation(eyes.rotation());
    model.ThirdPerson();
    wasSetup = true;
}

void Zerk_DeathCameraThirdPerson::update() {
    if (!wasSetup || !main || !main->mainCamera)
        return;
    if (main->myPlayer) {
        // Back in the match: the new life's camera takes over.
        main->isCameraFovOverridden = false;
        // Also makes onDestroy skip its cleanup, so a body removed later cannot disturb the new
        // life's camera.
        wasSetup = false;
        return;
    }
    Camera& camera = *main->mainCamera;
    Transform& t = camera.transform();
    // A parented camera is under other control, so it is left alone; wasSetup stays set and
    // watching resumes once the parent is gone.
    if (!lookAtTransform || t.parent())
        return;
    const float step = static_cast<float>(time().delta()) * lookAtSmooth;
    const glm::vec3 target = lookAtTransform->transform().position();
    t.setPosition(deathPos);
    t.setRotation(slerp(t.rotation(), lookRotation(target - deathPos), step));
    // With the default reference of 30, a body 15 away gives weight 0.5, halfway from baseFov to
    // smallestFov. A reference of zero or less avoids the division and uses weight 1.
    const float wanted = lerp(
        Zerk_GameSettings::of(runtime()).baseFov, smallestFov,
        distanceFovReference > 0 ? glm::distance(target, deathPos) / distanceFovReference : 1.0f);
    camera.fieldOfView = lerp(camera.fieldOfView, wanted, step);
}

void Zerk_DeathCameraThirdPerson::onDestroy() {
    if (!wasSetup || !main)
        return;
    main->isCameraFovOverridden = false;
    // The spawn camera takes over only if no player is alive here and nothing else has parented
    // the camera.
    if (!main->myPlayer && main->mainCamera && !main->mainCamera->transform().parent())
        main->setActiveCameraTransform(main->spawnCameraPosition.get());
}

void Zerk_DeathCameraThirdPerson::remapRefs(const RefRemap& remap) {
    remap(lookAtTransform);
    remap(main);
}

// ---- weapon camera

float Zerk_DualCameraSyncer::weaponFov(float fov) const {
    if (copyFov)
        return fov;
    const glm::vec3& r = lerpFovReference;
    const glm::vec3& c = lerpFovCopy;
    // With the defaults, 75 lies halfway between 60 and 90 and gives 57.5; 45 lies halfway between
    // 30 and 60 and gives 40.
    if (fov > r.y)
        return lerp(c.y, c.z, inverseLerp(r.y, r.z, fov));
    return lerp(c.x, c.y, inverseLerp(r.x, r.y, fov));
}

void Zerk_DualCameraSyncer::lateUpdate() {
    if (mainCamera && weaponCamera)
        weaponCamera->fieldOfView = weaponFov(mainCamera->fieldOfView);
}

void Zerk_DualCameraSyncer::remapRefs(const RefRemap& remap) {
    remap(mainCamera);
    remap(weaponCamera);
}

} // namespace Zerk
