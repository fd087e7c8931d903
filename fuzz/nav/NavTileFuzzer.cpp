// Tile data as a damaged cache file could hold it: whatever checkNavTile accepts, Detour must be able
// to load and query without reading out of bounds. Seeds in corpus/ are the tiles of the tests'
// greybox.
#include "platform/core/Error.h"
#include "platform/nav/NavPlanner.h"
#include "platform/nav/NavTileCheck.h"

#include <DetourNavMesh.h>
#include <cstring>

using namespace Zerk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(dtMeshHeader))
        return 0;
    dtMeshHeader header;
    std::memcpy(&header, data, sizeof header);
    NavTile tile{header.x, header.y, std::vector<unsigned char>(data, data + size)};
    if (!checkNavTile(tile).empty())
        return 0;

    NavBakeSettings settings;
    NavTileSet set;
    set.tileWidth = static_cast<float>(settings.tileSize) * settings.cellSize;
    set.origin = {header.bmin[0] - static_cast<float>(header.x) * set.tileWidth, header.bmin[1],
                  header.bmin[2] - static_cast<float>(header.y) * set.tileWidth};
    const glm::vec3 lo(header.bmin[0], header.bmin[1], header.bmin[2]);
    const glm::vec3 hi(header.bmax[0], header.bmax[1], header.bmax[2]);
    set.tiles.push_back(std::move(tile));
    try {
        NavMesh mesh(std::move(set), settings);
        NavPlanner planner(mesh);
        planner.setPosition(lo);
        planner.setDestination(hi);
        planner.setPosition((lo + hi) * 0.5f);
        (void)planner.desiredVelocity(3.5f);
        (void)mesh.findPath(hi, lo);
    } catch (const Error&) {
    }
    return 0;
}
