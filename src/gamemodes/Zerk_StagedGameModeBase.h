#pragma once

#include "contracts/Zerk_GameModeBase.h"
#include "platform/content/RuntimeData.h"

#include <memory>

namespace Zerk {

// What the game modes share: the stages pre-game (0), play (1), victory screen (2), map voting
// (3), loading the next map (4) and back to the menu (5), driven by TimeRunOut; who may spawn,
// control and start votes in each stage; when enough players are there. A mode says how play
// ends (EndPlay) and how it scores.
class Zerk_StagedGameModeBase : public Zerk_GameModeBase {
public:
    float votingThreshold = 30;
    float preGameTime = 20;
    float endGameTime = 10;
    float mapVotingTime = 20;

    // Raises the start of play (every client resets its statistics and respawns).
    void GameModeBeginMiddle(Zerk_IngameMain& main) const override;
    void TimeRunOut(Zerk_IngameMain& main) const override;
    bool CanSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    bool CanControlPlayer(Zerk_IngameMain& main) const override;
    bool AreEnoughPlayersThere(Zerk_IngameMain& main) const override;
    bool CanStartVote(Zerk_IngameMain& main) const override;

protected:
    // Play time is over (stage 1 timed out): the mode names the winner through EndGame.
    virtual void EndPlay(Zerk_IngameMain& main) const = 0;
    // Stage 2 with the victory screen: from a win check, or when play time is over.
    void enterVictoryScreen(Zerk_IngameMain& main) const;

    // The mode's runtime data in the controller, made anew when it is missing or another's.
    template <class T>
    static T& runtimeData(Zerk_IngameMain& main);

private:
    void openMapVoting(Zerk_IngameMain& main) const;
    void loadVotedMap(Zerk_IngameMain& main) const;
};

} // namespace Zerk

#include "match/Zerk_IngameMain.h"

template <class T>
T& Zerk::Zerk_StagedGameModeBase::runtimeData(Zerk_IngameMain& main) {
    if (T* data = runtimeDataAs<T>(main.currentGameModeRuntimeData.get()))
        return *data;
    auto fresh = std::make_unique<T>();
    T& data = *fresh;
    main.currentGameModeRuntimeData = std::move(fresh);
    return data;
}
