/*
 * Builds a Detour mesh from baked tiles and answers nearest-point and path requests on it. The
 * constructor sizes the mesh from the tile headers, copies the tiles in and then binds the query
 * to it. A path request snaps both ends to polygons, searches for a corridor of polygons between
 * them and pulls that straight into corners. Path searches share the node pool of one query
 * object, so even the const methods must not run at the same time.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Error.h"
#include "platform/nav/NavBake.h"

#include <algorithm>
#include <cstring>
#include <glm/geometric.hpp>
#include <type_traits>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>

namespace Zerk {

// Corridor polygons go to Detour as plain uint32_t arrays, which a build with 64-bit references
// could not accept.
static_assert(std::is_same_v<dtPolyRef, uint32_t>, "corridors store Detour's 32-bit references");

namespace {

// Search nodes of the shared query: enough for a corridor across a large map.
constexpr int kQueryNodes = 4096;
// Search boxes larger than this would walk more tiles than any map has.
constexpr float kMaxSearchExtent = 1000;

bool isSearchBox(const glm::vec3& center, const glm::vec3& halfExtents) {
    // Written as a negated range test so that NaN is refused too; a zero extent is allowed.
    for (float e : {halfExtents.x, halfExtents.y, halfExtents.z})
        if (!(e >= 0 && e <= kMaxSearchExtent))
            return false;
    return isNavCoordinate(center);
}

} // namespace

float NavPath::length() const {
    float total = 0;
    // Starting at 1 makes an empty or one-point path 0 long without a special case.
    for (size_t i = 1; i < corners.size(); ++i)
        total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

// Detour allocates these objects with its own allocator, so they must go back through its free
// functions, not `delete`.
void NavMesh::Deleters::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}
void NavMesh::Deleters::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

std::unique_ptr<NavMesh> NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                       Log& log, std::string_view name,
                                       const NavBakeProgress& progress) {
    return std::make_unique<NavMesh>(bakeNavTiles(geometry, settings, log, name, progress),
                                     settings);
}

NavMesh::NavMesh(NavTileSet set, const NavBakeSettings& settings)
    : settings_(settings), mesh_(dtAllocNavMesh()), query_(dtAllocNavMeshQuery()),
      filter_(std::make_unique<dtQueryFilter>()) {
    if (!mesh_ || !query_)
        throw std::bad_alloc();
    // Starts at 1, as maxTiles does below, so that an empty set still gives Detour a mesh with a
    // slot to address.
    int maxPolys = 1;
    for (const NavTile& tile : set.tiles) {
        if (tile.data.size() < sizeof(dtMeshHeader))
            raiseError(
                fmt::format("[Nav] Tile ({}, {}) is too short to be a tile", tile.x, tile.z));
        dtMeshHeader header;
        // Copied out because the tile is only a byte buffer; the size test above keeps the read
        // inside it.
        std::memcpy(&header, tile.data.data(), sizeof header);
        maxPolys = std::max(maxPolys, header.polyCount);
    }

    dtNavMeshParams params{};
    params.orig[0] = set.origin.x;
    params.orig[1] = set.origin.y;
    params.orig[2] = set.origin.z;
    params.tileWidth = set.tileWidth;
    params.tileHeight = set.tileWidth;
    params.maxTiles = std::max(1, static_cast<int>(set.tiles.size()));
    params.maxPolys = maxPolys;
    // Detour packs tile, polygon and a salt of at least 10 bits into a 32-bit reference. 4096
    // tiles take 12 bits, which leaves 10 bits, or 1024 polygons per tile.
    if (dtStatusFailed(mesh_->init(&params)))
        raiseError(fmt::format("[Nav] {} tiles of up to {} polygons are more than one nav mesh "
                               "can address; bake with a larger tileSize",
                               params.maxTiles, maxPolys));

    for (const NavTile& tile : set.tiles) {
        auto size = static_cast<int>(tile.data.size());
        // DT_TILE_FREE_DATA makes the mesh release this buffer with dtFree, so it must come from
        // dtAlloc and cannot be the vector's own memory.
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
        if (!data)
            throw std::bad_alloc();
        std::memcpy(data, tile.data.data(), tile.data.size());
        dtStatus status = mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
        if (dtStatusFailed(status)) {
            // Ownership passes to the mesh only when addTile succeeds, so a refused buffer is
            // still ours to free.
            dtFree(data);
            raiseError(fmt::format("[Nav] Detour refused tile ({}, {}) (status {:#x})", tile.x,
                                   tile.z, status));
        }
    }

    // The query keeps a raw pointer to the mesh. `query_` is declared after `mesh_` and is
    // therefore destroyed first.
    if (dtStatusFailed(query_->init(mesh_.get(), kQueryNodes)))
        throw std::bad_alloc();
    // A polygon passes the filter only if its lowest flag bit is set; tiles baked without that bit
    // would load but never be found.
    filter_->setIncludeFlags(1);
    filter_->setExcludeFlags(0);
}

// Defined here because the deleter of `filter_` needs the complete dtQueryFilter, which the header
// only declares.
NavMesh::~NavMesh() {
    life_->alive = false;
}

int NavMesh::tileCount() const {
    // The const reference selects Detour's public getTile; the non-const overload is private.
    const dtNavMesh& mesh = *mesh_;
    int count = 0;
    // Slots are allocated up front and an unused one has a null header, so an empty set counts 0
    // although it has one slot.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (mesh.getTile(i)->header)
            ++count;
    return count;
}

int NavMesh::polygonCount() const {
    const dtNavMesh& mesh = *mesh_;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshHeader* header = mesh.getTile(i)->header)
            count += header->polyCount;
    return count;
}

std::optional<glm::vec3> NavMesh::nearestPoint(const glm::vec3& point,
                                               const glm::vec3& halfExtents) const {
    if (!isSearchBox(point, halfExtents))
        return std::nullopt;
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    query_->findNearestPoly(&point.x, &halfExtents.x, filter_.get(), &ref, &nearest.x);
    // A zero reference means no polygon lay in the box, and `nearest` then holds no usable point.
    if (!ref)
        return std::nullopt;
    return nearest;
}

glm::vec3 NavMesh::destinationExtents() const {
    // With the default height of 2 this is max(5, 4) = 5 m; an agent 3 m tall gets 6 m.
    float reach = std::max(5.0f, 2 * settings_.agentHeight);
    return glm::vec3(reach);
}

glm::vec3 NavMesh::agentExtents() const {
    return {2 * settings_.agentRadius, settings_.agentHeight, 2 * settings_.agentRadius};
}

// `polygons` is empty whenever the status is None, but `start` or `end` may already be filled in,
// so callers must test the status first.
NavMesh::Corridor NavMesh::planCorridor(const glm::vec3& from, const glm::vec3& to,
                                        const glm::vec3& toExtents) const {
    Corridor corridor;
    const glm::vec3 fromExtents = agentExtents();
    if (!isSearchBox(from, fromExtents) || !isSearchBox(to, toExtents))
        return corridor;
    dtPolyRef startRef = 0, endRef = 0;
    query_->findNearestPoly(&from.x, &fromExtents.x, filter_.get(), &startRef, &corridor.start.x);
    query_->findNearestPoly(&to.x, &toExtents.x, filter_.get(), &endRef, &corridor.end.x);
    if (!startRef || !endRef)
        return corridor;

    // Sized to the limit because Detour writes into the buffer directly; it is cut to the real
    // count afterwards.
    corridor.polygons.resize(kMaxCorridorPolygons);
    int count = 0;
    dtStatus status =
        query_->findPath(startRef, endRef, &corridor.start.x, &corridor.end.x, filter_.get(),
                         corridor.polygons.data(), &count, kMaxCorridorPolygons);
    if (dtStatusFailed(status) || count == 0) {
        corridor.polygons.clear();
        return corridor;
    }
    corridor.polygons.resize(static_cast<size_t>(count));
    const dtPolyRef last = corridor.polygons.back();
    // Both tests matter: a corridor cut off at the polygon limit does not end in endRef and so
    // counts as Partial too.
    if (last == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT)) {
        corridor.status = NavPathStatus::Complete;
    } else {
        // Unreachable end: stop at the point of the last reachable polygon nearest to it.
        corridor.status = NavPathStatus::Partial;
        // Reads the snapped end and overwrites it, so that straightPath aims at a point on the
        // corridor's last polygon.
        query_->closestPointOnPoly(last, &corridor.end.x, &corridor.end.x, nullptr);
    }
    return corridor;
}

std::vector<glm::vec3> NavMesh::straightPath(const glm::vec3& from, const glm::vec3& to,
                                             const uint32_t* polygons, int count) const {
    // Room for both ends and one corner per polygon: 5 polygons give 7 slots. The extra two also
    // keep `corners[0]` valid when `count` is 0.
    std::vector<glm::vec3> corners(static_cast<size_t>(count) + 2);
    int cornerCount = 0;
    dtStatus status =
        query_->findStraightPath(&from.x, &to.x, polygons, count, &corners[0].x, nullptr, nullptr,
                                 &cornerCount, static_cast<int>(corners.size()));
    if (dtStatusFailed(status))
        cornerCount = 0;
    corners.resize(static_cast<size_t>(cornerCount));
    return corners;
}

NavPath NavMesh::findPath(const glm::vec3& from, const glm::vec3& to) const {
    Corridor corridor = planCorridor(from, to, destinationExtents());
    NavPath path;
    if (corridor.status == NavPathStatus::None)
        return path;
    path.corners = straightPath(corridor.start, corridor.end, corridor.polygons.data(),
                                static_cast<int>(corridor.polygons.size()));
    // A corridor that yields no corners is reported as None, so a caller that sees Partial or
    // Complete can rely on having corners.
    path.status = path.corners.empty() ? NavPathStatus::None : corridor.status;
    return path;
}

} // namespace Zerk
