/*
 * Shows the result of a match on a client when the networked victory object starts there. start()
 * finds the controller, turns away objects that are not room objects, registers itself and hands
 * over to show(), which reads the winner from the instantiation data and picks the matching
 * display call. main_ stays empty for an ignored object, so onDestroy() closes the UI only for one
 * that start() accepted.
 */
#include "match/Zerk_VictoryScreen.h"

#include "contracts/Zerk_VictoryScreenUI.h"
#include "match/MatchObjectData.h"
#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"

namespace Zerk {

namespace {

const char* teamResult(int team) {
    // Team numbers count from 0 while the text counts from 1; a number other than 0 or 1 reads as
    // a draw.
    switch (team) {
    case 0:
        return "Victory Screen: Team 1 won";
    case 1:
        return "Victory Screen: Team 2 won";
    default:
        return "Victory Screen: Draw";
    }
}

} // namespace

void Zerk_VictoryScreen::start() {
    auto* main = runtime().findObjectOfType<Zerk_IngameMain>();
    const auto* view = getComponent<NetworkView>();
    if (!main || !view)
        return;
    // Only the master client may end the match; the room service creates room objects only
    // for it.
    if (!view->info().roomObject) {
        log().warning("[Victory Screen] Ignored a victory screen created by player {}, not as a "
                      "room object of the master client.",
                      view->info().creator);
        // Only its owner can take it down; until then it does nothing here.
        return;
    }
    main_ = Ref<Zerk_IngameMain>(main);
    main->currentVictoryScreen = Ref<Zerk_VictoryScreen>(this);
    main->VictoryScreenOpened();
    main->SetPauseMenuState(false, true);
    ZerkScreen::setLockCursor(runtime(), false);
    show(*main);
    // Runs even after malformed data, because show() then just returns: the statistics are reset
    // whether or not a winner could be shown.
    main->ResetStats();
}

void Zerk_VictoryScreen::show(Zerk_IngameMain& main) {
    auto data = readVictoryScreenData(getComponent<NetworkView>()->instantiationData());
    if (!data) {
        log().warning("[Victory Screen] Malformed victory screen data; no winner shown.");
        return;
    }
    Zerk_VictoryScreenUI* ui = main.victoryScreenUI.get();
    if (data->teamWin) {
        // Logged before the UI check, so the result reaches the log even without a victory UI.
        log().info("{}", teamResult(data->team));
        if (!ui)
            return;
        if (data->hasScores)
            ui->DisplayTeamWinnerWithScores(data->team, data->scoreTeamOne, data->scoreTeamTwo);
        else
            ui->DisplayTeamWinner(data->team);
        return;
    }
    if (data->player.isBot) {
        // Without a bot manager the UI is still called, with null in place of the bot.
        const Zerk_Bot* bot = main.currentBotManager
                                  ? main.currentBotManager->GetBotWithID(data->player.id)
                                  : nullptr;
        if (ui)
            ui->DisplayBotWinner(bot);
        return;
    }
    const Net::Client& client = main.client();
    const Net::Player* winner = Zerk_NetPlayerExtensions::Find(client, data->player.id);
    const bool we = data->player.id == client.localActorNumber();
    log().info("{}", we ? "Victory Screen: We won" : "Victory Screen: A different player won");
    if (ui)
        ui->DisplayPlayerWinner(winner);
}

void Zerk_VictoryScreen::onDestroy() {
    if (main_ && main_->victoryScreenUI)
        main_->victoryScreenUI->CloseUI();
}

} // namespace Zerk
