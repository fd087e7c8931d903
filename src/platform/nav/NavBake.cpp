/*
 * Bakes map triangles into Detour navigation tiles. bakeNavTiles checks its input, converts the
 * settings to cell units, bins the triangles by tile and lets several threads run bakeTile over
 * the grid. The threads share geometry, grid and config read-only and write to separate result
 * slots; progress and the first failure are guarded by one mutex. After the threads have joined,
 * the failure is rethrown or the filled slots are gathered in grid order.
 */
#include "platform/nav/NavBake.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <mutex>
#include <optional>
#include <thread>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace Zerk {

namespace {

// Polygon flags the query filter includes; every baked polygon is plain walkable ground.
constexpr unsigned short kWalkFlag = 1;

// Recast reports its own failures through the context; keep them for the error text.
class BakeContext final : public rcContext {
public:
    // Passing true turns logging on; with it off, rcContext would not call doLog and lastError
    // would stay empty.
    BakeContext() : rcContext(true) {}
    std::string lastError;

protected:
    // The length is passed on explicitly, and a later error replaces an earlier one, so the text
    // is that of the last error before the step gave up.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            lastError.assign(msg, static_cast<size_t>(len));
    }
};

// One overload per Recast type, because each has its own free function and plain delete would
// bypass Recast's allocator.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, HeightfieldDeleter>;

// The settings in Recast's units, shared by every tile.
struct TileConfig {
    rcConfig rc{};
    float tileWidth = 0; // metres
};

// Recast counts in cells, so lengths in metres are divided by the cell size, or by the cell height
// for vertical ones. Height and radius round up and climb rounds down, so rounding does not make
// the agent smaller or more agile than asked. With cells of 0.2 and 0.3 high, a height of 2
// becomes 7 cells, a climb of 0.4 becomes 1 and a radius of 0.5 becomes 3.
TileConfig makeConfig(const NavBakeSettings& s) {
    TileConfig c;
    rcConfig& rc = c.rc;
    rc.cs = s.cellSize;
    rc.ch = s.cellHeight;
    rc.walkableSlopeAngle = s.agentMaxSlope;
    rc.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / rc.ch));
    rc.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / rc.ch));
    rc.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / rc.cs));
    rc.maxEdgeLen = static_cast<int>(s.edgeMaxLength / rc.cs);
    rc.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square in cells while Recast wants an area: a side of 8
    // becomes 64 cells.
    rc.minRegionArea = s.regionMinSize * s.regionMinSize;
    rc.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    // Detour refuses polygons with more vertices than this when the tile is packed.
    rc.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    rc.tileSize = s.tileSize;
    // A border of cells around each tile so that tiles agree along their shared edges.
    rc.borderSize = rc.walkableRadius + 3;
    // The border lies on both sides. A tileSize of 64 with a radius of 3 cells has a border of 6
    // and a field of 76 x 76 cells.
    rc.width = rc.tileSize + 2 * rc.borderSize;
    rc.height = rc.width;
    // Recast takes 0 as no extra height samples; distances between 0 and 0.9 cells are outside its
    // range and are treated as 0.
    rc.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : rc.cs * s.detailSampleDistance;
    rc.detailSampleMaxError = rc.ch * s.detailSampleMaxError;
    // The step from one tile to the next, without the border.
    c.tileWidth = static_cast<float>(rc.tileSize) * rc.cs;
    return c;
}

// The triangles of the map, binned by the tiles (with their borders) their footprint touches.
struct TileGrid {
    glm::vec3 bmin{0.0f};
    glm::vec3 bmax{0.0f};
    int columns = 0;
    int rows = 0;
    // Per tile (row-major): the corner indices of its triangles, three each, and their areas.
    std::vector<std::vector<int>> triangles;
    // Runs parallel to triangles: entry i here belongs to corners 3i to 3i + 2 there.
    std::vector<std::vector<unsigned char>> areas;
};

// Colliders stop bodies from both sides, so a triangle is walkable ground whichever way it is
// wound, as long as it is not steeper than the agent may climb.
unsigned char areaOf(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float minUp) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // The upward part of the normal divided by its length is the cosine of the slope, so a limit
    // of 45 degrees gives a minUp of about 0.707. A triangle without area has length 0 and is
    // marked unwalkable before the division.
    float len = glm::length(n);
    return len > 0 && std::abs(n.y) / len >= minUp ? RC_WALKABLE_AREA : RC_NULL_AREA;
}

TileGrid binTriangles(const NavGeometry& geometry, const TileConfig& config) {
    TileGrid grid;
    // Needs at least one vertex; bakeNavTiles raises an error for geometry without triangles
    // before calling this.
    grid.bmin = grid.bmax = geometry.vertices.front();
    for (const glm::vec3& v : geometry.vertices) {
        grid.bmin = glm::min(grid.bmin, v);
        grid.bmax = glm::max(grid.bmax, v);
    }
    int cellsX = 0, cellsZ = 0;
    rcCalcGridSize(&grid.bmin.x, &grid.bmax.x, config.rc.cs, &cellsX, &cellsZ);
    const int ts = config.rc.tileSize;
    // Rounds up, so 130 cells with 64 per tile give 3 columns. The lower bound of 1 keeps a tile
    // for geometry without extent along an axis.
    grid.columns = std::max(1, (cellsX + ts - 1) / ts);
    grid.rows = std::max(1, (cellsZ + ts - 1) / ts);
    // Multiplied as size_t, since the product could overflow an int, and checked before the
    // per-tile lists are allocated.
    if (static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows) > kMaxNavTiles)
        raiseError(fmt::format("[Nav] The geometry spans {:.0f} x {:.0f} m, {} x {} tiles, more "
                               "than one nav mesh holds; look for stray geometry far out",
                               grid.bmax.x - grid.bmin.x, grid.bmax.z - grid.bmin.z, grid.columns,
                               grid.rows));
    grid.triangles.resize(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
    grid.areas.resize(grid.triangles.size());
    const float minUp = std::cos(glm::radians(config.rc.walkableSlopeAngle));

    const float border = static_cast<float>(config.rc.borderSize) * config.rc.cs;
    // The clamp is needed because adding the border can reach past the grid, and a point on the
    // far edge would fall into a tile that does not exist.
    auto tileOf = [&](float offset, int count) {
        return std::clamp(static_cast<int>(std::floor(offset / config.tileWidth)), 0, count - 1);
    };
    for (size_t t = 0; t + 2 < geometry.indices.size(); t += 3) {
        const glm::vec3& a = geometry.vertices[geometry.indices[t]];
        const glm::vec3& b = geometry.vertices[geometry.indices[t + 1]];
        const glm::vec3& c = geometry.vertices[geometry.indices[t + 2]];
        // Steep triangles are binned too: they carry no ground, but they still have to block it
        // when the tile is rasterized.
        const unsigned char area = areaOf(a, b, c, minUp);
        glm::vec3 lo = glm::min(a, glm::min(b, c)) - grid.bmin;
        glm::vec3 hi = glm::max(a, glm::max(b, c)) - grid.bmin;
        // With tiles 12.8 m wide and a border of 1.2 m, a triangle from x = 10 to 12 reaches 13.2
        // and goes into columns 0 and 1. The test uses the bounding box, so a slanted triangle may
        // be listed in a tile it misses; rasterizing clips it there.
        int x0 = tileOf(lo.x - border, grid.columns), x1 = tileOf(hi.x + border, grid.columns);
        int z0 = tileOf(lo.z - border, grid.rows), z1 = tileOf(hi.z + border, grid.rows);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const auto tile = static_cast<size_t>(z * grid.columns + x);
                // The indices still refer to the whole map's vertices, so tiles need no vertex
                // copies of their own.
                for (size_t k = 0; k < 3; ++k)
                    grid.triangles[tile].push_back(static_cast<int>(geometry.indices[t + k]));
                grid.areas[tile].push_back(area);
            }
    }
    return grid;
}

[[noreturn]] void tileFailed(const BakeContext& ctx, int x, int z, const char* step) {
    raiseError(fmt::format("[Nav] Tile ({}, {}) failed while {}{}{}", x, z, step,
                           ctx.lastError.empty() ? "" : ": ", ctx.lastError));
}

// Runs the Recast pipeline for one tile. Returns nothing for a tile without walkable ground.
std::optional<NavTile> bakeTile(const NavGeometry& geometry, const TileGrid& grid,
                                const TileConfig& config, int x, int z) {
    const auto cell = static_cast<size_t>(z * grid.columns + x);
    const std::vector<int>& tris = grid.triangles[cell];
    const std::vector<unsigned char>& areas = grid.areas[cell];
    if (tris.empty())
        return std::nullopt;

    BakeContext ctx;
    // A copy, because the bounds set below differ per tile while config is shared between threads.
    rcConfig rc = config.rc;
    const float border = static_cast<float>(rc.borderSize) * rc.cs;
    // The bounds include the border. For tile 1 with the widths above they run from 11.6 to 26.8 m
    // past the map's edge, which is 15.2 m or 76 cells of 0.2 and matches rc.width.
    rc.bmin[0] = grid.bmin.x + static_cast<float>(x) * config.tileWidth - border;
    // Each tile spans the full height of the map, so heights are counted from the same base on
    // both sides of a tile edge.
    rc.bmin[1] = grid.bmin.y;
    rc.bmin[2] = grid.bmin.z + static_cast<float>(z) * config.tileWidth - border;
    rc.bmax[0] = grid.bmin.x + static_cast<float>(x + 1) * config.tileWidth + border;
    rc.bmax[1] = grid.bmax.y;
    rc.bmax[2] = grid.bmin.z + static_cast<float>(z + 1) * config.tileWidth + border;

    // Recast reads the vertices as a flat float array, three per point, which relies on glm::vec3
    // being tightly packed.
    const float* verts = &geometry.vertices.front().x;
    const int vertexCount = static_cast<int>(geometry.vertices.size());
    const int triCount = static_cast<int>(tris.size() / 3);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, rc.width, rc.height, rc.bmin, rc.bmax, rc.cs, rc.ch))
        tileFailed(ctx, x, z, "allocating its heightfield");
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, tris.data(), areas.data(), triCount, *solid,
                              rc.walkableClimb))
        tileFailed(ctx, x, z, "rasterizing");
    // This filter can make spans walkable again, such as a kerb within the climb height, so it
    // runs before the ledge filter, whose result it would otherwise override.
    rcFilterLowHangingWalkableObstacles(&ctx, rc.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, rc.walkableHeight, rc.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, rc.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, rc.walkableHeight, rc.walkableClimb, *solid, *chf))
        tileFailed(ctx, x, z, "compacting");
    // The compact field holds what the later steps need, so this memory is given back early;
    // several tiles may be in work at once.
    solid.reset();
    // Takes the agent's radius off the walkable area, so the mesh shows where its centre may be
    // and paths can treat it as a point.
    if (!rcErodeWalkableArea(&ctx, rc.walkableRadius, *chf))
        tileFailed(ctx, x, z, "eroding by the agent radius");
    // rcBuildRegions grows its regions from these distances, so this has to come first.
    if (!rcBuildDistanceField(&ctx, *chf))
        tileFailed(ctx, x, z, "building the distance field");
    // Cells inside the border become border regions, which produce no polygons; the finished tile
    // covers only its own square.
    if (!rcBuildRegions(&ctx, *chf, rc.borderSize, rc.minRegionArea, rc.mergeRegionArea))
        tileFailed(ctx, x, z, "building regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, rc.maxSimplificationError, rc.maxEdgeLen, *contours))
        tileFailed(ctx, x, z, "tracing contours");
    // Not an error: the tile may hold only walls or ground too narrow for the agent.
    if (contours->nconts == 0)
        return std::nullopt;

    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, rc.maxVertsPerPoly, *polys))
        tileFailed(ctx, x, z, "building polygons");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Samples heights from the compact field, which is why chf is still alive here.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, rc.detailSampleDist,
                                          rc.detailSampleMaxError, *detail))
        tileFailed(ctx, x, z, "building the height detail");
    if (polys->nverts == 0 || polys->npolys == 0)
        return std::nullopt;
    // Polygons store 16-bit vertex indices and Recast reserves 0xffff as the empty one, so 65534
    // vertices is the most that passes.
    if (polys->nverts >= 0xffff)
        raiseError(fmt::format("[Nav] Tile ({}, {}) has {} vertices, more than a tile holds; "
                               "bake with a smaller tileSize",
                               x, z, polys->nverts));

    // The flag is derived from the area, so it has to be set before the area is reset to 0.
    // Polygons of another area keep that area and get no flag, so the filter leaves them out.
    for (int i = 0; i < polys->npolys; ++i) {
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        if (polys->areas[i] == RC_WALKABLE_AREA)
            polys->areas[i] = 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Converted back from whole cells, so the tile records the rounded agent the mesh was built
    // for: 7 cells of 0.3 store 2.1, not 2.
    params.walkableHeight = static_cast<float>(rc.walkableHeight) * rc.ch;
    params.walkableRadius = static_cast<float>(rc.walkableRadius) * rc.cs;
    params.walkableClimb = static_cast<float>(rc.walkableClimb) * rc.ch;
    params.tileX = x;
    // Detour lays tiles out on a ground plane it calls x and y; its y is the z row of this grid.
    params.tileY = z;
    // Taken from polys, not rc: building the contours removed the border from these bounds, and
    // the vertices are counted from them.
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = rc.cs;
    params.ch = rc.ch;
    // A bounding-volume tree stored in the tile, so queries find nearby polygons without testing
    // them all.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        raiseError(fmt::format("[Nav] Tile ({}, {}) could not be packed for Detour", x, z));
    // Copied into a vector, so that Detour's buffer can go back through dtFree, the counterpart of
    // its allocation.
    NavTile tile{x, z, std::vector<unsigned char>(data, data + size)};
    dtFree(data);
    return tile;
}

// A setting of 0 or less takes the hardware's thread count, which the standard library may report
// as 0, hence at least 1. There are no more workers than tiles: 16 wanted for 6 tiles gives 6.
int workerCount(const NavBakeSettings& settings, size_t tiles) {
    unsigned wanted = settings.threads > 0 ? static_cast<unsigned>(settings.threads)
                                           : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<size_t>(wanted, tiles));
}

} // namespace

NavTileSet bakeNavTiles(const NavGeometry& geometry, const NavBakeSettings& settings, Log& log,
                        std::string_view name, const NavBakeProgress& progress) {
    validate(settings);
    validate(geometry);
    if (geometry.triangleCount() == 0)
        raiseError(
            fmt::format("[Nav] Nothing to bake for '{}': the map has no static geometry", name));

    const auto started = std::chrono::steady_clock::now();
    const TileConfig config = makeConfig(settings);
    const TileGrid grid = binTriangles(geometry, config);
    const size_t total = grid.triangles.size();
    log.info("[Nav] Baking the nav mesh of '{}': {} triangles in {} x {} tiles", name,
             geometry.triangleCount(), grid.columns, grid.rows);

    // Workers take tiles in turn; results keep their grid order so that the bake does not depend
    // on the thread count.
    std::vector<std::optional<NavTile>> results(total);
    // The shared counter hands out each tile index once, so no two workers write the same result
    // slot.
    std::atomic<size_t> next{0};
    std::mutex reportMutex;
    size_t done = 0;
    int reportedTenth = 0;
    auto lastReport = started;
    std::exception_ptr failure;
    // Runs on whichever thread finished a tile. The lock makes calls to progress one at a time,
    // but they may come from different threads. Tiles without ground count as done too.
    auto report = [&] {
        std::lock_guard lock(reportMutex);
        ++done;
        if (progress)
            progress(static_cast<float>(done) / static_cast<float>(total));
        // A line per tenth done, at most one a second: small maps bake before the first.
        int tenth = static_cast<int>(done * 10 / total);
        auto now = std::chrono::steady_clock::now();
        // With 7 of 24 tiles done, tenth is 2 and the line says 20%. The last tile is left out
        // because the closing line covers it.
        if (tenth > reportedTenth && done < total && now - lastReport >= std::chrono::seconds(1)) {
            reportedTenth = tenth;
            lastReport = now;
            log.info("[Nav] Baking '{}': {}% ({} of {} tiles)", name, tenth * 10, done, total);
        }
    };
    auto work = [&] {
        for (size_t i = next++; i < total; i = next++) {
            // An exception leaving a thread's function would end the program, so it is caught here
            // and carried to the calling thread. That includes one thrown by progress, whose lock
            // has been released by the time the handler takes it.
            try {
                int x = static_cast<int>(i % static_cast<size_t>(grid.columns));
                int z = static_cast<int>(i / static_cast<size_t>(grid.columns));
                results[i] = bakeTile(geometry, grid, config, x, z);
                report();
            } catch (...) {
                std::lock_guard lock(reportMutex);
                // Only the first failure is kept; later ones from tiles already in work are
                // dropped.
                if (!failure)
                    failure = std::current_exception();
                next = total; // the others stop at their next tile
                return;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        // Counts from 1 because the calling thread works as well: 4 workers mean 3 helpers. The
        // helpers refer to the locals above, so they must be joined before those go away.
        for (int i = 1; i < workerCount(settings, total); ++i)
            helpers.emplace_back(work);
        work();
    } // the helpers join here, also when starting one of them failed
    // Read without the lock, as no helper is running any more.
    if (failure)
        std::rethrow_exception(failure);

    NavTileSet set;
    set.origin = grid.bmin;
    set.tileWidth = config.tileWidth;
    int polygons = 0;
    for (auto& tile : results) {
        if (!tile)
            continue;
        // Copied out rather than cast, because the tile data is a plain byte vector. Detour puts
        // this header at the start of the data.
        dtMeshHeader header;
        std::memcpy(&header, tile->data.data(), sizeof header);
        polygons += header.polyCount;
        set.tiles.push_back(std::move(*tile));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    log.info("[Nav] Baked the nav mesh of '{}' in {:.2f} s: {} polygons in {} tiles", name, seconds,
             polygons, set.tiles.size());
    // Unlike a map without geometry, a map without walkable ground is no error: the caller gets a
    // set with no tiles.
    if (set.tiles.empty())
        log.warning("[Nav] '{}' has no walkable ground for an agent of radius {} and height {}",
                    name, settings.agentRadius, settings.agentHeight);
    return set;
}

} // namespace Zerk
