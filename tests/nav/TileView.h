#pragma once

#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

namespace Zerk::Testing {

// Gives a test the sections of a tile's bytes to damage, laid out as Detour lays them. The pointers
// go stale when the bytes are resized.
struct TileView {
    explicit TileView(unsigned char* data) {
        header = reinterpret_cast<dtMeshHeader*>(data);
        unsigned char* p = data + dtAlign4(sizeof(dtMeshHeader));
        p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->vertCount);
        polys = reinterpret_cast<dtPoly*>(p);
        p += dtAlign4(static_cast<int>(sizeof(dtPoly)) * header->polyCount);
        links = p;
        p += dtAlign4(static_cast<int>(sizeof(dtLink)) * header->maxLinkCount);
        details = reinterpret_cast<dtPolyDetail*>(p);
        p += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * header->detailMeshCount);
        p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->detailVertCount);
        detailTris = p;
        p += dtAlign4(4 * header->detailTriCount);
        nodes = reinterpret_cast<dtBVNode*>(p);
    }
    dtMeshHeader* header;
    dtPoly* polys;
    unsigned char* links;
    dtPolyDetail* details;
    unsigned char* detailTris;
    dtBVNode* nodes;
};

// A detail mesh whose first vertex is 2^32 - 1: its base plus its count wraps around in 32 bits.
inline void wrapDetailBase(TileView& v) {
    v.details[0].vertBase = 0xffffffffu;
    if (v.details[0].vertCount == 0)
        v.details[0].vertCount = 1;
}

// Cuts the link section down to `count` links, so that the tile's size still matches its header.
inline void keepLinks(NavTile& tile, int count) {
    TileView v(tile.data.data());
    const auto begin = tile.data.begin() + (v.links - tile.data.data());
    const int before = dtAlign4(static_cast<int>(sizeof(dtLink)) * v.header->maxLinkCount);
    const int after = dtAlign4(static_cast<int>(sizeof(dtLink)) * count);
    v.header->maxLinkCount = count;
    tile.data.erase(begin + after, begin + before);
}

} // namespace Zerk::Testing
