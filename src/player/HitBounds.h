#pragma once

#include <map>
#include <utility>

namespace Zerk::Net {
class Value;
}

namespace Zerk {

class Zerk_PlayerBehaviour;
struct WeaponHitRate;

// A hit another client reports on an entity: damage, ragdoll force or blinding, the weapon id
// (or a named cause) and the shooter it names.
struct ReportedHit {
    float amount = 0; // damage, or seconds of blinding
    float force = 0;
    const Net::Value* cause = nullptr; // weapon id (int) or named cause (string)
    bool botShot = false;
    int shooter = 0;
};

// The hits each shooter may still report on one entity, as seconds of fire: a hit spends its
// share of one shot (the shot's interval over its hits), and wall time refills the budget up to
// a couple of seconds of fire plus one shot, so that the hits an honest shooter fired before a
// network stall, arriving together, all land.
class HitBudget {
public:
    static constexpr double kStallSeconds = 2;

    // Spends one hit of a weapon that hits at `rate` an entity with `hitZones` zones; false
    // (and nothing spent) when the shooter has more hits on the wire than its weapon fires.
    bool take(bool botShot, int shooter, const WeaponHitRate& rate, int hitZones, double now);
    // Whether to say that a hit of this shooter went over: once a second at most.
    bool sayOver(bool botShot, int shooter, double now);

private:
    struct Shooter {
        double seconds = -1; // not yet heard of: a full budget
        double at = 0;
        double saidAt = -1e9;
    };
    std::map<std::pair<bool, int>, Shooter> shooters_;
};

// A hit refused: why, and whether to say so (a shooter over its rate is told of once a second).
struct HitRefusal {
    const char* why = nullptr;
    bool say = true;
};

// Whether the hit is more than an honest client could send: a weapon's hit by its authored
// maximum (damage curve, the entity's strongest hit zone) and force, by the rate its weapon hits
// (spent from `budget`), a named cause (drowning) only on oneself, and a shooter in play. Such a
// hit is dropped, never clamped.
HitRefusal damageOutOfBounds(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit,
                             HitBudget& budget);
// Why a blinding is more than an honest client could send (by the weapon's authored seconds and a
// shooter in play), or null when it is within bounds.
const char* blindingOutOfBounds(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit);

} // namespace Zerk
