/*
 * Tests the simple and the bloody-screen vitals together with spawn protection: which damage
 * counts, how the camera is kicked, when health returns and what the HUD is told. A test picks its
 * modules before spawn(), deals damage straight to the module, and steps the rig where an effect
 * needs the per-frame update. Health is read back from the player's own custom data, since one
 * module can serve several players.
 */
#include "PlayerRig.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/Zerk_IngameMain.h"
#include "support/Must.h"

#include <cmath>
#include <limits>

namespace Zerk::Testing {
namespace {

// Keeps what the vitals last showed.
class ShownHud : public Cloneable<ShownHud, Zerk_PlayerHUDBase> {
public:
    float health = 0, hurt = 0;
    bool protectedShown = false;

    void SetVisibility(bool) override {}
    void SetWaitingStatus(bool) override {}
    void DisplayHitmarker() override {}
    void DisplayHealth(float hp) override { health = hp; }
    void DisplayHurtState(float state) override { hurt = state; }
    void UpdateSpawnProtection(bool active, float) override { protectedShown = active; }
};

class VitalsTest : public PlayerRig {
protected:
    // A match controller that holds the map's death height and the HUD; it never starts.
    Zerk_IngameMain& matchWithHud() {
        SceneObject& match = rt.createObject("Match");
        match.setActive(false);
        auto& main = match.addComponent<Zerk_IngameMain>();
        main.hud = Ref<Zerk_PlayerHUDBase>(&match.addComponent<ShownHud>());
        // Attaches to the current `pb`, so this must follow spawn() and be repeated for each new
        // player.
        pb->main = Ref<Zerk_IngameMain>(&main);
        return main;
    }
    ShownHud& hud() { return static_cast<ShownHud&>(must(pb->main->hud.get(), "the HUD")); }

    float hp() const {
        // The two modules keep different data types. The cast gives null for the wrong one, and
        // the second type is then required.
        if (auto* d = runtimeDataAs<VitalsRuntimeData>(pb->customVitalsData.get()))
            return d->hitPoints;
        return must(runtimeDataAs<BloodyScreenVitalsRuntimeData>(pb->customVitalsData.get()),
                    "the vitals data")
            .hitPoints;
    }
    // The default origin lies to the player's side on +X; tests in which direction matters pass
    // their own.
    void shoot(float dmg, glm::vec3 from = {5, 1, 0}) {
        vitals->ApplyDamage(*pb, dmg, false, 2, 0, from);
    }

    // GoogleTest builds a new fixture for each test, so a setting changed on these modules does
    // not carry over to the next one.
    Zerk_SimpleVitals simple;
    Zerk_BloodyScreenVitals bloody;
    Zerk_SpawnProtectionDefault spawnProtection;
};

TEST_F(VitalsTest, DamageThatIsNotAFiniteNonNegativeNumberIsRefused) {
    vitals = &simple;
    spawn();
    // A NaN let into health would stay there: sums with it remain NaN and `<= 0` is false, so the
    // player could no longer die.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(), -20.0f}) {
        shoot(bad);
        vitals->ApplyFallDamage(*pb, bad);
        vitals->ApplyEnvironmentalDamage(*pb, bad, 0);
        vitals->ApplyHeal(*pb, std::numeric_limits<float>::quiet_NaN());
    }
    seconds(0.1);
    EXPECT_EQ(hp(), 100);
    // A hit of exactly the health left empties it.
    shoot(40);
    shoot(60);
    EXPECT_LE(hp(), 0);
    // A hit on an already emptied player must leave exactly 0, not -10.
    shoot(10);
    EXPECT_EQ(hp(), 0);
}

TEST_F(VitalsTest, HitReactionIsNeverNotANumberAndGrowsWithTheHitUpToThirty) {
    vitals = &simple;
    spawn();
    // From straight ahead the shot has no side: no shake, and no NaN.
    shoot(50, pb->object().transform().position() + glm::vec3(0, 1.65f, 10));
    seconds(0.2);
    const glm::quat q = pb->playerCameraHitReactionsTransform->transform().localRotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));

    // Measures one hit by itself: resets the transform, shoots from the side, steps once and takes
    // the angle from rest. The heal at the end undoes the damage, as the hit of 80 alone leaves
    // only 20 health for the next call.
    auto kickAngle = [&](float dmg) {
        pb->playerCameraHitReactionsTransform->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        shoot(dmg, {5, 1.65f, 0});
        rt.step(0.1);
        const float a =
            Zerk::angle(pb->playerCameraHitReactionsTransform->transform().localRotation(),
                        glm::quat(1, 0, 0, 0));
        vitals->ApplyHeal(*pb, 100);
        return a;
    };
    // The camera no longer swings back, so the angle read after the step is the whole kick.
    simple.hitReactionsReturnSpeed = 0;
    // Strength 0.3 up to a hit of 9, the hit over 30 in between, full from 30.
    EXPECT_NEAR(kickAngle(3), kickAngle(9), 0.01);
    EXPECT_NEAR(kickAngle(30), kickAngle(80), 0.01);
    // Strength is the hit over 30: 15 gives 0.5 and so half the full kick, 9 gives 0.3, and 80 is
    // held at 1.
    EXPECT_NEAR(kickAngle(15), kickAngle(30) * 0.5f, 0.01);
    EXPECT_NEAR(kickAngle(30), simple.hitReactionsIntensity, 0.01);
}

TEST_F(VitalsTest, BloodyScreenRegeneratesFiveSecondsAfterTheLastHitAtTwentyFivePerSecond) {
    vitals = &bloody;
    spawn();
    seconds(1);
    shoot(60);
    // Just short of the five-second wait, so health is still 100 - 60 = 40. The next 1.1 s pass
    // the mark and leave 1 s of healing: 40 + 25 = 65.
    seconds(4.9);
    EXPECT_FLOAT_EQ(hp(), 40);
    seconds(1.1);
    EXPECT_NEAR(hp(), 40 + 25 * 1.0, 1);
    // Three more seconds would add 75 to about 65, but health stops at 100.
    seconds(3);
    EXPECT_EQ(hp(), 100);
    // A hit during the wait starts it again.
    shoot(30);
    seconds(3);
    shoot(10);
    // By the end 7.9 s have passed since the first hit but only 4.9 s since the second. Had the
    // first wait run on, healing would have begun 2 s after the second hit and health would be
    // above 60.
    seconds(4.9);
    EXPECT_FLOAT_EQ(hp(), 60);
}

TEST_F(VitalsTest, SpawnProtectionBlocksWeaponDamageForItsTimeOrUntilTheFirstStep) {
    vitals = &simple;
    protection = &spawnProtection;
    spawn();
    seconds(9.8);
    shoot(30);
    EXPECT_EQ(hp(), 100);
    // Falls are not weapons: protection does not shield from them.
    vitals->ApplyFallDamage(*pb, 10);
    EXPECT_EQ(hp(), 90);
    // Brings the total to 10 s, when protection ends: the same hit of 30 that did nothing before
    // now takes 90 to 60.
    seconds(0.2);
    shoot(30);
    EXPECT_EQ(hp(), 60);

    pb = nullptr;
    // The first player stays and shares both modules, so the full protection seen here shows that
    // its time is kept per player.
    Zerk_PlayerBehaviour& fresh = spawn({10, 0, 0});
    seconds(1);
    shoot(30);
    EXPECT_EQ(hp(), 100);
    hold([](Zerk_PlayerInput& in) { in.ver = 1; });
    // Little more than a second has passed since this spawn, so it is the movement and not the
    // time that ends the protection.
    seconds(0.1);
    EXPECT_TRUE(spawnProtection.CanTakeDamage(fresh));
    shoot(30);
    EXPECT_EQ(hp(), 70);
}

TEST_F(VitalsTest, FallingBelowTheMapDeathThresholdEmptiesHealthWithTheOutOfMapSound) {
    simple.outOfMapSoundCatID = 3;
    vitals = &simple;
    // The floor reaches 1000 to each side but is only 1 thick, so a start at y = -15 lies beneath
    // it and the player falls freely.
    spawn({300, -15, 0});
    matchWithHud().mapDeathThreshold = -20;
    seconds(0.2);
    EXPECT_EQ(hp(), 100);
    // Stops at the first frame without health, so the position read next is the one at which the
    // player died.
    until([&] { return hp() <= 0; }, 5);
    EXPECT_LE(pb->object().transform().position().y, -20);
    EXPECT_EQ(hp(), 0);
    EXPECT_EQ(pb->deathSoundCategory, 3);
}

TEST_F(VitalsTest, TheHudShowsHealthAsANumberOrAsBloodAndTheProtection) {
    struct Case {
        Zerk_VitalsBase* module;
        float health, hurt;
    };
    bloody.displayHealthLikeSimple = false;
    float x = 0;
    // Both cases take a hit of 25. The simple module shows 75 and a hurt state that starts at 2
    // and has faded for one frame, 2 - 2 * 0.02 / 3 = 1.9867. The bloody one shows -1 in place of
    // a number and the lost share, 25 / 100 = 0.25, as hurt.
    for (const Case c : {Case{&simple, 75, 2 - 2 * 0.02f / 3}, Case{&bloody, -1, 0.25f}}) {
        vitals = c.module;
        protection = &spawnProtection;
        pb = nullptr;
        // Each case stands 5 further along x, clear of the player left by the case before.
        spawn({x += 5, 0, 0});
        matchWithHud();
        seconds(0.02);
        EXPECT_TRUE(hud().protectedShown);
        // Firing ends the protection early; otherwise the hit below would be blocked.
        spawnProtection.GunFired(*pb);
        shoot(25);
        // Exactly one frame, because the expected fade is worked out for 0.02 s.
        seconds(0.02);
        EXPECT_FALSE(hud().protectedShown);
        EXPECT_FLOAT_EQ(hud().health, c.health);
        EXPECT_NEAR(hud().hurt, c.hurt, 1e-4);
    }
}

} // namespace
} // namespace Zerk::Testing
