#pragma once

#include "platform/nav/NavMesh.h"

#include <string>

namespace Zerk {

// Checks tile data that comes from outside the bake (a cache file) before Detour gets it: Detour
// follows the offsets and indices of a tile without bounds checks, so a damaged tile would make
// every later query read out of bounds. Returns what is wrong, or an empty string for a sound tile.
std::string checkNavTile(const NavTile& tile);

} // namespace Zerk
