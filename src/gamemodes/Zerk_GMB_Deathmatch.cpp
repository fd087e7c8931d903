/*
 * Decides a free-for-all match by kill counts. CheckForWinner walks the records of room players
 * and bots and ends the match at the first one that has reached killLimit; it runs on a timer and
 * again at each reported death. EndPlay instead picks the sole leader through
 * GetPlayerWithMostKills, which reads the same records.
 */
#include "gamemodes/Zerk_GMB_Deathmatch.h"

#include "contracts/Zerk_SpawnSystemBase.h"
#include "match/NetworkObjects.h"
#include "platform/core/Runtime.h"

namespace Zerk {

namespace {

Zerk_PlayerWithKills withKills(bool isBot, int id, int kills) {
    Zerk_PlayerWithKills r;
    r.isBot = isBot;
    r.id = id;
    r.kills = kills;
    return r;
}

} // namespace

void Zerk_GMB_Deathmatch::GamemodeSetup(Zerk_IngameMain& main) const {
    collectSpawnsFreeForAll(main, *this);
    main.setGameModeStage(MatchStage::PreGame);
    main.setTimer(preGameTime);
}

void Zerk_GMB_Deathmatch::GameModeUpdate(Zerk_IngameMain& main) const {
    auto& data = runtimeData<DeathmatchRuntimeData>(main);
    const auto now = static_cast<float>(main.time().now());
    // lastWinnerCheck holds the time the next check is due, not the last one: a check at 12.3 with
    // winnerCheckTime 1 stores 13.3, and updates up to then return here.
    if (now <= data.lastWinnerCheck)
        return;
    CheckForWinner(main);
    data.lastWinnerCheck = now + winnerCheckTime;
}

void Zerk_GMB_Deathmatch::PlayerDied(Zerk_IngameMain& main, bool, int, bool, int) const {
    main.log().info("Game Mode received kill");
    CheckForWinner(main);
}

std::vector<Zerk_PlayerWithKills> Zerk_GMB_Deathmatch::winnerRecords(Zerk_IngameMain& main) {
    std::vector<Zerk_PlayerWithKills> records;
    NetworkObjects* net = main.network();
    // Without a network or a room there are no player records, but the bots are still listed.
    const Net::Room* room = net ? net->client().room() : nullptr;
    // The kills this client counted from the kill events, not what the players write.
    if (room)
        for (const Net::Player* p : room->playerList())
            records.push_back(
                withKills(false, p->actorNumber, net->rights().kills(false, p->actorNumber)));
    if (main.currentBotManager)
        for (const Zerk_Bot& bot : main.currentBotManager->bots)
            records.push_back(withKills(true, bot.id, bot.kills));
    return records;
}

std::optional<Zerk_PlayerWithKills>
Zerk_GMB_Deathmatch::GetPlayerWithMostKills(Zerk_IngameMain& main) {
    const auto records = winnerRecords(main);
    const Zerk_PlayerWithKills* best = nullptr;
    // Starting from 0 with a strict comparison keeps combatants without kills out. With kills 4, 7
    // and 7 the first 7 becomes best, the count below finds two of them, and the tie gives no
    // winner.
    for (const auto& r : records)
        if (r.kills > (best ? best->kills : 0))
            best = &r;
    if (!best)
        return std::nullopt;
    int withBest = 0;
    for (const auto& r : records)
        withBest += r.kills == best->kills ? 1 : 0;
    if (withBest > 1)
        return std::nullopt;
    return *best;
}

void Zerk_GMB_Deathmatch::CheckForWinner(Zerk_IngameMain& main) const {
    if (main.gameModeStage() > MatchStage::Playing)
        return;
    // Players come before bots in the records, so if several have reached killLimit by the same
    // check, the first in that order wins.
    for (const auto& r : winnerRecords(main)) {
        if (r.kills < killLimit)
            continue;
        enterVictoryScreen(main);
        main.EndGame(Zerk_Player(r));
        return;
    }
}

void Zerk_GMB_Deathmatch::EndPlay(Zerk_IngameMain& main) const {
    if (auto winner = GetPlayerWithMostKills(main)) {
        main.log().info("Deathmatch ended. Winner: {} {} with {} kills",
                        winner->isBot ? "bot" : "player", winner->id, winner->kills);
        main.EndGame(Zerk_Player(*winner));
    } else {
        main.log().info("Deathmatch ended. No winner");
        main.EndGame(2);
    }
}

// Teams play no part here: everybody draws from layer 0.
Transform* Zerk_GMB_Deathmatch::GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const {
    return chooseSpawnPoint(main, *this, 0, player);
}

Transform* Zerk_GMB_Deathmatch::GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
    return chooseSpawnPoint(main, *this, 0, bot);
}

bool Zerk_GMB_Deathmatch::CanJoinTeam(Zerk_IngameMain&, const Net::Player&, int) const {
    return true;
}

} // namespace Zerk
