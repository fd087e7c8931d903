#pragma once

namespace Zerk {

class TypeRegistry;

// The scoreboard, the kill feed and the points popup as content types. Needs the match types.
void registerScoreUiTypes(TypeRegistry& registry);

} // namespace Zerk
