/*
 * Wraps a NavPlanner that is built on demand for the mesh of the object's scene. Calls that change
 * something go through bind, which finds the mesh and replaces an outdated planner; const queries
 * go through current and give a neutral answer until a planner exists.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <limits>

namespace Zerk {

NavAgent::NavAgent(const NavAgent& other)
    : Cloneable(other), speed(other.speed), stoppingDistance(other.stoppingDistance) {}

NavPlanner* NavAgent::bind() {
    Scene* scene = object().scene();
    NavMesh* mesh = scene ? scene->services().get<NavMesh>() : nullptr;
    if (!mesh) {
        planner_.reset();
        meshLife_.reset();
        if (!warnedNoMesh_) {
            warnedNoMesh_ = true;
            log().warning("[Nav] '{}' has no nav mesh in its scene to plan on", name());
        }
        return nullptr;
    }
    // Liveness is tested first: the planner refers to its mesh, and a new mesh could sit at the
    // address of a destroyed one.
    if (current() && &planner_->mesh() == mesh)
        return planner_.get();
    // The new planner gets the body's position but not the old destination; the owner has to call
    // setDestination again.
    planner_ = std::make_unique<NavPlanner>(*mesh);
    meshLife_ = mesh->liveness();
    planner_->setPosition(fedPosition_.value_or(transform().position()));
    return planner_.get();
}

const NavPlanner* NavAgent::current() const {
    return planner_ && meshLife_ && meshLife_->alive ? planner_.get() : nullptr;
}

bool NavAgent::setDestination(const glm::vec3& target) {
    // Kept even when planning fails, so destination can still report it.
    requested_ = target;
    NavPlanner* planner = bind();
    return planner && planner->setDestination(target);
}

void NavAgent::resetPath() {
    if (NavPlanner* planner = bind())
        planner->clearPath();
}

bool NavAgent::hasPath() const {
    return current() && current()->hasPath();
}

NavPathStatus NavAgent::pathStatus() const {
    return current() ? current()->pathStatus() : NavPathStatus::None;
}

glm::vec3 NavAgent::destination() const {
    return current() ? current()->destination() : requested_.value_or(nextPosition());
}

const std::vector<glm::vec3>& NavAgent::corners() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<glm::vec3> kNone;
    return current() ? current()->corners() : kNone;
}

float NavAgent::remainingDistance() const {
    return current() ? current()->remainingDistance() : std::numeric_limits<float>::infinity();
}

glm::vec3 NavAgent::desiredVelocity() const {
    return current() ? current()->desiredVelocity(speed, stoppingDistance) : glm::vec3(0.0f);
}

bool NavAgent::isOnNavMesh() const {
    return current() && current()->isOnMesh();
}

void NavAgent::setNextPosition(const glm::vec3& position) {
    fedPosition_ = position;
    if (NavPlanner* planner = bind())
        planner->setPosition(position);
}

glm::vec3 NavAgent::nextPosition() const {
    return fedPosition_.value_or(transform().position());
}

std::optional<glm::vec3> NavAgent::nearestPointOnMesh(const glm::vec3& point) {
    NavPlanner* planner = bind();
    if (!planner)
        return std::nullopt;
    return planner->mesh().nearestPoint(point, planner->mesh().destinationExtents());
}

} // namespace Zerk
