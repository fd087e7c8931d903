#pragma once

#include "platform/core/Object.h"
#include "platform/nav/NavBakeSettings.h"
#include "platform/nav/NavGeometry.h"

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Zerk {

class Log;

enum class NavPathStatus {
    None,     // no path: start or end is not near the mesh, or nothing connects them
    Partial,  // the end cannot be reached; the path ends at the reachable point nearest to it
    Complete, // the path reaches the end
};

struct NavPath {
    NavPathStatus status = NavPathStatus::None;
    // The turning points from the start to the end, both included; empty without a path.
    std::vector<glm::vec3> corners;

    float length() const;
};

// Baked tiles, as Detour reads them. What a bake produces and the cache stores.
struct NavTile {
    int x = 0; // grid column (world x)
    int z = 0; // grid row (world z)
    std::vector<unsigned char> data;
};

// Most tiles one mesh holds; a map wider than this many tiles is refused.
inline constexpr size_t kMaxNavTiles = size_t{1} << 16;

struct NavTileSet {
    glm::vec3 origin{0.0f}; // world position of the grid's corner
    float tileWidth = 0;    // metres per tile along x and z
    std::vector<NavTile> tiles;
};

// Reports how far a bake has come, from 0 to 1. Called from the baking threads, one call at a time.
using NavBakeProgress = std::function<void(float fraction)>;

// A baked nav mesh with its query object. The agents of one scene share it; like the rest of the
// runtime it is used from the main thread only.
class NavMesh {
public:
    // Bakes `geometry` for the agent in `settings`, logging progress under `name` (the map's).
    // Throws Error on bad geometry or settings and when a tile cannot be built.
    static std::unique_ptr<NavMesh> bake(const NavGeometry& geometry,
                                         const NavBakeSettings& settings, Log& log,
                                         std::string_view name = "map",
                                         const NavBakeProgress& progress = {});
    // Takes tiles that were baked with `settings`. Throws Error when Detour refuses them; tiles
    // from outside should pass checkNavTile (NavTileCheck.h) first.
    NavMesh(NavTileSet tiles, const NavBakeSettings& settings);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavBakeSettings& settings() const { return settings_; }
    int tileCount() const;
    int polygonCount() const;

    // The point of the mesh nearest to `point` within a box of `halfExtents` around it.
    std::optional<glm::vec3> nearestPoint(const glm::vec3& point,
                                          const glm::vec3& halfExtents) const;
    // The search box for destinations and other points that may lie off the mesh: a few agent
    // sizes in every direction.
    glm::vec3 destinationExtents() const;
    // The search box for an agent's own position: the agent's footprint and height.
    glm::vec3 agentExtents() const;

    // A path from `from` to `to`; both are first snapped to the mesh (`from` within
    // agentExtents(), `to` within destinationExtents()).
    NavPath findPath(const glm::vec3& from, const glm::vec3& to) const;

    // Largest number of polygons a planned corridor may hold.
    static constexpr int kMaxCorridorPolygons = 2048;

    // Cleared when the mesh is destroyed, so that planners can tell a scene's mesh was replaced.
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

private:
    // A planned corridor: the polygons from the start to the end, and both points on the mesh.
    struct Corridor {
        NavPathStatus status = NavPathStatus::None;
        glm::vec3 start{0.0f};
        glm::vec3 end{0.0f};
        std::vector<uint32_t> polygons;
    };
    Corridor planCorridor(const glm::vec3& from, const glm::vec3& to,
                          const glm::vec3& toExtents) const;
    // The corners of the straight path through `count` corridor polygons.
    std::vector<glm::vec3> straightPath(const glm::vec3& from, const glm::vec3& to,
                                        const uint32_t* polygons, int count) const;

    struct Deleters {
        void operator()(dtNavMesh* mesh) const;
        void operator()(dtNavMeshQuery* query) const;
    };

    NavBakeSettings settings_;
    std::unique_ptr<dtNavMesh, Deleters> mesh_;
    std::unique_ptr<dtNavMeshQuery, Deleters> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();

    friend class NavPlanner;
};

} // namespace Zerk
