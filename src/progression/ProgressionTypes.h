#pragma once

namespace Zerk {

class TypeRegistry;

// Makes the loadout menu authorable as "Zerk_LoadoutDefault". Register after the match types.
void registerProgressionTypes(TypeRegistry& registry);

} // namespace Zerk
