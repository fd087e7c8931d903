#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavPlanner.h"

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace Zerk {

// Plans paths for its object over the nav mesh of the object's scene (the scene's NavMesh service:
// `scene.services().set(std::move(mesh))`). It only plans: it never moves, turns or aligns its
// object. The owner steers the body by desiredVelocity() and feeds back, every frame, where the
// body got to (setNextPosition) and how fast it moves (setVelocity).
//
// Planning is synchronous: right after setDestination the path, its corners and the remaining
// distance are those of the new destination.
class NavAgent : public Cloneable<NavAgent> {
public:
    NavAgent() = default;
    // Copies the authored values; the copy plans afresh.
    NavAgent(const NavAgent& other);

    // Steering speed (metres per second) and how far short of the end the agent stops.
    float speed = 3.5f;
    float stoppingDistance = 0;

    // Plans from the body to the point of the mesh nearest to `target`. False, with no path, when
    // the scene has no mesh, either end is too far from it or nothing connects them.
    bool setDestination(const glm::vec3& target);
    void resetPath();

    bool hasPath() const;
    NavPathStatus pathStatus() const;
    // The end of the path, on the mesh; the requested point while there is no path (the body's
    // position before any request).
    glm::vec3 destination() const;
    // The turning points from the body to the end of the path; empty without one.
    const std::vector<glm::vec3>& corners() const;
    // Along the path; +infinity without a path.
    float remainingDistance() const;
    // Towards the next corner at `speed`, slowing over the last stretch; zero without a path.
    glm::vec3 desiredVelocity() const;
    bool isOnNavMesh() const;

    // The body's position and velocity, fed back by whatever moves it.
    void setNextPosition(const glm::vec3& position);
    glm::vec3 nextPosition() const;
    void setVelocity(const glm::vec3& velocity) { velocity_ = velocity; }
    const glm::vec3& velocity() const { return velocity_; }

    // The point of the scene's mesh nearest to `point`, if one is near enough.
    std::optional<glm::vec3> nearestPointOnMesh(const glm::vec3& point);

private:
    // The planner over the scene's current mesh, made anew when the mesh changed; null without one.
    NavPlanner* bind();
    // The planner, if its mesh still exists.
    const NavPlanner* current() const;

    std::unique_ptr<NavPlanner> planner_;
    std::shared_ptr<Liveness> meshLife_;
    std::optional<glm::vec3> fedPosition_;
    std::optional<glm::vec3> requested_;
    glm::vec3 velocity_{0.0f};
    bool warnedNoMesh_ = false;
};

} // namespace Zerk
