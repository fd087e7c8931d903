#include "platform/physics/CharacterController.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace Zerk::Physics {

namespace {

// How far a sweep stops short of what it hits, on top of the skin.
constexpr float kContactGap = 1e-4f;
// Sweeps per pass: a move slides along at most this many surfaces.
constexpr int kSlides = 4;
constexpr glm::vec3 kUp{0, 1, 0};

} // namespace

struct CharacterController::Touch {
    Collider* collider;
    glm::vec3 point;
    glm::vec3 normal;
};

// What one call of move() learns on its way.
struct CharacterController::Move {
    btCapsuleShape shape; // the capsule grown by the skin
    uint8_t flags = CollisionFlags::None;
    std::vector<Touch> touches;
    // The horizontal direction of the move, or zero.
    glm::vec3 heading{0.0f};
    // Nothing touched above this height is climbed: the bottom of the capsule where the move
    // started, plus the step offset.
    float stepCeiling = 0;
    // The last surface the down sweep stopped on.
    bool landed = false;
    glm::vec3 groundPoint{0.0f};
    glm::vec3 groundNormal{0.0f};

    Move(float radius, float cylinder) : shape(radius, cylinder) {}
};

float CharacterController::scaledRadius(const glm::vec3& scale) const {
    return radius_ * std::max(std::abs(scale.x), std::abs(scale.z));
}

float CharacterController::scaledHeight(const glm::vec3& scale) const {
    return height_ * std::abs(scale.y);
}

std::unique_ptr<btCollisionShape> CharacterController::makeShape(const glm::vec3& scale) {
    float r = std::max(scaledRadius(scale), 1e-4f);
    return std::make_unique<btCapsuleShape>(r, std::max(scaledHeight(scale) - 2 * r, 0.0f));
}

void CharacterController::setHeight(float height) {
    if (!std::isfinite(height))
        return;
    height_ = std::max(height, 0.0f);
    shapeChanged();
}

void CharacterController::setRadius(float radius) {
    if (!std::isfinite(radius))
        return;
    radius_ = std::max(radius, 0.0f);
    shapeChanged();
}

void CharacterController::setSlopeLimit(float degrees) {
    if (std::isfinite(degrees))
        slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f);
}

void CharacterController::setStepOffset(float offset) {
    if (std::isfinite(offset))
        stepOffset_ = std::max(offset, 0.0f);
}

void CharacterController::setSkinWidth(float width) {
    if (std::isfinite(width))
        skinWidth_ = std::max(width, 0.0f);
}

bool CharacterController::walkable(const glm::vec3& normal) const {
    return normal.y >= std::cos(glm::radians(slopeLimit_)) - 1e-4f;
}

bool CharacterController::walkableGround(const glm::vec3& point, const glm::vec3& normal,
                                         const glm::vec3& heading) {
    if (walkable(normal))
        return true;
    // The contact normal on an edge leans over; the face just ahead of the contact tells: the top
    // of a stair, or more of a steep slope.
    glm::vec3 probe = point + kUp * 0.05f + heading * 0.02f;
    auto hit = world()->raycast(probe, -kUp, 0.1f, LayerMask::everything(), TriggerMode::Ignore);
    return hit && hit->collider.get() != this && walkable(hit->normal);
}

glm::vec3 CharacterController::sweep(Move& move, const glm::vec3& from, const glm::vec3& motion,
                                     Sweep kind) {
    World& w = *world();
    glm::vec3 position = from;
    glm::vec3 remaining = motion;
    glm::vec3 previousNormal(0.0f);
    for (int i = 0; i < kSlides; ++i) {
        float length = glm::length(remaining);
        if (length < 1e-6f)
            break;
        auto hit = w.sweepSolid(move.shape, position, position + remaining, *this);
        if (!hit) {
            position += remaining;
            break;
        }
        glm::vec3 direction = remaining / length;
        float travel = std::max(hit->fraction * length - kContactGap, 0.0f);
        position += direction * travel;
        remaining -= direction * travel;
        move.touches.push_back({hit->collider, hit->point, hit->normal});

        glm::vec3 n = hit->normal;
        if (kind == Sweep::Up) {
            move.flags |= CollisionFlags::Above;
            break;
        }
        if (kind == Sweep::Down) {
            move.flags |= CollisionFlags::Below;
            move.landed = true;
            move.groundPoint = hit->point;
            move.groundNormal = n;
            // Walkable ground ends the fall; steeper ground lets the capsule slide down it.
            if (walkableGround(hit->point, n, move.heading))
                break;
        } else {
            move.flags |= CollisionFlags::Sides;
            // Too steep to walk up, or too high to step onto: a wall, whatever its lean.
            if (!walkable(n) || hit->point.y > move.stepCeiling) {
                n.y = 0;
                float h = glm::length(n);
                if (h < 1e-6f)
                    break;
                n /= h;
            }
        }
        remaining -= glm::dot(remaining, n) * n;
        // In a corner, follow the crease of the two surfaces.
        if (i > 0 && glm::dot(remaining, previousNormal) < 0) {
            glm::vec3 crease = glm::cross(previousNormal, n);
            float c = glm::length(crease);
            remaining = c > 1e-6f ? crease / c * glm::dot(remaining, crease / c) : glm::vec3(0);
        }
        if (kind == Sweep::Down && remaining.y > 0)
            remaining.y = 0;
        previousNormal = n;
    }
    return position;
}

glm::vec3 CharacterController::passes(Move& move, const glm::vec3& start, const glm::vec3& motion,
                                      bool step) {
    glm::vec3 sideways(motion.x, 0, motion.z);
    float rise = std::max(motion.y, 0.0f);
    float climb = step ? stepOffset_ : 0.0f;

    // Up: the motion's own rise, then the step. Only the motion's own rise can be blocked above.
    glm::vec3 up = start;
    if (rise > 0)
        up = sweep(move, start, kUp * rise, Sweep::Up);
    float climbed = 0;
    if (climb > 0 && !(move.flags & CollisionFlags::Above)) {
        Move probe(move.shape.getRadius(), 2 * move.shape.getHalfHeight());
        glm::vec3 raised = sweep(probe, up, kUp * climb, Sweep::Up);
        climbed = raised.y - up.y;
        up = raised;
    }
    glm::vec3 side = sweep(move, up, sideways, Sweep::Side);
    float fall = std::max(-motion.y, 0.0f) + climbed;
    return sweep(move, side, -kUp * fall, Sweep::Down);
}

CollisionFlags CharacterController::move(const glm::vec3& motion) {
    if (!finite(motion)) {
        log().error("[Physics] Character controller on '{}' refused a move that is not finite",
                    object().name());
        return {};
    }
    World* w = world();
    if (!w || !collisionObject())
        return {};
    w->syncIfStale();
    glm::vec3 scale = transform().lossyScale();
    float radius = std::max(scaledRadius(scale), 1e-4f);
    float cylinder = std::max(scaledHeight(scale) - 2 * radius, 0.0f);

    glm::vec3 start = shapePosition();
    w->placeCollider(*this, start);
    glm::vec3 from = start + w->depenetration(*collisionObject(), *this);

    bool stepping = flags_.below() && stepOffset_ > 0 && (motion.x != 0 || motion.z != 0);
    Move stepped(radius + skinWidth_, cylinder);
    Move flat(radius + skinWidth_, cylinder);
    glm::vec3 heading(motion.x, 0, motion.z);
    if (glm::length(heading) > 1e-6f)
        stepped.heading = flat.heading = glm::normalize(heading);
    stepped.stepCeiling = flat.stepCeiling =
        from.y - (cylinder * 0.5f + radius + skinWidth_) + stepOffset_ + 1e-3f;
    Move* made = &stepped;
    glm::vec3 end = passes(stepped, from, motion, stepping);
    // A step that ends higher up on ground too steep to walk was a slope, not a stair; on ground
    // above the step offset, it was a ledge.
    if (stepping && stepped.landed && end.y > from.y + std::max(motion.y, 0.0f) + 1e-3f &&
        (stepped.groundPoint.y > stepped.stepCeiling ||
         !walkableGround(stepped.groundPoint, stepped.groundNormal, stepped.heading))) {
        made = &flat;
        end = passes(flat, from, motion, false);
    }
    const Move& move = *made;

    glm::vec3 moved = end - start;
    transform().translate(moved);
    w->placeCollider(*this, end);
    flags_.bits = move.flags;
    double dt = time().delta();
    velocity_ = dt > 0 ? moved / static_cast<float>(dt) : glm::vec3(0.0f);

    // One callback per collider touched, with the first contact with it.
    std::vector<Collider*> told;
    float length = glm::length(motion);
    glm::vec3 direction = length > 0 ? motion / length : glm::vec3(0.0f);
    for (const Touch& t : move.touches) {
        if (std::find(told.begin(), told.end(), t.collider) != told.end())
            continue;
        told.push_back(t.collider);
        if (!t.collider->alive() || !alive())
            continue;
        w->deliverControllerHit(*this, ControllerHit{Ref<CharacterController>(this),
                                                     Ref<Collider>(t.collider), t.point, t.normal,
                                                     direction, length});
    }
    return flags_;
}

} // namespace Zerk::Physics
