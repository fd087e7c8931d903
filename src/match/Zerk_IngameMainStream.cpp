// The match controller's state stream: timer, stage, start flag and the kills the master has
// counted, then the game mode's, the loadout menu's and every plugin's share.

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_Plugin.h"
#include "match/IngameMainParts.h"
#include "match/Zerk_IngameMain.h"

#include <cmath>

namespace Zerk {

using namespace IngameMainParts;

void Zerk_IngameMain::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
    if (stream.isWriting()) {
        stream.send(timer_);
        stream.send(static_cast<int32_t>(gameModeStage_));
        stream.send(hasGameModeStarted);
        stream.send(killsHeard_);
    } else {
        float t = stream.receive<float>();
        int32_t stage = stream.receive<int32_t>();
        bool started = stream.receive<bool>();
        int32_t killsCounted = stream.receive<int32_t>();
        if (stream.failed() || !std::isfinite(t)) {
            log().warning("[Match] Dropped a malformed match state.");
            return;
        }
        timer_ = t;
        gameModeStage_ = static_cast<MatchStage>(stage);
        hasGameModeStarted = started;
        masterCountedKills(killsCounted);
        // Before its start-up this client cannot read the mode's part, and every part after it
        // would be read out of step.
        if (!currentGameModeBehaviour)
            return;
    }
    if (currentGameModeBehaviour)
        currentGameModeBehaviour->OnNetworkSerialize(*this, stream, info);
    if (loadoutMenu)
        loadoutMenu->OnNetworkSerialize(stream, info);
    eachPlugin([&](const Zerk_Plugin& p) { p.OnNetworkSerialize(*this, stream, info); });
}

} // namespace Zerk
