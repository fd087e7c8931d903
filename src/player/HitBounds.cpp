#include "player/HitBounds.h"

#include "match/NetworkObjects.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_WeaponBase.h"
#include "platform/core/Runtime.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"

#include <algorithm>

namespace Zerk {

namespace {

// Room for the rounding between the shooter's sum and the bound's (the curve is sampled).
constexpr float kSlack = 1.01f;

const Zerk_WeaponBase* weaponOf(const Zerk_PlayerBehaviour& victim, const Net::Value& cause) {
    const int32_t* id = cause.asInt();
    const Zerk_GameInformation* game = victim.gameInformation.get();
    if (!id || !game || *id < 0 || static_cast<size_t>(*id) >= game->allWeapons.size())
        return nullptr;
    return game->allWeapons[static_cast<size_t>(*id)].get();
}

float strongestHitZone(const Zerk_PlayerBehaviour& victim) {
    float strongest = 1;
    for (const auto* zone : victim.object().getComponentsInChildren<Zerk_PlayerDamageMultiplier>())
        strongest = std::max(strongest, zone->damageMultiplier);
    return strongest;
}

bool onItself(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit) {
    return hit.botShot == victim.isBot && hit.shooter == victim.id();
}

// The shooter has an entity in the room, or lost it moments ago (a bullet still in flight).
bool shooterInPlay(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit) {
    NetworkObjects* net = NetworkObjects::of(victim.runtime());
    return net && net->rights().inPlay(hit.botShot, hit.shooter);
}

} // namespace

const char* damageOutOfBounds(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit) {
    if (hit.amount < 0 || hit.force < 0)
        return "a value is negative";
    if (hit.cause->asString())
        return onItself(victim, hit) ? nullptr : "only the entity's own client names a cause";
    const Zerk_WeaponBase* weapon = weaponOf(victim, *hit.cause);
    if (!weapon)
        return "no weapon has that id";
    if (hit.amount > weapon->MaxDamagePerHit() * strongestHitZone(victim) * kSlack)
        return "more damage than one hit of that weapon does";
    if (hit.force > weapon->MaxRagdollForce() * kSlack)
        return "more force than that weapon gives";
    if (!onItself(victim, hit) && !shooterInPlay(victim, hit))
        return "the shooter is not in play";
    return nullptr;
}

const char* blindingOutOfBounds(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit) {
    const Zerk_WeaponBase* weapon = weaponOf(victim, *hit.cause);
    if (!weapon)
        return "no weapon has that id";
    if (hit.amount < 0 || hit.amount > weapon->MaxBlindSeconds() * kSlack)
        return "longer than that weapon blinds";
    if (!onItself(victim, hit) && !shooterInPlay(victim, hit))
        return "the shooter is not in play";
    return nullptr;
}

} // namespace Zerk
