#pragma once

#include "contracts/Zerk_Limits.h"

namespace Zerk {

// Disconnects this client once it has had no input for the match's idle limit, with a warning
// every `warningEverySeconds` before that (none when that is not above 0). Input is what the
// runtime's Zerk_MatchInput reports: keys, mouse buttons, fingers and on-screen buttons. The
// times live in the client's runtime and are reset by StartRelay at the start of every match.
class Zerk_AfkLimitSimple : public Zerk_AfkLimitBase {
public:
    int warningEverySeconds = 20;

    void StartRelay(Zerk_IngameMain& main, bool enabled, int afkLimit) const override;
    void UpdateRelay(Zerk_IngameMain& main) const override;

private:
    // This client's part, kept in its runtime.
    struct State {
        double lastInputTime = 0;
        int currentNumberOfWarnings = 0;
        int currentAfkLimit = 0;
        double nextWarning = 0;
        bool reportedNoInput = false;
    };

    bool warns() const { return warningEverySeconds > 0; }
    double nextWarningAfter(double now) const;
};

} // namespace Zerk
