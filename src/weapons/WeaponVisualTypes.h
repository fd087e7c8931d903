#pragma once

namespace Zerk {

class TypeRegistry;

// What weapons look like: impact effects and marks, timed effects, and the first- and
// third-person weapon renderers. After the render, animation and weapon types.
void registerWeaponVisualTypes(TypeRegistry& registry);

} // namespace Zerk
