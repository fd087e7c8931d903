/*
 * Keeps a room's bots at the number of places people leave free. The three hooks all end in fill,
 * which reads the room's size and picks the free-for-all or the team rule by the current game
 * mode. Both rules count the bots again at each step, adding first and trimming after, so another
 * run on a balanced room changes nothing.
 */
#include "bots/Zerk_BotGameModeFillup.h"

#include "bots/Zerk_BotManager.h"
#include "contracts/Zerk_GameModeBase.h"
#include "match/Zerk_IngameMain.h"

#include <limits>

namespace Zerk {

namespace {

// The most bots one loop adds or removes in one go.
constexpr int kLoopLimit = 21;

} // namespace

void Zerk_BotGameModeFillup::Inizialize(Zerk_BotManagerBase& manager) const {
    fill(manager, std::numeric_limits<int>::max());
}

void Zerk_BotGameModeFillup::PlayerJoinedTeam(Zerk_BotManagerBase& manager) const {
    fill(manager, kLoopLimit);
}

void Zerk_BotGameModeFillup::PlayerLeftTeam(Zerk_BotManagerBase& manager) const {
    fill(manager, std::numeric_limits<int>::max());
}

void Zerk_BotGameModeFillup::fill(Zerk_BotManagerBase& manager, int addLimit) const {
    auto* bm = dynamic_cast<Zerk_BotManager*>(&manager);
    if (!bm || !bm->main || !bm->main->currentGameModeBehaviour)
        return;
    const int capacity = bm->GetRoomCapacity();
    // Size 0 means no limit; carried further, it would make the free-for-all trim loop take out
    // every bot.
    if (capacity < 1)
        return;
    if (bm->main->currentGameModeBehaviour->isTeamGameMode)
        fillTeams(*bm, capacity);
    else
        fillFreeForAll(*bm, capacity, addLimit);
}

void Zerk_BotGameModeFillup::fillFreeForAll(Zerk_BotManager& bm, int capacity, int addLimit) {
    // In a room of 10 with 4 people, bots are added up to 6; when a fifth person joins, 6 + 5
    // exceeds 10 and one bot goes.
    const int players = bm.GetAmountOfPlayers();
    // Adding stops when no name can be found; it cannot go past the room's size either way.
    for (int added = 0; added < addLimit && bm.GetAmountOfBots() + players < capacity; ++added)
        if (!bm.AddNewBot())
            break;
    while (bm.GetAmountOfBots() > 0 && bm.GetAmountOfBots() + players > capacity)
        bm.RemoveRandomBot();
}

void Zerk_BotGameModeFillup::fillTeams(Zerk_BotManager& bm, int capacity) {
    const int half = capacity / 2;
    for (int team = 0; team < 2; ++team) {
        const int players = team == 0 ? bm.GetPlayersInTeamOne() : bm.GetPlayersInTeamTwo();
        auto botsInTeam = [&] {
            return team == 0 ? bm.GetBotsInTeamOne() : bm.GetBotsInTeamTwo();
        };
        for (int i = 0; i < kLoopLimit && players + botsInTeam() < half; ++i) {
            Zerk_Bot* bot = bm.AddNewBot();
            if (!bot)
                break;
            // AddNewBot hands out bots of team 0, so the team is set before botsInTeam counts
            // again; otherwise team 1's count would not grow.
            bot->team = team;
        }
        for (int i = 0; i < kLoopLimit && botsInTeam() > 0 && players + botsInTeam() > half; ++i)
            bm.RemoveBotInTeam(team);
    }
}

} // namespace Zerk
