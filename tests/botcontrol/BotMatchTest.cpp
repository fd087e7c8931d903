#include "bots/Autopilot.h"
#include "bots/Zerk_PlayerDefaultBotControl.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_BotManagerBase.h"
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_SceneSyncer.h"
#include "platform/core/Math.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "shell/ContentTypes.h"
#include "support/RoomHarness.h"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>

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

// The game's own content: spectating clients in a room of eight with bots on, in Team
// Deathmatch on the first map; the bots fill it and play the match alone. Client 0 creates the
// room and is master; the others join it from the menu, as late joiners do.
class BotMatchTest : public ::testing::Test {
protected:
    // With `autopilot`, client 0's player is driven by the bot control.
    void start(int clients, bool autopilot = false) {
        RoomHarness::Options o;
        o.clients = clients;
        o.registerAllTypes = registerAllContentTypes;
        room = std::make_unique<RoomHarness>(std::move(o));
        if (autopilot)
            enableAutopilot(room->runtime(0));
        // The fill-up needs a room size.
        ASSERT_TRUE(room->createRoom(
            0, RoomHarness::roomProperties({.gameMode = 1, .map = 0, .duration = 0, .bots = true}),
            "bots", 8));
        room->loadScene(0, "MainMenu");
        Zerk_SceneSyncer::instance(room->runtime(0))->LoadScene("Greybox");
        ASSERT_TRUE(room->stepUntil([&] {
            auto* m = room->runtime(0).findObjectOfType<Zerk_IngameMain>();
            return m && m->started();
        }));
        for (int i = 1; i < clients; ++i)
            ASSERT_TRUE(room->join(i, "bots", "MainMenu"));
        ASSERT_TRUE(room->stepUntil([&] {
            for (int i = 0; i < clients; ++i)
                if (room->runtime(i).activeScene().name() != "Greybox")
                    return false;
            return true;
        }));
    }

    Zerk_IngameMain& main(int client = 0) const {
        return *room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    }
    Zerk_PlayerBehaviour* bot(int client, int id) const {
        for (Zerk_PlayerBehaviour* pb : bots(client))
            if (pb->botId == id)
                return pb;
        return nullptr;
    }
    // The master's warm-up lasts two seconds at most.
    void cutPreGame() {
        Zerk_IngameMain& m = main();
        if (m.gameModeStage() == MatchStage::PreGame && m.timer() > 2)
            m.setTimer(2);
    }
    // Fails the test (an exception) for an entity without a bot's control data.
    static Zerk_BotControlRuntimeData& mind(Zerk_PlayerBehaviour& pb) {
        auto* d = runtimeDataAs<Zerk_BotControlRuntimeData>(pb.botControlsRuntimeData.get());
        if (!d)
            throw std::runtime_error("entity " + pb.name() + " has no bot control data");
        return *d;
    }
    // The live bot entities on `client`.
    std::vector<Zerk_PlayerBehaviour*> bots(int client) const {
        std::vector<Zerk_PlayerBehaviour*> out;
        for (auto* pb : room->runtime(client).findObjectsOfType<Zerk_PlayerBehaviour>())
            if (pb->isBot)
                out.push_back(pb);
        return out;
    }

    std::unique_ptr<RoomHarness> room;
};

// The match is cut short by the master's timer: it ends at the first moment after 30 seconds of
// play when one team leads (the end of time then has a winner), at the latest after 60.
TEST_F(BotMatchTest, BotsAloneFindShootAndKillEachOtherAndTheMatchHasAWinner) {
    start(1);
    std::map<int64_t, Life> lives;
    std::optional<double> playFrom;
    const bool ended = room->stepUntil(
        [&] {
            cutPreGame();
            Zerk_IngameMain& m = main();
            if (m.gameModeStage() == MatchStage::Playing) {
                const double now = room->runtime(0).time().now();
                if (!playFrom)
                    playFrom = now;
                const auto* p =
                    runtimeDataAs<TeamDeathmatchRuntimeData>(m.currentGameModeRuntimeData.get());
                const bool leads = p && p->teamOnePoints != p->teamTwoPoints;
                m.setTimer(now - *playFrom < 30 || (!leads && now - *playFrom < 60) ? 10.0f
                                                                                    : 0.001f);
            }
            for (auto* pb : room->runtime(0).findObjectsOfType<Zerk_PlayerBehaviour>()) {
                const glm::vec3 at = pb->object().transform().position();
                auto it = lives.try_emplace(pb->instanceId(), Life{at}).first;
                it->second.farthest =
                    std::max(it->second.farthest, glm::distance(at, it->second.start));
                ++it->second.frames;
            }
            return m.gameModeStage() >= MatchStage::VictoryScreen;
        },
        80 * kFramesPerSecond);
    ASSERT_TRUE(ended) << "the match did not reach its end";

    Zerk_BotManagerBase* manager = main().currentBotManager.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->bots.size(), 8u);
    int kills[2] = {0, 0};
    for (const Zerk_Bot& b : manager->bots)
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

TEST_F(BotMatchTest, WhenTheMasterLeavesTheNewOneDrivesTheBotsOnFromTheirStreamedState) {
    start(2);
    ASSERT_TRUE(room->stepUntil(
        [&] {
            cutPreGame();
            return bots(1).size() == 6 && main(0).gameModeStage() == MatchStage::Playing;
        },
        40 * kFramesPerSecond));
    room->step(5 * kFramesPerSecond);
    // Client 1 keeps what client 0 streams of each bot's aim: the look direction it heard is
    // the master's of a send interval ago.
    for (Zerk_PlayerBehaviour* master : bots(0)) {
        Zerk_PlayerBehaviour* copy = bot(1, master->botId);
        ASSERT_NE(copy, nullptr);
        const glm::vec3 at = master->object().transform().position();
        EXPECT_LT(angle(mind(*master).smoothedLookTarget - at, mind(*copy).smoothedLookTarget - at),
                  30.0f)
            << "bot " << master->botId;
    }

    // What client 1 last heard before it became master.
    ASSERT_TRUE(room->net(0).leaveRoom());
    std::map<int, glm::vec3> heard;
    ASSERT_TRUE(room->stepUntil([&] {
        if (room->net(1).isMasterClient())
            return true;
        for (Zerk_PlayerBehaviour* pb : bots(1))
            heard[pb->botId] = mind(*pb).smoothedLookTarget;
        return false;
    }));
    // Its first frame as master turns each view on from there, a tenth of the way (frame time
    // times lookingInputSmooth) towards the new aim point: not from anew.
    std::map<int, glm::vec3> from;
    for (Zerk_PlayerBehaviour* pb : bots(1)) {
        const glm::vec3 at = pb->object().transform().position();
        const Zerk_BotControlRuntimeData& d = mind(*pb);
        if (heard.count(pb->botId)) {
            const glm::vec3 expected = lerp(heard[pb->botId], d.lookTarget, 0.1f);
            EXPECT_LT(angle(d.smoothedLookTarget - at, expected - at), 10.0f)
                << "bot " << pb->botId;
        }
        from[pb->botId] = at;
    }
    room->step(6 * kFramesPerSecond);
    int moved = 0;
    for (Zerk_PlayerBehaviour* pb : bots(1))
        if (from.count(pb->botId) &&
            glm::distance(pb->object().transform().position(), from[pb->botId]) > 2)
            ++moved;
    EXPECT_GE(moved, 4) << "the bots walk on under the new master";
}

TEST_F(BotMatchTest, AnAutopilotPlayerFightsAmongTheBotsAndSpawnsAgainAfterEachDeath) {
    start(1, true);
    ASSERT_TRUE(
        room->stepUntil([&] { return main().ts_root && main().ts_root->activeInHierarchy(); }));
    main().JoinTeam(0);
    std::set<int64_t> lives;
    bool fired = false;
    room->stepUntil(
        [&] {
            cutPreGame();
            if (auto* me = dynamic_cast<Zerk_PlayerBehaviour*>(main().myPlayer.get())) {
                lives.insert(me->instanceId());
                fired |= me->input.lmb;
            }
            return lives.size() >= 2;
        },
        120 * kFramesPerSecond);
    EXPECT_TRUE(fired);
    EXPECT_GE(lives.size(), 2u) << "it died and came back";
}

} // namespace
} // namespace Zerk::Testing
