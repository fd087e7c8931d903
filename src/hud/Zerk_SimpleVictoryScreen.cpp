/*
 * Shows the result of a match by switching groups of objects on and off and writing their texts.
 * Each display method first calls hideAll, because the groups keep their state from an earlier
 * result, and then turns on what its own result needs along with root. Player and bot wins share
 * showPlayerWin, while the two team displays share showTeamResult.
 */
#include "hud/Zerk_SimpleVictoryScreen.h"

#include "match/Zerk_IngameMain.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

#include <string>

namespace Zerk {

namespace {

// Objects and texts left unassigned are skipped here and in write, so a screen without some of the
// groups still works.
void show(const Ref<SceneObject>& object, bool active) {
    if (object)
        object->setActive(active);
}

void write(const Ref<Text>& text, const std::string& value) {
    if (text)
        text->setText(value);
}

} // namespace

void Zerk_SimpleVictoryScreen::remapRefs(const RefRemap& remap) {
    for (Ref<SceneObject>* r : {&root, &pwRoot, &teamWinRoot, &teamWinScore, &drawRoot, &drawScore})
        remap(*r);
    for (Ref<Text>* r : {&pwVictoryLoose, &pwName, &teamWinVictoryLoose, &teamWinScoreTeamOne,
                         &teamWinScoreTeamTwo, &drawScoreTeamOne, &drawScoreTeamTwo})
        remap(*r);
    remap(main);
}

// root is left as it is: the display that follows turns it on, and CloseUI turns it off.
void Zerk_SimpleVictoryScreen::hideAll() {
    show(drawRoot, false);
    show(pwRoot, false);
    show(drawScore, false);
    show(teamWinRoot, false);
    show(teamWinScore, false);
}

void Zerk_SimpleVictoryScreen::showPlayerWin(bool victory, const std::string& name) {
    write(pwVictoryLoose, victory ? "Victory!" : "Defeat!");
    // A nickname is another player's text: shown as written, never as markup.
    write(pwName, escapeRichText(name));
    show(pwRoot, true);
    show(root, true);
}

void Zerk_SimpleVictoryScreen::DisplayPlayerWinner(const Net::Player* winner) {
    hideAll();
    // The local player is recognised by actor number, not by nickname, which two players could
    // share. Without a match controller the result reads as a defeat.
    const bool we = winner && main && winner->actorNumber == main->client().localActorNumber();
    showPlayerWin(we, winner ? winner->nickname : "");
}

void Zerk_SimpleVictoryScreen::DisplayBotWinner(const Zerk_Bot* winner) {
    hideAll();
    showPlayerWin(false, winner ? winner->name : "");
}

// Teams are numbered 0 and 1; any other value, such as -1 or 2, is a draw. The score groups stay
// hidden here, so a result without scores needs no further step.
bool Zerk_SimpleVictoryScreen::showTeamResult(int winner) {
    const bool teamWon = winner == 0 || winner == 1;
    if (teamWon) {
        const bool ours = main && winner == main->assignedTeamID;
        write(teamWinVictoryLoose, ours ? "Victory!" : "Defeat!");
        show(teamWinRoot, true);
    } else {
        show(drawRoot, true);
    }
    show(root, true);
    return teamWon;
}

void Zerk_SimpleVictoryScreen::DisplayTeamWinner(int winner) {
    hideAll();
    showTeamResult(winner);
}

void Zerk_SimpleVictoryScreen::DisplayTeamWinnerWithScores(int winner, int teamOneScore,
                                                           int teamTwoScore) {
    hideAll();
    const bool teamWon = showTeamResult(winner);
    // The return value picks the score texts of the group just shown. For winner 1 with scores 3
    // and 5, the team win group gets "3" for team one and "5" for team two; for a draw the same
    // numbers go to the draw group.
    write(teamWon ? teamWinScoreTeamOne : drawScoreTeamOne, std::to_string(teamOneScore));
    write(teamWon ? teamWinScoreTeamTwo : drawScoreTeamTwo, std::to_string(teamTwoScore));
    show(teamWon ? teamWinScore : drawScore, true);
}

void Zerk_SimpleVictoryScreen::CloseUI() {
    show(root, false);
}

} // namespace Zerk
