#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "match/NetworkObjects.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Renderers.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "support/GameRoom.h"
#include "support/Must.h"
#include "weapons/RoomPlayers.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

constexpr int kClients = 3;
constexpr int kFramesPerSecond = 50;

// The game's own content: three clients in a Team Deathmatch room on the greybox map; client 0
// (the master) spawns on team one with the default loadout, the others watch its copies.
class WeaponRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        room = gameRoomHarness(kClients);
        ASSERT_TRUE(openGameRoom(*room, {.gameMode = 1}, "Greybox"));
        ASSERT_TRUE(pickTeam(*room, 0, "ts_teamOne"));
        ASSERT_TRUE(room->stepUntil([&] {
            for (int i = 0; i < kClients; ++i)
                if (!gunInHand(i))
                    return false;
            const Zerk_PlayerBehaviour* mine = playerOf(0);
            return mine && mine->isController;
        }));
    }

    // Client `client`'s copy of client 0's player.
    Zerk_PlayerBehaviour* playerOf(int client) const { return entityOf(*room, client, 0); }
    // Client `client`'s third-person gun of client 0's player, once it is held.
    Zerk_ThirdPersonWeaponRenderer* gunInHand(int client) const {
        Zerk_PlayerBehaviour* pb = playerOf(client);
        if (!pb || !pb->thirdPersonPlayerModel || !pb->thirdPersonPlayerModel->weaponsInHandsGo)
            return nullptr;
        SceneObject& hand = *pb->thirdPersonPlayerModel->weaponsInHandsGo;
        for (SceneObject* held : hand.children())
            if (auto* gun = held->getComponent<Zerk_ThirdPersonWeaponRenderer>();
                gun && held->activeInHierarchy())
                return gun;
        return nullptr;
    }
    std::vector<SceneObject*> named(int client, const std::string& name) const {
        std::vector<SceneObject*> found;
        room->runtime(client).activeScene().visitActive([&](SceneObject& o) {
            if (o.name() == name)
                found.push_back(&o);
            return true;
        });
        return found;
    }

    std::unique_ptr<RoomHarness> room;
};

TEST_F(WeaponRoomTest, EveryCopyHoldsTheGunInItsModelsHandAndOnlyItsOwnerSeesJustTheShadow) {
    for (int c = 0; c < kClients; ++c) {
        SCOPED_TRACE(c);
        Zerk_ThirdPersonWeaponRenderer* gun = gunInHand(c);
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->object().name(), "AssaultRifleTP");
        EXPECT_TRUE(gun->visible());
        // The local player in first person casts the gun's shadow without seeing it.
        EXPECT_EQ(gun->shadowsOnly(), c == 0);
        EXPECT_EQ(gun->allWeaponRenderers[0]->visibleToCameras(), c != 0);
    }

    // The owner moves; on the others the gun stays in the hand as the copy follows.
    Zerk_PlayerBehaviour& me = must(playerOf(0), "client 0's player");
    const glm::vec3 before = must(gunInHand(2), "the gun in hand").transform().position();
    me.object().transform().setPosition(me.object().transform().position() + glm::vec3(3, 0, 2));
    room->step(kFramesPerSecond);
    for (int c = 1; c < kClients; ++c) {
        SCOPED_TRACE(c);
        const auto& model =
            must(must(playerOf(c), "the player").thirdPersonPlayerModel.get(), "its model");
        const Transform& hand = must(model.weaponsInHandsGo.get(), "its hands").transform();
        const Transform& gun = must(gunInHand(c), "the gun in hand").transform();
        EXPECT_LT(glm::distance(gun.position(), hand.position()), 1e-4f);
        EXPECT_GT(glm::dot(gun.forward(), hand.forward()), 0.9999f);
    }
    EXPECT_GT(glm::distance(must(gunInHand(2), "the gun in hand").transform().position(), before),
              3.0f);
}

TEST_F(WeaponRoomTest, AnAnnouncedHitShowsOnTheOtherClientsAndAForgedOneNowhere) {
    Zerk_PlayerBehaviour& me = must(playerOf(0), "client 0's player");
    must(me.view(), "the view")
        .rpc("WeaponRaycastHit", Net::RpcTarget::Others,
             {Net::Vec3{1, 0, 4}, Net::Vec3{0, 1, 0}, int32_t{kMetalImpact}});
    must(me.view(), "the view")
        .rpc("WeaponRaycastHit", Net::RpcTarget::Others,
             {Net::Vec3{1, 1.5f, 4}, Net::Vec3{0, 0, -1}, int32_t{kBloodImpact}});
    room->step(5);
    for (int c = 1; c < kClients; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(named(c, "ImpactMetal").size(), 1u);
        EXPECT_EQ(named(c, "BulletMark").size(), 1u);
        EXPECT_EQ(named(c, "ImpactBlood").size(), 1u);
    }
    EXPECT_TRUE(named(0, "ImpactMetal").empty());

    // Client 1 claims a hit in the name of client 0's player: the others drop it.
    must(must(playerOf(1), "the player").view(), "its view")
        .rpc("WeaponRaycastHit", Net::RpcTarget::Others,
             {Net::Vec3{0, 0, 0}, Net::Vec3{0, 1, 0}, int32_t{kWoodImpact}});
    room->step(5);
    EXPECT_TRUE(named(0, "ImpactWood").empty());
    EXPECT_TRUE(named(2, "ImpactWood").empty());
    EXPECT_EQ(room->logs(2).count("Dropped \"WeaponRaycastHit\""), 1u);
}

// Once play begins, a shot at the map leaves the same impacts on every client: on the shooter's
// they hang on what was hit, on the others in the open.
TEST_F(WeaponRoomTest, AShotAtTheMapLeavesItsImpactsOnEveryClient) {
    Zerk_PlayerBehaviour& me = must(playerOf(0), "client 0's player");
    ASSERT_TRUE(room->stepUntil([&] { return me.canControlPlayer; }, 30 * kFramesPerSecond));
    Input& keys = *room->runtime(0).service<Input>();
    keys.pressKey(mouseKey(0));
    room->step();
    keys.releaseKey(mouseKey(0));
    room->step(5);

    const std::vector<SceneObject*> mine = named(0, "BulletMark");
    ASSERT_FALSE(mine.empty());
    for (SceneObject* mark : mine)
        EXPECT_NE(mark->transform().parent(), nullptr);
    for (int c = 1; c < kClients; ++c) {
        SCOPED_TRACE(c);
        const std::vector<SceneObject*> seen = named(c, "BulletMark");
        ASSERT_EQ(seen.size(), mine.size());
        for (SceneObject* mark : seen) {
            EXPECT_EQ(mark->transform().parent(), nullptr);
            float nearest = 1e9f;
            for (SceneObject* own : mine)
                nearest = std::min(nearest, glm::distance(mark->transform().position(),
                                                          own->transform().position()));
            EXPECT_LT(nearest, 1e-3f);
        }
    }
}

} // namespace
} // namespace Zerk::Testing
