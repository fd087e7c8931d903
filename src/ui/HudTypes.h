#pragma once

namespace Zerk {

class TypeRegistry;

// The player HUD, its screen markers and the minimap as content types (after registerMatchTypes).
void registerHudTypes(TypeRegistry& registry);

} // namespace Zerk
