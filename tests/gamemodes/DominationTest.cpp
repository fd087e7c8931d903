// Domination in a room: capture by presence at the mode's rates, contested flags, scoring from
// held flags, and a capture that outlives its master client.
#include "ModeRoom.h"
#include "contracts/NetworkKeys.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "gamemodes/Zerk_GameModeHUDs.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Graphic.h"
#include "shell/ContentTypes.h"
#include "support/TempDir.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace Zerk::Testing {
namespace {

using Json = nlohmann::json;
constexpr int kDomination = 2;

Json read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}
void write(const std::filesystem::path& file, const Json& json) {
    std::ofstream(file) << json.dump(1);
}

// A Domination room: players put on teams, and what every client's flag trigger reports when a
// player walks in or out.
class DominationRoom : public ModeRoom {
protected:
    // `clients` players, the first `teamOne` of them on team one and the rest on team two.
    void startWithTeams(int clients, int teamOne, const std::string& scene = "Arena") {
        start(clients, {.gameMode = gameMode, .playerNeeded = playersNeeded}, scene);
        for (int i = 0; i < clients; ++i)
            ASSERT_TRUE(room->press(i, i < teamOne ? "ts_teamOne" : "ts_teamTwo"));
        for (int i = 0; i < clients; ++i)
            ASSERT_TRUE(room->stepUntil([&] { return entity(0, i) != nullptr; }));
    }

    static DominationRuntimeData& data(Zerk_IngameMain& m) {
        auto* d = runtimeDataAs<DominationRuntimeData>(m.currentGameModeRuntimeData.get());
        if (!d)
            throw std::runtime_error("no Domination data on a client");
        return *d;
    }
    DominationFlagData& flag(int client, int i) {
        return data(main(client)).flags.at(static_cast<size_t>(i));
    }

    // `client`'s copy of `owner`'s entity, its team set as the player's spawn would.
    Zerk_PlayerBehaviourBase* entity(int client, int owner) {
        for (auto* pb : room->runtime(client).findObjectsOfType<Zerk_PlayerBehaviourBase>()) {
            const auto* view = pb->getComponent<NetworkView>();
            if (view && view->info().owner == actor(owner)) {
                const Net::Player* player = room->player(client, actor(owner));
                pb->myTeam = player
                                 ? Zerk_NetPlayerExtensions::intProperty(*player, PlayerKeys::team)
                                       .value_or(kNoTeam)
                                 : kNoTeam;
                return pb;
            }
        }
        return nullptr;
    }
    // What every client's trigger reports when `owner`'s entity walks into or out of flag i.
    void enter(int owner, int i) {
        for (int c = 0; c < room->clientCount(); ++c)
            if (room->net(c).room())
                flag(c, i).flagObject->PlayerEntered(*entity(c, owner));
    }
    void leave(int owner, int i) {
        for (int c = 0; c < room->clientCount(); ++c)
            if (room->net(c).room())
                flag(c, i).flagObject->PlayerLeft(*entity(c, owner));
    }

    int gameMode = kDomination;
    // The index of the mode's players-needed choice.
    int playersNeeded = 0;
};

// The game modes' test content with a Domination mode on the arena: three flags (authored out of
// their order, which is the sibling order), a spawn group per team and one per flag.
class DominationTest : public DominationRoom {
protected:
    void SetUp() override {
        std::filesystem::copy(content, dir.path() / "content",
                              std::filesystem::copy_options::recursive);
        content = dir.path() / "content";
        Json mode = read(content / "gamemodes/teamdeathmatch.json");
        mode.update({{"type", "Zerk_GMB_Domination"},
                     {"id", "domination"},
                     {"gameModeName", "Domination"},
                     {"traditionalMaps", {"map_arena"}},
                     {"traditionalDurations", {600}},
                     {"pointLimit", pointLimit},
                     {"tickTime", 1},
                     {"flagTemplate", "Flag"}});
        mode.erase("killLimit");
        write(content / "gamemodes/domination.json", mode);
        Json game = read(content / "database/game.json");
        game["allGameModes"].push_back("domination");
        write(content / "database/game.json", game);
        // The trigger volume is the physics world's; here the tests say who walks in and out.
        write(content / "templates/Flag.json",
              Json::parse(
                  R"({"name": "Flag", "components": [{"type": "Zerk_Domination_FlagRuntime"}]})"));
        Json arena = read(content / "scenes/Arena.json");
        for (Json& object : arena["objects"])
            if (object["name"] == "Spawns")
                for (Json& spawn : object["children"])
                    spawn["components"][0]["gameModes"].push_back("domination");
        Json flags = {{"name", "Flags"}, {"children", Json::array()}};
        for (int i = 0; i < 3; ++i)
            flags["children"].push_back({{"name", "Flag " + std::to_string(i)},
                                         {"position", {20.0 * (i - 1), 0, 30}},
                                         {"components", {{{"type", "Zerk_Domination_Flag"}}}}});
        arena["objects"].push_back(flags);
        write(content / "scenes/Arena.json", arena);
    }

    TempDir dir;
    int pointLimit = 200;
};

// A point limit that two flags reach in a few ticks.
class DominationScoreTest : public DominationTest {
protected:
    void SetUp() override {
        pointLimit = 10;
        DominationTest::SetUp();
    }
};

TEST_F(DominationTest, TheFlagsAreTheMarkersInSiblingOrderOnEveryClient) {
    startWithTeams(2, 1);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(data(main(c)).flags.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(flag(c, i).flagObject->transform().position().x, 20.0f * (i - 1));
    }
}

TEST_F(DominationTest, OneCapturerTakesAFlagInTwentySecondsAndTwoInTen) {
    startWithTeams(3, 2);
    enter(0, 0);
    run(19.5);
    EXPECT_EQ(flag(0, 0).currentOwner, 0);
    EXPECT_NEAR(flag(0, 0).captureProgress, 97.5, 1);
    run(1);
    EXPECT_EQ(flag(0, 0).currentOwner, 1);
    EXPECT_LT(flag(0, 0).captureProgress, 10) << "a taken flag starts again from 0";
    // Standing on one's own flag changes nothing.
    run(5);
    EXPECT_EQ(flag(0, 0).currentOwner, 1);
    EXPECT_EQ(flag(0, 0).captureProgress, 0);
    EXPECT_TRUE(room->stepUntil([&] { return flag(2, 0).currentOwner == 1; }))
        << "the others see the owner";

    leave(0, 0);
    enter(0, 1);
    enter(1, 1);
    run(9.5);
    EXPECT_EQ(flag(0, 1).currentOwner, 0);
    run(1);
    EXPECT_EQ(flag(0, 1).currentOwner, 1);
}

TEST_F(DominationTest, AContestedFlagHoldsItsProgressAndAnEmptyOneDropsToZero) {
    startWithTeams(2, 1);
    enter(0, 0);
    run(5);
    const float before = flag(0, 0).captureProgress;
    EXPECT_NEAR(before, 25, 1);
    enter(1, 0);
    EXPECT_EQ(flag(0, 0).currentState, 3);
    run(5);
    EXPECT_FLOAT_EQ(flag(0, 0).captureProgress, before);
    // Team two carries on from the frozen progress.
    leave(0, 0);
    EXPECT_EQ(flag(0, 0).currentState, 2);
    run(2);
    EXPECT_NEAR(flag(0, 0).captureProgress, before + 10, 1);
    leave(1, 0);
    room->step();
    EXPECT_EQ(flag(0, 0).captureProgress, 0);
    EXPECT_EQ(flag(0, 0).currentOwner, 0);
}

TEST_F(DominationScoreTest, HoldingTwoOfThreeFlagsWinsByScore) {
    startWithTeams(2, 1);
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                10 * kFramesPerSecond));
    auto& flags = data(main(0)).flags;
    flags[0].currentOwner = 1;
    flags[1].currentOwner = 2;
    flags[2].currentOwner = 1;
    data(main(0)).teamOnePoints = data(main(0)).teamTwoPoints = 0;
    ASSERT_TRUE(
        room->stepUntil([&] { return main(1).gameModeStage() == MatchStage::VictoryScreen; },
                        10 * kFramesPerSecond));
    // Two points a tick against one: team one reaches the limit of 10 first.
    EXPECT_EQ(data(main(0)).teamOnePoints, 10);
    EXPECT_NEAR(data(main(0)).teamTwoPoints, 5, 1);
    EXPECT_TRUE(room->stepUntil([&] { return data(main(1)).teamOnePoints == 10; }));
    // Points stop at the limit while the ticks go on during the victory screen.
    run(2);
    EXPECT_EQ(data(main(0)).teamOnePoints, 10);
}

TEST_F(DominationTest, ACaptureCarriesOnWhenTheMasterLeaves) {
    startWithTeams(3, 2);
    enter(1, 0);
    run(10);
    ASSERT_TRUE(room->stepUntil([&] { return flag(1, 0).captureProgress > 45; }));
    room->net(0).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return main(1).isMasterClient(); }));
    EXPECT_EQ(flag(1, 0).currentState, 1);
    const float handedOver = flag(1, 0).captureProgress;
    EXPECT_GT(handedOver, 45);
    run(8);
    EXPECT_EQ(flag(1, 0).currentOwner, 0);
    run(4);
    EXPECT_EQ(flag(1, 0).currentOwner, 1);
    EXPECT_TRUE(room->stepUntil([&] { return flag(2, 0).currentOwner == 1; }));
}

// The game's own Domination on the greybox map, for what its HUD shows.
class DominationHudTest : public DominationRoom {
protected:
    void SetUp() override {
        content = RoomHarness::Options::sourceDir() / "content";
        registerAllTypes = registerAllContentTypes;
        gameMode = kGameDomination;
    }
    const Zerk_GMB_Domination& mode() const {
        return dynamic_cast<const Zerk_GMB_Domination&>(*main(0).currentGameModeBehaviour);
    }
    Zerk_DominationHUD& hud(int client) {
        return dynamic_cast<Zerk_DominationHUD&>(*main(client).currentGameModeHUD);
    }
    Color icon(int client, int i) { return hud(client).flagUiInstantiated.at(i)->flagImage->color; }
    Color minimapIcon(int client, int i) { return flag(client, i).flagObject->minimapIcon->color; }
    bool captureBar(int client) { return hud(client).captureRoot->activeSelf(); }

    static constexpr int kGameDomination = 3;
};

// The table of colours by state and owner, and the capture bar of the player standing in a flag
// its team is taking (or fighting for).
TEST_F(DominationHudTest, FlagIconsShowWhoHoldsAndWhoStandsInThemAndTheBarFills) {
    startWithTeams(2, 1, "Greybox");
    const Zerk_GMB_Domination& m = mode();
    room->step(2);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(hud(c).flagUiInstantiated.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(icon(c, i), m.hudColorNeutral);
            EXPECT_TRUE(hud(c).flagUiInstantiated[i]->flagImage->enabled());
        }
    }
    flag(0, 0).currentOwner = 1;
    ASSERT_TRUE(room->stepUntil([&] { return icon(1, 0) == m.hudColorTeamOneOwned; }));
    EXPECT_EQ(minimapIcon(1, 0), m.hudColorTeamOneOwned);
    EXPECT_EQ(flag(1, 0).flagObject->flagRenderer->material, m.flagMaterialTeamOne);
    EXPECT_EQ(icon(1, 1), m.hudColorNeutral);
    EXPECT_FALSE(captureBar(0) || captureBar(1));

    // Team two's player alone on team one's flag: both see it being taken, only the taker its bar.
    enter(1, 0);
    ASSERT_TRUE(room->stepUntil([&] { return icon(0, 0) == m.hudColorTeamTwoCapturing; }));
    ASSERT_TRUE(room->stepUntil([&] { return icon(1, 0) == m.hudColorTeamTwoCapturing; }));
    EXPECT_EQ(minimapIcon(0, 0), m.hudColorTeamTwoCapturing);
    EXPECT_TRUE(captureBar(1));
    EXPECT_FALSE(captureBar(0));
    run(4);
    const float fill = hud(1).captureProgress->fillAmount();
    EXPECT_NEAR(fill, 0.2, 0.05);
    run(1);
    EXPECT_GT(hud(1).captureProgress->fillAmount(), fill);

    // Team one comes back: fought for, and both players see the bar.
    enter(0, 0);
    ASSERT_TRUE(room->stepUntil([&] { return icon(1, 0) == m.hudColorFlagFightedFor; }));
    EXPECT_TRUE(captureBar(0));
    EXPECT_TRUE(captureBar(1));
    // Team two leaves its own side: team one stands on its own flag, no bar.
    leave(1, 0);
    ASSERT_TRUE(room->stepUntil([&] { return icon(0, 0) == m.hudColorTeamOneOwned; }));
    EXPECT_FALSE(captureBar(0));
}

// Two players where the room waits for four: the HUD shows neither time, points nor flags.
TEST_F(DominationHudTest, NothingShowsWhileTheModeWaitsForPlayers) {
    playersNeeded = 2;
    startWithTeams(2, 1, "Greybox");
    room->step(10);
    ASSERT_FALSE(main(0).hasGameModeStarted);
    for (int c = 0; c < 2; ++c) {
        for (const char* text : {"mode_timer", "mode_teamOnePoints", "mode_teamTwoPoints"})
            EXPECT_FALSE(room->ui(c).isActive(text)) << text;
        for (const auto& icon : hud(c).flagUiInstantiated)
            EXPECT_FALSE(icon->flagImage->enabled());
    }
}

} // namespace
} // namespace Zerk::Testing
