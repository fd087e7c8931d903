#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>

namespace Zerk {

class Camera;
class Transform;
class Zerk_IngameMain;
class Zerk_ThirdPersonPlayerModel;

// What the local player sees after dying, set up by its body as it drops.
class Zerk_DeathCameraBase : public Component {
public:
    virtual void SetupDeathCamera(Zerk_ThirdPersonPlayerModel& model) = 0;
};

// Keeps the main camera where the player's eyes were and turns it to watch the body, narrowing
// the view the farther the body lies, until the local player is back.
class Zerk_DeathCameraThirdPerson
    : public Cloneable<Zerk_DeathCameraThirdPerson, Zerk_DeathCameraBase> {
public:
    Ref<SceneObject> lookAtTransform;
    float lookAtSmooth = 5;
    // Distance at which the view is as narrow as smallestFov.
    float distanceFovReference = 30;
    float smallestFov = 40;

    Ref<Zerk_IngameMain> main;
    glm::vec3 deathPos{0};
    // Set up and watching; nothing happens each frame otherwise.
    bool wasSetup = false;

    void SetupDeathCamera(Zerk_ThirdPersonPlayerModel& model) override;
    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;
    void onDestroy() override;
};

// The weapon camera's field of view follows the main camera's: copied, or mapped piecewise
// linearly from lerpFovReference (x, y, z) to lerpFovCopy (x, y, z), so the gun in hand keeps
// its size while the view zooms.
class Zerk_DualCameraSyncer : public Cloneable<Zerk_DualCameraSyncer> {
public:
    Ref<Camera> mainCamera;
    Ref<Camera> weaponCamera;
    bool copyFov = false;
    glm::vec3 lerpFovReference{30, 60, 90};
    glm::vec3 lerpFovCopy{30, 50, 65};

    // The weapon camera's field of view for the main camera's `fov`.
    float weaponFov(float fov) const;
    void remapRefs(const RefRemap& remap) override;

protected:
    void lateUpdate() override;
};

} // namespace Zerk
