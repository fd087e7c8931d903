#pragma once

#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace Zerk {

class Zerk_IngameMain;
class Zerk_ModernWeaponScript;
class Zerk_PlayerBehaviour;
namespace Physics {
struct RayHit;
}

// A projectile of a gun that fires physical bullets: created from the gun's bulletTemplate on
// every client, looking along the shot, and set up from the gun and the shooter. It flies by
// itself; only the shooter's own client's instance damages players.
class Zerk_BulletBase : public Component {
public:
    // `dir` is the shot's direction (camera forward plus spread, not normalised).
    virtual void Setup(Zerk_IngameMain* main, const Zerk_ModernWeaponScript& gun,
                       Zerk_PlayerBehaviour& pb, glm::vec3 dir) = 0;
};

// What every projectile takes from the gun and the shooter.
struct ProjectileSettings {
    float damage = 30;
    float gravityMultiplier = 1;
    float speed = 200;
    glm::vec3 direction{0};
    float ragdollForce = 500;
    int gameGunID = 0;
    LayerMask mask = LayerMask::everything();
    glm::vec3 shotFromPosition{0};
    // The shooter is simulated here: this instance applies damage.
    bool isLocal = false;
    Ref<Zerk_PlayerBehaviour> localOwner;
    int ownerID = 0;
    bool ownerIsBot = false;
};

// The flight every projectile shares. Each frame it moves by its velocity, its unnormalised shot
// direction and gravity times its multiplier: the velocity never changes, so gravity drifts it at
// a constant rate instead of accelerating it. It casts the stretch it flew this frame.
struct ProjectileFlight {
    glm::vec3 velocity{0};
    glm::vec3 newPosition{0};
    glm::vec3 oldPosition{0};
    glm::vec3 tempDir{0};
    float tempDistance = 0;
    // The colliders (instance ids) last hit on the way in and on the way out.
    int64_t lastHitID = 0;
    int64_t lastHitIDBack = 0;

    void begin(const Transform& at, float speed);
    // Moves newPosition on by one frame from where the projectile is.
    void advance(const Transform& at, const ProjectileSettings& s, const glm::vec3& gravity,
                 float dt);
};

struct ModernBulletSetupData : ProjectileSettings {
    bool penetrationEnabled = true;
    int penetrationValue = 4;
    float bulletLifeTime = 10;
    bool staysAliveAfterDeath = false;
    float staysAliveAfterDeathTime = 10;
};

struct ModernRocketSetupData : ProjectileSettings {
    float rocketLifeTime = 10;
};

// A bullet that may pass through penetrable colliders while its budget lasts, showing an impact
// where it goes in and where it comes out, and that may stay stuck where it stopped.
class Zerk_ModernBullet : public Cloneable<Zerk_ModernBullet, Zerk_BulletBase> {
public:
    ModernBulletSetupData settings;
    ProjectileFlight flight;
    bool tempPenetrated = false;
    bool tempDestroyNext = false;
    float bulletExistTime = 0;

    void Setup(Zerk_IngameMain* main, const Zerk_ModernWeaponScript& gun, Zerk_PlayerBehaviour& pb,
               glm::vec3 dir) override;

protected:
    void update() override;

private:
    void OnHit(const Physics::RayHit& hit);
    void exitImpact();
    void endOfLife();

    Ref<Zerk_IngameMain> main_;
};

// A rocket: flies as a bullet does and, on its first hit, sets off its explosion there.
class Zerk_ModernRocket : public Cloneable<Zerk_ModernRocket, Zerk_BulletBase> {
public:
    TemplateRef explosionTemplate;
    ModernRocketSetupData settings;
    ProjectileFlight flight;
    float rocketExistTime = 0;

    void Setup(Zerk_IngameMain* main, const Zerk_ModernWeaponScript& gun, Zerk_PlayerBehaviour& pb,
               glm::vec3 dir) override;

protected:
    void update() override;

private:
    void OnHit(const Physics::RayHit& hit);
};

} // namespace Zerk
