#pragma once

namespace Zerk {

class TypeRegistry;

// The weapon subsystem's content types: the weapon manager and its slot records, the gun,
// penetrable colliders and world drops; after the match and player types, which register the
// contracts they derive from.
void registerWeaponTypes(TypeRegistry& registry);

} // namespace Zerk
