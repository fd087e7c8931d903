#pragma once

#include "bots/Zerk_BotManager.h"
#include "contracts/Loadout.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/Zerk_IngameMain.h"
#include "support/RoomHarness.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk {
class Zerk_PlayerBehaviour;
}

namespace Zerk::Testing {

// A weapon that is only a name and a category, and a loadout menu that always answers the empty
// loadout: the bots' tests need the database's weapons, not what they do.
class BotTestWeapon : public Zerk_WeaponBase {};

class BotTestLoadout : public Cloneable<BotTestLoadout, Zerk_LoadoutBase> {
public:
    Loadout GetCurrentLoadout() override { return {}; }
    void Initialize() override {}
    void Open() override {}
    void ForceClose() override {}
};

// A room on the bots' arena (tests/bots/content, with the game's scoreboard): the real game modes
// with the fill-up, the real bot manager and player entity. Client 0 creates the room and is
// master; the clients named in start() join it one after another, as late joiners do.
class BotRoom : public ::testing::Test {
protected:
    static constexpr int kFreeForAll = 0;
    static constexpr int kTeams = 1;
    static constexpr int kFramesPerSecond = 50;

    // `clients` runtimes, of which the first `joined` (all by default) are in a room of that
    // size (0: no limit) playing that mode. With `gameContent` set, the room plays the game's own
    // content on its first map instead, reached from the menu by the scene loader.
    void start(int clients, int gameMode, uint8_t capacity, bool bots = true, int joined = 0);
    // Client `client` joins the room and loads the arena.
    void join(int client);
    void joinTeam(int client, int team);
    // No client logged an error, unless the test cleared it.
    void TearDown() override;

    Zerk_IngameMain& main(int client) const;
    Zerk_BotManager* manager(int client) const;
    // Players in the room plus bots, as `client` sees them.
    int combatants(int client) const;
    // The live bot entities on `client`, by bot id.
    std::vector<Zerk_PlayerBehaviour*> botEntities(int client) const;
    Zerk_PlayerBehaviour* botEntity(int client, int botId) const;
    // Bot ids of `client`'s list, in order, of one team (or all with -1).
    std::vector<int> botIds(int client, int team = -1) const;
    // Steps until every client in the room has `bots` bots in its list and that many entities.
    bool settle(int bots);
    // Bot counts per client and the master's log, for failure messages.
    std::string describe() const;
    // The shown scoreboard rows on `client`, each "name kills score deaths ping".
    std::vector<std::string> scoreRows(int client);
    bool gameContent = false;
    void run(double seconds) { room->step(static_cast<int>(seconds * kFramesPerSecond)); }
    int actor(int client) const { return room->actor(client); }

private:
    std::string scene() const;
    // Outlives the room, which reads from it.
    TempDir contentDir_;

protected:
    std::unique_ptr<RoomHarness> room;
};

} // namespace Zerk::Testing
