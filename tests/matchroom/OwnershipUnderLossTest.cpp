#include "MatchRoomFixture.h"
#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "platform/core/Runtime.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

// Three clients over a wire that loses a fifth of the datagrams each way and reorders some:
// clients 1 and 2 play, the master (client 0) runs bots. Every owner's remote call must reach
// every other copy, none dropped as forged: not a bot's call that comes with the bot in one
// batch (before its copy has started), nor one the master sent just before it handed over.
class OwnershipUnderLossTest : public MatchRoomFixture {
protected:
    void SetUp() override {
        link = {.delayMs = 60, .jitterMs = 30, .loss = 0.2, .reorder = 0.1};
        start(3, {.gameMode = 2});
        joinTeam(1, 0);
        joinTeam(2, 1);
        ASSERT_TRUE(room->stepUntil([&] { return human(0, a(1)) && human(0, a(2)); }, 2000));
    }
    int a(int client) const { return room->actor(client); }
    // The client that drives the entity now sends a reload call to the other copies.
    bool callFromDriver(Zerk_PlayerBehaviour* onSomeClient) {
        for (int c = 0; c < 3; ++c)
            for (auto* pb : room->runtime(c).findObjectsOfType<Zerk_PlayerBehaviour>())
                if (pb->view() &&
                    pb->view()->viewId() == must(onSomeClient->view(), "view").viewId() &&
                    pb->view()->isMine())
                    return pb->view()->rpc("WeaponReloadNetwork", Net::RpcTarget::Others, {true});
        return false;
    }
    bool spawnBotOnTheMaster(int botId) {
        SpawnData data;
        data.team = botId % 2;
        data.bot = true;
        data.botId = botId;
        const int master = room->net(0).isMasterClient() ? 0 : 1;
        return NetworkObjects::of(room->runtime(master))
            ->instantiateRoomObject("Player", glm::vec3(30, 0, 0), glm::quat(1, 0, 0, 0), 0,
                                    writeSpawnData(data));
    }
    size_t received() const {
        size_t n = 0;
        for (int c = 0; c < 3; ++c)
            n += room->logs(c).count("[M2Weapons] reload true");
        return n;
    }
};

TEST_F(OwnershipUnderLossTest, NoHonestCallOfAThousandIsDroppedAsForged) {
    int sent = 0, bots = 0;
    for (int round = 0; sent < 1000; ++round) {
        // A new bot every few rounds, called on at once.
        if (round % 10 == 0 && spawnBotOnTheMaster(100 + bots))
            ++bots;
        // The master hands over half way, with its bots' calls still on the wire.
        if (round == 50) {
            ASSERT_TRUE(room->net(0).setMasterClient(a(1)));
        }
        std::vector<Zerk_PlayerBehaviour*> entities = {human(0, a(1)), human(0, a(2))};
        for (int b = 0; b < bots; ++b)
            if (Zerk_PlayerBehaviour* copy = bot(0, 100 + b))
                entities.push_back(copy);
        for (Zerk_PlayerBehaviour* e : entities)
            if (e && sent < 1000 && callFromDriver(e))
                ++sent;
        room->step();
    }
    ASSERT_TRUE(room->stepUntil([&] { return received() >= 2 * 1000u; }, 3000));
    room->step(50);
    EXPECT_EQ(received(), 2 * 1000u);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(room->logs(c).count("only the entity's own client sends it"), 0u);
        EXPECT_EQ(room->logs(c).count("Dropped \""), 0u); // no call of any name
    }
}

} // namespace
} // namespace Zerk::Testing
