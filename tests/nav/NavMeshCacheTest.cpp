/*
 * Runs loadOrBakeNavMesh against a cache folder in a temporary directory and tells bakes from
 * cache hits by the returned source and the captured log. The fixture holds the log, its capture
 * and the directory, and its helpers read or overwrite the one cache file that loads write. A
 * typical test loads once to fill the cache, changes the inputs or the bytes on disk, clears the
 * capture and loads again. The clearing matters, since messages of the earlier load would
 * otherwise satisfy or spoil the checks.
 */
#include "platform/nav/NavMeshCache.h"

#include "Greybox.h"
#include "TileView.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

class NavMeshCacheTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so `log` is usable here although it is declared
    // further down.
    NavMeshCacheTest() { log.setConsole(false); }

    NavMeshLoad load(const NavGeometry& geometry = greybox(), const NavBakeSettings& s = {}) {
        return loadOrBakeNavMesh(geometry, s, dir.path() / "cache", "Greybox Arena", log);
    }
    // Must use the same folder and map name as load(), or the tests would inspect a file that no
    // load touches.
    std::filesystem::path file() const {
        return navCachePath(dir.path() / "cache", "Greybox Arena");
    }

    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
    // empty vector.
    std::vector<char> readFile() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces the whole file. The stream closes on return, so the bytes are on disk before the
    // next load.
    void writeFile(const std::vector<char>& bytes) const {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // `capture` is built from `log`, so `log` must be declared first: it is then constructed
    // before the capture and destroyed after it.
    Log log;
    LogCapture capture{log};
    TempDir dir;
};

// The file's layout: magic, format, Detour's version, key, origin, tile width, tile count, then the
// checksum of all that follows, and the tiles (x, z, size, bytes).
constexpr size_t kChecksumAt = 44, kTilesAt = 52, kFirstTileDataAt = kTilesAt + 12;

// Damages the first tile with `damage` and writes the checksum the damaged file calls for, as a
// file written by a faulty or hostile program could.
std::vector<char> damageFirstTile(std::vector<char> file, void (*damage)(TileView&)) {
    // The view points into this function's own copy of the bytes, so the caller's vector stays
    // intact. `damage` may alter bytes but must not change the size.
    TileView view(reinterpret_cast<unsigned char*>(file.data() + kFirstTileDataAt));
    damage(view);
    uint64_t checksum = 0xcbf29ce484222325ull;
    // Runs after the damage and starts at the first tile's x, z and size, not at its data, because
    // the checksum covers those too.
    for (size_t i = kTilesAt; i < file.size(); ++i)
        checksum = (checksum ^ static_cast<unsigned char>(file[i])) * 0x100000001b3ull;
    // Offset 44 is not a multiple of 8, so the value is copied bytewise instead of stored through
    // a uint64_t pointer.
    std::memcpy(file.data() + kChecksumAt, &checksum, sizeof checksum);
    return file;
}

} // namespace

TEST_F(NavMeshCacheTest, SecondLoadSkipsTheBakeAndPlansTheSame) {
    NavMeshLoad first = load();
    EXPECT_EQ(first.source, NavMeshSource::Bake);
    EXPECT_TRUE(std::filesystem::exists(file()));

    capture.clear();
    NavMeshLoad second = load();
    EXPECT_EQ(second.source, NavMeshSource::Cache);
    EXPECT_FALSE(capture.contains("Baking"));
    EXPECT_TRUE(capture.contains("from its cache"));

    EXPECT_EQ(second.mesh->polygonCount(), first.mesh->polygonCount());
    NavPath baked = first.mesh->findPath(kSouth, kNorth);
    NavPath cached = second.mesh->findPath(kSouth, kNorth);
    ASSERT_EQ(cached.status, NavPathStatus::Complete);
    // Exact equality, with no tolerance: the mesh read from disk must give the same floats as the
    // one just baked.
    EXPECT_EQ(cached.corners, baked.corners);
}

TEST_F(NavMeshCacheTest, ChangedMapOrAgentBakesAgain) {
    struct Case {
        const char* what;
        std::function<void(NavGeometry&, NavBakeSettings&)> change;
    };
    const Case cases[] = {
        {"wall moved",
         [](NavGeometry& g, NavBakeSettings&) {
             // Shifts one coordinate of a single vertex, leaving the vertex count as it was, so a
             // key built from sizes alone would miss it.
             g.vertices[8].x += 0.5f;
         }},
        {"box added",
         [](NavGeometry& g, NavBakeSettings&) {
             g.addBox({5, 0.5f, 5}, {1, 0.5f, 1});
         }},
        {"wider agent",
         [](NavGeometry&, NavBakeSettings& s) {
             s.agentRadius = 0.7f;
         }},
        {"steeper slope",
         [](NavGeometry&, NavBakeSettings& s) {
             s.agentMaxSlope = 50;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the unchanged greybox back in the cache, so each case starts from a file with the
        // default key. From the second case on this load itself replaces the previous case's file,
        // which is why the capture is cleared only afterwards.
        load();
        NavGeometry geometry = greybox();
        NavBakeSettings settings;
        c.change(geometry, settings);
        capture.clear();
        EXPECT_EQ(load(geometry, settings).source, NavMeshSource::Bake);
        EXPECT_TRUE(capture.contains("out of date"));
        // The same changed inputs again: the rebake must have replaced the outdated file, not just
        // returned a mesh.
        EXPECT_EQ(load(geometry, settings).source, NavMeshSource::Cache);
    }
    // The thread count does not change the mesh, so it does not change the key either.
    NavBakeSettings oneThread;
    oneThread.threads = 1;
    EXPECT_EQ(navCacheKey(greybox(), oneThread), navCacheKey(greybox(), {}));
}

TEST_F(NavMeshCacheTest, DamagedCacheFileIsBakedAgainAndReplaced) {
    load();
    const std::vector<char> good = readFile();
    struct Case {
        const char* what;
        std::function<std::vector<char>(std::vector<char>)> damage;
    };
    const Case cases[] = {
        {"empty",
         [](std::vector<char>) {
             return std::vector<char>();
         }},
        {"not a cache",
         [](std::vector<char>) {
             return std::vector<char>{'h', 'e', 'l', 'l', 'o'};
         }},
        {"cut in the header",
         [](std::vector<char> b) {
             // 30 bytes end before the checksum at offset 44, so not even the header is whole.
             b.resize(30);
             return b;
         }},
        {"cut in a tile",
         [](std::vector<char> b) {
             b.resize(b.size() / 2);
             return b;
         }},
        {"byte flipped in a tile",
         [](std::vector<char> b) {
             // Flips one bit and keeps the length, so size checks alone cannot notice it.
             b[b.size() - 100] ^= 0x40;
             return b;
         }},
        {"trailing bytes",
         [](std::vector<char> b) {
             b.push_back(0);
             return b;
         }},
        {"tile that fails its check under a right checksum",
         [](std::vector<char> b) {
             // With the checksum recomputed, the refusal has to come from the check of the tile
             // itself.
             return damageFirstTile(std::move(b), wrapDetailBase);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.damage(good));
        capture.clear();
        NavMeshLoad again = load();
        EXPECT_EQ(again.source, NavMeshSource::Bake);
        EXPECT_EQ(capture.count("is damaged"), 1u);
        EXPECT_EQ(again.mesh->findPath(kSouth, kNorth).status, NavPathStatus::Complete);
        // Compares byte for byte, so this also requires that baking the same input twice writes
        // identical files.
        EXPECT_EQ(readFile(), good);
    }
}

TEST_F(NavMeshCacheTest, UnwritableCacheStillGivesAMesh) {
    // A regular file now holds the folder's name, so no cache file can be created beneath it. The
    // temporary stream closes at the end of the statement, before the load.
    std::ofstream(dir.path() / "cache") << "a file where the folder should be";
    NavMeshLoad loaded = load();
    EXPECT_EQ(loaded.source, NavMeshSource::Bake);
    EXPECT_TRUE(capture.contains("Could not write the nav mesh cache"));
    EXPECT_EQ(loaded.mesh->findPath(kSouth, kNorth).status, NavPathStatus::Complete);
}

TEST(NavCachePath, MapNamesCannotLeaveTheFolder) {
    // Each dot and slash becomes an underscore: the six characters of "../../" give six, and the
    // slash after "etc" one more. Letters, digits, '-' and '_' stay, and an empty name becomes
    // "_".
    EXPECT_EQ(navCachePath("/c", "../../etc/passwd"),
              std::filesystem::path("/c/______etc_passwd.navmesh"));
    EXPECT_EQ(navCachePath("/c", "Arena-2_b"), std::filesystem::path("/c/Arena-2_b.navmesh"));
    EXPECT_EQ(navCachePath("/c", ""), std::filesystem::path("/c/_.navmesh"));
}
