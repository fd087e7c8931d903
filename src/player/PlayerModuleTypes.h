#pragma once

namespace Zerk {

class TypeRegistry;

// The player's concrete modules (movement, look, vitals, spawn protection, input) and the water
// and camera triggers, as content types; after registerPlayerTypes, which registers their bases.
void registerPlayerModuleTypes(TypeRegistry& registry);

} // namespace Zerk
