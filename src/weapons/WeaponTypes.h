#pragma once

namespace Zerk {

class TypeRegistry;

// The weapon subsystem's content types: the weapon manager and its slot records, world drops.
void registerWeaponTypes(TypeRegistry& registry);

} // namespace Zerk
