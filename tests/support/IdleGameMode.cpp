/*
 * Starts a match in the stage and with the time that content chose, and registers the mode's
 * fields so that content can set them by name.
 */
#include "support/IdleGameMode.h"

#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"

namespace Zerk::Testing {

void IdleGameMode::GamemodeSetup(Zerk_IngameMain& main) const {
    // Content holds the stage as a plain int.
    main.setGameModeStage(static_cast<MatchStage>(startStage));
    main.setTimer(matchTime);
}

void registerIdleGameMode(TypeRegistry& registry) {
    registry.asset<IdleGameMode, Zerk_GameModeBase>("IdleGameMode")
        .field("startStage", &IdleGameMode::startStage)
        .field("matchTime", &IdleGameMode::matchTime)
        .field("enoughPlayers", &IdleGameMode::enoughPlayers)
        .field("votesAllowed", &IdleGameMode::votesAllowed);
}

} // namespace Zerk::Testing
