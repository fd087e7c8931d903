#pragma once

namespace Zerk {

class TypeRegistry;

// The game's UI components as content types (after registerMatchTypes).
void registerGameUiTypes(TypeRegistry& registry);

} // namespace Zerk
