// The start-up of a match: the room's game mode, duration, limits and bots, the mode's HUD, the
// modules' set-up.

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_BotNavPoint.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_MinimapBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_TouchscreenBase.h"
#include "contracts/Zerk_VoiceChatBase.h"
#include "match/IngameMainParts.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace Zerk {

using namespace IngameMainParts;

// Reads one custom property of the room through the typed accessor passed as `as`. A missing key
// and a value of another type both end as a null pointer and share one error message. The room
// pointer is used unchecked, so the client must be in a room; Setup tests inRoom() before its
// first read.
template <class T>
std::optional<T> Zerk_IngameMain::roomValue(const char* key, const T* (Net::Value::*as)() const,
                                            const char* type) {
    const Net::Value* v = client().room()->customProperties.find(key);
    const T* value = v ? (v->*as)() : nullptr;
    if (!value) {
        log().error("[Match] Room property \"{}\" is missing or not {}. The match cannot start.",
                    key, type);
        return std::nullopt;
    }
    return *value;
}

std::optional<int> Zerk_IngameMain::roomInt(const char* key) {
    return roomValue(key, &Net::Value::asInt, "an int");
}

std::optional<bool> Zerk_IngameMain::roomBool(const char* key) {
    return roomValue(key, &Net::Value::asBool, "a bool");
}

// An index read from the room, checked against the list it indexes.
static bool indexIn(Log& log, const char* key, int value, size_t size) {
    // For a list of 3, the values 0 to 2 pass and 3 is refused. An empty list refuses every value,
    // and the message then gives the range as 0..-1.
    if (value >= 0 && static_cast<size_t>(value) < size)
        return true;
    log.error("[Match] Room property \"{}\" = {} is outside 0..{}. The match cannot start.", key,
              value, static_cast<int>(size) - 1);
    return false;
}

// Stops with false at the first condition that prevents the start. What was done up to then, such
// as the OnPreSetup calls or a new HUD, is not undone. OnSetupDone is reached only when every step
// has passed.
bool Zerk_IngameMain::Setup() {
    if (!gameInformation) {
        log().error("No Game Information assigned. Game will not work.");
        return false;
    }
    const Zerk_GameInformation& game = *gameInformation;
    eachPlugin([&](const Zerk_Plugin& p) { p.OnPreSetup(*this); });

    // An existing touchscreen is kept, so running Setup again does not create a second one.
    if (game.enableTouchscreenInput && touchScreenTemplate && !touchScreenCurrent) {
        SceneObject& touch = runtime().instantiate(*touchScreenTemplate);
        touchScreenCurrent = Ref<Zerk_TouchscreenBase>(touch.getComponent<Zerk_TouchscreenBase>());
        if (touchScreenCurrent)
            touchScreenCurrent->Setup(*this);
    }

    setActive(ts_root, false);
    setActive(pm_root, false);
    setActive(pm_main, false);
    pluginOnForceClose.invoke();
    setActive(ui_root, true);

    // JoinTeam lets a player into assignedTeamID without asking the mode, so a team from an
    // earlier start-up must not remain here.
    assignedTeamID = kNoTeam;
    setActiveCameraTransform(spawnCameraPosition.get());

    // This has to come before the first roomInt call, which reads the room without a null check.
    if (!inRoom()) {
        loadMenuScene("[Match] Not in a room, back to the menu.");
        return false;
    }

    auto mode = roomInt(RoomKeys::gameMode);
    if (!mode)
        return false;
    const Zerk_GameModeBase* gm = gameModeAt(game, *mode);
    // The null mode already decides the outcome; indexIn is called for its error message and its
    // result is not used.
    if (!gm) {
        indexIn(log(), RoomKeys::gameMode, *mode, game.allGameModes.size());
        return false;
    }
    // The mode's own set-up runs before the two fields below are assigned, so code it calls still
    // sees their previous values.
    gm->GamemodeSetup(*this);
    currentGameMode = *mode;
    currentGameModeBehaviour = gm;

    if (gm->AreEnoughPlayersThere(*this))
        hasGameModeStarted = true;

    // The old HUD is removed and the reference cleared first, so a mode without a hudTemplate ends
    // up with none instead of the last mode's.
    if (currentGameModeHUD)
        runtime().destroy(currentGameModeHUD->object());
    currentGameModeHUD = nullptr;

    if (loadoutMenu) {
        loadoutMenu->Initialize();
        loadoutMenu->ForceClose();
    }

    if (gm->hudTemplate) {
        SceneObject* parent = hud ? &hud->object() : nullptr;
        SceneObject& modeHud = runtime().instantiate(*gm->hudTemplate, parent);
        modeHud.transform().setAsFirstSibling();
        modeHud.transform().setLocalScale(glm::vec3(1));
        currentGameModeHUD =
            Ref<Zerk_GameModeHUDBase>(modeHud.getComponent<Zerk_GameModeHUDBase>());
        if (currentGameModeHUD)
            currentGameModeHUD->HUDInitialize(*this);
    }

    setActive(pm_loadoutButton,
              gm->LoadoutMenuSupported() && loadoutMenu && loadoutMenu->HasMenu());

    // The value is an index into traditionalDurations, not a length of time: 2 selects the third
    // entry. gameLength receives that index unchanged.
    auto duration = roomInt(RoomKeys::duration);
    if (!duration)
        return false;
    // Lobby rooms write 0 and play the mode's lobbyGameDuration instead.
    if (networkingMode() == ZerkNetworkingMode::Traditional &&
        !indexIn(log(), RoomKeys::duration, *duration, gm->traditionalDurations.size()))
        return false;
    Zerk_GameSettings::of(runtime()).gameLength = *duration;

    // Both helpers dereference currentGameModeBehaviour, so they must follow its assignment above.
    // If the limits fail, the bots are not set up.
    if (!setupLimits() || !setupBots())
        return false;

    // No step after this one returns false, so a refused start leaves the player's team and
    // counters as they were.
    resetLocalProperties(true);

    if (voiceChat)
        voiceChat->Setup(*this);
    // With a map vote or a victory screen already present, the team selection stays closed.
    if (!currentMapVoting && !currentVictoryScreen) {
        setActive(ts_root, true);
        pauseMenuState = PauseMenuState::teamSelection;
    }
    if (minimap)
        minimap->Setup(*this);
    ZerkScreen::setLockCursor(runtime(), false);
    eachPlugin([&](const Zerk_Plugin& p) { p.OnSetupDone(*this); });
    return true;
}

// In Traditional mode the room holds indices into the mode's lists of limits; otherwise the mode's
// lobby limits apply and the room is not read. Returns false when an index is missing or out of
// range.
bool Zerk_IngameMain::setupLimits() {
    const Zerk_GameModeBase& gm = *currentGameModeBehaviour;
    int pingLimit = gm.lobbyPingLimit;
    int afkLimit = gm.lobbyAfkLimit;
    if (networkingMode() == ZerkNetworkingMode::Traditional) {
        auto ping = roomInt(RoomKeys::ping);
        if (!ping || !indexIn(log(), RoomKeys::ping, *ping, gm.traditionalPingLimits.size()))
            return false;
        auto afk = roomInt(RoomKeys::afk);
        if (!afk || !indexIn(log(), RoomKeys::afk, *afk, gm.traditionalAfkLimits.size()))
            return false;
        // With ping limits of {0, 100, 200}, a room value of 1 gives a limit of 100, while 0 gives
        // 0, which turns the limiter off below.
        pingLimit = gm.traditionalPingLimits[static_cast<size_t>(*ping)];
        afkLimit = gm.traditionalAfkLimits[static_cast<size_t>(*afk)];
    }
    // StartRelay is called even when the limit is below 1, with false and 0, so the limiter is
    // told that it is off.
    if (pingLimitSystem) {
        isPingLimiterEnabled = pingLimit >= 1;
        pingLimitSystem->StartRelay(*this, isPingLimiterEnabled,
                                    isPingLimiterEnabled ? pingLimit : 0);
    }
    if (afkLimitSystem) {
        isAfkLimiterEnabled = afkLimit >= 1;
        afkLimitSystem->StartRelay(*this, isAfkLimiterEnabled, isAfkLimiterEnabled ? afkLimit : 0);
    }
    return true;
}

// Returns false for an unreadable bots property or a scene without nav points. A missing manager
// template is logged, but the match still starts.
bool Zerk_IngameMain::setupBots() {
    auto bots = roomBool(RoomKeys::bots);
    if (!bots)
        return false;
    if (!*bots)
        return true;
    std::vector<Zerk_BotNavPoint*> points = runtime().findObjectsOfType<Zerk_BotNavPoint>();
    if (points.empty()) {
        log().error("[Bots] No Nav Points have been found for this scene! You need to add some.");
        return false;
    }
    // Emptied first, so another start-up does not list the same points twice.
    botNavPoints.clear();
    for (Zerk_BotNavPoint* p : points) {
        // A point counts when it names the current mode and belongs to group 0. The list may stay
        // empty even though the scene has points, and that does not stop the match.
        bool forThisMode =
            std::any_of(p->gameModes.begin(), p->gameModes.end(),
                        [&](const auto& m) { return m.get() == currentGameModeBehaviour; });
        if (forThisMode && p->navPointGroupID == 0)
            botNavPoints.emplace_back(p->object());
    }
    // A manager that is already known is kept, and the master creates no second one.
    if (currentBotManager)
        return true;
    if (isMasterClient()) {
        if (!botManagerTemplate) {
            log().error("[Bots] No bot manager template assigned.");
            return true;
        }
        SceneObject* manager = network()->instantiateRoomObject(
            botManagerTemplate->name(), glm::vec3(0), glm::quat(1, 0, 0, 0), 0, {});
        // The repeated test keeps a reference that was set while the object was being created.
        if (manager && !currentBotManager)
            currentBotManager =
                Ref<Zerk_BotManagerBase>(manager->getComponent<Zerk_BotManagerBase>());
        if (currentBotManager && currentGameModeBehaviour->botManagerToUse)
            currentGameModeBehaviour->botManagerToUse->Inizialize(*currentBotManager);
    } else {
        // Only the master client creates the bot manager, as a room object; any other is ignored.
        for (Zerk_BotManagerBase* m : runtime().findObjectsOfType<Zerk_BotManagerBase>()) {
            const NetworkView* view = m->getComponent<NetworkView>();
            if (view && view->info().roomObject) {
                currentBotManager = Ref<Zerk_BotManagerBase>(m);
                break;
            }
        }
    }
    // A client that has found no manager also gets here, so code using currentBotManager has to
    // test it first, as botDied and botScored do.
    return true;
}

} // namespace Zerk
