/*
 * Keeps a Detour path corridor in step with a body that moves by other means, and derives corners,
 * remaining distance and a steering velocity from it. setDestination plans the corridor,
 * setPosition shifts its start or plans again, and both end in refresh, which rebuilds the derived
 * values. Callers report the position before they ask for a destination or a velocity, since both
 * start from the last one reported.
 */
#include "platform/nav/NavPlanner.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

namespace Zerk {

namespace {

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

NavPlanner::NavPlanner(const NavMesh& mesh)
    : mesh_(mesh), corridor_(std::make_unique<dtPathCorridor>()) {
    if (!corridor_->init(NavMesh::kMaxCorridorPolygons))
        throw std::bad_alloc();
}

NavPlanner::~NavPlanner() = default;

void NavPlanner::setPosition(const glm::vec3& position) {
    position_ = position;
    if (!isNavCoordinate(position)) {
        // A body that reports no sane position (a physics blow-up) is nowhere on the mesh.
        onMesh_ = false;
        clearPath();
        return;
    }
    const NavBakeSettings& agent = mesh_.settings();
    auto nearest = mesh_.nearestPoint(position, mesh_.agentExtents());
    // The nearest point is searched in a box, so the result is tested again against the agent's
    // own radius and height.
    onMesh_ = nearest && horizontalDistance(*nearest, position) <= agent.agentRadius &&
              std::abs(nearest->y - position.y) <= agent.agentHeight;
    if (!hasPath())
        return;

    // Detour slides the corridor's start along the mesh and stops at its borders. A body that went
    // over an edge thus ends up far from onPath, which triggers the new plan below.
    corridor_->movePosition(&position.x, mesh_.query_.get(), mesh_.filter_.get());
    const glm::vec3 onPath(corridor_->getPos()[0], corridor_->getPos()[1], corridor_->getPos()[2]);
    if (horizontalDistance(onPath, position) > agent.agentRadius ||
        std::abs(onPath.y - position.y) > agent.agentHeight) {
        setDestination(requested_);
        return;
    }
    refresh();
}

void NavPlanner::clearPath() {
    path_.status = NavPathStatus::None;
    corridor_->reset(0, &position_.x);
    refresh();
}

bool NavPlanner::setDestination(const glm::vec3& target) {
    requested_ = target;
    destination_ = target;
    NavMesh::Corridor found = mesh_.planCorridor(position_, target, mesh_.destinationExtents());
    if (found.status == NavPathStatus::None) {
        clearPath();
        return false;
    }
    // reset places the start point; setCorridor then replaces the polygons and the target but
    // leaves that start alone.
    corridor_->reset(found.polygons.front(), &found.start.x);
    corridor_->setCorridor(&found.end.x, found.polygons.data(),
                           static_cast<int>(found.polygons.size()));
    path_.status = found.status;
    destination_ = found.end;
    refresh();
    return true;
}

void NavPlanner::refresh() {
    path_.corners.clear();
    remaining_ = std::numeric_limits<float>::infinity();
    if (!hasPath())
        return;
    const float* pos = corridor_->getPos();
    const float* end = corridor_->getTarget();
    path_.corners = mesh_.straightPath({pos[0], pos[1], pos[2]}, {end[0], end[1], end[2]},
                                       corridor_->getPath(), corridor_->getPathCount());
    // A path without corners counts as no path, so hasPath() guarantees at least one corner to
    // desiredVelocity.
    if (path_.corners.empty())
        path_.status = NavPathStatus::None;
    else
        remaining_ = path_.length();
}

glm::vec3 NavPlanner::desiredVelocity(float speed, float stoppingDistance) const {
    if (!hasPath() || remaining_ <= stoppingDistance)
        return glm::vec3(0.0f);
    // The first corner that is not where the body already is.
    constexpr float kReached = 1e-3f;
    const std::vector<glm::vec3>& corners = path_.corners;
    auto next = std::find_if(corners.begin() + 1, corners.end(), [&](const glm::vec3& c) {
        return glm::distance(c, corners.front()) > kReached;
    });
    if (next == corners.end())
        return glm::vec3(0.0f);
    // With a radius of 0.5 the braking distance is 1. At 1.5 from the end and a stopping distance
    // of 1, the scale is 0.5, so the body gets half its speed.
    const float braking = 2 * mesh_.settings().agentRadius;
    const float scale = std::clamp((remaining_ - stoppingDistance) / braking, 0.0f, 1.0f);
    return glm::normalize(*next - corners.front()) * speed * scale;
}

} // namespace Zerk
