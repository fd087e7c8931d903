#include "match/Zerk_PingLimiterSimple.h"

#include "match/Zerk_IngameMain.h"
#include "match/Zerk_LimitWarningUI.h"
#include "platform/core/Runtime.h"

namespace Zerk {

Zerk_PingLimiterSimple::State& Zerk_PingLimiterSimple::state(Zerk_IngameMain& main) {
    Runtime& runtime = main.runtime();
    if (State* s = runtime.service<State>())
        return *s;
    return runtime.setService(std::make_unique<State>());
}

void Zerk_PingLimiterSimple::StartRelay(Zerk_IngameMain& main, bool, int pingLimit) const {
    state(main) = State{0, main.time().now(), pingLimit};
}

void Zerk_PingLimiterSimple::UpdateRelay(Zerk_IngameMain& main) const {
    State& s = state(main);
    const double now = main.time().now();
    Net::Client* client = main.client();
    if (!client || now - pingCheckInterval <= s.lastPingCheck)
        return;
    s.lastPingCheck = now;
    const int ping = client->ping();
    if (ping < s.currentPingLimit) {
        s.currentNumberOfWarnings = 0;
        return;
    }
    ++s.currentNumberOfWarnings;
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
