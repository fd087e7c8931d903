/*
 * Checks what a gun's shot hits by firing it along a row of boxes at known depths and reading what
 * was recorded behind them. SetUp gives the gun no spread and the shooter a camera, tests then
 * place walls, targets or players along Z, and shoot() runs one step and calls FireRaycast
 * directly. Damage lands in a Target's list or in a player's ragdoll fields, and impacts land in
 * an ImpactLog. Tests that fire in a loop destroy that round's boxes before the next one, except
 * where the same target is meant to collect the hits.
 */
#include "GunTestKit.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "platform/core/Transform.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/IZerkDamageable.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "support/IdleGameMode.h"
#include "support/Must.h"
#include "weapons/Zerk_PenetrateableObject.h"

namespace Zerk::Testing {
namespace {

class Target : public Cloneable<Target>, public IZerkDamageable {
public:
    // One entry per call, in order, so the size tells how often the target was hit and the value
    // tells how much distance took off the damage.
    std::vector<float> hits;
    bool LocalDamage(float dmg, int, glm::vec3, glm::vec3, float, glm::vec3, bool, int) override {
        hits.push_back(dmg);
        return true;
    }
};

// The shooter's camera looks down +Z; walls and targets stand in its way.
class GunTraceTest : public GunFixture {
protected:
    void SetUp() override {
        gun.weaponName = "gun";
        // With no spread the shot keeps to the Z axis, so a hit depends only on what stands there
        // and the expected distances are exact.
        gun.bulletSpreadHipBase = 0;
        gun.bulletSpreadAimBase = 0;
        gun.drawTime = 0;
        game.allWeapons.emplace_back(&gun);
        Zerk_PlayerBehaviour& shooter = player();
        shooter.playerCameraTransform =
            Ref<SceneObject>(rt.createObject("camera", &shooter.object()));
        manager.SetupManager(player(), spawnData({{0, 0}}));
    }

    // The box is centred on z, so a shot meets it at z - depth / 2: a target at 20 with depth 1 is
    // hit at 19.5.
    SceneObject& box(const char* name, float z, float depth) {
        SceneObject& o = rt.createObject(name);
        o.transform().setLocalPosition({0, 0, z});
        o.addComponent<Physics::BoxCollider>().setSize({4, 4, depth});
        return o;
    }
    Target& target(float z) { return box("target", z, 1).addComponent<Target>(); }
    // A cost of 0 adds no Zerk_PenetrateableObject, which makes the wall one that cannot be
    // passed, not one that is free to pass.
    void wall(float z, int cost) {
        SceneObject& w = box("wall", z, 0.1f);
        if (cost > 0)
            w.addComponent<Zerk_PenetrateableObject>().cost = cost;
    }
    // The step runs before the trace, so boxes made or destroyed by the test have gone through a
    // frame. No key is pressed, so the result depends on the trace alone.
    void shoot() {
        rt.step(kFrame);
        auto& data = must(runtimeDataAs<WeaponControllerRuntimeData>(hand().runtimeData.get()),
                          "the gun's data");
        gun.FireRaycast(player(), data);
    }
    // A player entity standing at `z`, hit through one zone.
    Zerk_PlayerBehaviour& victimAt(float z) {
        // The body has no collider of its own; only the zone can be hit. Its ragdollId of 3
        // reaches the victim when damage is dealt, and tests look for that number.
        SceneObject& body = rt.createObject("victim");
        auto& victim = body.addComponent<Zerk_PlayerBehaviour>();
        victim.gameInformation = AssetRef<Zerk_GameInformation>(&game);
        SceneObject& zone = rt.createObject("zone", &body);
        zone.transform().setLocalPosition({0, 0, z});
        zone.addComponent<Physics::BoxCollider>().setSize({1, 1, 0.5f});
        zone.addComponent<Zerk_PlayerDamageMultiplier>().ragdollId = 3;
        return victim;
    }
};

TEST_F(GunTraceTest, AShotPassesAThinWallAndHitsWhatIsBehindByItsDistance) {
    wall(5, 1);
    // The target is 1 deep, so its front is at 100.5 - 0.5 = 100, the distance given to GetDamage
    // below. The wall at 5 must not shorten or restart that distance.
    Target& behind = target(100.5f);
    shoot();
    ASSERT_EQ(behind.hits.size(), 1u);
    EXPECT_NEAR(behind.hits[0], gun.GetDamage(100), 0.05);
    // Without this check a gun whose damage does not fall with distance would pass the line above
    // as well.
    EXPECT_LT(behind.hits[0], gun.baseDamage);
}

TEST_F(GunTraceTest, AWallThatCannotBePassedOrCostsTooMuchStopsTheShot) {
    // 0 builds a wall without the penetration component; 4 builds one that has it but costs more
    // than this gun can spend.
    for (int cost : {0, 4}) {
        SCOPED_TRACE(cost);
        wall(5, cost);
        Target& behind = target(20);
        shoot();
        EXPECT_TRUE(behind.hits.empty());
        // Both boxes go before the next round, or the impassable wall of the first round would
        // also stop the second shot and hide a wrong result for cost 4.
        rt.destroy(*rt.activeScene().find("wall"));
        rt.destroy(behind.object());
        rt.step(kFrame);
    }
}

// Every passage spends from the budget; the shot ends once the next wall costs more than is left.
TEST_F(GunTraceTest, ThePenetrationBudgetRunsOut) {
    // The budget goes 3, 2 after the wall at 2, 1 after the wall at 4 and 0 after the third box.
    // The fourth is still hit, since a hit needs no budget, but its cost of 1 is more than 0, so
    // the fifth gets nothing.
    gun.bulletsPenetrationForce = 3;
    wall(2, 1);
    wall(4, 1);
    Target& third = target(6.5f); // a penetrable target spends the last one
    third.object().addComponent<Zerk_PenetrateableObject>().cost = 1;
    Target& fourth = target(10); // penetrable too, but nothing is left to pass it
    fourth.object().addComponent<Zerk_PenetrateableObject>().cost = 1;
    Target& fifth = target(14);
    shoot();
    EXPECT_EQ(third.hits.size(), 1u);
    EXPECT_EQ(fourth.hits.size(), 1u);
    EXPECT_TRUE(fifth.hits.empty());
}

TEST_F(GunTraceTest, WithoutPenetrationTheFirstSurfaceTakesTheShot) {
    // The wall is the same one, at cost 1, that the shot passes in the first test, so only this
    // switch can explain the different result.
    gun.bulletsPenetrationEnabled = false;
    wall(5, 1);
    Target& behind = target(20);
    shoot();
    EXPECT_TRUE(behind.hits.empty());
}

// A player is hit through its hit zones; a shot that passes through two zones of one player hits it
// once, through the first.
TEST_F(GunTraceTest, APlayerIsHitOnceThroughItsFirstHitZone) {
    SceneObject& body = rt.createObject("victim");
    auto& victim = body.addComponent<Zerk_PlayerBehaviour>();
    victim.gameInformation = AssetRef<Zerk_GameInformation>(&game);
    // The zones span 9.75 to 10.25 and 10.75 to 11.25, so they do not overlap and their order
    // along the shot is clear. Different part numbers show which one counted: a second hit would
    // leave 7.
    for (auto [z, part] : {std::pair{10.0f, 5}, std::pair{11.0f, 7}}) {
        SceneObject& zone = rt.createObject("zone", &body);
        zone.transform().setLocalPosition({0, 0, z});
        zone.addComponent<Physics::BoxCollider>().setSize({1, 1, 0.5f});
        zone.addComponent<Zerk_PlayerDamageMultiplier>().ragdollId = part;
        // Without this the shot would end in the first zone, and the test would pass even if one
        // player could be hit twice.
        zone.addComponent<Zerk_PenetrateableObject>();
    }
    shoot();
    EXPECT_EQ(victim.ragdollId, 5);
    // The point is on the front face of the first zone: 10 - 0.5 / 2 = 9.75.
    EXPECT_NEAR(victim.ragdollPoint.z, 9.75f, 1e-3f);
    EXPECT_FLOAT_EQ(victim.ragdollForce, gun.ragdollForce);
}

// The shooter's own colliders never take its shots.
TEST_F(GunTraceTest, TheShootersOwnCollidersAreSkipped) {
    // This box spans 0.5 to 1.5 on Z, between the camera and the target. Being a child of the
    // shooter's object is what marks it as the shooter's own.
    SceneObject& body = rt.createObject("body", &pb->object());
    body.addComponent<Physics::BoxCollider>().setSize({1, 1, 1});
    body.transform().setLocalPosition({0, 0, 1});
    Target& ahead = target(20);
    // The skip has to hold with penetration on and off. One hit from each round adds up to the two
    // expected below.
    for (bool penetrating : {true, false}) {
        gun.bulletsPenetrationEnabled = penetrating;
        shoot();
    }
    EXPECT_EQ(ahead.hits.size(), 2u);
}

// Each pellet of a shot is traced on its own: all of them reach a target straight ahead.
TEST_F(GunTraceTest, EveryPelletOfAShotIsTracedOnItsOwn) {
    gun.fireTypeMode = Zerk_ModernWeaponScript::FireTypeMode::Pellets;
    gun.amountOfPellets = 5;
    Target& ahead = target(10);
    // This test fires through input instead of shoot(), because the pellet count and the
    // ammunition belong to the whole shot.
    frame(2);
    pressFor(1, 0.1);
    EXPECT_EQ(ahead.hits.size(), 5u);
    // Five pellets give five hits but take one round from the magazine.
    EXPECT_EQ(data().bulletsLeft, gun.bulletsPerMag - 1);
}

// Every impact the shooter's client shows.
class ImpactLog : public Zerk_ImpactParticleProcessor {
public:
    // Mutable because the processor's methods are const. Surface and blood impacts share the list,
    // so one comparison checks kind, number and order.
    mutable std::vector<int> materials;
    void ProcessImpact(Runtime&, const glm::vec3&, const glm::vec3&, int material,
                       SceneObject*) const override {
        materials.push_back(material);
    }
    void ProcessEnemyImpact(Runtime&, const glm::vec3&, const glm::vec3&) const override {
        materials.push_back(kBloodImpact);
    }
};

// Makes any two players teammates. The using declaration keeps the base class's other overloads
// visible, which the override would otherwise hide.
class TeamMode : public Testing::IdleGameMode {
public:
    using IdleGameMode::ArePlayersEnemies;
    bool ArePlayersEnemies(const Zerk_PlayerBehaviourBase&,
                           const Zerk_PlayerBehaviourBase&) const override {
        return false;
    }
};

class NoHarm : public Zerk_SpawnProtectionBase {
public:
    bool CanTakeDamage(Zerk_PlayerBehaviour&) const override { return false; }
};

// A teammate or a spawn-protected player takes no damage, yet bleeds and stops the shot; the
// shooter's HUD tells a protected hit from a real one.
TEST_F(GunTraceTest, TeammatesAndProtectedPlayersBleedWithoutDamage) {
    GunHud& hud = withHud();
    ImpactLog impacts;
    TeamMode team;
    NoHarm protection;
    player().main->impactProcessor = AssetRef<Zerk_ImpactParticleProcessor>(&impacts);
    // The first two fields set up the round and the others are what it should give.
    struct Case {
        bool teammate, protectedVictim;
        bool damaged;
        int hitmarkers, protectedHitmarkers;
    };
    // An open enemy is damaged and gives a normal hitmarker, a teammate gives no marker, and a
    // protected enemy gives only the protected one.
    for (Case c : {Case{false, false, true, 1, 0}, Case{true, false, false, 0, 0},
                   Case{false, true, false, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.teammate << c.protectedVictim);
        hud.hitmarkers = hud.protectedHitmarkers = 0;
        impacts.materials.clear();
        // With no game mode set, the victim counts as an enemy, as the first round's damage shows.
        player().main->currentGameModeBehaviour = c.teammate ? &team : nullptr;
        Zerk_PlayerBehaviour& victim = victimAt(10);
        if (c.protectedVictim)
            victim.spawnProtection = AssetRef<Zerk_SpawnProtectionBase>(&protection);
        Target& behind = target(20);
        shoot();
        EXPECT_EQ(victim.ragdollId == 3, c.damaged);
        EXPECT_EQ(hud.hitmarkers, c.hitmarkers);
        EXPECT_EQ(hud.protectedHitmarkers, c.protectedHitmarkers);
        // Exactly one blood impact is expected in all three rounds, so neither a missing nor a
        // doubled effect passes.
        EXPECT_EQ(impacts.materials, std::vector<int>{kBloodImpact});
        EXPECT_TRUE(behind.hits.empty());
        rt.destroy(victim.object());
        rt.destroy(behind.object());
        rt.step(kFrame);
    }
}

// A hit on a surface shows its material by the collider's tag.
TEST_F(GunTraceTest, SurfacesShowTheirMaterialByTag) {
    withHud();
    ImpactLog impacts;
    player().main->impactProcessor = AssetRef<Zerk_ImpactParticleProcessor>(&impacts);
    for (auto [tag, material] :
         {std::pair{"Untagged", 0}, {"Dirt", 1}, {"Metal", 2}, {"Wood", 3}, {"Blood", -1}}) {
        SceneObject& w = box("wall", 5, 0.1f);
        w.setTag(tag);
        shoot();
        // The wall is replaced each round; a leftover would stand in the same place and could
        // answer with the previous tag.
        rt.destroy(w);
        rt.step(kFrame);
    }
    EXPECT_EQ(impacts.materials, (std::vector<int>{0, 1, 2, 3, -1}));
}

} // namespace
} // namespace Zerk::Testing
