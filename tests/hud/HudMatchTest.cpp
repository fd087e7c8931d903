#include "contracts/NetworkKeys.h"
#include "hud/Zerk_MinimapDefault.h"
#include "hud/Zerk_PlayerHUD.h"
#include "match/Zerk_IngameMain.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/GameRoom.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

constexpr int kFramesPerSecond = 50;

// The game's own content and types: two players on the greybox map, both spawned and in play;
// by default a Deathmatch, where each is the other's enemy.
class HudMatch : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    void start(int gameMode = 0, const char* secondPlayersTeam = "ts_teamOne") {
        room = gameRoomHarness();
        ASSERT_TRUE(openGameRoom(*room, {.gameMode = gameMode}, "Greybox"));
        for (int client : {0, 1})
            ASSERT_TRUE(pickTeam(*room, client, client == 0 ? "ts_teamOne" : secondPlayersTeam));
        ASSERT_TRUE(room->stepUntil([&] {
            for (int client : {0, 1}) {
                const auto* own = player(client, client);
                if (!own || !own->isController || !player(1 - client, client))
                    return false;
            }
            return true;
        }));
        ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                    30 * kFramesPerSecond));
        // Spawn protection runs out once play begins; its notice shows until then.
        ASSERT_TRUE(room->stepUntil(
            [&] {
                return !room->ui(0).isActive("hud_spawnProtection") &&
                       !room->ui(1).isActive("hud_spawnProtection");
            },
            10 * kFramesPerSecond));
    }

    void TearDown() override {
        if (room)
            expectNoClientErrors(*room);
    }

    Zerk_IngameMain& main(int client) const {
        return *room->runtime(client).activeScene().findObjectOfType<Zerk_IngameMain>();
    }
    // `owner`'s player entity as `client` sees it.
    Zerk_PlayerBehaviour* player(int client, int owner) const {
        return entityOf(*room, client, owner);
    }
    Zerk_PlayerHUD& hud(int client) const {
        return static_cast<Zerk_PlayerHUD&>(*main(client).hud);
    }
    std::string text(int client, const char* path) const { return room->ui(client).text(path); }
    int number(int client, const char* path) const { return std::stoi(text(client, path)); }
    Input& keys(int client) { return *room->runtime(client).service<Input>(); }

    std::unique_ptr<RoomHarness> room;
};

TEST_F(HudMatch, AmmunitionFollowsFiringAndReloadingOnTheShootersScreen) {
    ASSERT_TRUE(room->ui(0).isActive("hud_bullets"));
    const int magazine = number(0, "hud_bulletsLeft");
    const int reserve = number(0, "hud_bulletsLeftToReload");
    ASSERT_GT(magazine, 5);

    keys(0).pressKey(Key::Mouse0);
    room->step(kFramesPerSecond / 5);
    keys(0).releaseKey(Key::Mouse0);
    room->step(2);
    const int fired = magazine - number(0, "hud_bulletsLeft");
    EXPECT_GT(fired, 0);
    EXPECT_LT(fired, magazine);
    EXPECT_EQ(number(0, "hud_bulletsLeftToReload"), reserve);

    keys(0).pressKey(Key::R);
    room->step(2);
    keys(0).releaseKey(Key::R);
    // A reload with a round still chambered fills the magazine and keeps that round too.
    ASSERT_TRUE(room->stepUntil([&] { return number(0, "hud_bulletsLeft") >= magazine; },
                                5 * kFramesPerSecond));
    EXPECT_EQ(number(0, "hud_bulletsLeft") + number(0, "hud_bulletsLeftToReload"),
              magazine + reserve - fired);
}

TEST_F(HudMatch, AHitShowsOnTheVictimsScreenAndItsArrowPointsAtTheShooter) {
    const auto blood = [&] {
        return room->ui(1).widget<Image>("hud_bloodyScreen").color.a;
    };
    EXPECT_EQ(blood(), 0);
    Zerk_PlayerBehaviour& victim = *player(0, 1);
    const Transform& body = player(1, 1)->transform();
    // A shot from straight behind the victim as it stands on its own client.
    const glm::vec3 from = body.position() - body.forward() * 10.0f + glm::vec3(0, 1.5f, 0);
    victim.LocalDamage(30, 1, from, body.forward(), 100, body.position(), 1, false, room->actor(0));
    ASSERT_TRUE(room->stepUntil([&] { return blood() > 0; }));
    // The game's vitals show health as a number with a flash of blood, or as blood alone that
    // stands for the health lost.
    if (room->ui(1).isActive("hud_health"))
        EXPECT_EQ(text(1, "hud_healthText"), "70");
    else
        EXPECT_NEAR(blood(), 0.3f, 1e-3);
    EXPECT_EQ(room->ui(0).widget<Image>("hud_bloodyScreen").color.a, 0);
    room->step(2);
    const glm::vec3 arm = hud(1).indicatorRotate->transform().localRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(arm.y, -1, 1e-3);
    EXPECT_GT(room->ui(1).widget<Image>("hud_indicatorArrow").color.a, 0.9f);
    // Nothing of it on the shooter's screen.
    EXPECT_EQ(room->ui(0).widget<Image>("hud_indicatorArrow").color.a, 0);
}

TEST_F(HudMatch, AHitMarkerEventShowsOnlyOnTheClientItWasSentTo) {
    Net::RaiseOptions toOne;
    toOne.targetActors = {room->actor(1)};
    room->net(0).raiseEvent(EventCodes::hitMarker, Net::Value(), toOne);
    room->step(3);
    EXPECT_GT(room->ui(1).widget<Image>("hud_hitmarker").color.a, 0.3f);
    EXPECT_EQ(room->ui(0).widget<Image>("hud_hitmarker").color.a, 0);
    room->step(kFramesPerSecond / 2);
    EXPECT_EQ(room->ui(1).widget<Image>("hud_hitmarker").color.a, 0);
}

TEST_F(HudMatch, AnEnemyShowsOnTheMinimapOnlyForThreeSecondsAfterItFires) {
    const auto& minimap = *static_cast<Zerk_MinimapDefault*>(main(1).minimap.get());
    Zerk_PlayerBehaviour& shooterSeen = *player(1, 0);
    const auto blipShown = [&] {
        const Zerk_MinimapMarker* m = minimap.markerOf(shooterSeen);
        return m && m->isShown();
    };
    ASSERT_NE(minimap.markerOf(shooterSeen), nullptr);
    room->step(kFramesPerSecond);
    EXPECT_FALSE(blipShown());

    // One shot.
    keys(0).pressKey(Key::Mouse0);
    room->step();
    keys(0).releaseKey(Key::Mouse0);
    ASSERT_TRUE(room->stepUntil(blipShown, kFramesPerSecond));
    int frames = 0;
    while (blipShown() && frames < 10 * kFramesPerSecond) {
        room->step();
        ++frames;
    }
    // Two seconds fully and one fading, from the frame the shot arrived.
    EXPECT_NEAR(frames, 3 * kFramesPerSecond, 2);
    // The shooter's own minimap has no blip for itself.
    const auto& own = *static_cast<Zerk_MinimapDefault*>(main(0).minimap.get());
    EXPECT_EQ(own.markerOf(*player(0, 0)), nullptr);
}

// In Team Deathmatch a team mate shows on the minimap all the time and an opponent only after a
// shot.
class HudTeamMatch : public HudMatch {
protected:
    void SetUp() override {}

    bool blipShown(int client, int owner) const {
        const auto& minimap = *static_cast<Zerk_MinimapDefault*>(main(client).minimap.get());
        const Zerk_MinimapMarker* m = minimap.markerOf(*player(client, owner));
        return m && m->isShown();
    }
};

TEST_F(HudTeamMatch, ATeamMateShowsOnTheMinimapWithoutFiringAndWearsItsNameTag) {
    start(1, "ts_teamOne");
    EXPECT_TRUE(blipShown(0, 1));
    EXPECT_TRUE(blipShown(1, 0));

    // Over the mate's head, close by: its name.
    Zerk_PlayerBehaviour& mate = *player(0, 1);
    Zerk_PlayerBehaviour& me = *player(0, 0);
    ASSERT_EQ(hud(0).allPlayerMarkers.size(), 1u);
    const Zerk_PlayerMarker& tag = *hud(0).allPlayerMarkers[0];
    const std::string nickname = room->player(0, room->actor(1))->nickname;
    ASSERT_FALSE(nickname.empty());
    mate.transform().setPosition(me.transform().position() + me.transform().forward() * 5.0f);
    room->step(2);
    EXPECT_TRUE(tag.markerText->isVisible());
    EXPECT_EQ(tag.markerText->visible(), nickname);
}

TEST_F(HudTeamMatch, AnOpponentStaysOffTheMinimapUntilItFires) {
    start(1, "ts_teamTwo");
    EXPECT_FALSE(blipShown(0, 1));
    EXPECT_FALSE(blipShown(1, 0));
    keys(1).pressKey(Key::Mouse0);
    room->step();
    keys(1).releaseKey(Key::Mouse0);
    EXPECT_TRUE(room->stepUntil([&] { return blipShown(0, 1); }, kFramesPerSecond));
    EXPECT_FALSE(blipShown(1, 0));
}

} // namespace
} // namespace Zerk::Testing
