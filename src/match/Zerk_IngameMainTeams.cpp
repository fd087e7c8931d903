// Team selection and the local player's spawn.

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_Events.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_MinimapBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_ScoreboardBase.h"
#include "contracts/Zerk_VoiceChatBase.h"
#include "match/IngameMainParts.h"
#include "match/SpawnData.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <exception>

namespace Zerk {

using namespace IngameMainParts;

namespace {

// How long a player whose spawn found every point taken waits before trying again.
constexpr double kSpawnRetrySeconds = 0.5;

} // namespace

// Does nothing, without a message, when the client is outside a room, has a player in play or has
// no mode yet. Only a refusal by the mode is shown to the player.
void Zerk_IngameMain::JoinTeam(int teamID) {
    const Net::Player* me = localPlayer();
    if (!inRoom() || !me || myPlayer || !currentGameModeBehaviour)
        return;
    // There are two teams, 0 and 1: a request for 5 becomes 1, and -1 becomes 0.
    teamID = std::clamp(teamID, 0, 1);
    // The team already assigned passes without CanJoinTeam, so a player can go back to it even
    // when the mode would refuse a newcomer.
    if (teamID == assignedTeamID || currentGameModeBehaviour->CanJoinTeam(*this, *me, teamID)) {
        InternalJoinTeam(teamID);
        ts_cantJoinAlpha = 0;
    } else {
        DisplayMessage("Could not join team");
    }
}

// Makes no checks of its own and relies on those in JoinTeam. assignedTeamID is set before the
// listeners, the loadout menu and Spawn run, because Spawn writes it into the spawn data.
void Zerk_IngameMain::InternalJoinTeam(int teamID) {
    client().setLocalPlayerProperties({{PlayerKeys::team, int32_t{teamID}}});
    assignedTeamID = teamID;
    Zerk_Events::of(runtime()).onTeamSwitched.invoke(teamID);
    Net::RaiseOptions toAll;
    toAll.receivers = Net::Receivers::All;
    client().raiseEvent(EventCodes::teamJoined, Net::Value(), toAll);
    if (loadoutMenu)
        loadoutMenu->TeamChanged(assignedTeamID);
    if (voiceChat) {
        // A voice chat exception is caught here so that the menus, the spawn and the plugin calls
        // below still follow.
        try {
            voiceChat->JoinedTeam(teamID);
        } catch (const std::exception& e) {
            log().error("Voice Chat Error: {}", e.what());
        }
    }
    if (minimap)
        minimap->LocalPlayerSwitchedTeams(*this);

    setActive(ts_root, false);
    pauseMenuState = PauseMenuState::main;
    // AttemptSpawn closes the pause menu and spawns at once. Any other setting opens the pause
    // menu, and Loadout opens the loadout menu as well.
    if (ts_after == AfterTeamSelection::AttemptSpawn) {
        setActive(pm_root, false);
        setActive(pm_main, true);
        pluginOnForceClose.invoke();
        if (scoreboard)
            scoreboard->Enable();
        Spawn();
    } else {
        setActive(pm_root, true);
        setActive(pm_main, true);
        setActive(pm_options, false);
        setPauseMenuOpen(runtime(), true);
        if (scoreboard)
            scoreboard->Enable();
        if (ts_after == AfterTeamSelection::Loadout)
            OpenLoadoutMenu();
    }
    eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerChangedTeam(*this, teamID); });
}

// With a player in play, this only ends that life; the selection is not opened by the same call,
// and JoinTeam refuses while myPlayer is set.
void Zerk_IngameMain::ChangeTeam() {
    if (myPlayer) {
        myPlayer->Suicide();
        return;
    }
    setActive(ts_root, true);
    setActive(pm_root, false);
    setActive(pm_main, false);
    pauseMenuState = PauseMenuState::teamSelection;
}

void Zerk_IngameMain::Spawn() {
    const Net::Player* me = localPlayer();
    if (myPlayer || !me || !currentGameModeBehaviour)
        return;
    const Zerk_GameModeBase& gm = *currentGameModeBehaviour;
    // A custom spawn bypasses CanSpawn, the spawn points, the retry timer and the loadout; the
    // mode supplies the whole object.
    if (gm.UsesCustomSpawn()) {
        if (SceneObject* spawned = gm.DoCustomSpawn(*this)) {
            myPlayer =
                Ref<Zerk_PlayerBehaviourBase>(spawned->getComponent<Zerk_PlayerBehaviourBase>());
            if (myPlayer)
                myPlayer->TakeControl();
        }
        return;
    }
    // A refusal by the mode sets no retry time, unlike a lack of free points below.
    if (!gm.CanSpawn(*this, *me))
        return;
    Transform* point = gm.GetSpawn(*this, *me);
    if (!point) {
        // Every point tried was taken (at the start of play most are): without another try the
        // player would wait at an empty screen for the rest of the match.
        if (spawnRetryAt_ == 0)
            log().info("[Spawn] No free spawn point for {}; trying again", me->nickname);
        // The time is absolute: a failure at 10.0 sets 10.5. A value other than 0 marks a wait in
        // progress, which keeps the message above to one per wait.
        spawnRetryAt_ = time().now() + kSpawnRetrySeconds;
        return;
    }
    // Cleared once a point is found, so the errors below do not schedule another try and a later
    // wait logs its message again.
    spawnRetryAt_ = 0;
    if (!loadoutMenu) {
        log().error("No Loadout menu assigned. This is not allowed.");
        return;
    }
    if (!playerTemplate) {
        log().error("[Match] No player template assigned.");
        return;
    }
    SpawnData data = spawnDataFor(loadoutMenu->GetCurrentLoadout(), assignedTeamID, false);
    SceneObject* spawned = network()->instantiate(playerTemplate->name(), point->position(),
                                                  point->rotation(), 0, writeSpawnData(data));
    if (!spawned)
        return;
    myPlayer = Ref<Zerk_PlayerBehaviourBase>(spawned->getComponent<Zerk_PlayerBehaviourBase>());
    if (myPlayer)
        myPlayer->TakeControl();
}

} // namespace Zerk
