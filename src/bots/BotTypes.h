#pragma once

namespace Zerk {

class TypeRegistry;

// The bots' content types: the bot controls, the bot manager, its game-mode managers, names and
// loadouts. After the match and player types, which register their bases.
void registerBotTypes(TypeRegistry& registry);

} // namespace Zerk
