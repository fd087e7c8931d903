// The match controller's state stream: timer, stage and start flag in the controller's own
// section, the ledger of the kills the master has counted, then the game mode's, the loadout
// menu's and every plugin's share.

#include "contracts/StateSections.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_Plugin.h"
#include "match/IngameMainParts.h"
#include "match/Zerk_IngameMain.h"

#include <optional>

namespace Zerk {

using namespace IngameMainParts;

namespace {

struct MatchState {
    float timer = 0;
    int32_t stage = 0;
    bool started = false;
};

// The timer runs a little below zero before the mode moves on; a day is longer than any match.
template <class V, class S>
void stateFields(V& v, S& s) {
    v.number("timer", s.timer, -60.0, 86400.0, 0.01);
    v.integer("stage", s.stage, static_cast<int32_t>(MatchStage::PreGame),
              static_cast<int32_t>(MatchStage::ReturningToMenu));
    v.flag("started", s.started);
}

const Net::FieldTable& matchFields() {
    static const Net::FieldTable table =
        Net::declareFields<MatchState>(StateSection::Match, "Match");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_IngameMain::StateFields(uint8_t id) const {
    if (id == StateSection::Match)
        return &matchFields();
    if (const Net::FieldTable* t = loadoutMenu ? loadoutMenu->StateFields(id) : nullptr)
        return t;
    if (!gameInformation)
        return nullptr;
    for (const AssetRef<Zerk_GameModeBase>& mode : gameInformation->allGameModes)
        if (const Net::FieldTable* t = mode ? mode->StateFields() : nullptr; t && t->id() == id)
            return t;
    return gameInformation->pluginStateFields(id);
}

void Zerk_IngameMain::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
    // On a reader the mode's scores wait for the kills they count; its section is then skipped
    // and the others are read.
    bool scoresDue = true;
    if (stream.isWriting()) {
        stream.writeState(matchFields(), MatchState{timer_, static_cast<int32_t>(gameModeStage_),
                                                    hasGameModeStarted});
        stream.send(killsCounted_.write());
    } else {
        const std::optional<MatchState> s = stream.readState<MatchState>(matchFields());
        if (!s) {
            log().warning("[Match] Dropped a match state without its timer and stage.");
            return;
        }
        timer_ = s->timer;
        gameModeStage_ = static_cast<MatchStage>(s->stage);
        hasGameModeStarted = s->started;
        const auto counted = KillLedger::read(stream.receive<Net::IntArray>());
        if (stream.failed() || !counted) {
            log().warning("[Match] Dropped a match state without a ledger of the kills counted.");
            return;
        }
        scoresDue = masterCountedKills(*counted);
    }
    if (currentGameModeBehaviour && scoresDue)
        currentGameModeBehaviour->OnNetworkSerialize(*this, stream, info);
    if (loadoutMenu)
        loadoutMenu->OnNetworkSerialize(stream, info);
    eachPlugin([&](const Zerk_Plugin& p) { p.OnNetworkSerialize(*this, stream, info); });
}

} // namespace Zerk
