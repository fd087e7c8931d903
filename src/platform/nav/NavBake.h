#pragma once

#include "platform/nav/NavMesh.h"

#include <string_view>

namespace Zerk {

// The Recast half of a bake: validates the input, builds every tile (on several threads) and logs
// progress. Throws Error when the input is bad or a tile cannot be built.
NavTileSet bakeNavTiles(const NavGeometry& geometry, const NavBakeSettings& settings, Log& log,
                        std::string_view name, const NavBakeProgress& progress);

} // namespace Zerk
