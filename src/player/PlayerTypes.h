#pragma once

namespace Zerk {

class TypeRegistry;

// The player entity, its module contracts and its parts as content types (after
// registerMatchTypes and registerAudioTypes, whose types its fields name).
void registerPlayerTypes(TypeRegistry& registry);

} // namespace Zerk
