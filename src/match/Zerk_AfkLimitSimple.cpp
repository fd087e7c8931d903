/*
 * Times how long this client has gone without input, warns at intervals and finally disconnects.
 * The settings sit in this object, while the running times sit in a State in the client's runtime,
 * which is why both relays can be const. StartRelay has to run before UpdateRelay: a default State
 * has a limit of 0, so the first update without input would disconnect.
 */
#include "match/Zerk_AfkLimitSimple.h"

#include "contracts/ClientState.h"
#include "contracts/Zerk_MatchInput.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_LimitWarningUI.h"

#include <limits>

namespace Zerk {

// Infinity keeps `now <= nextWarning` true, which turns warnings off without a separate test in
// UpdateRelay.
double Zerk_AfkLimitSimple::nextWarningAfter(double now) const {
    return warns() ? now + warningEverySeconds : std::numeric_limits<double>::infinity();
}

void Zerk_AfkLimitSimple::StartRelay(Zerk_IngameMain& main, bool enabled, int afkLimit) const {
    const double now = main.time().now();
    State& s = clientState<State>(main.runtime());
    // reportedNoInput is carried over, so a missing input source is logged once per runtime and
    // not once per match.
    s = State{now, 0, afkLimit, nextWarningAfter(now), s.reportedNoInput};
    if (enabled && !warns())
        main.log().warning("[Afk Limit] warningEverySeconds is {}; it must be above 0, so no idle "
                           "warnings are shown.",
                           warningEverySeconds);
}

void Zerk_AfkLimitSimple::UpdateRelay(Zerk_IngameMain& main) const {
    State& s = clientState<State>(main.runtime());
    const Zerk_MatchInput* input = Zerk_MatchInput::of(main.runtime());
    if (!input) {
        // Without an input source every player would look idle: the limit cannot be judged.
        if (!s.reportedNoInput)
            main.log().warning(
                "[Afk Limit] No input source in this client; the idle limit is off.");
        s.reportedNoInput = true;
        return;
    }
    const double now = main.time().now();
    if (input->anyInput()) {
        s.currentNumberOfWarnings = 0;
        s.lastInputTime = now;
        s.nextWarning = nextWarningAfter(now);
        return;
    }
    // Tested before the warning. With the last input at 100, a limit of 60 and a warning every 20,
    // warnings come just after 120 and 140, and the disconnect just after 160.
    if (now > s.lastInputTime + s.currentAfkLimit) {
        main.log().info("[Afk Limit] No input for {} seconds; disconnecting.", s.currentAfkLimit);
        main.Disconnect();
        return;
    }
    if (now <= s.nextWarning)
        return;
    ++s.currentNumberOfWarnings;
    s.nextWarning = nextWarningAfter(now);
    if (auto* display = main.runtime().findObjectOfType<Zerk_AfkLimitUIBase>())
        display->DisplayWarning(static_cast<float>(now - s.lastInputTime),
                                static_cast<float>(s.lastInputTime + s.currentAfkLimit - now),
                                s.currentNumberOfWarnings);
}

} // namespace Zerk
