/*
 * Registers the vote component, the ping and idle limiters and their warning panels with the type
 * registry. The vote and limiter entries name base types that registerMatchTypes registers, so
 * that function has to run first. The two panel bases are registered here, ahead of the panels
 * that extend them.
 */
#include "match/MatchServiceTypes.h"

#include "match/Zerk_AfkLimitSimple.h"
#include "match/Zerk_LimitWarningUI.h"
#include "match/Zerk_PingLimiterSimple.h"
#include "match/Zerk_VotingDefault.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace Zerk {

namespace {

// Both panels share these fields, so one template registers either. A Panel type must have members
// named root, uiAlpha and uiText, or this does not compile.
template <class Panel, class Base>
void registerWarningPanel(TypeRegistry& r, const char* name) {
    r.component<Panel, Base>(name)
        .field("root", &Panel::root)
        .field("uiAlpha", &Panel::uiAlpha)
        .field("uiText", &Panel::uiText);
}

} // namespace

void registerMatchServiceTypes(TypeRegistry& r) {
    r.component<Zerk_VotingDefault, Zerk_VotingBase>("Zerk_VotingDefault")
        .field("timer", &Zerk_VotingDefault::timer);

    // The limiters are assets shared by every client in a process, so only settings are
    // registered; their counts and times belong in clientState.
    r.asset<Zerk_PingLimiterSimple, Zerk_PingLimitBase>("Zerk_PingLimiterSimple")
        .field("amountOfWarnings", &Zerk_PingLimiterSimple::amountOfWarnings)
        .field("pingCheckInterval", &Zerk_PingLimiterSimple::pingCheckInterval);
    r.asset<Zerk_AfkLimitSimple, Zerk_AfkLimitBase>("Zerk_AfkLimitSimple")
        .field("warningEverySeconds", &Zerk_AfkLimitSimple::warningEverySeconds);

    r.abstractComponent<Zerk_PingLimitUIBase>("Zerk_PingLimitUIBase");
    r.abstractComponent<Zerk_AfkLimitUIBase>("Zerk_AfkLimitUIBase");
    registerWarningPanel<Zerk_PingLimitUISimple, Zerk_PingLimitUIBase>(r, "Zerk_PingLimitUISimple");
    registerWarningPanel<Zerk_AfkLimitUISimple, Zerk_AfkLimitUIBase>(r, "Zerk_AfkLimitUISimple");
}

} // namespace Zerk
