// The room's callbacks: players joining and leaving, the master client's switch, leaving the room.

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_Plugin.h"
#include "match/IngameMainParts.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_MapVoting.h"
#include "platform/core/Runtime.h"

namespace Zerk {

using namespace IngameMainParts;

// The master client alone destroys the networked objects of the player who left, so the removal is
// ordered once for the room. Chat and the plugins are told whether or not this client is the
// master.
void Zerk_IngameMain::onPlayerLeftRoom(const Net::Player& player) {
    if (!alive())
        return;
    if (isMasterClient()) {
        log().info("Clean up after player {} ({})", player.actorNumber, player.nickname);
        client().destroyPlayerObjects(player.actorNumber);
        // A room without bots leaves currentBotManager empty in setupBots, and this step is then
        // skipped.
        if (currentBotManager && currentGameModeBehaviour &&
            currentGameModeBehaviour->botManagerToUse)
            currentGameModeBehaviour->botManagerToUse->PlayerLeftTeam(*currentBotManager);
    }
    if (chat)
        chat->PlayerLeft(player);
    eachPlugin([&](const Zerk_Plugin& p) { p.PlayerLeftRoom(*this, player); });
}

void Zerk_IngameMain::onPlayerEnteredRoom(const Net::Player& player) {
    if (!alive())
        return;
    if (chat)
        chat->PlayerJoined(player);
    eachPlugin([&](const Zerk_Plugin& p) { p.PlayerJoinedRoom(*this, player); });
}

void Zerk_IngameMain::onMasterClientSwitched(const Net::Player& newMaster) {
    if (!alive())
        return;
    // countKillsTheLastMasterMissed empties its queue, so a waiting kill is counted once, and
    // before chat and the plugins hear of the switch.
    if (isMasterClient()) {
        log().info("We are the new Master Client");
        countKillsTheLastMasterMissed();
    }
    if (chat)
        chat->MasterClientSwitched(newMaster);
    eachPlugin([&](const Zerk_Plugin& p) { p.MasterClientSwitched(*this, newMaster); });
}

void Zerk_IngameMain::onPlayerPropertiesUpdate(const Net::Player& player,
                                               const Net::Table& changed) {
    if (!alive())
        return;
    // The changed keys are not looked at: an update to any property makes the master recount the
    // votes, which are kept among the player properties.
    if (isMasterClient() && currentMapVoting)
        currentMapVoting->RecalculateVotes();
    eachPlugin([&](const Zerk_Plugin& p) { p.OnPlayerPropertiesChanged(*this, player, changed); });
}

void Zerk_IngameMain::loadMenuScene(const char* why) {
    log().info("{}", why);
    // With no scene in the build, the fallback to index 0 below would have nothing to load.
    if (runtime().scenes().sceneCountInBuild() == 0) {
        log().error("[Match] The build has no scenes to return to.");
        return;
    }
    // The menu, when the build has one; the first scene of the build otherwise.
    if (runtime().scenes().buildIndexOf(kMenuSceneName) >= 0)
        runtime().scenes().loadScene(kMenuSceneName);
    else
        runtime().scenes().loadScene(0);
}

// The isShuttingDown test keeps a connection that ends during shutdown from starting a scene load.
void Zerk_IngameMain::onDisconnected(Net::DisconnectCause) {
    if (alive() && !isShuttingDown)
        loadMenuScene("Disconnected!");
}

void Zerk_IngameMain::onLeftRoom(Net::DisconnectCause) {
    if (alive() && !isShuttingDown)
        loadMenuScene("Left room!");
}

} // namespace Zerk
