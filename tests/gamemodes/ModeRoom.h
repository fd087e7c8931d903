#pragma once

#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "match/Zerk_IngameMain.h"
#include "support/RoomHarness.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// The harness's frames per second (its default frame of 1/50 s).
inline constexpr int kFramesPerSecond = 50;

// Stand-ins for the player entity and the loadout menu, which are not what these tests are
// about: the entity only has to exist, the loadout only to answer.
class ModeTestPlayer : public Cloneable<ModeTestPlayer, Zerk_PlayerBehaviourBase> {
public:
    void TakeControl() override {}
    void Suicide() override {}
};

class ModeTestLoadout : public Cloneable<ModeTestLoadout, Zerk_LoadoutBase> {
public:
    Loadout GetCurrentLoadout() override { return {}; }
    void Initialize() override {}
    void Open() override {}
    void ForceClose() override {}
};

// A room of the game modes' test content (tests/gamemodes/content), moved between scenes by the
// game's scene loader, which every client has from the menu scene. Client 0 creates the room and
// is master.
class ModeRoom : public ::testing::Test {
protected:
    // No client logged an error.
    void TearDown() override;

    // Client 0 creates the room (with `maxPlayers`, 0 for no limit) and has the loader take it
    // to `scene`; the others then join from the menu and follow, as late joiners do.
    void start(int clients, RoomHarness::RoomValues values, const std::string& scene = "Arena",
               uint8_t maxPlayers = 0);

    // Both ways between every client and the service; set before start().
    Net::LinkConditions wire;
    // Nicknames to use instead of the harness's "player0", "player1", ...; set before start().
    std::vector<std::string> nicknames;
    // The content the room plays; the game modes' test content unless a test changes it.
    std::filesystem::path content = RoomHarness::Options::sourceDir() / "tests/gamemodes/content";
    // Set with the game's own content: registers every type in place of the test content's.
    std::function<void(TypeRegistry&)> registerAllTypes;
    // Steps until every client has `scene` loaded with its match controller started.
    bool everyClientIn(const std::string& scene);

    Zerk_IngameMain& main(int client) const;
    int actor(int client) const { return room->actor(client); }
    // The victim's client reports the kill, as its vitals do when the entity dies (numbered as
    // a client numbers the kills it raises); the room is then stepped `frames` frames.
    void kill(int killer, int victim, int frames = 5);
    // Steps the whole room for that many seconds.
    void run(double seconds) { room->step(static_cast<int>(seconds * kFramesPerSecond)); }

    std::unique_ptr<RoomHarness> room;
    int killsRaised = 0;
};

} // namespace Zerk::Testing
