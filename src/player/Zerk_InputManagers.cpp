/*
 * Fills the player's input record each update from keyboard and mouse, or from touches and virtual
 * buttons, and ends by running the shared, rate-limited enemy scan. InitializeControls must run
 * first, since it creates the data type that its own WriteToPlayerInput looks for; without that
 * data or an input service the record is left untouched. The on-screen controls are switched on
 * and off separately, as the local player spawns and dies.
 */
#include "player/Zerk_InputManagers.h"

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Spotting.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <algorithm>

namespace Zerk {

namespace {

float now(const Zerk_PlayerBehaviour& pb) {
    return static_cast<float>(pb.time().now());
}

Zerk_PlayerBehaviour* entityAtRoot(const SceneObject& object) {
    return object.transform().root().object().getComponent<Zerk_PlayerBehaviour>();
}

} // namespace

// ---- spotting

void Zerk_SpottingInputManager::spot(Zerk_PlayerBehaviour& pb, SpottingRuntimeData& d) const {
    // lastScan holds the time before which no new scan may run, not the time of the last one. With
    // a scanFrequency of 0.5, a scan at 10 seconds stores 10.5, so a larger value means fewer
    // scans.
    if (now(pb) <= d.lastScan)
        return;
    d.lastScan = now(pb) + scanFrequency;
    // The scan runs even without a voice manager, so sightings made meanwhile count as known and
    // are not announced later.
    for (Zerk_PlayerBehaviour* enemy : spotEnemies(pb, *this, d.enemyPlayersAwareOff))
        if (pb.voiceManager)
            pb.voiceManager->SpottedEnemy(pb, *enemy);
}

// ---- keyboard and mouse

void Zerk_DefaultInputManager::InitializeControls(Zerk_PlayerBehaviour& pb) const {
    pb.inputManagerData = std::make_unique<DefaultInputData>();
    pb.input.weaponSlotUses.assign(weaponSlotKeys.size(), false);
}

void Zerk_DefaultInputManager::WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<DefaultInputData>(pb.inputManagerData.get());
    Input* device = pb.runtime().service<Input>();
    if (!d || !device)
        return;
    Zerk_PlayerInput& in = pb.input;
    in.hor = device->axis("Horizontal");
    in.ver = device->axis("Vertical");
    in.crouch = device->button("Crouch");
    in.sprint = device->button("Sprint");
    in.jump = device->key(Key::Space);
    in.dropWeapon = device->key(Key::F);
    in.lmb = device->mouseButton(0);
    in.rmb = device->key(Key::Mouse1);
    in.reload = device->key(Key::R);
    in.mouseX = device->axisRaw("Mouse X");
    in.mouseY = device->axisRaw("Mouse Y");
    in.leanLeft = device->button("Lean Left");
    in.leanRight = device->button("Lean Right");
    in.thirdPerson = device->button("Change Perspective");
    in.flashlight = device->button("Flashlight");
    in.laser = device->button("Laser");
    // Matches the record to the key list before indexing, in case its size has changed since
    // initialization.
    in.weaponSlotUses.resize(weaponSlotKeys.size());
    for (size_t i = 0; i < weaponSlotKeys.size(); ++i)
        in.weaponSlotUses[i] = device->button(weaponSlotKeys[i]);
    // A notch towards the player (the wheel pulled down) goes on to the next slot.
    const float wheel = device->axisRaw("Mouse ScrollWheel");
    in.weaponScroll = wheel < 0 ? 1 : wheel > 0 ? -1 : 0;
    spot(pb, *d);
}

// ---- touch

void Zerk_MobileInputManager::InitializeControls(Zerk_PlayerBehaviour& pb) const {
    pb.inputManagerData = std::make_unique<MobileInputData>();
    // The data already exists at this point, so movement, looking and the other buttons work even
    // without weapon states.
    if (weaponSelectStates.empty()) {
        pb.log().error("[Input] {} has no weapon select states; the slot buttons do nothing.",
                       id());
        return;
    }
    pb.input.weaponSlotUses = weaponSelectStates[0].boolsToSet;
}

void Zerk_MobileInputManager::WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<MobileInputData>(pb.inputManagerData.get());
    Input* device = pb.runtime().service<Input>();
    if (!d || !device)
        return;
    Zerk_PlayerInput& in = pb.input;
    // Look input is a per-frame movement, so it is cleared before touches() may set it; otherwise
    // the view would go on turning after the finger stops or lifts.
    in.mouseX = in.mouseY = 0;
    // Without a moving finger the stick eases back to the middle: at 70 frames a second, a tenth
    // of the remaining way each frame.
    if (d->moveTouch < 0) {
        const float t = 7 * static_cast<float>(pb.time().delta());
        in.ver = lerp(in.ver, 0.0f, t);
        in.hor = lerp(in.hor, 0.0f, t);
    }
    touches(pb, *d);
    in.crouch = device->virtualButton("Crouch");
    in.jump = device->virtualButton("Jump");
    // Steps through the states and wraps: with three of them, 2 goes back to 0.
    if (device->virtualButtonDown("Switch") && !weaponSelectStates.empty())
        d->currentWeaponActive =
            (d->currentWeaponActive + 1) % static_cast<int>(weaponSelectStates.size());
    in.lmb = Zerk_GameSettings::of(pb.runtime()).isAutoShootToggle ? autoShoot(pb)
                                                                   : device->virtualButton("Fire");
    if (!weaponSelectStates.empty()) {
        // Keeps the index valid for the lookup below, whatever value the data held.
        d->currentWeaponActive =
            std::clamp(d->currentWeaponActive, 0, static_cast<int>(weaponSelectStates.size()) - 1);
        in.weaponSlotUses =
            weaponSelectStates[static_cast<size_t>(d->currentWeaponActive)].boolsToSet;
    }
    in.dropWeapon = device->virtualButton("Use");
    in.rmb = device->virtualButton("Aim");
    in.reload = device->virtualButton("Reload");
    spot(pb, *d);
}

// The left half of the screen moves, the right half looks; the finger that went down last on a
// half takes that half over. Indices follow the touch list, which closes up behind a lifted
// finger.
void Zerk_MobileInputManager::touches(Zerk_PlayerBehaviour& pb, MobileInputData& d) const {
    // Dereferenced without a test: WriteToPlayerInput has already returned if there is no input
    // service.
    Input& device = *pb.runtime().service<Input>();
    Zerk_PlayerInput& in = pb.input;
    const int half = device.screenSize().x / 2;
    const float t = 7 * static_cast<float>(pb.time().delta());
    for (int i = 0; i < device.touchCount(); ++i) {
        const Touch& touch = device.touch(i);
        if (touch.phase == TouchPhase::Began) {
            if (touch.position.x > static_cast<float>(half)) {
                d.lookTouch = i;
                // A new finger at the index the other role holds is taken as inserted in front of
                // it. If the moving finger was 0 and a new one on the right begins at 0, looking
                // gets 0 and moving becomes 1.
                if (d.moveTouch == i)
                    d.moveTouch = i + 1;
            } else {
                d.moveTouch = i;
                d.moveStart = touch.position;
                if (d.lookTouch == d.moveTouch)
                    d.lookTouch += 1;
            }
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            // The finger leaves the list (a cancelled one too): the roles behind it move down,
            // also when it held no role itself.
            for (int* role : {&d.moveTouch, &d.lookTouch}) {
                // With moving on 0 and looking on 1, lifting finger 0 leaves moving at -1, meaning
                // no finger, and looking at 0.
                if (*role == i)
                    *role = -1;
                else if (*role > i)
                    *role -= 1;
            }
        } else if (i == d.moveTouch) {
            // Fifty pixels are a full deflection, so 25 give 0.5. Only the axes are clamped;
            // moveDelta itself keeps growing, which the sprint test needs.
            d.moveDelta = (touch.position - d.moveStart) / 50.0f;
            in.ver = lerp(in.ver, std::clamp(d.moveDelta.y, -1.0f, 1.0f), t);
            in.hor = lerp(in.hor, std::clamp(d.moveDelta.x, -1.0f, 1.0f), t);
            // The thumb is more than 150 pixels above where it went down.
            in.sprint = d.moveDelta.y > 3;
        } else if (i == d.lookTouch) {
            // Aiming halves the look speed: a drag of 12 pixels gives 4 normally and 2 while
            // aiming.
            const float divisor = pb.weaponManager && pb.weaponManager->IsAiming(pb) ? 6.0f : 3.0f;
            in.mouseX = touch.deltaPosition.x / divisor;
            in.mouseY = touch.deltaPosition.y / divisor;
        }
    }
}

// Fires while the crosshair is on any player, team mates included: the weapon and the game mode
// decide what a hit does.
bool Zerk_MobileInputManager::autoShoot(Zerk_PlayerBehaviour& pb) const {
    if (!pb.object().scene())
        return false;
    const Transform& camera = playerCamera(pb);
    // Only the reported hit is examined, so a wall on the weapon's hit layers in front of a player
    // holds the fire.
    const auto hit = Physics::World::of(*pb.object().scene())
                         .raycast(camera.position(), camera.forward(), 500, pb.weaponHitLayers);
    return hit && hit->collider && entityAtRoot(hit->collider->object());
}

// ---- on-screen controls

void Zerk_TouchscreenDefault::Setup(Zerk_IngameMain&) {
    // Starts from the dead state, so the controls stay hidden until the first spawn.
    LocalPlayerDied();
}

void Zerk_TouchscreenDefault::LocalPlayerSpawned() {
    if (playerInput)
        playerInput->setActive(true);
}

void Zerk_TouchscreenDefault::LocalPlayerDied() {
    if (playerInput)
        playerInput->setActive(false);
}

void Zerk_TouchscreenDefault::remapRefs(const RefRemap& remap) {
    remap(playerInput);
}

} // namespace Zerk
