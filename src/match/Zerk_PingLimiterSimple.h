#pragma once

#include "contracts/Zerk_Limits.h"

namespace Zerk {

// Disconnects this client after `amountOfWarnings` warnings at consecutive checks of its ping at
// or above the match's limit; one good check clears the count. The count and times live in the
// client's runtime (the asset is shared by every client of a process) and are reset by
// StartRelay at the start of every match.
class Zerk_PingLimiterSimple : public Zerk_PingLimitBase {
public:
    int amountOfWarnings = 3;
    float pingCheckInterval = 10;

    void StartRelay(Zerk_IngameMain& main, bool enabled, int pingLimit) const override;
    void UpdateRelay(Zerk_IngameMain& main) const override;

private:
    // This client's part, kept in its runtime.
    struct State {
        int currentNumberOfWarnings = 0;
        double lastPingCheck = 0;
        int currentPingLimit = 0;
    };
};

} // namespace Zerk
