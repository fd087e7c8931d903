#pragma once

#include "platform/core/Layers.h"
#include "platform/core/Ref.h"

#include <glm/vec2.hpp>
#include <vector>

namespace Zerk {

class Transform;
class Zerk_PlayerBehaviour;

// The box in front of a player's camera that is searched for enemies, and the sight test each one
// found must pass. The input modules and the bot controls scan alike.
struct SpottingQuery {
    LayerMask boxLayers = LayerMask::everything();
    LayerMask rayLayers = LayerMask::everything();
    float maxDistance = 50;
    glm::vec2 boxExtents{30, 30};
    float fov = 90;
    float rayDistance = 200;
};

// The player's camera; its own transform when it has none.
const Transform& playerCamera(const Zerk_PlayerBehaviour& pb);

// Whether `pb` sees `other`: the direction from its camera to a point 0.2 below the other's camera
// lies within `fov` degrees of its view, and a ray along it hits nothing before the other player.
bool canSeePlayer(Zerk_PlayerBehaviour& pb, Zerk_PlayerBehaviour& other, const SpottingQuery& q);

// In a team mode a player of the other team; otherwise anyone else. Nobody's outside a match.
bool isEnemyPlayer(const Zerk_PlayerBehaviour& pb, const Zerk_PlayerBehaviour& other);

// Drops destroyed entries from `known`, then appends every enemy in the box that `pb` sees and
// that is not known yet; returns those it appended, in the order found.
std::vector<Zerk_PlayerBehaviour*> spotEnemies(Zerk_PlayerBehaviour& pb, const SpottingQuery& q,
                                               std::vector<Ref<Zerk_PlayerBehaviour>>& known);

} // namespace Zerk
