/*
 * Checks that checkNavTile passes each tile of a fresh bake and refuses copies of a tile that are
 * damaged in one way each. TileView turns the tile's byte buffer into typed pointers to its
 * sections, and a case writes through them or changes the tile itself. The pointers lead into the
 * copy's own buffer, so every case makes a new copy first and a new view of it second.
 */
#include "platform/nav/NavTileCheck.h"

#include "Greybox.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBake.h"

#include <cstring>
#include <functional>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

// Gives a test the sections of a tile to damage, laid out as Detour lays them.
struct TileView {
    // Walks a cursor over the buffer, adding each section's size rounded up to four bytes. Ten
    // vertices, for example, take 4 * 3 * 10 = 120 bytes. The counts come from the header, so the
    // view must be built while the header is still intact.
    explicit TileView(NavTile& t) : tile(t) {
        header = reinterpret_cast<dtMeshHeader*>(t.data.data());
        unsigned char* p = t.data.data() + dtAlign4(sizeof(dtMeshHeader));
        p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->vertCount);
        polys = reinterpret_cast<dtPoly*>(p);
        p += dtAlign4(static_cast<int>(sizeof(dtPoly)) * header->polyCount);
        // Links and detail vertices are stepped over without keeping a pointer, as no case damages
        // them.
        p += dtAlign4(static_cast<int>(sizeof(dtLink)) * header->maxLinkCount);
        details = reinterpret_cast<dtPolyDetail*>(p);
        p += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * header->detailMeshCount);
        p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * header->detailVertCount);
        detailTris = p;
        p += dtAlign4(4 * header->detailTriCount);
        nodes = reinterpret_cast<dtBVNode*>(p);
    }
    // A reference, so damage done through the view lands in the caller's tile.
    NavTile& tile;
    dtMeshHeader* header;
    dtPoly* polys;
    dtPolyDetail* details;
    unsigned char* detailTris;
    dtBVNode* nodes;
};

} // namespace

TEST(NavTileCheck, AcceptsBakedTilesAndRefusesEachKindOfDamage) {
    Log log;
    log.setConsole(false);
    NavTileSet set = bakeNavTiles(greybox(), NavBakeSettings{}, log, "greybox", {});
    ASSERT_FALSE(set.tiles.empty());
    for (const NavTile& tile : set.tiles)
        EXPECT_EQ(checkNavTile(tile), "");

    struct Case {
        const char* what;
        std::function<void(TileView&)> damage;
    };
    const Case cases[] = {
        {"short by a word",
         [](TileView& v) {
             // Shrinking a vector does not move its storage, so the view's pointers stay where
             // they were.
             v.tile.data.resize(v.tile.data.size() - 4);
         }},
        {"other magic",
         [](TileView& v) {
             v.header->magic ^= 1;
         }},
        {"moved tile",
         [](TileView& v) {
             // Only the tile's own coordinate changes; the header in the data keeps the old one.
             v.tile.x += 1;
         }},
        {"negative count",
         [](TileView& v) {
             v.header->vertCount = -3;
         }},
        {"more polygons than bytes",
         [](TileView& v) {
             v.header->polyCount += 1;
         }},
        {"polygon vertex out of range",
         [](TileView& v) {
             v.polys[0].verts[1] = 0xfffe;
         }},
        {"neighbour out of range",
         [](TileView& v) {
             // Detour stores a neighbour as its index plus one, with 0 for none, so polyCount + 1
             // names index polyCount, one past the last polygon.
             v.polys[0].neis[0] = static_cast<unsigned short>(v.header->polyCount + 1);
         }},
        {"polygon with two corners",
         [](TileView& v) {
             v.polys[0].vertCount = 2;
         }},
        {"detail past its array",
         [](TileView& v) {
             v.details[0].vertBase = 1u << 30;
         }},
        {"detail outline lost",
         [](TileView& v) {
             // The fourth byte of a detail triangle holds its edge flags. Clearing it for all
             // triangles of the first polygon leaves none of their edges marked as outline.
             for (unsigned t = 0; t < v.details[0].triCount; ++t)
                 v.detailTris[(v.details[0].triBase + t) * 4 + 3] = 0;
         }},
        {"tree skips past its end",
         [](TileView& v) {
             // A negative i tells the walk how many nodes to skip. With 20 nodes this is -25,
             // which leads from node 0 past the end.
             v.nodes[0].i = -(v.header->bvNodeCount + 5);
         }},
        {"tree leaf out of range",
         [](TileView& v) {
             v.nodes[v.header->bvNodeCount - 1].i = 1 << 20;
         }},
        {"vertex not finite",
         [](TileView& v) {
             float nan = std::numeric_limits<float>::quiet_NaN();
             // The vertices start right after the aligned header, so this overwrites the x of the
             // first one.
             std::memcpy(v.tile.data.data() + dtAlign4(sizeof(dtMeshHeader)), &nan, sizeof nan);
         }},
    };
    for (const Case& c : cases) {
        NavTile tile = set.tiles.front();
        TileView view(tile);
        c.damage(view);
        EXPECT_NE(checkNavTile(tile), "") << c.what;
    }
}
