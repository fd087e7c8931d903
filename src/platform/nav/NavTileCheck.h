#pragma once

#include "platform/nav/NavMesh.h"

#include <string>

namespace Zerk {

// Nothing of a map lies farther from the origin than this many metres. Detour squares distances
// in single precision, so tiles and query points beyond it are refused rather than overflowed.
inline constexpr float kNavMaxCoordinate = 1e5f;

// True for a point Detour may be asked about: finite and within kNavMaxCoordinate.
bool isNavCoordinate(const glm::vec3& point);

// Checks tile data that comes from outside the bake (a cache file) before Detour gets it: Detour
// follows the offsets and indices of a tile without bounds checks, so a damaged tile would make
// every later query read out of bounds. Returns what is wrong, or an empty string for a sound tile.
std::string checkNavTile(const NavTile& tile);

} // namespace Zerk
