#pragma once

#include "contracts/Zerk_VictoryScreenUI.h"
#include "platform/core/Ref.h"

namespace Zerk {

class SceneObject;
class Text;
class Zerk_IngameMain;

// The victory screen as three groups: a player's win, a team's win (with its score) and a draw
// (with its score). Each display shows one group inside `root`.
class Zerk_SimpleVictoryScreen : public Cloneable<Zerk_SimpleVictoryScreen, Zerk_VictoryScreenUI> {
public:
    Ref<Zerk_IngameMain> main;
    Ref<SceneObject> root;
    Ref<SceneObject> pwRoot;
    Ref<Text> pwVictoryLoose;
    Ref<Text> pwName;
    Ref<SceneObject> teamWinRoot;
    Ref<Text> teamWinVictoryLoose;
    Ref<SceneObject> teamWinScore;
    Ref<Text> teamWinScoreTeamOne;
    Ref<Text> teamWinScoreTeamTwo;
    Ref<SceneObject> drawRoot;
    Ref<SceneObject> drawScore;
    Ref<Text> drawScoreTeamOne;
    Ref<Text> drawScoreTeamTwo;

    // A winner who left the room shows as a defeat without a name.
    void DisplayPlayerWinner(const Net::Player* winner) override;
    void DisplayBotWinner(const Zerk_Bot* winner) override;
    void DisplayTeamWinner(int winner) override;
    void DisplayTeamWinnerWithScores(int winner, int teamOneScore, int teamTwoScore) override;
    void CloseUI() override;

    void remapRefs(const RefRemap& remap) override;

private:
    void hideAll();
    void showPlayerWin(bool victory, const std::string& name);
    // True for a team's win, false for a draw.
    bool showTeamResult(int winner);
};

} // namespace Zerk
