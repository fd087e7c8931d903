/*
 * Keeps a player's view angles, lean and perspective in per-player runtime data, while the module
 * itself holds only settings and its methods are const. Each update turns the player first, then
 * moves the first/third-person blend, places the main camera from that blend and finally projects
 * the crosshair through the placed camera. Serialization sends only pitch and lean, which the
 * receiving side stores in a different, smaller data type. The offset, speed and perspective
 * queries read the full data and give neutral answers when the player does not hold it.
 */
#include "player/Zerk_BasicMouseLook.h"

#include "contracts/StateSections.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/WorldToCanvas.h"
#include "player/PlayerControl.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

namespace {

using Perspective = Zerk_GameInformation::Perspective;
using PerspectiveMode = Zerk_GameInformation::PerspectiveMode;

// Gives null when the player holds no data or the remote copy's type, so callers must test the
// result.
BasicMouseLookRuntimeData* live(const Zerk_PlayerBehaviour& pb) {
    return runtimeDataAs<BasicMouseLookRuntimeData>(pb.customMouseLookData.get());
}

// Replaces missing or differently typed data with defaults, so a player that never went through
// StartLocalPlayer begins at yaw 0 in first person.
BasicMouseLookRuntimeData& liveData(Zerk_PlayerBehaviour& pb) {
    if (!live(pb))
        pb.customMouseLookData = std::make_unique<BasicMouseLookRuntimeData>();
    return *live(pb);
}

// A recoil angle read back in [0, 360): a kick of a few degrees up must stay a few degrees.
float wrapRecoil(float degrees) {
    // 358 becomes -2 while 3 stays 3. Without this, adding 358 to the pitch would drive it
    // straight into the upper clamp.
    return degrees >= 90 ? degrees - 360 : degrees;
}

bool aiming(Zerk_PlayerBehaviour& pb) {
    return pb.weaponManager && pb.weaponManager->IsAiming(pb);
}

} // namespace

void Zerk_BasicMouseLook::StartLocalPlayer(Zerk_PlayerBehaviour& pb) const {
    auto made = std::make_unique<BasicMouseLookRuntimeData>();
    BasicMouseLookRuntimeData& d = *made;
    pb.customMouseLookData = std::move(made);
    // Takes over the spawn rotation; otherwise the first turn would snap the body to yaw 0.
    d.mouseX = pb.object().transform().localEulerAngles().y;
    const bool third = pb.gameInformation &&
                       (pb.gameInformation->perspectiveMode == PerspectiveMode::ThirdPersonOnly ||
                        (pb.gameInformation->perspectiveMode == PerspectiveMode::Both &&
                         pb.gameInformation->defaultPerspective == Perspective::ThirdPerson));
    // Desired perspective, current perspective and blend start in agreement, so no transition
    // plays at spawn.
    d.desiredPerspective = d.currentPerspective =
        third ? Perspective::ThirdPerson : Perspective::FirstPerson;
    d.firstPersonThirdPersonBlend = third ? 1 : 0;
    // perspective() announces changes only, so the starting perspective has to be announced here.
    if (pb.weaponManager)
        pb.weaponManager->FirstThirdPersonChanged(pb, d.currentPerspective);
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->FirstThirdPersonChanged(pb,
                                                           static_cast<int>(d.currentPerspective));
}

void Zerk_BasicMouseLook::CalculateLookUpdate(Zerk_PlayerBehaviour& pb) const {
    BasicMouseLookRuntimeData& d = liveData(pb);
    // Runs even without control, because recoil and the pitch limits still have to be applied.
    turn(pb, d, controlAllowed(pb));
    // The steps below move the main camera and the HUD reached through pb.main, and write the
    // shared third-person flag; a bot must not touch them.
    if (pb.isBot)
        return;
    perspective(pb, d);
    placeCamera(pb, d);
    placeCrosshair(pb, d);
}

void Zerk_BasicMouseLook::turn(Zerk_PlayerBehaviour& pb, BasicMouseLookRuntimeData& d,
                               bool control) const {
    const float dt = static_cast<float>(pb.time().delta());
    if (control) {
        const float sensitivity =
            pb.weaponManager ? pb.weaponManager->CurrentSensitivity(pb) : 1.0f;
        d.mouseY += pb.input.mouseY * basicSensitivityY * sensitivity;
        d.mouseX += pb.input.mouseX * basicSensitivityX * sensitivity;
        if (leaningEnabled) {
            // Running overrides both lean buttons and brings the player upright; with both buttons
            // held, left wins.
            const bool running = pb.movement && pb.movement->IsRunning(pb);
            const float target = running              ? 0.0f
                                 : pb.input.leanLeft  ? -1.0f
                                 : pb.input.leanRight ? 1.0f
                                                      : 0.0f;
            // At a speed of 2, going from upright to a full lean takes half a second, and from
            // full left to full right a whole one.
            d.leaningState = moveTowards(d.leaningState, target, dt * leaningSpeed);
        } else {
            d.leaningState = 0;
        }
    }

    // Recoil is read afresh and kept apart from the mouse angles, so the view returns to where the
    // player aimed once the weapons bring the rotation back to identity.
    const glm::vec3 recoil = eulerAngles(pb.recoilApplyRotation);
    d.recoilMouseY = wrapRecoil(recoil.x);
    d.recoilMouseX = -wrapRecoil(recoil.y);

    // Clamped before recoil is added so that mouse travel past a limit is not stored up, then
    // again on the sum. With a limit of 85, a pitch of 84 and a kick of 3 show 85 while mouseY
    // stays 84.
    d.mouseY = std::clamp(d.mouseY, minY, maxY);
    d.finalMouseY = std::clamp(d.mouseY + d.recoilMouseY, minY, maxY);
    // Drops whole turns to keep the float precise; the sign survives, so -370 becomes -10.
    d.mouseX = std::fmod(d.mouseX, 360.0f);
    d.finalMouseX = d.mouseX + d.recoilMouseX;

    if (!pb.isBot) {
        pb.object().transform().setRotation(angleAxis(d.finalMouseX, glm::vec3(0, 1, 0)));
        // Moves a fraction of the remaining way each frame: at speed 15 and 60 frames a second, a
        // quarter. The target comes from the leaningState updated above.
        d.leaningSmoothState = slerp(d.leaningSmoothState, GetCameraRotationOffset(pb),
                                     dt * leaningRotationSmoothSpeed);
        // Pitch counts upward as positive, while a positive turn about x looks down, hence the
        // minus. The lean stands on the right of the product, so it acts within the already
        // pitched frame.
        if (pb.mouseLookObject)
            pb.mouseLookObject->transform().setLocalRotation(
                angleAxis(-d.finalMouseY, glm::vec3(1, 0, 0)) * d.leaningSmoothState);
        return;
    }
    // The bot control turns the look transform itself; read its pitch back.
    if (!pb.mouseLookObject)
        return;
    // Converts from [0, 360) to the same upward-positive pitch: 350 becomes 10, and 10 becomes
    // -10.
    const float a = pb.mouseLookObject->transform().localEulerAngles().x;
    d.finalMouseY = a > 180 ? 360 - a : -a;
    // Kept equal so that the next turn clamps and adds recoil to the bot's real pitch, not to an
    // old one.
    d.mouseY = d.finalMouseY;
}

void Zerk_BasicMouseLook::perspective(Zerk_PlayerBehaviour& pb,
                                      BasicMouseLookRuntimeData& d) const {
    const float dt = static_cast<float>(pb.time().delta());
    // Both press and release update the remembered state, but only a press toggles, so holding the
    // button switches once.
    if (pb.gameInformation && pb.gameInformation->perspectiveMode == PerspectiveMode::Both &&
        ZerkScreen::isLocked(pb.runtime()) && pb.input.thirdPerson != d.lastThirdPersonButton) {
        d.lastThirdPersonButton = pb.input.thirdPerson;
        if (pb.input.thirdPerson)
            d.desiredPerspective = d.desiredPerspective == Perspective::ThirdPerson
                                       ? Perspective::FirstPerson
                                       : Perspective::ThirdPerson;
    }

    // A forced first person leaves desiredPerspective alone, so the camera returns to third person
    // by itself when the condition ends.
    const bool intoFirst =
        pb.weaponManager && ((pb.gameInformation &&
                              pb.gameInformation->thirdPersonAiming ==
                                  Zerk_GameInformation::ThirdPersonAiming::GoIntoFirstPerson &&
                              aiming(pb)) ||
                             pb.weaponManager->ForceIntoFirstPerson(pb));
    float& blend = d.firstPersonThirdPersonBlend;
    if (intoFirst) {
        // The blend follows the weapon's aim time: at 0.2 seconds, a full third-person blend
        // reaches 0 in 0.2 seconds. A time of zero or less jumps there at once, which also avoids
        // the division.
        const float aimIn = pb.weaponManager->AimInTime(pb);
        if (blend >= 0)
            blend = aimIn > 0 ? blend - dt / aimIn : 0;
    } else if (d.desiredPerspective == Perspective::ThirdPerson) {
        if (blend <= 1)
            blend += dt * firstThirdPersonChangeSpeed;
    } else if (blend >= 0) {
        blend -= dt * firstThirdPersonChangeSpeed;
    }
    // The steps above may overshoot either end by one frame's change; clamping lands on exactly 0,
    // which the test below looks for.
    blend = std::clamp(blend, 0.0f, 1.0f);

    // Third person lasts for the whole transition in both directions: it starts as soon as the
    // blend leaves 0 and ends only when it is back there.
    const bool nearFirst = approximately(blend, 0);
    if (nearFirst && d.currentPerspective == Perspective::ThirdPerson)
        setPerspective(pb, d, Perspective::FirstPerson);
    else if (!nearFirst && d.currentPerspective != Perspective::ThirdPerson)
        setPerspective(pb, d, Perspective::ThirdPerson);
    Zerk_GameSettings::of(pb.runtime()).isThirdPersonActive =
        d.currentPerspective == Perspective::ThirdPerson;
}

// Called on a real change only, so the weapons and the body model are notified once per switch and
// not every frame.
void Zerk_BasicMouseLook::setPerspective(Zerk_PlayerBehaviour& pb, BasicMouseLookRuntimeData& d,
                                         Perspective p) const {
    d.currentPerspective = p;
    if (pb.weaponManager)
        pb.weaponManager->FirstThirdPersonChanged(pb, p);
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->FirstThirdPersonChanged(pb, static_cast<int>(p));
}

void Zerk_BasicMouseLook::placeCamera(Zerk_PlayerBehaviour& pb,
                                      const BasicMouseLookRuntimeData& d) const {
    Camera* camera = pb.main ? pb.main->mainCamera.get() : nullptr;
    if (!camera || !pb.playerCameraTransform)
        return;
    Transform& cam = camera->object().transform();
    const float blend = d.firstPersonThirdPersonBlend;
    // Without an obstacle the configured offset is used as it is, in the main camera's parent
    // space.
    glm::vec3 behind = cameraThirdPersonPosition;
    if (enableCameraClippingAvoidment && d.currentPerspective == Perspective::ThirdPerson &&
        pb.object().scene()) {
        const Transform& player = pb.playerCameraTransform->transform();
        // Tests the line from the player's own camera to the wanted place behind it, so a wall
        // between the two is found even when the far end is clear.
        const auto hit =
            Physics::World::of(*pb.object().scene())
                .linecast(player.position(), player.transformPoint(cameraThirdPersonPosition),
                          clippingAvoidmentMask);
        if (hit) {
            // The small step along the surface normal keeps the camera off the surface. The result
            // is a world point and must be brought into the parent's space, since the position is
            // set locally below.
            const glm::vec3 world = hit->point + hit->normal * clippingAvoidmentCorrection;
            behind = cam.parent() ? cam.parent()->inverseTransformPoint(world) : world;
        }
    }
    cam.setLocalPosition(lerp(cameraFirstPersonPosition, behind, blend));
}

void Zerk_BasicMouseLook::placeCrosshair(Zerk_PlayerBehaviour& pb,
                                         const BasicMouseLookRuntimeData& d) const {
    Zerk_PlayerHUDBase* hud = pb.main ? pb.main->hud.get() : nullptr;
    if (!enableWorldPositionCrosshair || !hud)
        return;
    Camera* camera = pb.main->mainCamera.get();
    if (d.currentPerspective != Perspective::ThirdPerson || !camera || !pb.main->canvas ||
        !pb.playerCameraTransform || !pb.object().scene()) {
        // Clears the last projected offset, which would otherwise remain after a return to first
        // person.
        hud->MoveCrosshairTo(glm::vec2(0));
        return;
    }
    // The ray may start at either camera, but its target is projected through the main one. When
    // the player's camera is the origin, the crosshair therefore shifts with the distance of what
    // is hit.
    const bool fromMain = pb.gameInformation && pb.gameInformation->thirdPersonCameraShooting;
    const Transform& from =
        fromMain ? camera->object().transform() : pb.playerCameraTransform->transform();
    const auto hit = Physics::World::of(*pb.object().scene())
                         .raycast(from.position(), from.forward(),
                                  worldPositionCrosshairMaxDistance, worldPositionCrosshairMask);
    // With nothing hit, a point 100 units ahead stands in, whatever the configured maximum
    // distance is.
    const glm::vec3 target = hit ? hit->point : from.position() + from.forward() * 100.0f;
    const glm::vec3 onCanvas = worldToCanvas(*pb.main->canvas, target, camera->cameraView());
    hud->MoveCrosshairTo(glm::vec2(onCanvas));
}

namespace {

struct LookState {
    float pitch = 0;
    float lean = 0;
};

// Lists each field with its name, lower and upper bound and step. A lean step of 1/128 puts a half
// lean 64 steps from upright.
template <class V, class S>
void stateFields(V& v, S& s) {
    v.number("finalMouseY", s.pitch, -180.0, 180.0, 360.0 / 65536); // degrees, 16 bits
    v.number("leaningState", s.lean, -1.0, 1.0, 1.0 / 128);
}

// Built on first use and then shared by StateFields and both directions of OnNetworkSerialize, so
// they describe the same layout.
const Net::FieldTable& lookFields() {
    static const Net::FieldTable table = Net::declareFields<LookState>(StateSection::Look, "Look");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_BasicMouseLook::StateFields() const {
    return &lookFields();
}

void Zerk_BasicMouseLook::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                             const Net::MessageInfo&) const {
    if (stream.isWriting()) {
        // Writes zeros when there is no full data, so the section is still present for the reader.
        // The pitch sent includes recoil.
        const BasicMouseLookRuntimeData* d = live(pb);
        return stream.writeState(lookFields(),
                                 d ? LookState{d->finalMouseY, d->leaningState} : LookState{});
    }
    // A state that cannot be read leaves the previous pitch and lean in place.
    const std::optional<LookState> look = stream.readState<LookState>(lookFields());
    if (!look)
        return;
    auto* others = runtimeDataAs<BasicMouseLookOthersRuntimeData>(pb.customMouseLookData.get());
    if (!others) {
        // Replaces whatever other data the player held; from then on live() finds nothing and the
        // queries below answer neutrally.
        pb.customMouseLookData = std::make_unique<BasicMouseLookOthersRuntimeData>();
        others = static_cast<BasicMouseLookOthersRuntimeData*>(pb.customMouseLookData.get());
    }
    others->mouseY = look->pitch;
    others->leaningState = look->lean;
}

// Despite the name, true at the lower limit as well as the upper. Recoil counts, because the final
// pitch is tested.
bool Zerk_BasicMouseLook::ReachedYMax(Zerk_PlayerBehaviour& pb) const {
    const BasicMouseLookRuntimeData* d = live(pb);
    return d && (approximately(d->finalMouseY, minY) || approximately(d->finalMouseY, maxY));
}

float Zerk_BasicMouseLook::GetSpeedMultiplier(Zerk_PlayerBehaviour& pb) const {
    const BasicMouseLookRuntimeData* d = live(pb);
    // Scales with the amount of lean to either side: at a multiplier of 0.7, a half lean gives
    // 0.85.
    return d ? lerp(1.0f, leaningSpeedMultiplier, std::abs(d->leaningState)) : 1.0f;
}

glm::vec3 Zerk_BasicMouseLook::leanOffset(float state, const glm::vec3& right,
                                          const glm::vec3& left) const {
    // A state of -0.5 gives half of the left offset; 0 takes the second branch and gives zero.
    return state > 0 ? lerp(glm::vec3(0), right, state) : lerp(glm::vec3(0), left, -state);
}

glm::quat Zerk_BasicMouseLook::leanRotation(float state, const glm::vec3& right,
                                            const glm::vec3& left) const {
    // The side chosen at state 0 does not matter, since a weight of 0 yields the identity
    // rotation.
    return slerp(glm::quat(1, 0, 0, 0), euler(state > 0 ? right : left), std::abs(state));
}

glm::vec3 Zerk_BasicMouseLook::GetCameraOffset(Zerk_PlayerBehaviour& pb) const {
    const BasicMouseLookRuntimeData* d = live(pb);
    return d ? leanOffset(d->leaningState, rightLeanPos, leftLeanPos) : glm::vec3(0);
}

glm::quat Zerk_BasicMouseLook::GetCameraRotationOffset(Zerk_PlayerBehaviour& pb) const {
    // Unsmoothed: turn() eases towards this value when it rotates the look object.
    const BasicMouseLookRuntimeData* d = live(pb);
    return d ? leanRotation(d->leaningState, rightLeanRot, leftLeanRot) : glm::quat(1, 0, 0, 0);
}

glm::vec3 Zerk_BasicMouseLook::GetWeaponOffset(Zerk_PlayerBehaviour& pb) const {
    const BasicMouseLookRuntimeData* d = live(pb);
    // Aiming drops the weapon's lean offset at once; the camera's own lean is unaffected.
    if (!d || aiming(pb))
        return glm::vec3(0);
    return leanOffset(d->leaningState, rightLeanWepPos, leftLeanWepPos);
}

glm::quat Zerk_BasicMouseLook::GetWeaponRotationOffset(Zerk_PlayerBehaviour& pb) const {
    const BasicMouseLookRuntimeData* d = live(pb);
    if (!d || aiming(pb))
        return glm::quat(1, 0, 0, 0);
    return leanRotation(d->leaningState, rightLeanWepRot, leftLeanWepRot);
}

Perspective Zerk_BasicMouseLook::GetPerspective(Zerk_PlayerBehaviour& pb) const {
    const BasicMouseLookRuntimeData* d = live(pb);
    return d ? d->currentPerspective : Perspective::FirstPerson;
}

} // namespace Zerk
