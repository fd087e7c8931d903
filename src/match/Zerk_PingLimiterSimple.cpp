/*
 * Checks the client's ping at intervals and disconnects after too many bad checks in a row.
 * StartRelay() stores the limit and start time in the runtime's State, which UpdateRelay() then
 * reads and updates.
 */
#include "match/Zerk_PingLimiterSimple.h"

#include "contracts/ClientState.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_LimitWarningUI.h"

namespace Zerk {

void Zerk_PingLimiterSimple::StartRelay(Zerk_IngameMain& main, bool, int pingLimit) const {
    clientState<State>(main.runtime()) = State{0, main.time().now(), pingLimit};
}

void Zerk_PingLimiterSimple::UpdateRelay(Zerk_IngameMain& main) const {
    State& s = clientState<State>(main.runtime());
    const double now = main.time().now();
    // The first check also waits a full interval after StartRelay().
    if (now - pingCheckInterval <= s.lastPingCheck)
        return;
    s.lastPingCheck = now;
    Net::Client& client = main.client();
    const int ping = client.ping();
    if (ping < s.currentPingLimit) {
        s.currentNumberOfWarnings = 0;
        return;
    }
    ++s.currentNumberOfWarnings;
    // With 3 warnings and a 10 second interval, bad checks at about 10, 20 and 30 seconds warn,
    // and the one at about 40 disconnects.
    if (s.currentNumberOfWarnings > amountOfWarnings) {
        main.log().info(
            "[Ping Limit] Ping {} ms at or above {} ms after {} warnings; disconnecting.", ping,
            s.currentPingLimit, amountOfWarnings);
        main.Disconnect();
        return;
    }
    if (auto* display = main.runtime().findObjectOfType<Zerk_PingLimitUIBase>())
        display->DisplayWarning(static_cast<float>(ping), s.currentNumberOfWarnings);
}

} // namespace Zerk
