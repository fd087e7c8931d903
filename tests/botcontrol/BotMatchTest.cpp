#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "match/NetworkKeys.h"
#include "match/Zerk_BotManagerBase.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_SceneSyncer.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "shell/ContentTypes.h"
#include "support/RoomHarness.h"

#include <map>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

constexpr int kFramesPerSecond = 50;

// Where one life of a bot went: its first place and the farthest it got from there.
struct Life {
    glm::vec3 start{0};
    float farthest = 0;
    int frames = 0;
};

// The game's own content: one spectating client creates a room of eight with bots on, in
// Team Deathmatch on the first map, and the bots fill it and play the match alone. The match
// is cut to 45 seconds of play by the master's timer.
class BotMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RoomHarness::Options o;
        o.clients = 1;
        o.registerAllTypes = registerAllContentTypes;
        room = std::make_unique<RoomHarness>(std::move(o));
        Net::Client& c = room->net(0);
        ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties()));
        // The harness makes rooms without a size limit; the fill-up needs one.
        ASSERT_TRUE(c.leaveRoom());
        Net::RoomOptions options;
        options.maxPlayers = 8;
        options.customRoomProperties =
            RoomHarness::roomProperties({.gameMode = 1, .map = 0, .duration = 0, .bots = true});
        options.cacheResetEventCode = EventCodes::loadScene;
        ASSERT_TRUE(room->stepUntil([&] { return c.createRoom("bots", options); }));
        ASSERT_TRUE(room->stepUntil([&] { return c.inRoom(); }));
        room->loadScene(0, "MainMenu");
        Zerk_SceneSyncer::instance(room->runtime(0))->LoadScene("Greybox");
        ASSERT_TRUE(room->stepUntil([&] {
            auto* m = room->runtime(0).findObjectOfType<Zerk_IngameMain>();
            return m && m->started();
        }));
    }

    Zerk_IngameMain& main() const { return *room->runtime(0).findObjectOfType<Zerk_IngameMain>(); }

    std::unique_ptr<RoomHarness> room;
};

TEST_F(BotMatchTest, BotsAloneFindShootAndKillEachOtherAndTheMatchHasAWinner) {
    std::map<int64_t, Life> lives;
    bool cut = false;
    const bool ended = room->stepUntil(
        [&] {
            Zerk_IngameMain& m = main();
            if (m.gameModeStage == 0 && m.timer > 2)
                m.timer = 2;
            if (m.gameModeStage == 1 && !cut) {
                m.timer = 45;
                cut = true;
            }
            for (auto* pb : room->runtime(0).findObjectsOfType<Zerk_PlayerBehaviour>()) {
                const glm::vec3 at = pb->object().transform().position();
                auto it = lives.try_emplace(pb->instanceId(), Life{at}).first;
                it->second.farthest =
                    std::max(it->second.farthest, glm::distance(at, it->second.start));
                ++it->second.frames;
            }
            return m.gameModeStage >= 2;
        },
        80 * kFramesPerSecond);
    ASSERT_TRUE(ended) << "the match did not reach its end";

    Zerk_BotManagerBase* bots = main().currentBotManager.get();
    ASSERT_NE(bots, nullptr);
    ASSERT_EQ(bots->bots.size(), 8u);
    int kills[2] = {0, 0};
    for (const Zerk_Bot& b : bots->bots)
        if (b.team == 0 || b.team == 1)
            kills[b.team] += b.kills;
    EXPECT_GT(kills[0], 0);
    EXPECT_GT(kills[1], 0);
    auto* points =
        runtimeDataAs<TeamDeathmatchRuntimeData>(main().currentGameModeRuntimeData.get());
    ASSERT_NE(points, nullptr);
    EXPECT_NE(points->teamOnePoints, points->teamTwoPoints) << "a draw has no winner";

    for (const auto& [id, life] : lives) {
        if (life.frames > 10 * kFramesPerSecond) {
            EXPECT_GT(life.farthest, 3.0f) << "a bot stood still for a whole life of "
                                           << life.frames / kFramesPerSecond << " s";
        }
    }
}

} // namespace
} // namespace Zerk::Testing
