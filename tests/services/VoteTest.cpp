/*
 * Tests player votes to kick someone or to change the map or the game mode, from the request to
 * the outcome on each client. A vote starts through the menu or through a raw request to the
 * master; the master checks it and creates a networked vote object, which each client then holds
 * as currentVoting. Players answer with F1 or F2, and the master decides when all have answered or
 * the time is up. The tests wait for the vote to appear everywhere before they act on it, then
 * check logs, properties and the vote panel.
 */
#include "ArenaFixture.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameSettings.h"
#include "hud/Zerk_VotingUIDefault.h"
#include "match/MatchEvents.h"
#include "match/MatchObjectData.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "match/Zerk_VotingDefault.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "support/Must.h"

namespace Zerk::Testing {

namespace {

// 1550 frames, the bound for waits in which a vote has to run out its time.
constexpr int kVoteFrames = 31 * kFramesPerSecond;

} // namespace

class VoteTest : public ArenaFixture {
protected:
    Zerk_VotingUIDefault& menu(int client) const {
        return must(room->runtime(client).findObjectOfType<Zerk_VotingUIDefault>(),
                    "the vote menu");
    }

    // Opens the vote menu from the pause menu and picks the category, as the player does.
    void openCategory(int client, const std::string& category) {
        main(client).SetPauseMenuState(true, true);
        // These ASSERTs leave only this helper, so a missing button is reported here while the
        // test itself carries on.
        ASSERT_TRUE(room->press(client, "pm_vote"));
        ASSERT_TRUE(room->press(client, category));
    }

    // Clicks the entry of the choice list labelled `label`.
    bool pick(int client, const std::string& label) {
        // Empty entries and entries without a text are passed over. The result is false when no
        // label matches or the matching button refuses the click.
        for (const Ref<SceneObject>& entry : menu(client).voteMenuSelectionEntries)
            if (const Text* text = entry ? entry->getComponentInChildren<Text>() : nullptr;
                text && text->visible() == label)
                return must(entry->getComponent<Button>(), "the entry's button").click();
        return false;
    }

    std::vector<std::string> entryLabels(int client) const {
        std::vector<std::string> labels;
        for (const Ref<SceneObject>& entry : menu(client).voteMenuSelectionEntries)
            if (auto* text = entry ? entry->getComponentInChildren<Text>() : nullptr)
                labels.push_back(text->visible());
        return labels;
    }

    // Sends the request without the menu, so a test can ask for things the menu does not offer.
    // Kind 0 is a kick with an actor number as argument, 1 a map index, 2 a game mode index.
    void requestVote(int client, uint8_t kind, int argument) {
        raiseEvent(client, EventCodes::voteRequest, writeVoteRequest({kind, argument}),
                   Net::Receivers::MasterClient);
    }

    bool voteRunsEverywhere() const {
        for (int i = 0; i < room->clientCount(); ++i)
            if (!main(i).currentVoting)
                return false;
        return true;
    }

    bool noVoteAnywhere() const {
        // The room check comes first because main() throws on a client without a match controller,
        // and a kicked client ends up in the main menu.
        for (int i = 0; i < room->clientCount(); ++i)
            if (room->net(i).inRoom() && main(i).currentVoting)
                return false;
        return true;
    }
};

TEST_F(VoteTest, AKickVoteThatTheMajorityBacksRemovesThePlayerOnEveryClient) {
    start(3);
    openCategory(0, "vm_kick");
    // The list leaves out the player who opened it.
    EXPECT_EQ(entryLabels(0), (std::vector<std::string>{"player1", "player2"}));
    ASSERT_TRUE(pick(0, "player2"));
    ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));

    tap(1, Key::F1);
    // The proposer's own yes is cast automatically, so client 1's F1 makes it two.
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(2).text("mrv_yes") == "2"; }));
    EXPECT_EQ(room->ui(2).text("mrv_description"), "Kick player: player2");
    EXPECT_EQ(room->ui(2).text("mrv_startedBy"), "player0");
    EXPECT_EQ(room->ui(2).text("mrv_own"), "F1 YES F2 NO");
    EXPECT_EQ(room->ui(1).text("mrv_own"), "You voted YES");
    // An answer is final.
    tap(1, Key::F2);
    room->step(5);
    EXPECT_EQ(room->ui(2).text("mrv_yes"), "2");
    EXPECT_EQ(room->ui(2).text("mrv_no"), "0");
    // Only two of three answered: the decision waits for the end of the time.
    room->step(kFramesPerSecond);
    EXPECT_TRUE(room->net(2).inRoom());

    // The actor number is taken while client 2 is still in the room; afterwards it serves to check
    // that the others no longer list that player.
    const int kicked = actor(2);
    // Two yes of three players is more than half, so the vote passes once its time has run out.
    ASSERT_TRUE(room->stepUntil([&] { return !room->net(2).inRoom(); }, kVoteFrames));
    ASSERT_TRUE(room->stepUntil([&] { return !room->player(1, kicked); }));
    EXPECT_FALSE(room->player(0, kicked));
    EXPECT_EQ(room->runtime(2).activeScene().name(), "MainMenu");
    EXPECT_TRUE(
        room->stepUntil([&] { return noVoteAnywhere() && !room->ui(1).isActive("mrv_root"); }));
}

TEST_F(VoteTest, AVoteBelowTheNeededShareFailsAtTheEndOfItsTime) {
    start(3);
    requestVote(1, 0, actor(2));
    ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));
    // One yes of three players: not more than half answered.
    ASSERT_TRUE(room->stepUntil([&] { return noVoteAnywhere(); }, kVoteFrames));
    EXPECT_TRUE(room->net(2).inRoom());
    // The 3 in the message is the actor number of client 2, not a client index.
    EXPECT_EQ(room->logs(0).count("[Voting] The kick vote on 3 failed (1 yes, 0 no)."), 1u);
    room->step(5);
    // Once the vote is over, each player's answer must be back at -1, or an old answer could count
    // in the next vote.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Zerk_NetPlayerExtensions::intProperty(must(room->player(0, actor(i)), "player"),
                                                        PlayerKeys::vote),
                  -1);
}

TEST_F(VoteTest, EveryAnswerInDecidesAtOnce) {
    start(2);
    requestVote(1, 1, 1);
    ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));
    // The proposer's automatic yes against a no is a tie, which fails.
    tap(0, Key::F2);
    // 20 frames are 0.4 seconds, far too few for the time to run out, so only the complete set of
    // answers can have ended the vote.
    ASSERT_TRUE(room->stepUntil([&] { return noVoteAnywhere(); }, 20));
    EXPECT_EQ(room->logs(0).count("[Voting] The map vote on 1 failed (1 yes, 1 no)."), 1u);
}

TEST_F(VoteTest, APassedMapVoteSwitchesTheRoomToThatMap) {
    start(2);
    requestVote(1, 1, 2);
    ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));
    tap(0, Key::F1);
    // Reads the room's map as that client sees it; -1 stands for a property that is absent or not
    // an integer and matches no map index.
    auto mapOf = [&](int client) {
        const Net::Value* map = room->net(client).room()->customProperties.find(RoomKeys::map);
        return map && map->asInt() ? *map->asInt() : -1;
    };
    // Client 1 is asked, not the master, so the change must have travelled through the room's
    // properties.
    ASSERT_TRUE(room->stepUntil([&] { return mapOf(1) == 2; }));
    EXPECT_EQ(room->logs(0).count("[Voting] The map vote on 2 passed (2 yes, 0 no)."), 1u);
    // The harness has no scene loader: the controller's try to load the map is as far as it goes.
    EXPECT_EQ(room->logs(0).count("Cannot load map 2 of Deathmatch: no scene loader"), 1u);
    // TearDown() fails on error entries, so the log is emptied once the expected messages have
    // been counted.
    room->logs(0).clear();
}

TEST_F(VoteTest, ASecondVoteWhileOneRunsIsRefused) {
    start(3);
    requestVote(1, 0, actor(2));
    ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));
    // This request would be valid by itself, so the running vote is the only reason to refuse it.
    requestVote(2, 1, 1);
    room->step(10);
    // One vote object, still about the kick, shows that the second request neither added a vote
    // nor replaced the first.
    EXPECT_EQ(room->runtime(1).findObjectsOfType<Zerk_VotingDefault>().size(), 1u);
    auto* running = dynamic_cast<Zerk_VotingDefault*>(main(1).currentVoting.get());
    ASSERT_TRUE(running);
    EXPECT_EQ(running->votingOn, VotingOn::Kick);
}

TEST_F(VoteTest, TheMasterRefusesVotesOnWhatTheMatchDoesNotHave) {
    struct Case {
        const char* what;
        uint8_t kind;
        int argument;
        ZerkNetworkingMode mode;
    };
    // The arena has three maps and three game modes, with indexes 0 to 2, so 3 is the first index
    // past either list. The lobby case uses a valid mode index, which leaves the networking mode
    // as the only reason to refuse.
    const Case cases[] = {
        {"a map index past the mode's list", 1, 3, ZerkNetworkingMode::Traditional},
        {"a negative map index", 1, -1, ZerkNetworkingMode::Traditional},
        {"an actor not in the room", 0, 99, ZerkNetworkingMode::Traditional},
        {"a game mode index past the database", 2, 3, ZerkNetworkingMode::Traditional},
        {"a game mode vote in a lobby room", 2, 1, ZerkNetworkingMode::Lobby},
    };
    start(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each client has settings of its own, so the mode is set on both.
        for (int i = 0; i < 2; ++i)
            Zerk_GameSettings::of(room->runtime(i)).currentNetworkingMode = c.mode;
        requestVote(1, c.kind, c.argument);
        room->step(10);
        EXPECT_TRUE(noVoteAnywhere());
        EXPECT_TRUE(room->runtime(0).findObjectsOfType<Zerk_VotingDefault>().empty());
        EXPECT_EQ(room->logs(0).count("[Voting] Refused"), 1u);
        // Clearing the log lets the next case count its own refusal from zero.
        room->logs(0).clear();
    }
}

TEST_F(VoteTest, AVoteObjectNotCreatedByTheMasterIsIgnored) {
    start(3);
    // Client 1 is not the master and creates the vote object directly, so the master's checks on
    // requests never run. The other clients have to reject it by its creator.
    room->net(1).netInstantiate("PlayerVote", {}, {}, 0,
                                writePlayerVoteData({0, actor(2), actor(1)}));
    room->step(10);
    EXPECT_TRUE(noVoteAnywhere());
    EXPECT_EQ(room->logs(2).count("[Voting] Ignored a vote created by player 2"), 1u);
    // Nothing was counted: the target stays.
    room->step(kVoteFrames);
    EXPECT_TRUE(room->net(2).inRoom());
}

TEST_F(VoteTest, AfterAMasterSwitchTheNewMasterEndsTheVote) {
    start(3);
    // The master proposes this vote itself, so after the handover its creator, its proposer and
    // the old master are all client 0.
    requestVote(0, 1, 1);
    ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));
    // Five seconds pass first, so the new master takes over a countdown that is already running.
    room->step(5 * kFramesPerSecond);
    ASSERT_TRUE(room->net(0).setMasterClient(actor(1)));
    ASSERT_TRUE(room->stepUntil([&] { return room->net(1).isMasterClient(); }));
    // The creator still drives the vote's stream but counts no more; the new master's countdown
    // ends the vote in time.
    ASSERT_TRUE(room->stepUntil([&] { return noVoteAnywhere(); }, kVoteFrames));
    EXPECT_EQ(room->logs(1).count("[Voting] The map vote on 1 failed"), 1u);
    // The old master must not announce a result as well, or the vote would be decided twice.
    EXPECT_EQ(room->logs(0).count("[Voting] The map vote on 1"), 0u);
}

TEST_F(VoteTest, AVoteFailsWhenItsProposerOrItsKickTargetLeaves) {
    for (int leaver : {1, 2}) {
        SCOPED_TRACE(leaver == 1 ? "the proposer leaves" : "the kick target leaves");
        // Each pass builds a new room with new logs, so the count of one failure below belongs to
        // that pass alone.
        start(3);
        requestVote(1, 0, actor(2));
        ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));
        room->net(leaver).leaveRoom();
        // 0.4 seconds is well short of the vote's time: the vote has to end because of the
        // departure.
        ASSERT_TRUE(room->stepUntil([&] { return noVoteAnywhere(); }, 20));
        EXPECT_EQ(room->logs(0).count("[Voting] The kick vote on 3 failed"), 1u);
    }
}

TEST_F(VoteTest, ALateJoinerSeesTheRunningVote) {
    start(3);
    room->net(2).leaveRoom();
    // Client 0 must have dropped the player first, so that the vote starts in a room of two and
    // client 2 really comes late.
    ASSERT_TRUE(room->stepUntil([&] { return room->player(0, actor(2)) == nullptr; }));
    requestVote(1, 1, 2);
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(0).currentVoting); }));
    ASSERT_TRUE(room->join(2, "room", "Arena"));
    // The joiner was not there when the vote began, so its panel can only be filled from the vote
    // object it receives on joining.
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(2).isActive("mrv_root"); }));
    EXPECT_EQ(room->ui(2).text("mrv_description"), "Switch map to: Docks");
    EXPECT_EQ(room->ui(2).text("mrv_startedBy"), "player1");
}

TEST_F(VoteTest, AVoteLongerThanTheTimeLeftNeverShows) {
    // Mode 2 is the short match. The same map request is accepted in the default mode, so the
    // match time alone decides here.
    start(2, {.gameMode = 2});
    requestVote(1, 1, 1);
    room->step(10);
    EXPECT_TRUE(noVoteAnywhere());
    EXPECT_EQ(room->logs(0).count("[Voting] Not enough time left"), 1u);
}

TEST_F(VoteTest, TheMenuListsTheOtherMapsAndModesAndHoldsTheCooldown) {
    start(2);
    openCategory(1, "vm_map");
    // The current map is left out, and below the current mode, Deathmatch, is left out too.
    EXPECT_EQ(entryLabels(1), (std::vector<std::string>{"Yard", "Docks"}));
    ASSERT_TRUE(room->press(1, "vm_selectionBack"));
    ASSERT_TRUE(room->press(1, "vm_gameMode"));
    EXPECT_EQ(entryLabels(1), (std::vector<std::string>{"Team Deathmatch", "Short match"}));
    ASSERT_TRUE(pick(1, "Team Deathmatch"));
    // Picking an entry closes the menu at once, before the vote has come back from the master.
    EXPECT_FALSE(room->ui(1).isActive("vm_root"));
    ASSERT_TRUE(room->stepUntil([&] { return voteRunsEverywhere(); }));
    EXPECT_EQ(room->ui(0).text("mrv_description"), "Switch Game Mode to: Team Deathmatch");

    room->step(10 * kFramesPerSecond);
    main(1).SetPauseMenuState(true, true);
    ASSERT_TRUE(room->press(1, "pm_vote"));
    // The menu stays closed during the cooldown and the reason is shown instead. Ten seconds after
    // the vote began 50 are left, so the cooldown is about 60 seconds.
    EXPECT_FALSE(room->ui(1).isActive("vm_root"));
    EXPECT_EQ(room->ui(1).text("ts_cantJoinTeamText"),
              "You need to wait 50 seconds before you can start another vote!");
}

TEST_F(VoteTest, AloneInTheRoomNoVoteCanBeStarted) {
    start(1);
    main(0).SetPauseMenuState(true, true);
    ASSERT_TRUE(room->press(0, "pm_vote"));
    EXPECT_FALSE(room->ui(0).isActive("vm_root"));
    // The refusal leaves the player in the pause menu.
    EXPECT_TRUE(room->ui(0).isActive("pm_root"));
    EXPECT_EQ(room->ui(0).text("ts_cantJoinTeamText"), "A vote can currently not be started!");
}

TEST_F(VoteTest, TheKickListFollowsTheRoom) {
    start(3);
    openCategory(0, "vm_kick");
    // Taken before the list changes, as the value the vote must carry in the end.
    const int target = actor(2);
    // The room's list changes under the open menu: player1 leaves, the list is rebuilt.
    room->net(1).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return entryLabels(0).size() == 1; }));
    // player2 moves from the second entry to the first when the list is rebuilt. A button that
    // kept its old position would now pick the wrong player or none.
    ASSERT_TRUE(pick(0, "player2"));
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(0).currentVoting); }));
    // The vote's argument is the actor number, which does not shift when somebody leaves.
    EXPECT_EQ(
        must(dynamic_cast<Zerk_VotingDefault*>(main(0).currentVoting.get()), "the vote").argument,
        target);
}

} // namespace Zerk::Testing
