#include "RoomPlayers.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_ThirdPersonModernPlayerModel.h"
#include "support/GameRoom.h"
#include "support/KillLog.h"
#include "support/Must.h"
#include "weapons/WeaponManagerRuntimeData.h"
#include "weapons/Zerk_Explosions.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

constexpr int kFramesPerSecond = 50;

// The game's own content: a Team Deathmatch on the greybox, client 0 on team one and client 1 on
// team two, each spawned with the default loadout.
class GameGunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        room = gameRoomHarness();
        ASSERT_TRUE(openGameRoom(*room, {.gameMode = 1}, "Greybox"));
        for (int c = 0; c < 2; ++c)
            room->net(c).addCallbackTarget(&kills[c]);
    }
    void TearDown() override {
        if (!room)
            return; // the set-up failed
        for (int c = 0; c < 2; ++c)
            room->net(c).removeCallbackTarget(&kills[c]);
        expectNoClientErrors(*room);
    }

    Zerk_PlayerBehaviour* playerOf(int client, int owner) const {
        return entityOf(*room, client, owner);
    }
    bool join(int client, const char* team) {
        return pickTeam(*room, client, team) && room->stepUntil([&] {
            Zerk_PlayerBehaviour* me = playerOf(client, client);
            return me && me->isController && playerOf(1 - client, client);
        });
    }
    static const Zerk_WeaponBase* weaponInHand(Zerk_PlayerBehaviour& pb) {
        auto* d = runtimeDataAs<WeaponManagerRuntimeDataBase>(pb.customWeaponManagerData.get());
        const WeaponReference* hand = d ? d->weaponInHand() : nullptr;
        return hand ? hand->behaviour : nullptr;
    }
    int weaponId(const char* id) const {
        const auto& game = must(room->content().asset<Zerk_GameInformation>("game"), "the game");
        for (size_t i = 0; i < game.allWeapons.size(); ++i)
            if (game.allWeapons[i] && game.allWeapons[i]->id() == id)
                return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<RoomHarness> room;
    KillLog kills[2];
};

// Each player holds the assault rifle from the default loadout. Once play has begun and spawn
// protection is over, A holds the trigger on B standing in front of it: B dies on its own client,
// every client hears of the kill by the rifle, B's client sees A's body fire, and A's magazine
// shows the shots. (The left button
// fires on the desktop.)
TEST_F(GameGunsTest, APlayerKillsAnotherWithTheRifleOfTheDefaultLoadout) {
    ASSERT_TRUE(join(0, "ts_teamOne"));
    ASSERT_TRUE(join(1, "ts_teamTwo"));
    Zerk_PlayerBehaviour& a = must(playerOf(0, 0), "A's player");
    const Zerk_WeaponBase* held = weaponInHand(a);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->weaponName, "Assault Rifle");
    auto& main =
        must(room->runtime(0).activeScene().findObjectOfType<Zerk_IngameMain>(), "the match");
    ASSERT_TRUE(room->stepUntil([&] { return main.gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    room->step(11 * kFramesPerSecond);

    Zerk_PlayerBehaviour& b = must(playerOf(1, 1), "B's player");
    const Transform& eye = a.playerCameraTransform->transform();
    glm::vec3 ahead = eye.forward();
    ahead.y = 0;
    b.object().transform().setPosition(a.object().transform().position() +
                                       glm::normalize(ahead) * 6.0f);
    room->step(kFramesPerSecond / 2);

    Input& keys = *room->runtime(0).service<Input>();
    keys.pressKey(Key::Mouse0);
    // B's client sees A's body fire the rifle while the shots go on.
    auto* body = dynamic_cast<Zerk_ThirdPersonModernPlayerModel*>(
        must(playerOf(1, 0), "client 1's copy of A").thirdPersonPlayerModel.get());
    ASSERT_TRUE(body && body->anim);
    bool seenFiring = false;
    const bool died = room->stepUntil(
        [&] {
            seenFiring = seenFiring || body->anim->currentStateInfo(2).isName("Fire Rifle");
            return !kills[0].kills.empty();
        },
        3 * kFramesPerSecond);
    keys.releaseKey(Key::Mouse0);
    ASSERT_TRUE(died);
    EXPECT_TRUE(seenFiring);
    room->step(5);
    const int rifle = weaponId("weapon_rifle");
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(kills[c].kills.size(), 1u) << "client " << c;
        EXPECT_EQ(kills[c].kills[0].killer, room->actor(0));
        EXPECT_EQ(kills[c].kills[0].victim, room->actor(1));
        EXPECT_EQ(std::get<int>(kills[c].kills[0].cause), rifle);
    }
    ASSERT_NE(gunInHand(a), nullptr);
    EXPECT_LT(heldGun(a).bulletsLeft, 30);
}

// The body a client shows of a dead soldier of team one: the ragdoll's trunk.
Physics::Rigidbody* ragdollOf(RoomHarness& room, int client) {
    SceneObject* model = room.runtime(client).activeScene().find("Soldier Blue");
    return model && model->transform().parent() == nullptr
               ? model->child(0).getComponent<Physics::Rigidbody>()
               : nullptr;
}

// How fast a body moves away from `from` along the ground.
float speedAway(const Physics::Rigidbody& body, glm::vec3 from) {
    glm::vec3 away = body.transform().position() - from;
    away.y = 0;
    glm::vec3 v = body.velocity();
    v.y = 0;
    return glm::dot(v, glm::normalize(away));
}

// B's frag goes off two metres in front of A and kills him: on each client the body is still
// kinematic when the blast finds it, and its push waits for the ragdoll. Client 1's copy has the
// waiting taken off, so that its body moves by the killing hit's own push alone: on A's own
// client the body comes to lie clearly farther from the blast. A second blast beside the bodies
// lying there pushes them on both clients.
TEST_F(GameGunsTest, ABlastPushesTheBodyItKillsAndTheDeadLyingNearIt) {
    ASSERT_TRUE(join(0, "ts_teamOne"));
    ASSERT_TRUE(join(1, "ts_teamTwo"));
    auto& main =
        must(room->runtime(0).activeScene().findObjectOfType<Zerk_IngameMain>(), "the match");
    ASSERT_TRUE(room->stepUntil([&] { return main.gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    room->step(11 * kFramesPerSecond); // spawn protection runs out
    Zerk_PlayerBehaviour& a = must(playerOf(0, 0), "A's player");
    glm::vec3 ahead = a.playerCameraTransform->transform().forward();
    ahead.y = 0;
    const glm::vec3 blast =
        a.object().transform().position() + glm::normalize(ahead) * 2.0f + glm::vec3(0, 0.5f, 0);
    Zerk_PlayerBehaviour& copy = must(playerOf(1, 0), "client 1's copy of A");
    room->runtime(1).destroy(must(
        copy.thirdPersonPlayerModel->object().getComponentInChildren<Zerk_ExplosionRigidbody>(),
        "the body's delayed push"));
    const Template& frag = must(room->content().findTemplate("FragExplosion"), "the frag's blast");
    setOffExplosion(room->runtime(1), frag, blast, {1, 0, 0, 0}, true, false, room->actor(1),
                    weaponId("weapon_frag"));
    setOffExplosion(room->runtime(0), frag, blast, {1, 0, 0, 0}, false, false, room->actor(1), 0);
    // A second on, each body lies where the blast left it.
    room->step(kFramesPerSecond);
    ASSERT_EQ(kills[0].kills.size(), 1u);
    float lies[2] = {};
    for (int client = 0; client < 2; ++client) {
        const Physics::Rigidbody* body = ragdollOf(*room, client);
        ASSERT_NE(body, nullptr) << "client " << client;
        const glm::vec3 at = body->transform().position();
        lies[client] = glm::distance(glm::vec2(at.x, at.z), glm::vec2(blast.x, blast.z));
    }
    EXPECT_GT(lies[0], 2.2f) << "pushed away from two metres";
    EXPECT_GT(lies[0], lies[1] + 0.4f) << "the killing hit alone leaves it " << lies[1] << " m off";

    room->step(3 * kFramesPerSecond);
    for (int client = 0; client < 2; ++client) {
        Physics::Rigidbody& body = *ragdollOf(*room, client);
        ASSERT_LT(glm::length(body.velocity()), 0.2f) << "lying still, client " << client;
        const glm::vec3 beside = body.transform().position() - glm::normalize(ahead) * 1.5f;
        setOffExplosion(room->runtime(client), frag, beside, {1, 0, 0, 0}, false, false,
                        room->actor(1), 0);
        float most = 0;
        for (int frame = 0; frame < 10; ++frame) {
            room->step();
            most = std::max(most, speedAway(body, beside));
        }
        EXPECT_GT(most, 1.0f) << "client " << client;
    }
}

// Every weapon of the game that hurts hits at a rate its authored data gives (a weapon with none
// would have each of its hits on another client dropped); the shotgun's pellets and the blasts
// of the launcher and the frag count as the hits of one shot.
TEST_F(GameGunsTest, EveryWeaponThatHurtsHitsAtItsAuthoredRate) {
    const auto& game = must(room->content().asset<Zerk_GameInformation>("game"), "the game");
    for (const auto& weapon : game.allWeapons) {
        if (!weapon || !(weapon->MaxDamagePerHit() > 0))
            continue;
        SCOPED_TRACE(weapon->id());
        const WeaponHitRate rate = weapon->MaxHitRate();
        EXPECT_GT(rate.shotsPerSecond, 0.1f);
        EXPECT_LE(rate.shotsPerSecond, 250.0f);
        EXPECT_GE(rate.hitsPerShot, 1);
    }
    const auto rateOf = [&](const char* id) {
        return game.allWeapons[static_cast<size_t>(weaponId(id))]->MaxHitRate();
    };
    EXPECT_GT(rateOf("weapon_shotgun").hitsPerShot, 1);
    EXPECT_TRUE(rateOf("weapon_launcher").blast);
    EXPECT_TRUE(rateOf("weapon_frag").blast);
    EXPECT_FALSE(rateOf("weapon_rifle").blast);
}

} // namespace
} // namespace Zerk::Testing
