#pragma once

namespace Zerk {

class TypeRegistry;

// The player vote, the ping and idle limiters and their warning displays as content types
// (after registerMatchTypes, whose contracts they extend).
void registerMatchServiceTypes(TypeRegistry& registry);

} // namespace Zerk
