#pragma once

#include <glm/vec3.hpp>

namespace Zerk {

class IZerkDamageable;
class Runtime;
class SceneObject;
class Zerk_IngameMain;
class Zerk_PlayerBehaviour;
class Zerk_PlayerDamageMultiplier;

// What guns, projectiles, knives and explosions share when they hit something.

// Impact material of a surface, from its collider's tag ("Dirt" 1, "Metal" 2, "Wood" 3, "Blood"
// -1 for blood, else 0).
int materialOf(const SceneObject& object);

// The hit shown on this client only, through the match's impact processor (blood never sticks to
// `parent`).
void showImpact(Zerk_IngameMain* main, Runtime& runtime, const glm::vec3& point,
                const glm::vec3& normal, int material, SceneObject* parent);

// The HUD's hit marker on the shooter's screen (a bot has none).
void showHitmarker(const Zerk_PlayerBehaviour& shooter, bool spawnProtected = false);

// The damageable contract on the object or one of its parents, or null.
IZerkDamageable* damageableOf(SceneObject& object);

// The player whose hit zone the object is: it carries a Zerk_PlayerDamageMultiplier and its root
// a player entity. Null otherwise.
Zerk_PlayerBehaviour* victimOf(SceneObject& object);

// The victim's spawn protection lets damage through now.
bool takesDamageNow(Zerk_PlayerBehaviour& victim);

} // namespace Zerk
