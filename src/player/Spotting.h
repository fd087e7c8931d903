#pragma once

#include "platform/core/Layers.h"
#include "platform/core/Ref.h"

#include <glm/vec2.hpp>
#include <vector>

namespace Zerk {

class Transform;
class Zerk_PlayerBehaviour;

// The spotting scan's settings, shared by the input modules and the bot controls: a box in front
// of the player's camera is searched for enemies, and each one found must pass a sight test.
struct SpottingSettings {
    LayerMask spottingLayer = LayerMask::everything();
    LayerMask spottingCheckLayers = LayerMask::everything();
    float spottingMaxDistance = 50;
    glm::vec2 spottingBoxExtents{30, 30};
    float spottingFov = 90;
    float spottingRayDistance = 200;
};

// Registers the settings as content fields of T (a module that derives from them).
template <class Builder>
void spottingFields(Builder& b) {
    b.field("spottingLayer", &SpottingSettings::spottingLayer)
        .field("spottingCheckLayers", &SpottingSettings::spottingCheckLayers)
        .field("spottingMaxDistance", &SpottingSettings::spottingMaxDistance)
        .field("spottingBoxExtents", &SpottingSettings::spottingBoxExtents)
        .field("spottingFov", &SpottingSettings::spottingFov)
        .field("spottingRayDistance", &SpottingSettings::spottingRayDistance);
}

// The player's camera; its own transform when it has none.
const Transform& playerCamera(const Zerk_PlayerBehaviour& pb);

// Whether `pb` sees `other`: the direction from its camera to a point 0.2 below the other's camera
// lies within `spottingFov` degrees of its view, and a ray along it hits nothing before the other
// player.
bool canSeePlayer(Zerk_PlayerBehaviour& pb, Zerk_PlayerBehaviour& other, const SpottingSettings& q);

// In a team mode a player of the other team; otherwise anyone else. Nobody's outside a match.
bool isEnemyPlayer(const Zerk_PlayerBehaviour& pb, const Zerk_PlayerBehaviour& other);

// Drops destroyed entries from `known`, then appends every enemy in the box that `pb` sees and
// that is not known yet; returns those it appended, in the order found.
std::vector<Zerk_PlayerBehaviour*> spotEnemies(Zerk_PlayerBehaviour& pb, const SpottingSettings& q,
                                               std::vector<Ref<Zerk_PlayerBehaviour>>& known);

} // namespace Zerk
