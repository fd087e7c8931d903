// Tile data as a damaged cache file could hold it: whatever checkNavTile accepts, Detour must be
// able to load and query without reading out of bounds. The tile is loaded beside a copy of itself
// moved one tile east, so that Detour also joins the portals between tiles, as it does on every
// map. Seeds in corpus/ are the tiles of the tests' greybox.
#include "platform/core/Error.h"
#include "platform/nav/NavPlanner.h"
#include "platform/nav/NavTileCheck.h"

#include <climits>
#include <cstring>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

using namespace Zerk;

namespace {

void shiftX(unsigned char* at, int points, float by) {
    for (int i = 0; i < points; ++i) {
        float x;
        std::memcpy(&x, at + i * 12, sizeof x);
        x += by;
        std::memcpy(at + i * 12, &x, sizeof x);
    }
}

// The tile one tile width east: its header's place and bounds and every vertex moved.
NavTile movedEast(const NavTile& tile, float width) {
    NavTile east = tile;
    unsigned char* data = east.data.data();
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    h.x += 1;
    h.bmin[0] += width;
    h.bmax[0] += width;
    std::memcpy(data, &h, sizeof h);
    const int header = dtAlign4(sizeof(dtMeshHeader));
    const int verts = dtAlign4(12 * h.vertCount);
    shiftX(data + header, h.vertCount, width);
    const int detailVertsAt = header + verts +
                              dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
                              dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount) +
                              dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount);
    shiftX(data + detailVertsAt, h.detailVertCount, width);
    east.x += 1;
    return east;
}

} // namespace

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
    const glm::vec3 hi(header.bmax[0] + set.tileWidth, header.bmax[1], header.bmax[2]);
    // A sound tile stays sound when moved (the check passes it again); one at the edge of the
    // coordinate range is loaded alone.
    if (header.x < INT_MAX) {
        NavTile east = movedEast(tile, set.tileWidth);
        if (checkNavTile(east).empty())
            set.tiles.push_back(std::move(east));
    }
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
