/*
 * Exercises checkNavTile, which returns an empty string for a tile it accepts and a message for
 * one it refuses. The first test bakes the greybox, requires every resulting tile to pass, then
 * breaks a fresh copy of the first tile in one way per case and expects a refusal. The second
 * feeds it stored tile files from the findings folder. Neither test looks at the wording of the
 * message, only at whether there is one.
 */
#include "platform/nav/NavTileCheck.h"

#include "Greybox.h"
#include "TileView.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBake.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

// Owns a copy of a tile together with a view into that copy's bytes. `tile` must stay declared
// before `view`, which is initialised from its data pointer. Copying the struct would leave the
// new view pointing into the old tile's bytes.
struct DamagedTile {
    explicit DamagedTile(NavTile t) : tile(std::move(t)), view(tile.data.data()) {}
    NavTile tile;
    TileView view;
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
        std::function<void(DamagedTile&)> damage;
    };
    const Case cases[] = {
        {"short by a word",
         [](DamagedTile& d) {
             d.tile.data.resize(d.tile.data.size() - 4);
         }},
        {"other magic",
         [](DamagedTile& d) {
             d.view.header->magic ^= 1;
         }},
        {"moved tile",
         [](DamagedTile& d) {
             // Changes only the tile's own coordinate, so it disagrees with the one in the header.
             d.tile.x += 1;
         }},
        {"tile off any grid",
         [](DamagedTile& d) {
             // Both coordinates get the same value, so a mere comparison of the two would pass and
             // the range itself has to be checked.
             d.tile.x = d.view.header->x = std::numeric_limits<int>::max();
         }},
        {"bounds past the 16 bits of their scale",
         [](DamagedTile& d) {
             // A height of 100 at 1000 steps per unit needs 100000 steps, more than the 65535 that
             // 16 bits hold.
             d.view.header->bvQuantFactor = 1000;
             d.view.header->bmax[1] = d.view.header->bmin[1] + 100;
         }},
        {"negative count",
         [](DamagedTile& d) {
             d.view.header->vertCount = -3;
         }},
        {"more polygons than bytes",
         [](DamagedTile& d) {
             d.view.header->polyCount += 1;
         }},
        {"polygon vertex out of range",
         [](DamagedTile& d) {
             d.view.polys[0].verts[1] = 0xfffe;
         }},
        {"neighbour out of range",
         [](DamagedTile& d) {
             // Detour stores a neighbour as its index plus one, with 0 for none. In a tile of 12
             // polygons, 12 is the last valid value and 13 the first bad one.
             d.view.polys[0].neis[0] = static_cast<unsigned short>(d.view.header->polyCount + 1);
         }},
        {"polygon with two corners",
         [](DamagedTile& d) {
             d.view.polys[0].vertCount = 2;
         }},
        {"detail past its array",
         [](DamagedTile& d) {
             d.view.details[0].vertBase = 1u << 30;
         }},
        {"detail base wraps around",
         [](DamagedTile& d) {
             wrapDetailBase(d.view);
         }},
        {"no room for links",
         [](DamagedTile& d) {
             keepLinks(d.tile, 0);
         }},
        {"fewer links than edges",
         [](DamagedTile& d) {
             // Each polygon has as many edges as corners, so the sum is the edge count, and one
             // link less is the closest shortage to test.
             int edges = 0;
             for (int i = 0; i < d.view.header->polyCount; ++i)
                 edges += d.view.polys[i].vertCount;
             keepLinks(d.tile, edges - 1);
         }},
        {"detail outline lost",
         [](DamagedTile& d) {
             // A detail triangle takes four bytes, three vertex indices and then edge flags.
             // Zeroing the fourth byte clears the marks of which edges lie on the polygon's
             // outline.
             for (unsigned t = 0; t < d.view.details[0].triCount; ++t)
                 d.view.detailTris[(d.view.details[0].triBase + t) * 4 + 3] = 0;
         }},
        {"tree skips past its end",
         [](DamagedTile& d) {
             // A negative `i` tells Detour how many nodes to skip when a box is missed. From node
             // 0 of a 20-node tree, -25 would jump to node 25.
             d.view.nodes[0].i = -(d.view.header->bvNodeCount + 5);
         }},
        {"tree leaf out of range",
         [](DamagedTile& d) {
             // A value of zero or more is a leaf's polygon index, here 1048576.
             d.view.nodes[d.view.header->bvNodeCount - 1].i = 1 << 20;
         }},
        {"vertex not finite",
         [](DamagedTile& d) {
             float nan = std::numeric_limits<float>::quiet_NaN();
             // The vertices follow the aligned header, so this overwrites the x of the first one.
             std::memcpy(d.tile.data.data() + dtAlign4(sizeof(dtMeshHeader)), &nan, sizeof nan);
         }},
    };
    for (const Case& c : cases) {
        // Takes a new copy for each case, so damage does not add up.
        DamagedTile damaged(set.tiles.front());
        c.damage(damaged);
        EXPECT_NE(checkNavTile(damaged.tile), "") << c.what;
    }
}

// Tiles the fuzzer found that once passed the check and then made Detour read or write past the
// tile, or overflow its arithmetic.
TEST(NavTileCheck, RefusesTheKnownFindings) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(sourceDir() / "fuzz/nav/findings")) {
        std::ifstream in(entry.path(), std::ios::binary);
        NavTile tile;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string read = bytes.str();
        tile.data.assign(read.begin(), read.end());
        // Must come before the memcpy below, which reads a whole header. An empty or unreadable
        // file also stops here.
        ASSERT_GE(tile.data.size(), sizeof(dtMeshHeader)) << entry.path();
        dtMeshHeader header;
        std::memcpy(&header, tile.data.data(), sizeof header);
        // Takes the coordinates from the header, whose `y` is the tile's `z`, so that the refusal
        // cannot come from a mere mismatch between the two.
        tile.x = header.x;
        tile.z = header.y;
        EXPECT_NE(checkNavTile(tile), "") << entry.path();
        ++files;
    }
    // Without a minimum, an empty folder would let the test pass having checked nothing.
    EXPECT_GE(files, 5);
}
