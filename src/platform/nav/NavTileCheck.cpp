#include "platform/nav/NavTileCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <fmt/format.h>

namespace Zerk {

namespace {

// More than any tile of a bake holds; keeps the size arithmetic below far from overflow.
constexpr int kMaxCount = 1 << 20;

// The comparison is negated so that NaN, for which it is false, counts as out of range.
bool inRange(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!(std::abs(values[i]) <= kNavMaxCoordinate)) // false for NaN too
            return false;
    return true;
}

// The sections of a tile, in the order and with the padding Detour lays them out.
size_t expectedSize(const dtMeshHeader& h) {
    // Multiplies in int, which relies on checkNavTile having limited the counts to kMaxCount
    // first. Three vertices of three floats give 36 bytes, already a multiple of four.
    auto section = [](size_t element, int count) {
        return static_cast<size_t>(dtAlign4(static_cast<int>(element) * count));
    };
    return section(sizeof(dtMeshHeader), 1) + section(sizeof(float) * 3, h.vertCount) +
           section(sizeof(dtPoly), h.polyCount) + section(sizeof(dtLink), h.maxLinkCount) +
           section(sizeof(dtPolyDetail), h.detailMeshCount) +
           section(sizeof(float) * 3, h.detailVertCount) + section(4, h.detailTriCount) +
           section(sizeof(dtBVNode), h.bvNodeCount) +
           section(sizeof(dtOffMeshConnection), h.offMeshConCount);
}

template <class T>
const T* sectionAt(const unsigned char* base, size_t& offset, int count) {
    // Returns the section at offset and moves offset past it, so calls must follow the file order.
    // A section nobody reads still needs its call, as the links do.
    const auto* p = reinterpret_cast<const T*>(base + offset);
    offset += static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(T)) * count));
    return p;
}

std::string checkPolygons(const dtMeshHeader& h, const dtPoly* polys) {
    int edges = 0;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
            return fmt::format("polygon {} has {} corners", i, p.vertCount);
        if (p.getType() != DT_POLYTYPE_GROUND)
            return fmt::format("polygon {} is not ground", i);
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount)
                return fmt::format("polygon {} uses vertex {} of {}", i, p.verts[j], h.vertCount);
            const unsigned short n = p.neis[j];
            if ((n & DT_EXT_LINK) ? (n & 0xff) > 7 : n > h.polyCount)
                return fmt::format("polygon {} has a bad neighbour {:#x}", i, n);
        }
        edges += p.vertCount;
    }
    // Detour threads its free list through the links when it adds the tile, starting at link 0 and
    // ending at the last one, without asking whether there are any. A bake reserves at least one
    // link per polygon edge, so the links within the tile never run out.
    if (h.maxLinkCount < edges)
        return fmt::format("the tile has room for {} links where its polygons have {} edges",
                           h.maxLinkCount, edges);
    return {};
}

std::string checkDetail(const dtMeshHeader& h, const dtPoly* polys, const dtPolyDetail* meshes,
                        const unsigned char* tris) {
    for (int i = 0; i < h.detailMeshCount; ++i) {
        const dtPolyDetail& d = meshes[i];
        // In 64 bits: a base near 2^32 would wrap the sum back into range.
        if (uint64_t{d.vertBase} + d.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
            uint64_t{d.triBase} + d.triCount > static_cast<uint64_t>(h.detailTriCount))
            return fmt::format("detail mesh {} runs past its arrays", i);
        const int corners = polys[i].vertCount + d.vertCount;
        // The nearest point of a polygon is searched along the edges flagged as its outline; a
        // polygon without one would leave Detour with no edge at all.
        bool outlined = false;
        for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t) {
            const unsigned char* tri = tris + t * 4;
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= corners)
                    return fmt::format("detail triangle {} uses a missing vertex", t);
            for (int edge = 0; edge < 3; ++edge)
                outlined |= dtGetDetailTriEdgeFlags(tri[3], edge) & DT_DETAIL_EDGE_BOUNDARY;
        }
        if (!outlined)
            return fmt::format("detail mesh {} has no outline", i);
    }
    return {};
}

std::string checkTree(const dtMeshHeader& h, const dtBVNode* nodes) {
    // One over the cell size of the bake: quantized bounds must fit their 16 bits.
    if (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0 && h.bvQuantFactor <= 1000))
        return "its bounding-volume scale is out of range";
    // Detour quantizes a query box, clamped to the tile's bounds, with the same scale.
    for (int axis = 0; h.bvNodeCount > 0 && axis < 3; ++axis)
        if (h.bvQuantFactor * (h.bmax[axis] - h.bmin[axis]) + 1 >= 65536)
            return "its bounds are too large for its bounding-volume scale";
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int index = nodes[i].i;
        // Leaves name a polygon; inner nodes hold how far to skip past their subtree.
        if (index >= 0 ? index >= h.polyCount : index < -(h.bvNodeCount - i))
            return fmt::format("bounding-volume node {} points outside the tile", i);
    }
    return {};
}

} // namespace

std::string checkNavTile(const NavTile& tile) {
    const std::vector<unsigned char>& data = tile.data;
    if (data.size() < sizeof(dtMeshHeader))
        return "the tile is shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "the tile is not in this version's format";
    if (h.x != tile.x || h.y != tile.z || h.layer != 0)
        return fmt::format("tile ({}, {}) says it is ({}, {})", tile.x, tile.z, h.x, h.y);
    // A bake numbers its tiles from 0 along each side of a grid of at most kMaxNavTiles; Detour
    // steps to the neighbours of a tile without minding overflow.
    const auto limit = static_cast<int>(kMaxNavTiles);
    if (h.x < 0 || h.y < 0 || h.x >= limit || h.y >= limit)
        return fmt::format("tile ({}, {}) lies outside any grid of a bake", h.x, h.y);
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount,
                      h.detailVertCount, h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (count < 0 || count > kMaxCount)
            return "a count in the tile header is out of range";
    if (h.polyCount == 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount ||
        h.detailMeshCount != h.polyCount)
        return "the tile header does not describe a baked tile";
    if (!inRange(h.bmin, 3) || !inRange(h.bmax, 3) || !inRange(&h.walkableHeight, 1) ||
        !inRange(&h.walkableRadius, 1) || !inRange(&h.walkableClimb, 1))
        return "the tile header holds a number out of range";
    if (h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] || h.bmin[2] > h.bmax[2])
        return "the tile's bounds are inside out";
    if (expectedSize(h) != data.size())
        return fmt::format("the tile holds {} bytes where its header calls for {}", data.size(),
                           expectedSize(h));

    // The data of a vector is aligned for any of Detour's element types.
    const unsigned char* base = data.data();
    size_t offset = static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader)));
    const float* verts = sectionAt<float>(base, offset, h.vertCount * 3);
    const dtPoly* polys = sectionAt<dtPoly>(base, offset, h.polyCount);
    sectionAt<dtLink>(base, offset, h.maxLinkCount);
    const dtPolyDetail* details = sectionAt<dtPolyDetail>(base, offset, h.detailMeshCount);
    const float* detailVerts = sectionAt<float>(base, offset, h.detailVertCount * 3);
    const unsigned char* detailTris = sectionAt<unsigned char>(base, offset, h.detailTriCount * 4);
    const dtBVNode* nodes = sectionAt<dtBVNode>(base, offset, h.bvNodeCount);

    if (!inRange(verts, static_cast<size_t>(h.vertCount) * 3) ||
        !inRange(detailVerts, static_cast<size_t>(h.detailVertCount) * 3))
        return "a vertex of the tile is out of range";
    if (std::string why = checkPolygons(h, polys); !why.empty())
        return why;
    if (std::string why = checkDetail(h, polys, details, detailTris); !why.empty())
        return why;
    return checkTree(h, nodes);
}

} // namespace Zerk
