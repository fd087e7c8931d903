/*
 * Checks how a match ends and what follows: the victory screen, map voting, a switch of map or
 * mode, the removal of players and a client's way back to the main menu. Where the master acts, a
 * test calls the controller on client 0, steps the room until the result has arrived, and reads it
 * on client 1. SetUp first swaps the scene loader on client 0, so a switch there leaves a list of
 * scene names to compare instead of loading a scene.
 */
#include "MatchFixture.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_Events.h"
#include "contracts/Zerk_SceneLoaderBase.h"
#include "match/MatchObjectData.h"

namespace Zerk::Testing {
namespace {

struct RecordingLoader : Zerk_SceneLoaderBase {
    std::vector<std::string> loads;
    void LoadScene(const std::string& scene) override { loads.push_back(scene); }
};

// Two clients in a deathmatch on the greybox map; client 0 is the master client.
class EndOfMatchTest : public MatchFixture {
protected:
    void SetUp() override {
        start(2);
        ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
        loader =
            &room->runtime(0).setService<Zerk_SceneLoaderBase>(std::make_unique<RecordingLoader>());
    }
    // Reads the given client's own copy of the room properties, so a value the master wrote counts
    // only once it has reached that client. A missing or non-int value gives -100, which no test
    // here expects.
    int roomInt(int client, const char* key) {
        const Net::Value* v = room->net(client).room()->customProperties.find(key);
        return v && v->asInt() ? *v->asInt() : -100;
    }
    // The cast holds because SetUp installed a RecordingLoader as client 0's loader service and
    // kept the reference.
    RecordingLoader& recorded() { return static_cast<RecordingLoader&>(*loader); }

    Zerk_SceneLoaderBase* loader = nullptr;
};

TEST_F(EndOfMatchTest, TheVictoryScreenCarriesTheWinnerToEveryClient) {
    int teamWins = -1;
    Zerk_Events::of(room->runtime(0)).onEndGameTeamWinWithScore.subscribe([&](int w, int, int) {
        teamWins = w;
    });
    main(0).EndGame(1, 10, 12);
    // TestVictoryScreen::onCreate sets this reference on the client where the object appears, so a
    // non-empty one means that client 1 has its own copy.
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(1).currentVictoryScreen); }));
    EXPECT_EQ(teamWins, 1);
    auto data = readVictoryScreenData(
        main(1).currentVictoryScreen->getComponent<NetworkView>()->instantiationData());
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->teamWin);
    EXPECT_EQ(data->team, 1);
    // The winner comes first in EndGame(1, 10, 12), then the scores, so the 12 comes back as team
    // two's score.
    EXPECT_EQ(data->scoreTeamTwo, 12);
}

TEST_F(EndOfMatchTest, TheMapVotingOffersAsManyCandidatesAsTheUIHasSlots) {
    main(0).OpenVotingMenu();
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(1).currentMapVoting); }));
    auto combos = readMapVotingData(
        main(1).currentMapVoting->getComponent<NetworkView>()->instantiationData(),
        *main(1).gameInformation, ZerkNetworkingMode::Traditional);
    ASSERT_TRUE(combos);
    EXPECT_EQ(combos->size(), 1u); // the test content has no map-voting UI: one slot
    // A vote changes a property; the master recounts.
    room->net(1).setLocalPlayerProperties({{PlayerKeys::vote, int32_t{0}}});
    ASSERT_TRUE(room->stepUntil([&] { return room->logs(0).contains("[TestMapVoting] recount"); }));
    EXPECT_FALSE(room->logs(1).contains("[TestMapVoting] recount"));
}

TEST_F(EndOfMatchTest, SwitchMapChecksTheMapAndWritesTheRoomBeforeLoading) {
    main(0).SwitchMap(2);
    EXPECT_TRUE(room->logs(0).contains("Refused to switch to map 2"));
    main(1).SwitchMap(1); // not the master
    main(0).SwitchMap(1);
    ASSERT_TRUE(room->stepUntil([&] { return roomInt(1, RoomKeys::map) == 1; }));
    EXPECT_EQ(roomInt(1, RoomKeys::gameMode), 0);
    // A single entry shows that the refused map 2 loaded nothing on client 0 and that the accepted
    // switch loaded once.
    EXPECT_EQ(recorded().loads, std::vector<std::string>{"Greybox Without Bots"});
}

TEST_F(EndOfMatchTest, SwitchGameModeReloadsTheRunningSceneAndNamesItInTheNewModesList) {
    main(0).SwitchGameMode(7);
    EXPECT_TRUE(room->logs(0).contains("Refused to switch to game mode 7"));
    // Domination lists only the greybox map, at index 0.
    main(0).SwitchGameMode(2);
    ASSERT_TRUE(room->stepUntil([&] { return roomInt(1, RoomKeys::gameMode) == 2; }));
    EXPECT_EQ(roomInt(1, RoomKeys::map), 0);
    // The mode change passes the running scene to the loader again, although the map stays the
    // same.
    EXPECT_EQ(recorded().loads, std::vector<std::string>{"Greybox"});
}

TEST_F(EndOfMatchTest, DeleteAllPlayersRemovesEveryPlayersEntity) {
    main(0).JoinTeam(0);
    main(1).JoinTeam(1);
    ASSERT_TRUE(room->stepUntil(
        [&] { return room->runtime(1).findObjectsOfType<TestPlayer>().size() == 2; }));
    main(1).DeleteAllPlayers(); // not the master: nothing
    // Nothing should change here, so there is no condition to wait for; the ten steps give a wrong
    // removal time to show up on client 1.
    room->step(10);
    EXPECT_EQ(room->runtime(1).findObjectsOfType<TestPlayer>().size(), 2u);
    main(0).DeleteAllPlayers();
    ASSERT_TRUE(room->stepUntil([&] {
        return room->runtime(0).findObjectsOfType<TestPlayer>().empty() &&
               room->runtime(1).findObjectsOfType<TestPlayer>().empty();
    }));
    EXPECT_FALSE(main(1).myPlayer);
}

TEST_F(EndOfMatchTest, LeavingTheRoomReturnsToTheFirstSceneOfTheBuild) {
    // Built before client 1 leaves, while its actor number still belongs to a player in the room.
    const std::string cleanUp = fmt::format("Clean up after player {}", room->actor(1));
    room->net(1).leaveRoom();
    ASSERT_TRUE(
        room->stepUntil([&] { return room->runtime(1).activeScene().name() == "MainMenu"; }));
    EXPECT_TRUE(room->logs(1).contains("Left room!"));
    EXPECT_TRUE(room->stepUntil([&] { return room->logs(0).contains(cleanUp); }));
}

TEST_F(EndOfMatchTest, ThePauseMenusDisconnectReturnsToTheFirstScene) {
    main(1).JoinTeam(1);
    main(1).TogglePauseMenu();
    ASSERT_TRUE(room->press(1, "pm_disconnect"));
    ASSERT_TRUE(
        room->stepUntil([&] { return room->runtime(1).activeScene().name() == "MainMenu"; }));
    EXPECT_TRUE(room->logs(1).contains("Disconnected!"));
    // The pause menu ends the connection itself, not just the stay in the room.
    EXPECT_FALSE(room->net(1).isConnected());
}

} // namespace
} // namespace Zerk::Testing
