#include "RoomPlayers.h"
#include "WeaponRoom.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsContentTypes.h"
#include "player/PlayerModuleTypes.h"
#include "player/PlayerTypes.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_Vitals.h"
#include "support/KillLog.h"
#include "support/Must.h"
#include "support/RoomHarness.h"
#include "weapons/WeaponTypes.h"
#include "weapons/WeaponVisualTypes.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// The test database's pistol: 30 damage at any distance; heads take 2.5 times that.
constexpr int kPistol = 1;
constexpr float kDamage = 30;
constexpr float kHeadMultiplier = 2.5f;

// Three clients on a range: A (client 0) shoots, B (client 1) stands ten metres down +Z, C
// (client 2) watches. Each player holds the test pistol.
class GunRoomTest : public WeaponRoom<3> {
protected:
    Zerk_PlayerBehaviour& spawn(int client, glm::vec3 at, int weapon = kPistol) {
        return WeaponRoom::spawn(client, at, weapon);
    }
};

// A body shot lands on the victim's own client by the authored damage; every other client hears
// the shot from the shooter's model, and the shooter hears its own first-person sound.
TEST_F(GunRoomTest, AShotHurtsTheVictimOnItsOwnClientAndIsHeardEverywhere) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0});
    // Raised so that the shot at eye height meets the body.
    Zerk_PlayerBehaviour& b = spawn(1, {0, 0.6f, 10});
    room->step(5);
    shoot(a);
    EXPECT_FLOAT_EQ(health(b), 100 - kDamage);
    EXPECT_EQ(heldGun(a).bulletsLeft, 29);
    EXPECT_EQ(speakers[0]->count("gunshot_pistol"), 1u);
    EXPECT_EQ(speakers[0]->count("gunshot_rifle"), 0u);
    for (int c : {1, 2}) {
        EXPECT_EQ(speakers[c]->count("gunshot_rifle"), 1u) << "client " << c;
        EXPECT_EQ(speakers[c]->count("gunshot_pistol"), 0u) << "client " << c;
    }
}

// A hit on a player bleeds and a hit on a metal wall sparks, on the shooter's client and on every
// client the hit is announced to; the effects go again by themselves.
TEST_F(GunRoomTest, ImpactsAppearOnEveryClient) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0});
    spawn(1, {0, 0.6f, 10});
    withImpacts();
    room->step(5);
    shoot(a);
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(effects(c, "Blood"), 1u) << "client " << c;
        EXPECT_EQ(effects(c, "Spark"), 0u) << "client " << c;
    }
    a.playerCameraTransform->transform().setLocalRotation(lookRotation({1, 0, 0})); // the wall
    shoot(a);
    // The shooter's spark sits on the wall it hit; the others know no wall.
    SceneObject* wall = room->runtime(0).activeScene().find("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->children().size(), 1u);
    for (int c : {1, 2})
        EXPECT_EQ(effects(c, "Spark"), 1u) << "client " << c;
    room->step(60);
    for (int c = 0; c < kClients; ++c)
        EXPECT_EQ(effects(c, "Blood") + effects(c, "Spark"), 0u) << "client " << c;
}

// Two head shots kill: the death event names the shooter and the pistol's database index, and
// the victim is gone from every client.
TEST_F(GunRoomTest, HeadShotsDealTheMultiplierAndTheKillCarriesTheWeaponId) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0});
    Zerk_PlayerBehaviour& b = spawn(1, {0, 0, 10});
    room->step(5);
    shoot(a);
    EXPECT_FLOAT_EQ(health(b), 100 - kDamage * kHeadMultiplier);
    shoot(a);
    ASSERT_TRUE(room->stepUntil([&] { return !kills[2].kills.empty(); }, 100));
    for (int c = 0; c < kClients; ++c) {
        ASSERT_EQ(kills[c].kills.size(), 1u) << "client " << c;
        const KillEvent& e = kills[c].kills[0];
        EXPECT_EQ(e.killer, room->actor(0));
        EXPECT_EQ(e.victim, room->actor(1));
        EXPECT_EQ(std::get<int>(e.cause), kPistol);
    }
    room->step(5);
    for (int c = 0; c < kClients; ++c)
        EXPECT_EQ(playerOf(c, 1), nullptr) << "client " << c;
}

// Every fire mode reaches the remote copies: automatic fire through the streamed trigger, a
// burst pass by pass, a bolt-action shot with its bolt after the delay. The others hear each shot
// the owner fired from the owner's model.
TEST_F(GunRoomTest, EveryFireModeIsReplayedOnTheRemoteCopies) {
    struct Case {
        int weapon;
        const char* sound;
        double hold;
        int shots;
    };
    const Case cases[] = {{0, "gunshot_smg", 0.5, 5}, // 600 RPM: a shot each 0.1 s
                          {2, "gunshot_shotgun", 0.02, 3},
                          {3, "gunshot_sniper", 0.02, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, c.weapon);
        room->step(5);
        a.input.lmb = true;
        room->step(static_cast<int>(c.hold * 50 + 0.5));
        a.input.lmb = false;
        room->step(40);
        const int fired = 30 - heldGun(a).bulletsLeft;
        EXPECT_NEAR(fired, c.shots, 1);
        for (int other : {1, 2})
            EXPECT_EQ(speakers[other]->count(c.sound), static_cast<size_t>(fired))
                << "client " << other;
        NetworkObjects::of(room->runtime(0))->destroy(a.object());
        room->step(5);
    }
    for (int other : {1, 2})
        EXPECT_EQ(speakers[other]->count("dryfire"), 1u) << "client " << other; // the bolt
}

// A reload is announced: the other clients hear it from the shooter's model while the
// ammunition stays the owner's business.
TEST_F(GunRoomTest, AReloadIsHeardOnTheOtherClients) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0});
    spawn(1, {5, 0, 0});
    room->step(5);
    shoot(a);
    a.input.reload = true;
    room->step(30);
    a.input.reload = false;
    EXPECT_EQ(heldGun(a).bulletsLeft, 31); // chambered: one in the chamber
    EXPECT_EQ(heldGun(a).bulletsLeftToReload, 60 - 2);
    for (int c : {1, 2})
        EXPECT_EQ(speakers[c]->count("reload"), 1u) << "client " << c;
}

// Client C speaks for A's entity: every fire call and a replacement by a weapon that does not
// exist. Nobody replays a shot, shows an impact or changes A's weapons, and the clients log what
// they dropped. A replacement out of range from A itself is refused by A's own weapon manager.
TEST_F(GunRoomTest, ForgedFireAndReplaceCallsChangeNothing) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0});
    spawn(1, {5, 0, 0});
    withImpacts();
    room->step(5);
    LogCapture logA(room->runtime(0).log());
    LogCapture logB(room->runtime(1).log());
    Zerk_PlayerBehaviour* forged = playerOf(2, 0);
    ASSERT_NE(forged, nullptr);
    const Net::Vec3 point{0, 1, 5}, normal{0, 0, -1};
    const std::pair<const char*, Net::ValueList> calls[] = {
        {"WeaponSemiFireNetwork", {}},
        {"WeaponBurstFireNetwork", {int32_t{3}}},
        {"WeaponBoltActionFireNetwork", {int32_t{1}}},
        {"WeaponReloadNetwork", {true}},
        {"WeaponRaycastHit", {point, normal, int32_t{-1}}},
        {"ReplaceWeapon",
         {Net::IntArray{0, 0}, int32_t{99}, int32_t{5}, int32_t{5}, Net::IntArray{}}},
    };
    for (const auto& [name, args] : calls)
        forged->view()->rpc(name, Net::RpcTarget::All, args);
    room->step(20);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(speakers[c]->played().size(), 0u) << "client " << c;
        EXPECT_EQ(effects(c, "Blood"), 0u) << "client " << c;
    }
    for (const auto& [name, args] : calls)
        EXPECT_EQ(logB.count("Dropped \"" + std::string(name) + "\""), 1u) << name;
    EXPECT_EQ(logA.count("Dropped \"ReplaceWeapon\""), 1u);
    EXPECT_EQ(heldGun(a).bulletsLeft, 30);

    a.view()->rpc("ReplaceWeapon", Net::RpcTarget::All,
                  {Net::IntArray{0, 0}, int32_t{99}, int32_t{5}, int32_t{5}, Net::IntArray{}});
    room->step(10);
    EXPECT_EQ(logA.count("[Weapon Manager] Dropping \"ReplaceWeapon\""), 1u);
    ASSERT_NE(gunInHand(a), nullptr);
    EXPECT_EQ(heldGun(a).bulletsLeft, 30);
}

} // namespace
} // namespace Zerk::Testing
