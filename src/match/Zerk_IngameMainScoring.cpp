// Kills and points: the local player's counters, the kill event every client counts, awards.

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_KillFeedBase.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_PointsUIBase.h"
#include "match/IngameMainParts.h"
#include "match/MatchEvents.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"

namespace Zerk {

using namespace IngameMainParts;

namespace {
// More kills than a master counts in the seconds its state takes to arrive.
constexpr size_t kMaxUncountedKills = 256;
} // namespace

void Zerk_IngameMain::resetLocalProperties(bool withTeam) {
    NetworkObjects* net = network();
    if (!net)
        return;
    Net::Client& c = net->client();
    Net::Table props;
    if (withTeam)
        props.set(PlayerKeys::team, int32_t{kNoTeam});
    props.set(PlayerKeys::kills, int32_t{0});
    props.set(PlayerKeys::deaths, int32_t{0});
    props.set(PlayerKeys::assists, int32_t{0});
    props.set(PlayerKeys::ping, int32_t{c.ping()});
    props.set(PlayerKeys::vote, int32_t{-1});
    c.setLocalPlayerProperties(props);
}

void Zerk_IngameMain::addToLocalProperty(const char* key, int amount) {
    const Net::Player* me = localPlayer();
    if (!me)
        return;
    int value = Zerk_NetPlayerExtensions::intProperty(*me, key).value_or(0);
    client().setLocalPlayerProperties({{key, int32_t{value + amount}}});
}

void Zerk_IngameMain::ResetStats() {
    resetLocalProperties(true);
    pluginOnResetStats.invoke();
}

void Zerk_IngameMain::onKill(const KillEvent& e, const Net::Table& content, int32_t senderId) {
    const int32_t me = client().localActorNumber();
    const bool master = isMasterClient();
    const Zerk_GameInformation* game = gameInformation.get();

    killsHeard_.add(senderId, e.serial);
    // Counted before the mode hears of it: a victory it decides on this kill names it.
    if (master)
        killsCounted_.add(senderId, e.serial);
    if (!e.victimBot && e.victim == me) {
        addToLocalProperty(PlayerKeys::deaths, 1);
        eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerWasKilled(*this); });
    } else if (master) {
        botDied(e);
    }

    if (!e.killerBot) {
        if (e.killer == me && (e.victimBot || e.victim != me)) {
            addToLocalProperty(PlayerKeys::kills, 1);
            const int points = game ? game->pointsPerKill : 0;
            if (pointsUI)
                pointsUI->DisplayPoints(points, PointType::Kill);
            if (game && game->leveling)
                game->leveling->AddXp(*this, points);
            if (currentGameModeBehaviour)
                currentGameModeBehaviour->LocalPlayerScoredKill(*this);
            eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerScoredKill(*this, content); });
        }
    } else if (master) {
        botScored(e, content);
    }

    if (master && currentGameModeBehaviour)
        currentGameModeBehaviour->PlayerDied(*this, e.killerBot, e.killer, e.victimBot, e.victim);
    else if (!master) {
        uncounted_.push_back({senderId, e, content});
        // A master that stops streaming its count must not make this grow without end.
        if (uncounted_.size() > kMaxUncountedKills)
            uncounted_.pop_front();
    }

    if (!killFeed)
        return;
    if (const int* cause = std::get_if<int>(&e.cause))
        killFeed->Append(e.killerBot, e.killer, e.victimBot, e.victim, *cause);
    else if (const std::string* named = std::get_if<std::string>(&e.cause))
        killFeed->Append(e.killerBot, e.killer, e.victimBot, e.victim, *named);
}

// The bots' records are the master's to count.
void Zerk_IngameMain::botDied(const KillEvent& e) {
    if (!e.victimBot || !currentBotManager)
        return;
    if (Zerk_Bot* bot = currentBotManager->GetBotWithID(e.victim)) {
        bot->deaths += 1;
        eachPlugin([&](const Zerk_Plugin& p) { p.BotWasKilled(*this, *bot); });
    }
}

void Zerk_IngameMain::botScored(const KillEvent& e, const Net::Table& content) {
    if (!e.killerBot || (e.victimBot && e.victim == e.killer) || !currentBotManager)
        return;
    if (Zerk_Bot* bot = currentBotManager->GetBotWithID(e.killer)) {
        bot->kills += 1;
        if (currentGameModeBehaviour)
            currentGameModeBehaviour->MasterClientBotScoredKill(*this, *bot);
        eachPlugin([&](const Zerk_Plugin& p) { p.BotScoredKill(*this, *bot, content); });
    }
}

// The master's match state names the kills it had counted. Its scores count those kills, so this
// client takes them only once it has heard every one (a kill the master counted may still be on
// its way here, or, from a master that died, never come); the kills heard here beyond them wait,
// in case the role comes here before the master counts them.
bool Zerk_IngameMain::masterCountedKills(const KillLedger& counted) {
    // A client that came in late never heard the kills before its first state.
    if (!killsStreamed_)
        killsHeard_.merge(counted);
    killsStreamed_ = true;
    if (!killsHeard_.covers(counted))
        return false;
    killsCounted_ = counted;
    std::erase_if(uncounted_, [&](const UncountedKill& k) {
        return killsCounted_.has(k.sender, k.kill.serial);
    });
    return true;
}

// Kills raised in the last moments of a master that is gone (between its last state and the
// hand-over) reached every client but no master: the new master counts them now.
void Zerk_IngameMain::countKillsTheLastMasterMissed() {
    if (!uncounted_.empty())
        log().info("[Match] Counting {} kill{} the last master client had not counted",
                   uncounted_.size(), uncounted_.size() == 1 ? "" : "s");
    for (const UncountedKill& k : uncounted_) {
        killsCounted_.add(k.sender, k.kill.serial);
        botDied(k.kill);
        botScored(k.kill, k.content);
        if (currentGameModeBehaviour)
            currentGameModeBehaviour->PlayerDied(*this, k.kill.killerBot, k.kill.killer,
                                                 k.kill.victimBot, k.kill.victim);
    }
    uncounted_.clear();
}

void Zerk_IngameMain::onAwardPoints(const Net::Value& content) {
    const int32_t* points = content.asInt();
    if (!points || *points <= 0) {
        log().warning("[Match] Dropped a points award that is not a positive int.");
        return;
    }
    if (pointsUI)
        pointsUI->DisplayPoints(*points, PointType::Kill);
    if (gameInformation && gameInformation->leveling)
        gameInformation->leveling->AddXp(*this, *points);
}

} // namespace Zerk
