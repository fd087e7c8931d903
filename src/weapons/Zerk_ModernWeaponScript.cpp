/*
 * Turns the fire button into shots on the simulating client and replays those shots on remote
 * copies. The trigger checks movement, timing and ammunition, then fires one shot or starts a
 * burst routine; both spend cartridges, show the shot, send out projectiles and kick the view.
 * Semi, bolt-action and burst fire are announced by message, while automatic fire is repeated
 * remotely from the isFiring flag. The gun object holds the settings and its methods are const, so
 * what changes during play lives in the runtime data made by the setup methods. Shells and bolt
 * sounds are only scheduled by a shot and happen in a later update.
 */
#include "weapons/Zerk_ModernWeaponScript.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_MinimapBase.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "weapons/GunPresentation.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Zerk {

namespace {

using Gun = WeaponControllerRuntimeData;
using GunOthers = WeaponControllerOthersRuntimeData;
using Legacy = Zerk_WeaponRendererLegacyAnimations;

double now(const Zerk_PlayerBehaviour& pb) {
    return pb.time().now();
}

// Does nothing for a player without a network view, so callers need no check of their own.
void tellOthers(Zerk_PlayerBehaviour& pb, const char* call, Net::ValueList args = {}) {
    if (NetworkView* view = pb.view())
        view->rpc(call, Net::RpcTarget::Others, std::move(args));
}

bool unlimitedBullets(const Zerk_PlayerBehaviour& pb) {
    return pb.gameInformation && pb.gameInformation->debugEnableUnlimitedBullets;
}

AudioSource* modelSource(const Zerk_PlayerBehaviour& pb,
                         Ref<AudioSource> Zerk_ThirdPersonPlayerModel::*source) {
    Zerk_ThirdPersonPlayerModel* model = pb.thirdPersonPlayerModel.get();
    return model ? (model->*source).get() : nullptr;
}

// Any renderer that is not a Zerk_ThirdPersonWeaponRenderer, or none at all, counts as not
// silenced.
bool silenced(const GunModelParts& model) {
    const auto* tp = dynamic_cast<const Zerk_ThirdPersonWeaponRenderer*>(model.tpRenderer.get());
    return tp && tp->isWeaponSilenced;
}

// Each axis is drawn independently. The braces fix the order of the draws as x, y, z, which a
// plain function call would not.
glm::vec3 uniformBetween(Random& random, const glm::vec3& a, const glm::vec3& b) {
    return {random.range(a.x, b.x), random.range(a.y, b.y), random.range(a.z, b.z)};
}

} // namespace

// An RPM of 600 gives 0.1 s between shots. Zero or a negative RPM falls back to fireRate, which
// also avoids a division by zero.
float Zerk_ModernWeaponScript::shotInterval() const {
    return RPM > 0 ? 60.0f / static_cast<float>(RPM) : fireRate;
}

// Only the index is stored, in a mutable field because the method is const. Shot timing is not
// prepared here; shotInterval works it out on each call.
void Zerk_ModernWeaponScript::SetupValues(int id) const {
    gameGunID = id;
}

// The view model under the player's weapon root: the sound sources, the stack the view model moves
// and the first-person model at its bottom. Bots get the ammunition only.
RuntimeDataSlot Zerk_ModernWeaponScript::SetupFirstPerson(Zerk_PlayerBehaviour& pb,
                                                          const std::vector<int>&) const {
    auto data = std::make_unique<Gun>();
    data->bulletsLeft = bulletsPerMag;
    data->bulletsLeftToReload = bulletsToReloadAtStart;
    // A bad RPM is reported but does not stop the setup, since shotInterval can still use
    // fireRate.
    if (RPM <= 0)
        pb.log().error("[Weapon] {} has an RPM of {}: it fires every {} s", weaponName, RPM,
                       fireRate);
    if (pb.isBot || !pb.weaponsGo)
        return data;
    SceneObject& weapons = *pb.weaponsGo;
    // An audio source already on the weapon root is reused, so setting up several guns does not
    // add one for each.
    AudioSource* fire = weapons.getComponent<AudioSource>();
    data->soundFire = Ref<AudioSource>(fire ? *fire : weapons.addComponent<AudioSource>());
    SceneObject& root = weapons.createChild("Weapon root");
    data->instantiatedObjects.emplace_back(root);
    data->soundReload =
        Ref<AudioSource>(root.createChild("SoundReload").addComponent<AudioSource>());
    data->soundOther = Ref<AudioSource>(root.createChild("SoundOther").addComponent<AudioSource>());
    data->aimingTransform = Ref<SceneObject>(data->viewModel.build(pb, root, *this));
    // The model hangs below weaponFallTransform, so the view model has to be built first. It
    // starts hidden.
    if (SceneObject* model =
            instantiateModel(pb, firstPersonTemplate, data->viewModel.weaponFallTransform.get())) {
        data->viewModel.setModel(*model);
        data->weaponRenderer = findModelParts(*model);
        setModelVisible(data->weaponRenderer, false);
    }
    return data;
}

void Zerk_ModernWeaponScript::SetupThirdPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase*,
                                               RuntimeData* rd, const std::vector<int>&) const {
    // Adds the third-person model to the data SetupFirstPerson made; with no such data nothing is
    // created.
    if (Gun* data = runtimeDataAs<Gun>(rd))
        data->tpWeaponRenderer =
            thirdPersonModel(pb, thirdPersonTemplate, data->instantiatedObjects, !pb.isBot);
}

RuntimeDataSlot Zerk_ModernWeaponScript::SetupThirdPersonOthers(Zerk_PlayerBehaviour& pb,
                                                                const Zerk_WeaponBase*,
                                                                const std::vector<int>&) const {
    auto data = std::make_unique<GunOthers>();
    data->tpWeaponRenderer =
        thirdPersonModel(pb, thirdPersonTemplate, data->instantiatedObjects, false);
    return data;
}

// ---- the trigger

void Zerk_ModernWeaponScript::trigger(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const double time = now(pb);
    const bool held = pb.input.lmb;
    const bool press = held != data.lastLmb && held;
    // The button state is stored before the movement check. A button pressed while firing is
    // barred and then kept down is therefore no fresh press afterwards, and semi, burst and
    // bolt-action guns wait for a release.
    data.lastLmb = held;
    const bool movementAllows = !pb.movement || pb.movement->CanFire(pb);
    // With timeCannotFireAfterRun at 0.3 and a last run at 10.0, firing stays barred up to and
    // including 10.3.
    if (!movementAllows || data.lastRun >= time - timeCannotFireAfterRun) {
        data.isFiring = false;
        return;
    }
    // The earliest time for the next shot in every mode but bolt action, which keeps its waiting
    // time inside lastFire.
    const double ready = data.lastFire + shotInterval();
    switch (fireMode) {
    case FireMode::Semi:
    case FireMode::Burst:
        data.isFiring = false;
        // A press that comes too early is dropped, not remembered for later.
        if (!press || time < ready)
            break;
        if (data.bulletsLeft <= 0)
            outOfAmmunition(pb, data);
        else if (fireMode == FireMode::Semi)
            FireOneShot(pb, data);
        else
            FireBurst(pb, data);
        break;
    case FireMode::Auto:
        // Releasing the button ends firing at once, whatever the shot interval. Between two shots
        // of a held button isFiring keeps its value, so the flag does not flicker.
        if (!held) {
            data.isFiring = false;
        } else if (time >= ready) {
            if (data.bulletsLeft > 0) {
                FireOneShot(pb, data);
                data.isFiring = true;
            } else {
                outOfAmmunition(pb, data);
                // When an automatic reload is about to take over, isFiring is left as it was;
                // otherwise an empty gun stops firing here.
                if (!autoReloadTakesOver(pb, data))
                    data.isFiring = false;
            }
        }
        break;
    case FireMode::BoltAction:
        data.isFiring = false;
        // For a bolt-action gun lastFire already lies in the future: FireOneShot sets it to the
        // end of the bolt movement. Adding shotInterval here would make the player wait twice.
        if (!press || time < data.lastFire)
            break;
        if (data.bulletsLeft > 0)
            FireOneShot(pb, data);
        else
            outOfAmmunition(pb, data);
        break;
    }
}

bool Zerk_ModernWeaponScript::autoReloadTakesOver(const Zerk_PlayerBehaviour& pb,
                                                  const Gun& data) const {
    // Needs both the game setting and a reserve other than zero. With no reserve the gun clicks
    // instead.
    return pb.gameInformation && pb.gameInformation->enableAutoReload &&
           data.bulletsLeftToReload != 0;
}

void Zerk_ModernWeaponScript::outOfAmmunition(Zerk_PlayerBehaviour& pb, Gun& data) const {
    if (!autoReloadTakesOver(pb, data))
        DryFire(pb, data);
}

void Zerk_ModernWeaponScript::DryFire(Zerk_PlayerBehaviour& pb, Gun& data) const {
    if (!pb.isBot) {
        playOnce(data.soundOther.get(), dryFireSound);
        playAnimation(data.weaponRenderer, "Dry Fire", &Legacy::dryFire);
    }
    // Pushing lastFire one second ahead spaces out the clicks. At 600 RPM a semi-automatic gun can
    // click again after 1.1 s, a bolt-action gun after 1 s because it does not add the interval.
    data.lastFire = now(pb) + 1;
}

// ---- one shot

void Zerk_ModernWeaponScript::FireOneShot(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const double time = now(pb);
    if (pb.spawnProtection)
        pb.spawnProtection->GunFired(pb);
    // The state is 1 for a normal shot and 2 for the last cartridge, and it picks the delay, the
    // bolt sound and the waiting time. A normal shot at 10.0 with a boltActionTimeNormal of 0.3
    // sets lastFire to 10.3.
    if (fireMode == FireMode::BoltAction) {
        const bool last = data.bulletsLeft == 1;
        tellOthers(pb, "WeaponBoltActionFireNetwork", {int32_t{last ? 2 : 1}});
        data.boltActionState = last ? 2 : 1;
        data.boltActionTime = time + (last ? boltActionDelayLast : boltActionDelayNormal);
        data.lastFire = time + (last ? boltActionTimeLast : boltActionTimeNormal);
    } else {
        // Automatic fire sends no message here; CalculateWeaponUpdateOthers repeats it from the
        // remote copy's isFiring.
        if (fireMode == FireMode::Semi)
            tellOthers(pb, "WeaponSemiFireNetwork");
        data.lastFire = time;
    }
    // Has to come before spendCartridge: the last cartridge is recognised by a count of 1 while it
    // is still in the magazine.
    shotPresentation(pb, data, data.bulletsLeft == 1);
    spendCartridge(pb, data);
    fireProjectiles(pb, data);
    // Advanced after the projectiles have left, so all pellets of one shot see the same spray
    // state.
    if (bulletSpreadMode == SpreadMode::SprayPattern)
        data.sprayPatternState += 1;
    kick(pb);
}

// What a shot shows and sounds like on the simulating client, single or inside a burst. A bot is
// seen from outside only: its shot plays on the third-person model.
void Zerk_ModernWeaponScript::shotPresentation(Zerk_PlayerBehaviour& pb, Gun& data,
                                               bool last) const {
    if (pb.isBot) {
        playFromModel(modelSource(pb, &Zerk_ThirdPersonPlayerModel::fireSoundSource),
                      fireSoundThirdPerson, fireSoundThirdPersonMaxRange,
                      fireSoundThirdPersonRolloff);
        flashMuzzle(data.tpWeaponRenderer);
    } else {
        playOnce(data.soundFire.get(), fireSound);
        // The last-shot animation wins over the aimed one, so an aimed last shot plays "Fire
        // Last".
        if (last)
            playAnimation(data.weaponRenderer, "Fire Last", &Legacy::fireLast);
        else if (data.isAiming)
            playAnimation(data.weaponRenderer, "Fire Aim", &Legacy::fireAim);
        else
            playAnimation(data.weaponRenderer, "Fire", &Legacy::fire);
    }
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->PlayWeaponFireAnimation(thirdPersonAnimType);
    // Bots have no first-person view and had their muzzle flash above; they also schedule no
    // shell.
    if (pb.isBot)
        return;
    scheduleShell(pb, data.shellEjectEnabled, data.shellEjectNext);
    // The flash goes to the model the player is looking at, so switching perspective changes which
    // one lights up.
    const bool thirdPerson =
        pb.looking && pb.looking->GetPerspective(pb) == Perspective::ThirdPerson;
    flashMuzzle(thirdPerson ? data.tpWeaponRenderer : data.weaponRenderer);
}

// Only notes when the shell is due; an update ejects it later. There is room for one pending
// shell, so another shot before that time moves the due time instead of adding a second shell.
void Zerk_ModernWeaponScript::scheduleShell(Zerk_PlayerBehaviour& pb, bool& enabled,
                                            double& next) const {
    if (!shellEjectionTemplate)
        return;
    enabled = true;
    next = now(pb) + shellEjectionTime;
}

void Zerk_ModernWeaponScript::kick(Zerk_PlayerBehaviour& pb) const {
    // Sideways and upward kick are drawn separately between their limits. The turn itself is
    // spread over recoilApplyTime by a routine, which needs a scene to run in.
    const glm::vec2 target{pb.random().range(recoilPerShotMin.x, recoilPerShotMax.x),
                           pb.random().range(recoilPerShotMin.y, recoilPerShotMax.y)};
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(
            WeaponApplyRecoil(Ref<Zerk_PlayerBehaviour>(pb), target, recoilApplyTime));
}

void Zerk_ModernWeaponScript::spendCartridge(Zerk_PlayerBehaviour& pb, Gun& data) const {
    if (!unlimitedBullets(pb))
        data.bulletsLeft -= 1;
}

void Zerk_ModernWeaponScript::fireProjectiles(Zerk_PlayerBehaviour& pb, Gun& data) const {
    // amountOfPellets counts in pellet mode only. The pellets of a shot cost one cartridge
    // together, since spendCartridge is called outside this loop.
    const int projectiles = fireTypeMode == FireTypeMode::Pellets ? amountOfPellets : 1;
    for (int i = 0; i < projectiles; ++i) {
        if (bulletsMode == BulletMode::Physical)
            FirePhysicalBullet(pb, data);
        else
            FireRaycast(pb, data);
    }
    // Reported once a shot rather than once a pellet. Remote copies make their own report in
    // FireOneShotOthers.
    if (pb.isBot && pb.main && pb.main->minimap)
        pb.main->minimap->PlayerShoots(pb, silenced(data.tpWeaponRenderer));
}

void Zerk_ModernWeaponScript::FireBurst(Zerk_PlayerBehaviour& pb, Gun& data) const {
    if (pb.spawnProtection)
        pb.spawnProtection->GunFired(pb);
    // The whole burst is announced once, before its shots, with the number the magazine can
    // supply: 2 cartridges left and a burst of 3 send 2. The clamp requires that
    // burstBulletsPerShot is not negative.
    tellOthers(pb, "WeaponBurstFireNetwork",
               {int32_t{std::clamp(data.bulletsLeft, 0, burstBulletsPerShot)}});
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(
            WeaponBurstFire(*this, Ref<Zerk_PlayerBehaviour>(pb), data.liveness(), data));
}

// The player and the runtime data can disappear while the routine waits, so it holds a checked
// reference to the one and the liveness record of the other. The gun is held by plain reference
// and has to outlive the routine.
Routine Zerk_ModernWeaponScript::WeaponBurstFire(const Zerk_ModernWeaponScript& gun,
                                                 Ref<Zerk_PlayerBehaviour> pb,
                                                 std::shared_ptr<const Liveness> dataLife,
                                                 Gun& data) {
    // The order of the tests matters: the player and the liveness are checked before data is
    // touched, on every pass and so after each wait. An emptied magazine ends the burst early.
    for (int count = 0;
         pb && dataLife->alive && count < gun.burstBulletsPerShot && data.bulletsLeft > 0;
         ++count) {
        gun.spendCartridge(*pb, data);
        gun.shotPresentation(*pb, data, data.bulletsLeft == 1);
        if (!pb->isBot)
            gun.kick(*pb);
        // Renewed with each shot, so the wait for the next burst counts from the last shot of this
        // one.
        data.lastFire = now(*pb);
        gun.fireProjectiles(*pb, data);
        co_await seconds(gun.burstTimeBetweenShots);
    }
}

Routine Zerk_ModernWeaponScript::WeaponApplyRecoil(Ref<Zerk_PlayerBehaviour> pb, glm::vec2 target,
                                                   float time) {
    if (!pb)
        co_return;
    // Read once, so the turn runs from a fixed start to a fixed end instead of compounding each
    // frame.
    const glm::quat start = pb->recoilApplyRotation;
    const glm::quat end = start * euler(target.y, -target.x, 0);
    const float rate = time > 0 ? 1.0f / time : 0;
    float t = 0;
    while (pb && t < 1) {
        // With a time of 0.1 s the rate is 10, and frames of 0.03 s give 0.3, 0.6, 0.9 and 1.2;
        // the last is capped at 1 so the turn ends exactly on target. A time of zero or less jumps
        // there in the first pass.
        t = rate > 0 ? t + static_cast<float>(pb->time().delta()) * rate : 1.0f;
        pb->recoilApplyRotation = glm::slerp(start, end, glm::min(t, 1.0f));
        co_await nextFrame();
    }
}

// ---- shells and the bolt

void Zerk_ModernWeaponScript::EjectShell(Zerk_PlayerBehaviour& pb, const GunModelParts& from,
                                         const GunModelParts& rotationFrom) const {
    // The position comes from one model and the rotation from another, so the caller can mix two
    // views; remote copies pass the same model twice. If either port is missing, no shell appears.
    SceneObject* port = from.shellEjectTransform.get();
    SceneObject* turn = rotationFrom.shellEjectTransform.get();
    if (!shellEjectionTemplate || !port || !turn)
        return;
    SceneObject& shell = pb.runtime().instantiate(
        *shellEjectionTemplate, port->transform().position(), turn->transform().rotation());
    auto* body = shell.getComponent<Physics::Rigidbody>();
    // A shell without a rigid body stays where it was created.
    if (!body)
        return;
    // A kinematic body ignores forces, so this has to come before the push below.
    body->setKinematic(false);
    // The shell starts with the player's own speed, so a running player does not leave it behind
    // at once.
    if (pb.cc)
        body->setVelocity(pb.cc->velocity());
    Random& random = pb.random();
    // Force and torque are relative to the shell's own axes, so the limits hold whichever way the
    // player faces.
    body->addRelativeForce(uniformBetween(random, shellEjectionMinForce, shellEjectionMaxForce));
    body->addRelativeTorque(uniformBetween(random, shellEjectionMinTorque, shellEjectionMaxTorque));
}

void Zerk_ModernWeaponScript::boltSoundDue(Zerk_PlayerBehaviour& pb, int& state, double time,
                                           AudioSource* source, bool thirdPerson) const {
    // States other than 1 and 2 mean that no sound is waiting. A waiting sound plays in the first
    // update after its time, not exactly on it.
    if ((state != 1 && state != 2) || !(now(pb) > time))
        return;
    const AudioClipRef& clip = state == 1 ? boltActionSoundNormal : boltActionSoundLast;
    if (thirdPerson)
        playFromModel(source, clip, boltActionSoundThirdPersonMaxRange,
                      boltActionSoundThirdPersonRolloff);
    else
        playOnce(source, clip);
    // The state is the caller's own field; clearing it keeps the sound from playing again in each
    // later update.
    state = 0;
}

// ---- remote copies

void Zerk_ModernWeaponScript::FireOneShotOthers(Zerk_PlayerBehaviour& pb, GunOthers& data) const {
    // A replayed shot is show only: it spends no cartridge, sends out no projectile and kicks no
    // view.
    playFromModel(modelSource(pb, &Zerk_ThirdPersonPlayerModel::fireSoundSource),
                  fireSoundThirdPerson, fireSoundThirdPersonMaxRange, fireSoundThirdPersonRolloff);
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->PlayWeaponFireAnimation(thirdPersonAnimType);
    // This time paces the automatic fire in CalculateWeaponUpdateOthers.
    data.lastFire = now(pb);
    scheduleShell(pb, data.shellEjectEnabled, data.shellEjectNext);
    flashMuzzle(data.tpWeaponRenderer);
    if (pb.main && pb.main->minimap)
        pb.main->minimap->PlayerShoots(pb, silenced(data.tpWeaponRenderer));
}

void Zerk_ModernWeaponScript::CalculateWeaponUpdateOthers(Zerk_PlayerBehaviour& pb,
                                                          RuntimeData* rd) const {
    GunOthers* data = runtimeDataAs<GunOthers>(rd);
    if (!data)
        return;
    // The remote copy keeps its own rhythm, one shot an update at most. At 600 RPM a shot at 10.0
    // is followed by the next in the first update from 10.1 on, for as long as isFiring stays set.
    if (fireMode == FireMode::Auto && data->isFiring && now(pb) >= data->lastFire + shotInterval())
        FireOneShotOthers(pb, *data);
    // The flag is cleared first, so each scheduled shell is ejected once.
    if (data->shellEjectEnabled && now(pb) >= data->shellEjectNext) {
        data->shellEjectEnabled = false;
        EjectShell(pb, data->tpWeaponRenderer, data->tpWeaponRenderer);
    }
    boltSoundDue(pb, data->boltActionState, data->boltActionTime,
                 modelSource(pb, &Zerk_ThirdPersonPlayerModel::otherSoundSource), true);
}

void Zerk_ModernWeaponScript::NetworkSemiRPCReceived(Zerk_PlayerBehaviour& pb,
                                                     RuntimeData* rd) const {
    // Without data of the remote kind the message is ignored, as in the two handlers below.
    if (GunOthers* data = runtimeDataAs<GunOthers>(rd))
        FireOneShotOthers(pb, *data);
}

void Zerk_ModernWeaponScript::NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour& pb,
                                                           RuntimeData* rd, int state) const {
    GunOthers* data = runtimeDataAs<GunOthers>(rd);
    if (!data)
        return;
    // A state other than 2 is treated as a normal shot, so the stored state is 1 or 2 whatever
    // arrived.
    const bool last = state == 2;
    data->boltActionState = last ? 2 : 1;
    // The delay counts from the arrival of the message on this client's clock, not from the
    // sender's shot.
    data->boltActionTime = now(pb) + (last ? boltActionDelayLast : boltActionDelayNormal);
    FireOneShotOthers(pb, *data);
}

void Zerk_ModernWeaponScript::NetworkBurstRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                                      int burstLength) const {
    GunOthers* data = runtimeDataAs<GunOthers>(rd);
    if (!data)
        return;
    // Another client's number: never more passes than one burst has.
    const int passes = std::clamp(burstLength, 0, burstBulletsPerShot);
    // A length of zero or less starts no routine. With bursts of 3, a received 50 becomes 3 and a
    // received -1 becomes 0.
    if (passes > 0 && pb.scene())
        Zerk_ModuleRoutineHelper::of(*pb.scene())
            .run(WeaponBurstFireOthers(*this, Ref<Zerk_PlayerBehaviour>(pb), data->liveness(),
                                       *data, passes));
}

Routine Zerk_ModernWeaponScript::WeaponBurstFireOthers(const Zerk_ModernWeaponScript& gun,
                                                       Ref<Zerk_PlayerBehaviour> pb,
                                                       std::shared_ptr<const Liveness> dataLife,
                                                       GunOthers& data, int passes) {
    // Counts passes where WeaponBurstFire watches the magazine, because the number was settled by
    // the message. The player and the liveness are checked again after each wait, before the data
    // is used.
    for (int i = 0; i < passes && pb && dataLife->alive; ++i) {
        gun.FireOneShotOthers(*pb, data);
        co_await seconds(gun.burstTimeBetweenShots);
    }
}

} // namespace Zerk
