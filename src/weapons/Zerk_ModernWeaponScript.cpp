#include "weapons/Zerk_ModernWeaponScript.h"

#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_GameInformation.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "weapons/GunRuntimeData.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Zerk {

namespace {

using Gun = WeaponControllerRuntimeData;
using GunOthers = WeaponControllerOthersRuntimeData;

double now(const Zerk_PlayerBehaviour& pb) {
    return pb.time().now();
}

void tellOthers(Zerk_PlayerBehaviour& pb, const char* call, Net::ValueList args = {}) {
    if (NetworkView* view = pb.view())
        view->rpc(call, Net::RpcTarget::Others, std::move(args));
}

bool unlimitedBullets(const Zerk_PlayerBehaviour& pb) {
    return pb.gameInformation && pb.gameInformation->debugEnableUnlimitedBullets;
}

// The stream position holds a bool: the gun's part is there to read (a reader whose weapon in
// hand is not the writer's reads none, and what follows stays in place).
bool nextIsBool(const Net::Stream& stream) {
    const size_t next = stream.values().size() - stream.remaining();
    return stream.remaining() > 0 && stream.values()[next].asBool();
}

} // namespace

void Zerk_ModernWeaponScript::SetupValues(int id) const {
    gameGunID = id;
}

RuntimeDataSlot Zerk_ModernWeaponScript::SetupFirstPerson(Zerk_PlayerBehaviour& pb,
                                                          const std::vector<int>&) const {
    auto data = std::make_unique<Gun>();
    data->bulletsLeft = bulletsPerMag;
    data->bulletsLeftToReload = bulletsToReloadAtStart;
    if (RPM <= 0)
        pb.log().error("[Weapon] {} has an RPM of {}: it fires every {} s", weaponName, RPM,
                       fireRate);
    return data;
}

RuntimeDataSlot Zerk_ModernWeaponScript::SetupThirdPersonOthers(Zerk_PlayerBehaviour&,
                                                                const Zerk_WeaponBase*,
                                                                const std::vector<int>&) const {
    return std::make_unique<GunOthers>();
}

namespace {

// The time between shots: 60 / RPM, or the authored fireRate where the RPM is not a rate.
float shotInterval(const Zerk_ModernWeaponScript& gun) {
    return gun.RPM > 0 ? 60.0f / static_cast<float>(gun.RPM) : gun.fireRate;
}

} // namespace

void Zerk_ModernWeaponScript::CalculateWeaponUpdate(Zerk_PlayerBehaviour& pb,
                                                    RuntimeData* rd) const {
    Gun* data = runtimeDataAs<Gun>(rd);
    if (!data || data->isReloading || !pb.canControlPlayer ||
        !(ZerkScreen::of(pb.runtime()).lockCursor || pb.isBot))
        return;
    const double time = now(pb);
    const bool held = pb.input.lmb;
    const bool press = held != data->lastLmb && held;
    data->lastLmb = held;
    if (data->lastRun >= time - timeCannotFireAfterRun) {
        data->isFiring = false;
        return;
    }
    const double ready = data->lastFire + shotInterval(*this);
    switch (fireMode) {
    case FireMode::Semi:
    case FireMode::Burst:
        data->isFiring = false;
        if (!press || time < ready)
            break;
        if (data->bulletsLeft <= 0)
            outOfAmmunition(pb, *data);
        else if (fireMode == FireMode::Semi)
            FireOneShot(pb, *data);
        else
            FireBurst(pb, *data);
        break;
    case FireMode::Auto:
        if (!held) {
            data->isFiring = false;
        } else if (time >= ready) {
            if (data->bulletsLeft > 0) {
                FireOneShot(pb, *data);
                data->isFiring = true;
            } else {
                outOfAmmunition(pb, *data);
                if (!pb.gameInformation || !pb.gameInformation->enableAutoReload ||
                    data->bulletsLeftToReload == 0)
                    data->isFiring = false;
            }
        }
        break;
    case FireMode::BoltAction:
        data->isFiring = false;
        if (!press || time < data->lastFire)
            break;
        if (data->bulletsLeft > 0)
            FireOneShot(pb, *data);
        else
            outOfAmmunition(pb, *data);
        break;
    }
}

void Zerk_ModernWeaponScript::outOfAmmunition(Zerk_PlayerBehaviour& pb, Gun& data) const {
    if (pb.gameInformation && pb.gameInformation->enableAutoReload && data.bulletsLeftToReload != 0)
        return; // the automatic reload takes over
    DryFire(pb, data);
}

void Zerk_ModernWeaponScript::DryFire(Zerk_PlayerBehaviour& pb, Gun& data) const {
    data.lastFire = now(pb) + 1;
}

void Zerk_ModernWeaponScript::FireOneShot(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const double time = now(pb);
    if (pb.spawnProtection)
        pb.spawnProtection->GunFired(pb);
    if (fireMode == FireMode::BoltAction) {
        const bool last = data.bulletsLeft == 1;
        tellOthers(pb, "WeaponBoltActionFireNetwork", {int32_t{last ? 2 : 1}});
        data.boltActionState = last ? 2 : 1;
        data.boltActionTime = time + (last ? boltActionDelayLast : boltActionDelayNormal);
        data.lastFire = time + (last ? boltActionTimeLast : boltActionTimeNormal);
    } else {
        if (fireMode == FireMode::Semi)
            tellOthers(pb, "WeaponSemiFireNetwork");
        data.lastFire = time;
    }
    shotEffects(pb, data);
    kick(pb);
}

void Zerk_ModernWeaponScript::kick(Zerk_PlayerBehaviour& pb) const {
    const glm::vec2 target{pb.random().range(recoilPerShotMin.x, recoilPerShotMax.x),
                           pb.random().range(recoilPerShotMin.y, recoilPerShotMax.y)};
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(
            WeaponApplyRecoil(Ref<Zerk_PlayerBehaviour>(pb), target, recoilApplyTime));
}

// What every shot of the simulating client does, single or inside a burst: spend the cartridge.
void Zerk_ModernWeaponScript::shotEffects(Zerk_PlayerBehaviour& pb, Gun& data) const {
    if (!unlimitedBullets(pb))
        data.bulletsLeft -= 1;
    const int projectiles = fireTypeMode == FireTypeMode::Pellets ? amountOfPellets : 1;
    for (int i = 0; i < projectiles; ++i) {
        if (bulletsMode == BulletMode::Physical)
            FirePhysicalBullet(pb, data);
        else
            FireRaycast(pb, data);
    }
}

void Zerk_ModernWeaponScript::FireBurst(Zerk_PlayerBehaviour& pb, Gun& data) const {
    if (pb.spawnProtection)
        pb.spawnProtection->GunFired(pb);
    tellOthers(pb, "WeaponBurstFireNetwork",
               {int32_t{std::clamp(data.bulletsLeft, 0, burstBulletsPerShot)}});
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(
            WeaponBurstFire(*this, Ref<Zerk_PlayerBehaviour>(pb), data.liveness(), data));
}

Routine Zerk_ModernWeaponScript::WeaponBurstFire(const Zerk_ModernWeaponScript& gun,
                                                 Ref<Zerk_PlayerBehaviour> pb,
                                                 std::shared_ptr<const Liveness> dataLife,
                                                 Gun& data) {
    for (int count = 0;
         pb && dataLife->alive && count < gun.burstBulletsPerShot && data.bulletsLeft > 0;
         ++count) {
        gun.shotEffects(*pb, data);
        if (!pb->isBot)
            gun.kick(*pb);
        data.lastFire = now(*pb);
        co_await seconds(gun.burstTimeBetweenShots);
    }
}

Routine Zerk_ModernWeaponScript::WeaponApplyRecoil(Ref<Zerk_PlayerBehaviour> pb, glm::vec2 target,
                                                   float time) {
    if (!pb)
        co_return;
    const glm::quat start = pb->recoilApplyRotation;
    const glm::quat end = start * euler(target.y, -target.x, 0);
    const float rate = time > 0 ? 1.0f / time : 0;
    float t = 0;
    while (pb && t < 1) {
        t = rate > 0 ? t + static_cast<float>(pb->time().delta()) * rate : 1.0f;
        pb->recoilApplyRotation = glm::slerp(start, end, glm::min(t, 1.0f));
        co_await nextFrame();
    }
}

// ---- remote copies

void Zerk_ModernWeaponScript::FireOneShotOthers(Zerk_PlayerBehaviour& pb, GunOthers& data) const {
    data.lastFire = now(pb);
}

void Zerk_ModernWeaponScript::CalculateWeaponUpdateOthers(Zerk_PlayerBehaviour& pb,
                                                          RuntimeData* rd) const {
    GunOthers* data = runtimeDataAs<GunOthers>(rd);
    if (data && fireMode == FireMode::Auto && data->isFiring &&
        now(pb) >= data->lastFire + shotInterval(*this))
        FireOneShotOthers(pb, *data);
}

void Zerk_ModernWeaponScript::NetworkSemiRPCReceived(Zerk_PlayerBehaviour& pb,
                                                     RuntimeData* rd) const {
    if (GunOthers* data = runtimeDataAs<GunOthers>(rd))
        FireOneShotOthers(pb, *data);
}

void Zerk_ModernWeaponScript::NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour& pb,
                                                           RuntimeData* rd, int state) const {
    GunOthers* data = runtimeDataAs<GunOthers>(rd);
    if (!data)
        return;
    const bool last = state == 2;
    data->boltActionState = last ? 2 : 1;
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
    if (passes > 0 && pb.scene())
        Zerk_ModuleRoutineHelper::of(*pb.scene())
            .run(WeaponBurstFireOthers(*this, Ref<Zerk_PlayerBehaviour>(pb), data->liveness(),
                                       *data, passes));
}

Routine Zerk_ModernWeaponScript::WeaponBurstFireOthers(const Zerk_ModernWeaponScript& gun,
                                                       Ref<Zerk_PlayerBehaviour> pb,
                                                       std::shared_ptr<const Liveness> dataLife,
                                                       GunOthers& data, int passes) {
    for (int i = 0; i < passes && pb && dataLife->alive; ++i) {
        gun.FireOneShotOthers(*pb, data);
        co_await seconds(gun.burstTimeBetweenShots);
    }
}

void Zerk_ModernWeaponScript::OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream& stream,
                                                 const Net::MessageInfo&, RuntimeData* rd) const {
    if (stream.isWriting()) {
        const Gun* data = runtimeDataAs<Gun>(rd);
        stream.send(data && data->isFiring);
        return;
    }
    if (!nextIsBool(stream))
        return;
    const bool firing = stream.receive<bool>();
    if (GunOthers* data = runtimeDataAs<GunOthers>(rd))
        data->isFiring = firing;
}

int Zerk_ModernWeaponScript::WeaponState(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    const Gun* data = runtimeDataAs<Gun>(rd);
    if (!data || data->bulletsLeft > 0)
        return 0;
    return data->bulletsLeftToReload > 0 ? 1 : 2;
}

int Zerk_ModernWeaponScript::GetWeaponType(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    if (!runtimeDataAs<Gun>(rd) || fireMode == FireMode::Auto)
        return 0;
    return fireTypeMode == FireTypeMode::Pellets ? 2 : 1;
}

} // namespace Zerk
