#pragma once

namespace Zerk {

class TypeRegistry;

// The victory screen and the map-voting UI as content types. Needs the match types.
void registerVictoryUiTypes(TypeRegistry& registry);

} // namespace Zerk
