#include "GunTestKit.h"
#include "WeaponRoom.h"
#include "match/Zerk_CameraShake.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Spotting.h"
#include "weapons/Zerk_Explosions.h"

#include <cmath>
#include <limits>

namespace Zerk::Testing {
namespace {

// The test database's weapons (tests/weapons/content/database/game.json).
constexpr int kKnife = 4, kFrag = 5, kFlash = 6, kSmoke = 7, kLauncher = 8, kPhysical = 9;

// Keeps the blinding the player's HUD last showed.
class BlindHud : public Cloneable<BlindHud, GunHud> {
public:
    float blind = 0;
    void DisplayBlind(float t) override { blind = t; }
};

glm::quat facing(float degrees) {
    return euler(0, degrees, 0);
}

// Four clients on the yard (a cover wall across +Z at eight metres) or the range: A (client 0)
// throws, shoots or stabs; B, C and D stand where each case puts them.
class ExplosivesRoomTest : public WeaponRoom<4> {
protected:
    std::string sceneName() const override { return scene; }

    void hold(Zerk_PlayerBehaviour& pb, double seconds) {
        pb.input.lmb = true;
        room->step(static_cast<int>(seconds / kFrame + 0.5));
        pb.input.lmb = false;
        room->step();
    }
    SceneObject* find(int client, std::string_view name) const {
        for (SceneObject* o : room->runtime(client).activeScene().rootObjects())
            if (o->name() == name)
                return o;
        return nullptr;
    }
    // The kills client 0 heard of, as (victim actor, cause).
    std::vector<std::pair<int, int>> killsHeard() const {
        std::vector<std::pair<int, int>> out;
        for (const KillEvent& k : kills[0].kills)
            if (const int* cause = std::get_if<int>(&k.cause))
                out.emplace_back(k.victim, *cause);
        return out;
    }
    int actor(int client) const { return room->net(client).localActorNumber(); }

    std::string scene = "Yard";
};

class ExplosivesOnTheRange : public ExplosivesRoomTest {
protected:
    ExplosivesOnTheRange() { scene = "Range"; }
};

// A frag thrown at ten metres a second goes off after its 0.6 s fuse six metres out, on every
// client; B and C two metres from it die, the kills credited to A with the grenade's id; D behind
// the cover and A himself, out of reach, keep their health.
TEST_F(ExplosivesRoomTest, AFragKillsThoseInReachAndSparesThoseBehindCover) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kFrag);
    Zerk_PlayerBehaviour& b = spawn(1, {2, 0, 6}, kFrag);
    Zerk_PlayerBehaviour& c = spawn(2, {-2, 0, 6}, kFrag);
    Zerk_PlayerBehaviour& d = spawn(3, {0, 0, 10}, kFrag);
    room->step(5);
    hold(a, 0.2);
    ASSERT_NE(find(0, "Frag"), nullptr) << "thrown";
    room->step(static_cast<int>(0.5 / kFrame));
    EXPECT_EQ(find(0, "Blast"), nullptr) << "not before the fuse";
    room->step(10);
    for (int client = 0; client < kClients; ++client)
        EXPECT_NE(find(client, "Blast"), nullptr) << "client " << client;
    room->step(20);
    EXPECT_EQ(killsHeard(),
              (std::vector<std::pair<int, int>>{{actor(1), kFrag}, {actor(2), kFrag}}));
    for (const KillEvent& k : kills[0].kills)
        EXPECT_EQ(k.killer, actor(0));
    EXPECT_FLOAT_EQ(health(a), 100);
    EXPECT_FLOAT_EQ(health(d), 100);
    (void)b;
    (void)c;
}

// A throw speaks the grenade's own line (the frag's and the flashbang's differ) and a knife
// attack, even one that meets nothing, the melee line, on every client; the thrower's and the
// attacker's own clients decide and send them (the test voice manager always speaks).
TEST_F(ExplosivesRoomTest, ThrowsAndKnifeAttacksSpeakTheirLinesOnEveryClient) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kFrag);
    Zerk_PlayerBehaviour& b = spawn(1, {30, 0, 0}, kFlash);
    Zerk_PlayerBehaviour& c = spawn(2, {-10, 0, -10}, kKnife);
    spawn(3, {10, 0, -10}, kKnife);
    room->step(5);
    const std::pair<Zerk_PlayerBehaviour*, const char*> cases[] = {
        {&a, "voice/grenade_out"}, {&b, "voice/flashbang_out"}, {&c, "voice/melee"}};
    for (const auto& [who, line] : cases) {
        SCOPED_TRACE(line);
        hold(*who, 0.2);
        room->step(10);
        for (int client = 0; client < kClients; ++client)
            EXPECT_EQ(speakers[client]->count(line), 1u) << "client " << client;
    }
}

// The damage eases from maxDamage at the centre to minDamage at the radius.
TEST(ExplosionTest, DamageFallsOffWithDistanceAsAuthored) {
    Zerk_Explosion e;
    e.radius = 5;
    const std::pair<float, float> cases[] = {{0, 150}, {2.5f, 100}, {5, 50}, {9, 50}};
    for (auto [distance, damage] : cases)
        EXPECT_NEAR(e.DamageAt(distance), damage, 1e-4) << distance;
    Zerk_FlashbangExplosion f;
    EXPECT_FLOAT_EQ(f.BlindTimeAt(0), 5);
    EXPECT_FLOAT_EQ(f.BlindTimeAt(5), 1);
}

// A shake jitters the camera under its parent while it lasts, fading, then leaves it level.
TEST(CameraShakeTest, ShakesUnderItsParentAndComesToRest) {
    Runtime rt;
    SceneObject& camera = rt.createObject("Camera");
    camera.transform().setParent(&rt.createObject("Head").transform());
    auto& shake = camera.addComponent<Zerk_CameraShake>();
    shake.ShakeCamera(3, 0.5f);
    float most = 0;
    for (int i = 0; i < 25; ++i) {
        rt.step(kFrame);
        most = std::max(most, angle(camera.transform().localRotation(), glm::quat(1, 0, 0, 0)));
    }
    EXPECT_GT(most, 0.1f);
    EXPECT_LE(most, 3 * std::sqrt(2.0f) + 0.01f) << "within the amount";
    for (int i = 0; i < 50 * 10 && shake.isRunning; ++i)
        rt.step(kFrame);
    EXPECT_FALSE(shake.isRunning);
    EXPECT_FLOAT_EQ(angle(camera.transform().localRotation(), glm::quat(1, 0, 0, 0)), 0);
}

// A rocket flies until it meets the range's wall and goes off there on every client; B, three
// metres from the blast, dies by the launcher's id.
TEST_F(ExplosivesOnTheRange, ARocketExplodesOnContact) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kLauncher, facing(90));
    spawn(1, {17, 0, 2}, kLauncher);
    room->step(5);
    shoot(a);
    for (int client = 0; client < 2; ++client)
        EXPECT_NE(find(client, "Rocket"), nullptr) << "in flight on client " << client;
    room->step(30);
    for (int client = 0; client < 2; ++client) {
        EXPECT_EQ(find(client, "Rocket"), nullptr) << "client " << client;
        const SceneObject* blast = find(client, "Blast");
        ASSERT_NE(blast, nullptr) << "client " << client;
        EXPECT_NEAR(blast->transform().position().x, 19.5f, 0.1f) << "at the wall's face";
    }
    EXPECT_EQ(killsHeard(), (std::vector<std::pair<int, int>>{{actor(1), kLauncher}}));
}

// A rocket straight into a player simulated on the shooter's own client: the blast ends him
// there at once, while the rocket still handles its hit. It goes off once, with no error.
TEST_F(ExplosivesOnTheRange, ARocketIntoAPlayerSimulatedHereGoesOffOnce) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kLauncher, facing(90));
    SpawnData data;
    data.team = 0;
    data.weapons = {{0, kLauncher, {}}};
    SceneObject* victim =
        NetworkObjects::of(room->runtime(0))
            ->instantiate("Player", {10, 0, 0}, glm::quat(1, 0, 0, 0), 0, writeSpawnData(data));
    ASSERT_NE(victim, nullptr);
    victim->getComponent<Zerk_PlayerBehaviour>()->TakeControl();
    room->step(5);
    LogCapture log(room->runtime(0).log());
    shoot(a);
    room->step(20);
    size_t blasts = 0;
    for (SceneObject* o : room->runtime(0).activeScene().rootObjects())
        blasts += o->name() == "Blast" ? 1 : 0;
    EXPECT_EQ(blasts, 1u);
    EXPECT_EQ(log.count("has been destroyed"), 0u);
    EXPECT_EQ(find(0, "Rocket"), nullptr);
    EXPECT_EQ(kills[0].kills.size(), 1u);
}

// On the fixed clock a physical bullet is where its speed and constant gravity drift put it,
// within one step's travel, and every client flies its own copy.
TEST_F(ExplosivesOnTheRange, APhysicalBulletFliesAtItsSpeedAndDrifts) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kPhysical);
    spawn(1, {0, 0, -10}, kPhysical);
    room->step(5);
    a.input.lmb = true;
    room->step();
    a.input.lmb = false;
    const glm::vec3 start{0, 1.65f, 0}, dir{0, 0, 1};
    const glm::vec3 gravity = Physics::World::of(room->runtime(0).activeScene()).gravity();
    const glm::vec3 rate = dir * 100.0f + dir + gravity * 2.0f; // speed 100, multiplier 2
    const int frames = 25;
    room->step(frames);
    for (int client = 0; client < 2; ++client) {
        const SceneObject* bullet = find(client, "Bullet");
        ASSERT_NE(bullet, nullptr) << "client " << client;
        const glm::vec3 flown = bullet->transform().position() - start;
        const float t = static_cast<float>(frames * kFrame);
        const float step = glm::length(rate) * static_cast<float>(kFrame);
        EXPECT_NEAR(glm::distance(flown, rate * t), 0, step * 1.01f) << "client " << client;
        EXPECT_NEAR(flown.y / flown.z, rate.y / rate.z, 1e-3) << "a straight drift";
    }
}

// A knifes B, who faces him, then again once B has turned his back: each stab deals the
// authored 50 to the body (there is no back-stab bonus), the second kills, and the others hear
// both stabs from A's model.
TEST_F(ExplosivesRoomTest, AKnifeStabsFromTheFrontAndFromBehindAlike) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kKnife);
    // Raised so that the sweep at A's eye height meets the body only.
    Zerk_PlayerBehaviour& b = spawn(1, {0, 0.2f, 1.2f}, kKnife, facing(180));
    spawn(2, {10, 0, 0}, kKnife);
    room->step(5);
    hold(a, 0.05);
    room->step(50);
    EXPECT_FLOAT_EQ(health(b), 50) << "from the front";
    b.object().transform().setRotation(facing(0));
    room->step(5);
    hold(a, 0.05);
    room->step(50);
    EXPECT_EQ(killsHeard(), (std::vector<std::pair<int, int>>{{actor(1), kKnife}}))
        << "from behind";
    for (int client = 1; client < kClients; ++client) {
        EXPECT_EQ(speakers[client]->count("jump"), 2u) << "wind-ups, client " << client;
        EXPECT_EQ(speakers[client]->count("hitmarker"), 2u) << "hits, client " << client;
    }
}

// A flashbang blinds B, who stands in its sight, and not D behind the cover.
TEST_F(ExplosivesRoomTest, AFlashbangBlindsOnlyThoseInItsSight) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kFlash);
    Zerk_PlayerBehaviour& b = spawn(1, {2, 0, 6}, kFlash);
    Zerk_PlayerBehaviour& d = spawn(3, {0, 0, 10}, kFlash);
    BlindHud* huds[2] = {};
    Zerk_PlayerBehaviour* victims[2] = {&b, &d};
    for (int i = 0; i < 2; ++i) {
        SceneObject& match = victims[i]->runtime().createObject("Match");
        match.setActive(false);
        auto& main = match.addComponent<Zerk_IngameMain>();
        huds[i] = &match.addComponent<BlindHud>();
        main.hud = Ref<Zerk_PlayerHUDBase>(huds[i]);
        victims[i]->main = Ref<Zerk_IngameMain>(&main);
    }
    room->step(5);
    hold(a, 0.2);
    room->step(50);
    EXPECT_GT(huds[0]->blind, 1.0f);
    EXPECT_LT(huds[0]->blind, 5.0f);
    EXPECT_FLOAT_EQ(huds[1]->blind, 0) << "behind the cover";
}

// Smoke between two players hides each from the other's sight check, which the bots' spotting
// makes, while nothing else stands between them; it hisses from when it comes, on every client.
TEST_F(ExplosivesOnTheRange, SmokeBlocksTheSightLine) {
    Zerk_PlayerBehaviour& a = spawn(0, {0, 0, 0}, kSmoke);
    spawn(1, {0, 0, 12}, kSmoke);
    room->step(5);
    Zerk_PlayerBehaviour* b = playerOf(0, 1);
    ASSERT_NE(b, nullptr);
    SpottingSettings sight;
    sight.spottingCheckLayers = LayerMask::everything();
    EXPECT_TRUE(canSeePlayer(a, *b, sight));
    hold(a, 0.2);
    room->step(5);
    EXPECT_EQ(speakers[0]->count("smoke_hiss"), 0u) << "in flight";
    room->step(35);
    EXPECT_FALSE(canSeePlayer(a, *b, sight));
    Zerk_PlayerBehaviour* seenFromB = playerOf(1, 0);
    ASSERT_NE(seenFromB, nullptr);
    EXPECT_FALSE(canSeePlayer(*playerOf(1, 1), *seenFromB, sight)) << "on B's client too";
    for (int client = 0; client < 2; ++client)
        EXPECT_EQ(speakers[client]->count("smoke_hiss"), 1u) << "client " << client;
}

// A frag thrown at the range's wall knocks on it: the thrower's client hears the collision and
// every other client the knock it tells of.
TEST_F(ExplosivesOnTheRange, AGrenadeKnocksOnTheWallOnEveryClient) {
    Zerk_PlayerBehaviour& a = spawn(0, {16, 0, 0}, kFrag, facing(90));
    spawn(1, {0, 0, -10}, kFrag);
    room->step(5);
    hold(a, 0.2);
    EXPECT_EQ(speakers[0]->count("grenade_bounce"), 0u) << "in flight";
    room->step(20); // 0.4 s more at 10 m/s: past the wall's face 3.5 m out, before the fuse
    for (int client = 0; client < 2; ++client)
        EXPECT_EQ(speakers[client]->count("grenade_bounce"), 1u) << "client " << client;
}

// A hostile client's claims on B with the grenade's or the launcher's id are each dropped with
// a line: more damage than the blast deals, a weapon id out of range, a position not finite; so
// is a projectile launched from a position that is not finite.
TEST_F(ExplosivesRoomTest, HostileGrenadeAndRocketCallsChangeNothing) {
    Zerk_PlayerBehaviour& b = spawn(1, {0, 0, 5}, kFrag);
    spawn(3, {0, 0, -5}, kFrag);
    room->step(5);
    LogCapture logB(room->runtime(1).log());
    Zerk_PlayerBehaviour* bSeenByD = playerOf(3, 1);
    Zerk_PlayerBehaviour* d = playerOf(3, 3);
    ASSERT_NE(bSeenByD, nullptr);
    const int hostile = actor(3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto damage = [&](float amount, int gunID, Net::Vec3 at) {
        return Net::ValueList{amount,         false, int32_t{hostile},
                              int32_t{gunID}, at,    Net::Vec3{0, 0, 1},
                              0.0f,           at,    int32_t{1}};
    };
    const Net::Vec3 here{0, 1, 4};
    bSeenByD->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::All, damage(400, kFrag, here));
    bSeenByD->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::All, damage(400, kLauncher, here));
    bSeenByD->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::All, damage(50, 99, here));
    bSeenByD->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::All,
                          damage(50, kFrag, Net::Vec3{nan, 0, 0}));
    d->view()->rpc("WeaponFirePhysicalBulletOthers", Net::RpcTarget::All,
                   {Net::Vec3{nan, 0, 0}, Net::Vec3{0, 0, 1}});
    room->step(10);
    EXPECT_FLOAT_EQ(health(b), 100);
    EXPECT_EQ(logB.count("more damage than one hit of that weapon does"), 2u);
    EXPECT_EQ(logB.count("no weapon has that id"), 1u);
    EXPECT_EQ(logB.count("not finite"), 2u);
    EXPECT_EQ(find(1, "Rocket"), nullptr);
    bSeenByD->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::All, damage(150, kFrag, here));
    room->step(10);
    EXPECT_EQ(killsHeard(), (std::vector<std::pair<int, int>>{{actor(1), kFrag}}))
        << "what one blast may deal is taken";
}

} // namespace
} // namespace Zerk::Testing
