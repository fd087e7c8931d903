#pragma once

namespace Zerk {

class TypeRegistry;

// The menu scene's components and the friends module, as content types.
void registerMenuTypes(TypeRegistry& registry);

} // namespace Zerk
