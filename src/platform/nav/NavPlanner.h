#pragma once

#include "platform/nav/NavMesh.h"

#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <vector>

class dtPathCorridor;

namespace Zerk {

// One agent's plan on a nav mesh: where its body stands, where it is going, the corridor of
// polygons in between and the steering that follows from them. It never moves anything: the body
// moves by its own means and reports where it got to. The mesh must outlive the planner.
class NavPlanner {
public:
    explicit NavPlanner(const NavMesh& mesh);
    ~NavPlanner();
    NavPlanner(const NavPlanner&) = delete;
    NavPlanner& operator=(const NavPlanner&) = delete;

    const NavMesh& mesh() const { return mesh_; }

    // Where the body is now. The path is kept in step as the body walks it; a body that has left
    // its corridor (teleported, pushed over an edge) gets the path planned again from where it is.
    void setPosition(const glm::vec3& position);
    const glm::vec3& position() const { return position_; }
    // The body stands on the mesh: within the agent's radius across and its height up or down.
    bool isOnMesh() const { return onMesh_; }

    // Plans at once from the current position to the point of the mesh nearest to `target`.
    // Returns false, and leaves no path, when either end is too far from the mesh or nothing
    // connects them.
    bool setDestination(const glm::vec3& target);
    void clearPath();

    NavPathStatus pathStatus() const { return path_.status; }
    // A complete or partial path.
    bool hasPath() const { return path_.status != NavPathStatus::None; }
    // Where the path ends (the snapped destination); the requested point while there is no path.
    const glm::vec3& destination() const { return destination_; }
    // The turning points from the body's place on the mesh to the end; empty without a path.
    const std::vector<glm::vec3>& corners() const { return path_.corners; }
    // Along the path from the body to its end; +infinity without a path.
    float remainingDistance() const { return remaining_; }
    // Towards the next corner at `speed`, slowing over the last two agent radii before
    // `stoppingDistance` from the end; zero without a path and once there.
    glm::vec3 desiredVelocity(float speed, float stoppingDistance = 0) const;

private:
    // Recomputes the corners and the remaining distance from the corridor.
    void refresh();

    const NavMesh& mesh_;
    std::unique_ptr<dtPathCorridor> corridor_;
    glm::vec3 position_{0.0f};
    bool onMesh_ = false;
    glm::vec3 requested_{0.0f};
    glm::vec3 destination_{0.0f};
    NavPath path_;
    float remaining_ = std::numeric_limits<float>::infinity();
};

} // namespace Zerk
