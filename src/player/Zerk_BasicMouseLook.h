#pragma once

#include "platform/content/RuntimeData.h"
#include "platform/core/Layers.h"
#include "player/Zerk_PlayerModules.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Zerk {

// The simulating copy's view: accumulated yaw and pitch, recoil, lean and perspective.
class BasicMouseLookRuntimeData : public RuntimeData {
public:
    using Perspective = Zerk_GameInformation::Perspective;

    float mouseX = 0;
    float mouseY = 0;
    float recoilMouseX = 0;
    float recoilMouseY = 0;
    float finalMouseX = 0;
    float finalMouseY = 0;
    // -1 full left to 1 full right.
    float leaningState = 0;
    glm::quat leaningSmoothState{1, 0, 0, 0};
    bool lastThirdPersonButton = false;
    Perspective desiredPerspective = Perspective::FirstPerson;
    Perspective currentPerspective = Perspective::FirstPerson;
    bool wasAimingLast = false;
    // 0 first person, 1 third person.
    float firstPersonThirdPersonBlend = 0;
};

// A remote copy's pitch and lean, for the head and lean of the model.
class BasicMouseLookOthersRuntimeData : public RuntimeData {
public:
    float mouseY = 0;
    float leaningState = 0;
};

// Turns the body (yaw) and camera (pitch) from the input record's look deltas, adds the recoil
// the weapons put into the entity's recoilApplyRotation, leans, and moves the camera between its
// first- and third-person places (pulled in front of walls) with the crosshair on the world
// point under it in third person.
class Zerk_BasicMouseLook : public Zerk_MouseLookBase {
public:
    using Perspective = Zerk_GameInformation::Perspective;

    float basicSensitivityX = 1;
    float basicSensitivityY = 1;
    float minY = -85;
    float maxY = 85;

    bool leaningEnabled = false;
    glm::vec3 leftLeanPos{0};
    glm::vec3 leftLeanRot{0};
    glm::vec3 leftLeanWepPos{0};
    glm::vec3 leftLeanWepRot{0};
    glm::vec3 rightLeanPos{0};
    glm::vec3 rightLeanRot{0};
    glm::vec3 rightLeanWepPos{0};
    glm::vec3 rightLeanWepRot{0};
    float leaningSpeedMultiplier = 0.7f;
    float leaningRotationSmoothSpeed = 15;
    float leaningSpeed = 2;

    glm::vec3 cameraFirstPersonPosition{0};
    glm::vec3 cameraThirdPersonPosition{0};
    float firstThirdPersonChangeSpeed = 4;
    bool enableCameraClippingAvoidment = true;
    LayerMask clippingAvoidmentMask = LayerMask::everything();
    float clippingAvoidmentCorrection = 0.01f;

    bool enableWorldPositionCrosshair = true;
    LayerMask worldPositionCrosshairMask = LayerMask::everything();
    float worldPositionCrosshairMaxDistance = 100;

    void StartLocalPlayer(Zerk_PlayerBehaviour& pb) const override;
    void CalculateLookUpdate(Zerk_PlayerBehaviour& pb) const override;
    const Net::FieldTable* StateFields() const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;
    bool ReachedYMax(Zerk_PlayerBehaviour& pb) const override;
    float GetSpeedMultiplier(Zerk_PlayerBehaviour& pb) const override;
    glm::vec3 GetCameraOffset(Zerk_PlayerBehaviour& pb) const override;
    glm::quat GetCameraRotationOffset(Zerk_PlayerBehaviour& pb) const override;
    glm::vec3 GetWeaponOffset(Zerk_PlayerBehaviour& pb) const override;
    glm::quat GetWeaponRotationOffset(Zerk_PlayerBehaviour& pb) const override;
    Perspective GetPerspective(Zerk_PlayerBehaviour& pb) const override;

private:
    void turn(Zerk_PlayerBehaviour& pb, BasicMouseLookRuntimeData& d, bool control) const;
    void perspective(Zerk_PlayerBehaviour& pb, BasicMouseLookRuntimeData& d) const;
    void setPerspective(Zerk_PlayerBehaviour& pb, BasicMouseLookRuntimeData& d,
                        Perspective perspective) const;
    void placeCamera(Zerk_PlayerBehaviour& pb, const BasicMouseLookRuntimeData& d) const;
    void placeCrosshair(Zerk_PlayerBehaviour& pb, const BasicMouseLookRuntimeData& d) const;
    // Interpolates from nothing to the right or left lean by the lean state's side.
    glm::vec3 leanOffset(float state, const glm::vec3& right, const glm::vec3& left) const;
    glm::quat leanRotation(float state, const glm::vec3& right, const glm::vec3& left) const;
};

} // namespace Zerk
