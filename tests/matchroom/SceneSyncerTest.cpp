/*
 * Checks how the master moves a whole room to another scene by an event that stays in the room's
 * cache. A load holds the client's message queue and shows a loading screen until the new scene is
 * up. The tests follow clients already in the room, clients that join later and get the cached
 * event, messages sent during a load, and requests that must be refused. Most wait with settledIn,
 * because a load spreads over several frames.
 */
#include "MatchRoomFixture.h"
#include "contracts/NetworkKeys.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_SceneSyncer.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Graphic.h"

namespace Zerk::Testing {
namespace {

// Three clients, two of them in the room, all in the menu scene, whose scene loader each keeps.
class SceneSyncerTest : public MatchRoomFixture {
protected:
    void SetUp() override {
        // Only the first two clients enter the room. Client 2 gets its menu scene by hand and
        // stays outside until a test joins it.
        start(3, {}, "MainMenu", 2);
        room->loadScene(2, "MainMenu");
    }
    Zerk_SceneSyncer& syncer(int client) const {
        // Looks the syncer up afresh each time, so comparing addresses before and after a load
        // shows whether the same object survived.
        return *Zerk_SceneSyncer::instance(room->runtime(client));
    }
    std::string sceneOf(int client) const { return room->runtime(client).activeScene().name(); }
    // In `scene`, taking messages, the loading screen gone.
    bool settledIn(const std::string& scene, std::initializer_list<int> clients) const {
        // The scene's name alone is not enough: the queue may still be held or the screen still up
        // when the name has changed.
        for (int c : clients)
            if (sceneOf(c) != scene || !room->net(c).isMessageQueueRunning() ||
                syncer(c).loadingCanvas->activeInHierarchy())
                return false;
        return true;
    }
    // Goes round LoadScene and its checks, so any client can send any content; with All the sender
    // handles the event too.
    void raise(int client, const Net::Value& content) {
        Net::RaiseOptions all;
        all.receivers = Net::Receivers::All;
        room->net(client).raiseEvent(EventCodes::loadScene, content, all);
    }
};

TEST_F(SceneSyncerTest, TheMasterMovesTheRoomWithALoadingScreenAndALateJoinerFollows) {
    Zerk_SceneSyncer* kept = &syncer(1);
    syncer(0).LoadScene("Arena");
    // Loading: messages held, the screen up with the map's picture.
    ASSERT_TRUE(room->stepUntil([&] { return syncer(1).loadingCanvas->activeInHierarchy(); }));
    // Seen at the first step with the screen up: the old scene is still active and the bar stands
    // at 0.
    EXPECT_FALSE(room->net(1).isMessageQueueRunning());
    EXPECT_EQ(sceneOf(1), "MainMenu");
    EXPECT_FLOAT_EQ(syncer(1).loadingBar->fillAmount(), 0);
    EXPECT_TRUE(syncer(1).backgroundImage->enabled());
    EXPECT_EQ(syncer(1).backgroundImage->sprite, "arena_loading");
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Arena", {0, 1}); }));
    EXPECT_FALSE(syncer(1).loadingCanvas->activeInHierarchy());
    EXPECT_FLOAT_EQ(syncer(1).loadingBar->fillAmount(), 1);
    EXPECT_EQ(&syncer(1), kept);
    // The syncer outlives the change of scene, and the load must not leave a second one beside it.
    EXPECT_EQ(room->runtime(1).findObjectsOfType<Zerk_SceneSyncer>().size(), 1u);
    for (const char* line :
         {"[Scene Sync] Cleaning up room cache!", "[Scene Sync] Sending scene load event!"})
        EXPECT_EQ(room->logs(0).count(line), 1u) << line;
    for (const char* line :
         {"[Scene Sync] Deactivating network queue!", "[Scene Sync] Activating network queue!"})
        EXPECT_EQ(room->logs(1).count(line), 1u) << line;

    // A second load replaces the first in the room's cache; the joiner loads only the last one,
    // a map without a loading picture.
    syncer(0).LoadScene("Yard");
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Yard", {0, 1}); }));
    ASSERT_TRUE(room->join(2));
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Yard", {2}); }));
    EXPECT_FALSE(syncer(2).backgroundImage->enabled());
    // One held queue means one load. Had the cache kept Arena as well, the joiner would have
    // loaded twice.
    EXPECT_EQ(room->logs(2).count("Deactivating network queue!"), 1u);
    EXPECT_NE(room->runtime(2).findObjectOfType<Zerk_IngameMain>(), nullptr);
    expectNoErrors();
}

TEST_F(SceneSyncerTest, AnEventSentDuringTheLoadIsHandledInTheNewScene) {
    syncer(0).LoadScene("Arena");
    Net::RaiseOptions others;
    // Sent before any step, directly behind the load event, so it reaches client 1 with the load
    // still to be done and has to wait for the new scene.
    room->net(0).raiseEvent(EventCodes::hitMarker, Net::Value(), others);
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Arena", {0, 1}); }));
    room->step(2);
    EXPECT_EQ(room->logs(1).count("[M2Hud] hit marker"), 1u);
}

TEST_F(SceneSyncerTest, ACachedLoadFromAMasterThatHandedOverOrLeftStillMovesAJoiner) {
    syncer(0).LoadScene("Yard");
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Yard", {0, 1}); }));
    // The cached event still names client 0 as its sender, who is no longer master when client 2
    // joins. The joiner must follow it all the same.
    ASSERT_TRUE(room->net(0).setMasterClient(room->actor(1)));
    ASSERT_TRUE(room->stepUntil([&] { return room->net(1).isMasterClient(); }));
    bool joined = room->join(2);
    ASSERT_TRUE(joined);
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Yard", {2}); }));

    // The creator leaves: its cached event stays with the room.
    syncer(1).LoadScene("Arena");
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Arena", {0, 1, 2}); }));
    room->net(1).leaveRoom();
    room->net(2).leaveRoom();
    // Client 2 can join again only once it is connected and out of the room, and client 0 must
    // have seen client 1 go, so that the creator is really absent.
    ASSERT_TRUE(room->stepUntil([&] {
        return room->player(0, room->actor(1)) == nullptr && room->net(2).isConnectedAndReady() &&
               !room->net(2).inRoom();
    }));
    // Client 2 was already in Arena; going back to the menu makes the last wait prove a new load.
    room->loadScene(2, "MainMenu");
    ASSERT_TRUE(room->join(2));
    ASSERT_TRUE(room->stepUntil([&] { return settledIn("Arena", {2}); }));
}

TEST_F(SceneSyncerTest, LoadsFromOthersThanTheMasterAndScenesOutsideTheGameAreRefused) {
    syncer(1).LoadScene("Yard"); // not the master: nothing is sent
    raise(1, Net::Value("Yard"));
    // Two unknown names and a number in place of a name: these make the three "not a scene" lines
    // counted below.
    raise(0, Net::Value("Nowhere"));
    raise(0, Net::Value("Not In The Build"));
    raise(0, Net::Value(int32_t{2}));
    // Refused before anything is sent, so it adds its own line on client 0 and no fourth "not a
    // scene" line.
    syncer(0).LoadScene("Nowhere");
    room->step(10);
    for (int c : {0, 1}) {
        EXPECT_EQ(sceneOf(c), "MainMenu");
        EXPECT_TRUE(room->net(c).isMessageQueueRunning());
        EXPECT_FALSE(syncer(c).loadingCanvas->activeInHierarchy());
        EXPECT_EQ(room->logs(c).count("Dropped event 199 from player " +
                                      std::to_string(room->actor(1)) + ": only the master"),
                  1u);
        EXPECT_EQ(room->logs(c).count("is not a scene of this game"), 3u);
    }
    EXPECT_EQ(room->logs(0).count("Refused to load \"Nowhere\""), 1u);
    EXPECT_FALSE(room->logs(1).contains("Sending scene load event"));
}

} // namespace
} // namespace Zerk::Testing
