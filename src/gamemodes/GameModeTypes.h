#pragma once

namespace Zerk {

class TypeRegistry;

// The game modes as content types (after registerMatchTypes).
void registerGameModeTypes(TypeRegistry& registry);

} // namespace Zerk
