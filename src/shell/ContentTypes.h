#pragma once

namespace Zerk {

class TypeRegistry;

// Registers every content type of the game and of the platform layers it runs on, so that the
// whole content/ folder can be read. Programs and tests that load the real content call this.
void registerAllContentTypes(TypeRegistry& registry);

} // namespace Zerk
