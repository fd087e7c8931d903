/*
 * Judges a hit or blinding that another client reports against the weapon it names, and answers
 * with a reason to refuse it or null. The cause is resolved to a weapon in the victim's own
 * gameInformation, the amounts are compared with that weapon's maxima, and then the shooter must
 * be in play. Damage also spends from the caller's HitBudget, the one state kept between calls;
 * blinding does not.
 */
#include "player/HitBounds.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/NetworkObjects.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"

#include <algorithm>

namespace Zerk {

namespace {

// Room for the rounding between the shooter's sum and the bound's (the curve is sampled).
constexpr float kSlack = 1.01f;

// Null for a named cause, an id outside allWeapons, or a victim without gameInformation; the sign
// is tested before the cast, which would turn -1 into a huge index.
const Zerk_WeaponBase* weaponOf(const Zerk_PlayerBehaviour& victim, const Net::Value& cause) {
    const int32_t* id = cause.asInt();
    const Zerk_GameInformation* game = victim.gameInformation.get();
    if (!id || !game || *id < 0 || static_cast<size_t>(*id) >= game->allWeapons.size())
        return nullptr;
    return game->allWeapons[static_cast<size_t>(*id)].get();
}

struct HitZones {
    int count = 0;
    // Starting at 1 means that zones with a multiplier below 1 never lower the limit.
    float strongest = 1;
};

HitZones hitZonesOf(const Zerk_PlayerBehaviour& victim) {
    HitZones zones;
    for (const auto* zone :
         victim.object().getComponentsInChildren<Zerk_PlayerDamageMultiplier>()) {
        ++zones.count;
        zones.strongest = std::max(zones.strongest, zone->damageMultiplier);
    }
    return zones;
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

bool HitBudget::take(bool botShot, int shooter, const WeaponHitRate& rate, int hitZones,
                     double now) {
    const double hits =
        static_cast<double>(rate.hitsPerShot) * (rate.blast ? std::max(hitZones, 1) : 1);
    if (!(rate.shotsPerSecond > 0) || !(hits > 0))
        return false;
    // At 10 shots a second with one hit each, the interval is 0.1 s and the full budget 2.1 s, so
    // 21 hits may land at once and then 10 a second. A blast of one hit a shot on 5 zones counts 5
    // hits, so each costs 0.02 s.
    const double interval = 1.0 / rate.shotsPerSecond;
    const double full = kStallSeconds + interval;
    Shooter& s = shooters_[{botShot, shooter}];
    // A negative value marks a shooter not heard of yet. The refill is kept even when the hit is
    // then refused, and a clock that steps back adds nothing.
    s.seconds = s.seconds < 0 ? full : std::min(full, s.seconds + std::max(now - s.at, 0.0));
    s.at = now;
    const double cost = interval / hits;
    // Room for the rounding of many small shares.
    if (s.seconds < cost * (1 - 1e-6))
        return false;
    s.seconds = std::max(s.seconds - cost, 0.0);
    return true;
}

bool HitBudget::sayOver(bool botShot, int shooter, double now) {
    Shooter& s = shooters_[{botShot, shooter}];
    if (now - s.saidAt < 1)
        return false;
    s.saidAt = now;
    return true;
}

HitRefusal damageOutOfBounds(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit,
                             HitBudget& budget) {
    if (hit.amount < 0 || hit.force < 0)
        return {"a value is negative"};
    if (hit.cause->asString())
        return {onItself(victim, hit) ? nullptr : "only the entity's own client names a cause"};
    const Zerk_WeaponBase* weapon = weaponOf(victim, *hit.cause);
    if (!weapon)
        return {"no weapon has that id"};
    const HitZones zones = hitZonesOf(victim);
    if (hit.amount > weapon->MaxDamagePerHit() * zones.strongest * kSlack)
        return {"more damage than one hit of that weapon does"};
    if (hit.force > weapon->MaxRagdollForce() * kSlack)
        return {"more force than that weapon gives"};
    // What the entity's own client deals itself is its own to decide.
    if (onItself(victim, hit))
        return {};
    if (!shooterInPlay(victim, hit))
        return {"the shooter is not in play"};
    // Charged last, so a hit refused for an earlier reason costs the shooter nothing.
    const double now = victim.time().realTime();
    if (!budget.take(hit.botShot, hit.shooter, weapon->MaxHitRate(), zones.count, now))
        return {"more hits than that weapon fires", budget.sayOver(hit.botShot, hit.shooter, now)};
    return {};
}

// The entity's own client is held to the weapon's seconds too and skips only the in-play test.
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
