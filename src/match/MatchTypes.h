#pragma once

namespace Zerk {

class TypeRegistry;

// Registers the match's content types: the game database and its records, the game-mode and
// module contracts later subsystems derive from, and the components of match scenes. Needs the
// UI and render types registered first.
void registerMatchTypes(TypeRegistry& registry);

} // namespace Zerk
