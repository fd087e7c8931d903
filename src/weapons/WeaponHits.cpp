/*
 * Small helpers for the moment a weapon hits something: some work out what was hit and whether it
 * can be hurt, the others show the result locally. They keep no state of their own. A caller that
 * gets a player from victimOf still has to ask takesDamageNow, since victimOf does not look at
 * spawn protection.
 */
#include "weapons/WeaponHits.h"

#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/Zerk_IngameMain.h"
#include "player/IZerkDamageable.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "player/Zerk_PlayerModules.h"
#include "weapons/HitRoot.h"

namespace Zerk {

int materialOf(const SceneObject& object) {
    const std::string& tag = object.tag();
    if (tag == "Dirt")
        return kDirtImpact;
    if (tag == "Metal")
        return kMetalImpact;
    if (tag == "Wood")
        return kWoodImpact;
    if (tag == "Blood")
        return kBloodImpact;
    return kDefaultImpact;
}

void showImpact(Zerk_IngameMain* main, Runtime& runtime, const glm::vec3& point,
                const glm::vec3& normal, int material, SceneObject* parent) {
    if (main && main->impactProcessor)
        main->impactProcessor->ProcessHit(runtime, point, normal, material,
                                          material == kBloodImpact ? nullptr : parent);
}

void showHitmarker(const Zerk_PlayerBehaviour& shooter, bool spawnProtected) {
    if (shooter.isBot || !shooter.main || !shooter.main->hud)
        return;
    if (spawnProtected)
        shooter.main->hud->DisplayHitmarkerSpawnProtected();
    else
        shooter.main->hud->DisplayHitmarker();
}

IZerkDamageable* damageableOf(SceneObject& object) {
    // Starts at the object itself, so the nearest damageable wins over one higher up. The dynamic
    // cast finds the interface whatever the component's concrete type.
    for (SceneObject* o = &object; o; o = o->parent())
        for (Component* c : o->components())
            if (auto* d = dynamic_cast<IZerkDamageable*>(c))
                return d;
    return nullptr;
}

Zerk_PlayerBehaviour* victimOf(SceneObject& object) {
    // The multiplier must sit on the very object passed in; one on a parent does not count.
    if (!object.getComponent<Zerk_PlayerDamageMultiplier>())
        return nullptr;
    return rootOf(object).getComponent<Zerk_PlayerBehaviour>();
}

bool takesDamageNow(Zerk_PlayerBehaviour& victim) {
    return !victim.spawnProtection || victim.spawnProtection->CanTakeDamage(victim);
}

} // namespace Zerk
