#pragma once

#include <glm/vec3.hpp>

namespace Zerk {

// Anything other than a player that weapons and explosions can damage. Weapons look for it on
// hit objects that carry no player entity. Returns whether the hit was taken.
class IZerkDamageable {
public:
    virtual ~IZerkDamageable() = default;
    virtual bool LocalDamage(float dmg, int gunID, glm::vec3 shotPos, glm::vec3 forward,
                             float force, glm::vec3 hitPos, bool shotBot, int shotId) = 0;
};

} // namespace Zerk
