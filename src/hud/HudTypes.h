#pragma once

namespace Zerk {

class TypeRegistry;

// The player HUD, its screen markers, the name tags and the minimap as content types (after
// registerMatchTypes and registerPlayerTypes).
void registerHudTypes(TypeRegistry& registry);

} // namespace Zerk
