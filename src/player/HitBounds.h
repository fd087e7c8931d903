#pragma once

namespace Zerk::Net {
class Value;
}

namespace Zerk {

class Zerk_PlayerBehaviour;

// A hit another client reports on an entity: damage, ragdoll force or blinding, the weapon id
// (or a named cause) and the shooter it names.
struct ReportedHit {
    float amount = 0; // damage, or seconds of blinding
    float force = 0;
    const Net::Value* cause = nullptr; // weapon id (int) or named cause (string)
    bool botShot = false;
    int shooter = 0;
};

// Why the hit is more than an honest client could send, or null when it is within bounds: a
// weapon's hit by its authored maximum (damage curve, the entity's strongest hit zone) and
// force, a blinding by the weapon's authored seconds, a named cause (drowning) only on oneself,
// and a shooter in play. Such a hit is dropped, never clamped.
const char* damageOutOfBounds(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit);
const char* blindingOutOfBounds(const Zerk_PlayerBehaviour& victim, const ReportedHit& hit);

} // namespace Zerk
