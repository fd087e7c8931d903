#include "match/Zerk_IngameMain.h"

#include "contracts/NetworkKeys.h"
#include "contracts/RuntimeRecord.h"
#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "contracts/Zerk_BotNavPoint.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_Events.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_KillFeedBase.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_MinimapBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_PointsUIBase.h"
#include "contracts/Zerk_SceneLoaderBase.h"
#include "contracts/Zerk_ScoreboardBase.h"
#include "contracts/Zerk_TouchscreenBase.h"
#include "contracts/Zerk_VictoryScreenUI.h"
#include "contracts/Zerk_VoiceChatBase.h"
#include "contracts/Zerk_VotingBase.h"
#include "match/MatchEvents.h"
#include "match/MatchObjectData.h"
#include "match/SpawnData.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_MapVoting.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "match/Zerk_VotingDefault.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Zerk {

namespace {

// The per-client flag behind Zerk_IngameMain::isPauseMenuOpen.
struct PauseMenuFlag {
    bool open = false;
};

void setActive(const Ref<SceneObject>& object, bool active) {
    if (object)
        object->setActive(active);
}

} // namespace

Zerk_IngameMain::Zerk_IngameMain(const Zerk_IngameMain& o)
    : Cloneable(o), ui_root(o.ui_root), canvas(o.canvas), gameInformation(o.gameInformation),
      playerTemplate(o.playerTemplate), mapDeathThreshold(o.mapDeathThreshold), timer(o.timer),
      ts_root(o.ts_root), ts_after(o.ts_after), ts_changeTeamButtonText(o.ts_changeTeamButtonText),
      ts_cantJoinTeamText(o.ts_cantJoinTeamText), ts_cantJoinTeamTime(o.ts_cantJoinTeamTime),
      pm_root(o.pm_root), pm_main(o.pm_main), pm_options(o.pm_options),
      pm_loadoutButton(o.pm_loadoutButton), sb_pingUpdateRate(o.sb_pingUpdateRate),
      mainCamera(o.mainCamera), spawnCameraPosition(o.spawnCameraPosition), hud(o.hud),
      killFeed(o.killFeed), chat(o.chat), scoreboard(o.scoreboard), pointsUI(o.pointsUI),
      victoryScreenUI(o.victoryScreenUI), mapVotingUI(o.mapVotingUI),
      pingLimitSystem(o.pingLimitSystem), afkLimitSystem(o.afkLimitSystem),
      loadoutMenu(o.loadoutMenu), votingMenu(o.votingMenu), voiceChat(o.voiceChat),
      minimap(o.minimap), autoSpawnSystem(o.autoSpawnSystem), impactProcessor(o.impactProcessor),
      pluginPlayerActiveHudGo(o.pluginPlayerActiveHudGo),
      pluginAlwaysActiveHudGo(o.pluginAlwaysActiveHudGo), pluginButtonGo(o.pluginButtonGo),
      pluginButtonTemplate(o.pluginButtonTemplate), pluginModuleGo(o.pluginModuleGo),
      victoryScreen(o.victoryScreen), mapVoting(o.mapVoting),
      playerStartedVoting(o.playerStartedVoting), botManagerTemplate(o.botManagerTemplate),
      touchScreenTemplate(o.touchScreenTemplate) {}

void Zerk_IngameMain::remapRefs(const RefRemap& remap) {
    for (Ref<SceneObject>* r : {&ui_root, &ts_root, &pm_root, &pm_main, &pm_options,
                                &pm_loadoutButton, &spawnCameraPosition, &pluginPlayerActiveHudGo,
                                &pluginAlwaysActiveHudGo, &pluginButtonGo, &pluginModuleGo})
        remap(*r);
    remap(canvas);
    remap(mainCamera);
    remap(ts_changeTeamButtonText);
    remap(ts_cantJoinTeamText);
    remap(hud);
    remap(killFeed);
    remap(chat);
    remap(scoreboard);
    remap(pointsUI);
    remap(victoryScreenUI);
    remap(mapVotingUI);
    remap(loadoutMenu);
    remap(votingMenu);
    remap(voiceChat);
    remap(minimap);
    remap(autoSpawnSystem);
}

// ---- per-client state and the network

bool Zerk_IngameMain::isPauseMenuOpen(Runtime& runtime) {
    return runtimeRecord<PauseMenuFlag>(runtime).open;
}

void Zerk_IngameMain::setPauseMenuOpen(Runtime& runtime, bool open) {
    runtimeRecord<PauseMenuFlag>(runtime).open = open;
}

NetworkObjects* Zerk_IngameMain::network() const {
    return NetworkObjects::of(runtime());
}

Net::Client* Zerk_IngameMain::client() const {
    NetworkObjects* net = network();
    return net ? &net->client() : nullptr;
}

bool Zerk_IngameMain::inRoom() const {
    Net::Client* c = client();
    return c && c->inRoom();
}

bool Zerk_IngameMain::isMasterClient() const {
    Net::Client* c = client();
    return c && c->isMasterClient();
}

const Net::Player* Zerk_IngameMain::localPlayer() const {
    Net::Client* c = client();
    return c ? c->localPlayer() : nullptr;
}

ZerkNetworkingMode Zerk_IngameMain::networkingMode() const {
    return Zerk_GameSettings::of(runtime()).currentNetworkingMode;
}

SceneObject* Zerk_IngameMain::activeCameraTransform() const {
    if (!mainCamera)
        return nullptr;
    Transform* parent = mainCamera->transform().parent();
    return parent ? &parent->object() : nullptr;
}

void Zerk_IngameMain::setActiveCameraTransform(SceneObject* parent) {
    if (!mainCamera)
        return;
    Transform& camera = mainCamera->transform();
    camera.setParent(parent ? &parent->transform() : nullptr);
    if (parent) {
        camera.setLocalPosition(glm::vec3(0));
        camera.setLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

template <class F>
void Zerk_IngameMain::eachPlugin(F&& f) {
    if (gameInformation)
        gameInformation->eachPlugin(f);
}

// ---- lifecycle

void Zerk_IngameMain::onCreate() {
    if (hud)
        hud->SetVisibility(false);
    setPauseMenuOpen(runtime(), false);
}

void Zerk_IngameMain::onEnable() {
    if (Net::Client* c = client()) {
        c->addCallbackTarget(this);
        listening_ = true;
    }
    if (!gameInformation || !gameInformation->mainCameraOverride)
        return;
    SceneObject* oldCamera = mainCamera ? &mainCamera->object() : nullptr;
    SceneObject& camera = runtime().instantiate(*gameInformation->mainCameraOverride, oldCamera);
    if (spawnCameraPosition)
        camera.transform().setParent(&spawnCameraPosition->transform());
    if (oldCamera)
        runtime().destroy(*oldCamera);
    mainCamera = Ref<Camera>(camera.getComponentInChildren<Camera>());
}

void Zerk_IngameMain::onDisable() {
    if (!listening_)
        return;
    if (Net::Client* c = client())
        c->removeCallbackTarget(this);
    listening_ = false;
}

void Zerk_IngameMain::start() {
    Setup();
}

void Zerk_IngameMain::onApplicationQuit() {
    isShuttingDown = true;
}

// ---- start-up

template <class T>
std::optional<T> Zerk_IngameMain::roomValue(const char* key, const T* (Net::Value::*as)() const,
                                            const char* type) {
    const Net::Value* v = client()->room()->customProperties.find(key);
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
    if (value >= 0 && static_cast<size_t>(value) < size)
        return true;
    log.error("[Match] Room property \"{}\" = {} is outside 0..{}. The match cannot start.", key,
              value, static_cast<int>(size) - 1);
    return false;
}

bool Zerk_IngameMain::Setup() {
    if (!gameInformation) {
        log().error("No Game Information assigned. Game will not work.");
        return false;
    }
    const Zerk_GameInformation& game = *gameInformation;
    eachPlugin([&](const Zerk_Plugin& p) { p.OnPreSetup(*this); });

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

    assignedTeamID = kNoTeam;
    setActiveCameraTransform(spawnCameraPosition.get());

    if (!inRoom()) {
        loadMenuScene("[Match] Not in a room, back to the menu.");
        return false;
    }

    auto mode = roomInt(RoomKeys::gameMode);
    if (!mode)
        return false;
    const Zerk_GameModeBase* gm = gameModeAt(game, *mode);
    if (!gm) {
        indexIn(log(), RoomKeys::gameMode, *mode, game.allGameModes.size());
        return false;
    }
    gm->GamemodeSetup(*this);
    currentGameMode = *mode;
    currentGameModeBehaviour = gm;

    if (gm->AreEnoughPlayersThere(*this))
        hasGameModeStarted = true;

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

    setActive(pm_loadoutButton, gm->LoadoutMenuSupported());

    auto duration = roomInt(RoomKeys::duration);
    if (!duration)
        return false;
    // Lobby rooms write 0 and play the mode's lobbyGameDuration instead.
    if (networkingMode() == ZerkNetworkingMode::Traditional &&
        !indexIn(log(), RoomKeys::duration, *duration, gm->traditionalDurations.size()))
        return false;
    Zerk_GameSettings::of(runtime()).gameLength = *duration;

    if (!setupLimits() || !setupBots())
        return false;

    resetLocalProperties(true);

    if (voiceChat)
        voiceChat->Setup(*this);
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
        pingLimit = gm.traditionalPingLimits[static_cast<size_t>(*ping)];
        afkLimit = gm.traditionalAfkLimits[static_cast<size_t>(*afk)];
    }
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
    botNavPoints.clear();
    for (Zerk_BotNavPoint* p : points) {
        bool forThisMode =
            std::any_of(p->gameModes.begin(), p->gameModes.end(),
                        [&](const auto& m) { return m.get() == currentGameModeBehaviour; });
        if (forThisMode && p->navPointGroupID == 0)
            botNavPoints.emplace_back(p->object());
    }
    if (currentBotManager)
        return true;
    if (isMasterClient()) {
        if (!botManagerTemplate) {
            log().error("[Bots] No bot manager template assigned.");
            return true;
        }
        SceneObject* manager = network()->instantiateRoomObject(
            botManagerTemplate->name(), glm::vec3(0), glm::quat(1, 0, 0, 0), 0, {});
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
    return true;
}

// ---- local player properties

void Zerk_IngameMain::resetLocalProperties(bool withTeam) {
    Net::Client* c = client();
    if (!c)
        return;
    Net::Table props;
    if (withTeam)
        props.set(PlayerKeys::team, int32_t{kNoTeam});
    props.set(PlayerKeys::kills, int32_t{0});
    props.set(PlayerKeys::deaths, int32_t{0});
    props.set(PlayerKeys::assists, int32_t{0});
    props.set(PlayerKeys::ping, int32_t{c->ping()});
    props.set(PlayerKeys::vote, int32_t{-1});
    c->setLocalPlayerProperties(props);
}

void Zerk_IngameMain::addToLocalProperty(const char* key, int amount) {
    const Net::Player* me = localPlayer();
    if (!me)
        return;
    int value = Zerk_NetPlayerExtensions::intProperty(*me, key).value_or(0);
    client()->setLocalPlayerProperties({{key, int32_t{value + amount}}});
}

void Zerk_IngameMain::ResetStats() {
    resetLocalProperties(true);
    pluginOnResetStats.invoke();
}

// ---- frame step

void Zerk_IngameMain::update() {
    if (!inRoom())
        return;
    const double now = time().now();
    const float dt = static_cast<float>(time().delta());

    if (isMasterClient() && hasGameModeStarted && timer > 0) {
        timer -= dt;
        if (timer <= 0 && currentGameModeBehaviour)
            currentGameModeBehaviour->TimeRunOut(*this);
    }

    if (now > sb_lastPingUpdate + sb_pingUpdateRate) {
        sb_lastPingUpdate = static_cast<float>(now);
        client()->setLocalPlayerProperties({{PlayerKeys::ping, int32_t{client()->ping()}}});
    }

    if (pausePressed())
        TogglePauseMenu();

    if (currentGameModeHUD)
        currentGameModeHUD->HUDUpdate(*this);

    if (currentGameModeBehaviour) {
        if (isMasterClient())
            currentGameModeBehaviour->GameModeUpdate(*this);
        else
            currentGameModeBehaviour->GameModeUpdateOthers(*this);
    }

    if (gameModeStage != lastGameModeStage) {
        const int from = lastGameModeStage;
        lastGameModeStage = gameModeStage;
        GameModeStageChanged(from, gameModeStage);
    }

    if (isPingLimiterEnabled && pingLimitSystem)
        pingLimitSystem->UpdateRelay(*this);
    if (isAfkLimiterEnabled && afkLimitSystem)
        afkLimitSystem->UpdateRelay(*this);

    const bool waiting = !hasGameModeStarted;
    if (waiting && isMasterClient() && currentGameModeBehaviour &&
        currentGameModeBehaviour->AreEnoughPlayersThere(*this)) {
        hasGameModeStarted = true;
        currentGameModeBehaviour->GameModeBeginMiddle(*this);
    }
    if (hud)
        hud->SetWaitingStatus(waiting);

    if (ts_cantJoinTeamText) {
        const bool showing = ts_cantJoinAlpha > 0;
        if (showing) {
            ts_cantJoinAlpha -= dt;
            ts_cantJoinTeamText->color.a = std::max(ts_cantJoinAlpha, 0.0f);
        }
        ts_cantJoinTeamText->setEnabled(showing);
    }

    if (ts_changeTeamButtonText)
        ts_changeTeamButtonText->setText(myPlayer ? "Suicide" : "Change Team");

    if (!myPlayer && !isCameraFovOverridden && mainCamera)
        mainCamera->fieldOfView = Zerk_GameSettings::of(runtime()).baseFov;

    eachPlugin([&](const Zerk_Plugin& p) { p.PluginUpdate(*this); });
}

void Zerk_IngameMain::lateUpdate() {
    if (inRoom())
        eachPlugin([&](const Zerk_Plugin& p) { p.PluginLateUpdate(*this); });
}

void Zerk_IngameMain::GameModeStageChanged(int from, int to) {
    if (from != 0 && to == 0)
        Setup();
}

// ---- team selection and spawn

void Zerk_IngameMain::JoinTeam(int teamID) {
    const Net::Player* me = localPlayer();
    if (!inRoom() || !me || myPlayer || !currentGameModeBehaviour)
        return;
    teamID = std::clamp(teamID, 0, 1);
    if (teamID == assignedTeamID || currentGameModeBehaviour->CanJoinTeam(*this, *me, teamID)) {
        InternalJoinTeam(teamID);
        ts_cantJoinAlpha = 0;
    } else {
        DisplayMessage("Could not join team");
    }
}

void Zerk_IngameMain::InternalJoinTeam(int teamID) {
    client()->setLocalPlayerProperties({{PlayerKeys::team, int32_t{teamID}}});
    assignedTeamID = teamID;
    Zerk_Events::of(runtime()).onTeamSwitched.invoke(teamID);
    Net::RaiseOptions toAll;
    toAll.receivers = Net::Receivers::All;
    client()->raiseEvent(EventCodes::teamJoined, Net::Value(), toAll);
    if (loadoutMenu)
        loadoutMenu->TeamChanged(assignedTeamID);
    if (voiceChat) {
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
    if (gm.UsesCustomSpawn()) {
        if (SceneObject* spawned = gm.DoCustomSpawn(*this)) {
            myPlayer =
                Ref<Zerk_PlayerBehaviourBase>(spawned->getComponent<Zerk_PlayerBehaviourBase>());
            if (myPlayer)
                myPlayer->TakeControl();
        }
        return;
    }
    if (!gm.CanSpawn(*this, *me))
        return;
    Transform* point = gm.GetSpawn(*this, *me);
    if (!point)
        return;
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

// ---- pause menu

void Zerk_IngameMain::SetPauseMenuState(bool open, bool canLockCursor) {
    if (open == isPauseMenuOpen(runtime()))
        return;
    setPauseMenuOpen(runtime(), open);
    if (open) {
        setActive(pm_root, true);
        setActive(pm_main, true);
        setActive(pm_options, false);
        ZerkScreen::setLockCursor(runtime(), false);
        if (chat)
            chat->PauseMenuOpened();
        if (autoSpawnSystem)
            autoSpawnSystem->Interruption();
        return;
    }
    setActive(pm_root, false);
    pluginOnForceClose.invoke();
    if (canLockCursor) {
        ZerkScreen::setLockCursor(runtime(), true);
        if (chat)
            chat->PauseMenuClosed();
    }
}

// Escape (M on a web build, where Escape frees the pointer), B inside the editor, the on-screen
// "Pause" button on a phone.
bool Zerk_IngameMain::pausePressed() {
    Input* input = runtime().service<Input>();
    if (!input)
        return false;
    const PlatformInfo& platform = runtime().platform();
    return (!platform.web && input->keyDown(Key::Escape)) ||
           (platform.editor && input->keyDown(Key::B)) ||
           (platform.web && input->keyDown(Key::M)) ||
           (platform.mobile && input->virtualButtonDown("Pause"));
}

void Zerk_IngameMain::TogglePauseMenu() {
    if (pauseMenuState != PauseMenuState::main || currentVictoryScreen || currentMapVoting ||
        (loadoutMenu && loadoutMenu->isOpen))
        return;
    SetPauseMenuState(!isPauseMenuOpen(runtime()), true);
}

void Zerk_IngameMain::ResumeButton() {
    if (!myPlayer) {
        Spawn();
        return;
    }
    setPauseMenuOpen(runtime(), false);
    setActive(pm_root, false);
    pluginOnForceClose.invoke();
    ZerkScreen::setLockCursor(runtime(), true);
}

void Zerk_IngameMain::OpenLoadoutMenu() {
    if (!currentVictoryScreen && !currentMapVoting && loadoutMenu)
        loadoutMenu->Open();
}

void Zerk_IngameMain::StartVote() {
    if (votingMenu)
        votingMenu->OpenVotingMenu();
}

Button* Zerk_IngameMain::InjectButtonIntoPauseMenu(const std::string& txt) {
    if (!pluginButtonTemplate || !pluginButtonGo)
        return nullptr;
    SceneObject& button = runtime().instantiate(*pluginButtonTemplate, pluginButtonGo.get());
    button.transform().setSiblingIndex(3);
    if (Text* text = button.getComponentInChildren<Text>())
        text->setText(txt);
    return button.getComponentInChildren<Button>();
}

void Zerk_IngameMain::DisplayMessage(const std::string& msg) {
    if (ts_cantJoinTeamText)
        ts_cantJoinTeamText->setText(msg);
    ts_cantJoinAlpha = ts_cantJoinTeamTime;
}

void Zerk_IngameMain::Disconnect() {
    if (gameInformation && gameInformation->leveling)
        gameInformation->leveling->Save();
    if (Net::Client* c = client())
        c->disconnect();
}

// ---- end of the match

void Zerk_IngameMain::instantiateVictoryScreen(Net::ValueList data) {
    if (!victoryScreen) {
        log().error("[Match] No victory screen template assigned.");
        return;
    }
    network()->instantiateRoomObject(victoryScreen->name(), glm::vec3(0), glm::quat(1, 0, 0, 0), 0,
                                     std::move(data));
}

void Zerk_IngameMain::EndGame(const Zerk_Player& winner) {
    if (!isMasterClient())
        return;
    instantiateVictoryScreen(writeVictoryScreenData({false, winner}));
    Zerk_Events::of(runtime()).onEndGamePlayerWin.invoke(winner);
}

void Zerk_IngameMain::EndGame(int winner) {
    if (!isMasterClient())
        return;
    VictoryScreenData d;
    d.teamWin = true;
    d.team = winner;
    instantiateVictoryScreen(writeVictoryScreenData(d));
    Zerk_Events::of(runtime()).onEndGameTeamWin.invoke(winner);
}

void Zerk_IngameMain::EndGame(int winner, int scoreTeamOne, int scoreTeamTwo) {
    if (!isMasterClient())
        return;
    instantiateVictoryScreen(
        writeVictoryScreenData({true, {}, winner, true, scoreTeamOne, scoreTeamTwo}));
    Zerk_Events::of(runtime()).onEndGameTeamWinWithScore.invoke(winner, scoreTeamOne, scoreTeamTwo);
}

void Zerk_IngameMain::VictoryScreenOpened() {
    ts_cantJoinAlpha = 0;
    if (loadoutMenu)
        loadoutMenu->ForceClose();
}

void Zerk_IngameMain::MapVotingOpened() {
    VictoryScreenOpened();
}

void Zerk_IngameMain::OpenVotingMenu() {
    if (!isMasterClient() || !gameInformation)
        return;
    if (!mapVoting) {
        log().error("[Match] No map voting template assigned.");
        return;
    }
    // The picker repeats candidates when the data has fewer distinct ones than slots.
    const int slots = std::max(1, mapVotingUI ? mapVotingUI->amountOfAvailableVotes : 1);
    std::vector<MapGameModeCombo> combos;
    for (int i = 0; i < slots; ++i) {
        auto combo = GetMapGameModeCombo(*gameInformation, combos, networkingMode(), random());
        if (!combo) {
            log().error("[Map Voting] The game database has no game mode with maps to vote for.");
            return;
        }
        combos.push_back(*combo);
    }
    network()->instantiateRoomObject(mapVoting->name(), glm::vec3(0), glm::quat(1, 0, 0, 0), 0,
                                     writeMapVotingData(combos));
}

void Zerk_IngameMain::DeleteAllPlayers() {
    Net::Client* c = client();
    if (!c || !c->isMasterClient())
        return;
    for (const Net::Player* p : c->room()->playerList())
        c->destroyPlayerObjects(p->actorNumber);
    if (!currentBotManager)
        return;
    for (const Zerk_Bot& bot : currentBotManager->bots)
        if (Zerk_PlayerBehaviourBase* entity = currentBotManager->GetAliveBot(bot))
            network()->destroy(entity->object());
    currentBotManager->setEnabled(false);
}

void Zerk_IngameMain::loadMapScene(const Zerk_GameModeBase& mode, int map) {
    const Zerk_MapInformation* info = mode.mapAt(map, networkingMode());
    auto* loader = runtime().service<Zerk_SceneLoaderBase>();
    if (!info || !loader) {
        log().error("[Match] Cannot load map {} of {}: {}", map, mode.gameModeName,
                    info ? "no scene loader" : "no such map");
        return;
    }
    loader->LoadScene(info->sceneName);
}

void Zerk_IngameMain::SwitchMap(int to) {
    if (!isMasterClient() || !currentGameModeBehaviour)
        return;
    if (!currentGameModeBehaviour->mapAt(to, networkingMode())) {
        log().warning("[Match] Refused to switch to map {}: {} has no such map.", to,
                      currentGameModeBehaviour->gameModeName);
        return;
    }
    client()->setRoomProperties(
        {{RoomKeys::gameMode, int32_t{currentGameMode}}, {RoomKeys::map, int32_t{to}}});
    loadMapScene(*currentGameModeBehaviour, to);
}

void Zerk_IngameMain::SwitchGameMode(int to) {
    if (!isMasterClient() || !gameInformation)
        return;
    const Zerk_GameModeBase* target = gameModeAt(*gameInformation, to);
    if (!target) {
        log().warning("[Match] Refused to switch to game mode {}: no such game mode.", to);
        return;
    }
    // The running scene is reloaded; "map" names it in the new mode's list when it is there.
    const std::string& scene = runtime().activeScene().name();
    const auto& maps = target->maps(networkingMode());
    auto it = std::find_if(maps.begin(), maps.end(),
                           [&](const auto& m) { return m && m->sceneName == scene; });
    int map = 0;
    if (it == maps.end())
        log().warning("[Match] Scene {} is not a map of {}; \"map\" set to 0.", scene,
                      target->gameModeName);
    else
        map = static_cast<int>(it - maps.begin());
    client()->setRoomProperties({{RoomKeys::gameMode, int32_t{to}}, {RoomKeys::map, int32_t{map}}});
    if (auto* loader = runtime().service<Zerk_SceneLoaderBase>())
        loader->LoadScene(scene);
    else
        log().error("[Match] Cannot reload {}: no scene loader", scene);
}

// ---- network callbacks

void Zerk_IngameMain::onPlayerLeftRoom(const Net::Player& player) {
    if (!alive())
        return;
    if (isMasterClient()) {
        log().info("Clean up after player {} ({})", player.actorNumber, player.nickname);
        client()->destroyPlayerObjects(player.actorNumber);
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
    if (isMasterClient())
        log().info("We are the new Master Client");
    if (chat)
        chat->MasterClientSwitched(newMaster);
    eachPlugin([&](const Zerk_Plugin& p) { p.MasterClientSwitched(*this, newMaster); });
}

void Zerk_IngameMain::onPlayerPropertiesUpdate(const Net::Player& player,
                                               const Net::Table& changed) {
    if (!alive())
        return;
    if (isMasterClient() && currentMapVoting)
        currentMapVoting->RecalculateVotes();
    eachPlugin([&](const Zerk_Plugin& p) { p.OnPlayerPropertiesChanged(*this, player, changed); });
}

void Zerk_IngameMain::loadMenuScene(const char* why) {
    log().info("{}", why);
    if (runtime().scenes().sceneCountInBuild() == 0) {
        log().error("[Match] The build has no scenes to return to.");
        return;
    }
    runtime().scenes().loadScene(0);
}

void Zerk_IngameMain::onDisconnected(Net::DisconnectCause) {
    if (alive() && !isShuttingDown)
        loadMenuScene("Disconnected!");
}

void Zerk_IngameMain::onLeftRoom(Net::DisconnectCause) {
    if (alive() && !isShuttingDown)
        loadMenuScene("Left room!");
}

// ---- raised events

void Zerk_IngameMain::onEvent(uint8_t code, const Net::Value& content, int32_t senderId) {
    if (!alive() || !inRoom())
        return;
    if (currentGameModeBehaviour)
        currentGameModeBehaviour->OnNetworkEvent(*this, code, content, senderId);
    eachPlugin([&](const Zerk_Plugin& p) { p.OnNetworkEvent(*this, code, content, senderId); });

    switch (code) {
    case EventCodes::kill:
        if (auto e = readKillEvent(content))
            onKill(*e, *content.asTable());
        else
            log().warning("[Match] Dropped a malformed kill event from player {}.", senderId);
        break;
    case EventCodes::chatRequest:
        onChatRequest(content, senderId);
        break;
    case EventCodes::chatMessage:
        onChatMessage(content);
        break;
    case EventCodes::startOfPlay:
        onStartOfPlay();
        break;
    case EventCodes::voteRequest:
        onVoteRequest(content, senderId);
        break;
    case EventCodes::teamJoined:
        if (isMasterClient() && currentBotManager && currentGameModeBehaviour &&
            currentGameModeBehaviour->botManagerToUse)
            currentGameModeBehaviour->botManagerToUse->PlayerJoinedTeam(*currentBotManager);
        break;
    case EventCodes::createRoomObject:
        onCreateRoomObject(content);
        break;
    case EventCodes::hitMarker:
        if (hud)
            hud->DisplayHitmarker();
        break;
    case EventCodes::awardPoints:
        onAwardPoints(content);
        break;
    default:
        break;
    }
}

void Zerk_IngameMain::onKill(const KillEvent& e, const Net::Table& content) {
    const int32_t me = client()->localActorNumber();
    const bool master = isMasterClient();
    const Zerk_GameInformation* game = gameInformation.get();

    if (!e.victimBot && e.victim == me) {
        addToLocalProperty(PlayerKeys::deaths, 1);
        eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerWasKilled(*this); });
    } else if (e.victimBot && master && currentBotManager) {
        if (Zerk_Bot* bot = currentBotManager->GetBotWithID(e.victim)) {
            bot->deaths += 1;
            eachPlugin([&](const Zerk_Plugin& p) { p.BotWasKilled(*this, *bot); });
        }
    }

    if (!e.killerBot) {
        if (e.killer == me && (e.victimBot || e.victim != me)) {
            addToLocalProperty(PlayerKeys::kills, 1);
            const int points = game ? game->pointsPerKill : 0;
            if (pointsUI)
                pointsUI->DisplayPoints(points, PointType::Kill);
            if (game && game->leveling)
                game->leveling->AddXp(*this, points);
            if (currentGameModeBehaviour)
                currentGameModeBehaviour->LocalPlayerScoredKill(*this);
            eachPlugin([&](const Zerk_Plugin& p) { p.LocalPlayerScoredKill(*this, content); });
        }
    } else if (!(e.victimBot && e.victim == e.killer) && master && currentBotManager) {
        if (Zerk_Bot* bot = currentBotManager->GetBotWithID(e.killer)) {
            bot->kills += 1;
            if (currentGameModeBehaviour)
                currentGameModeBehaviour->MasterClientBotScoredKill(*this, *bot);
            eachPlugin([&](const Zerk_Plugin& p) { p.BotScoredKill(*this, *bot, content); });
        }
    }

    if (master && currentGameModeBehaviour)
        currentGameModeBehaviour->PlayerDied(*this, e.killerBot, e.killer, e.victimBot, e.victim);

    if (!killFeed)
        return;
    if (const int* cause = std::get_if<int>(&e.cause))
        killFeed->Append(e.killerBot, e.killer, e.victimBot, e.victim, *cause);
    else if (const std::string* named = std::get_if<std::string>(&e.cause))
        killFeed->Append(e.killerBot, e.killer, e.victimBot, e.victim, *named);
}

void Zerk_IngameMain::onChatRequest(const Net::Value& content, int32_t senderId) {
    auto r = readChatRequest(content);
    if (!r) {
        log().warning("[Match] Dropped a malformed chat request from player {}.", senderId);
        return;
    }
    if (r->kind == 1) {
        if (chat && r->value == 0)
            chat->BotJoined(r->text);
        else if (chat && r->value == 1)
            chat->BotLeft(r->text);
        return;
    }
    if (r->kind != 0 || !isMasterClient())
        return;
    Net::Client& c = *client();
    const Net::Room& room = *c.room();
    const Net::Player* sender = room.findPlayer(senderId);
    const bool teamOnly =
        r->value == 1 && currentGameModeBehaviour && currentGameModeBehaviour->isTeamGameMode;
    std::optional<int> senderTeam =
        sender ? Zerk_NetPlayerExtensions::intProperty(*sender, PlayerKeys::team) : std::nullopt;
    for (const Net::Player* p : room.playerList()) {
        if (teamOnly) {
            auto team = Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::team);
            if (!team || !senderTeam || *team != *senderTeam)
                continue;
        }
        Net::RaiseOptions to;
        to.receivers = Net::Receivers::Actors;
        to.targetActors = {p->actorNumber};
        c.raiseEvent(EventCodes::chatMessage,
                     writeChatMessage({r->text, teamOnly ? 1 : 0, senderId}), to);
    }
}

void Zerk_IngameMain::onChatMessage(const Net::Value& content) {
    auto m = readChatMessage(content);
    if (!m) {
        log().warning("[Match] Dropped a malformed chat message.");
        return;
    }
    const Net::Player* sender = Zerk_NetPlayerExtensions::Find(*client(), m->sender);
    if (sender && chat)
        chat->DisplayChatMessage(*sender, m->text, m->kind);
}

void Zerk_IngameMain::onStartOfPlay() {
    resetLocalProperties(false);
    if (myPlayer)
        network()->destroy(myPlayer->object());
    myPlayer = nullptr;
    Spawn();
}

void Zerk_IngameMain::onVoteRequest(const Net::Value& content, int32_t senderId) {
    if (!isMasterClient()) {
        log().warning("[Match] Dropped a vote request from player {}: this client is not the "
                      "master client.",
                      senderId);
        return;
    }
    if (!playerStartedVoting || !currentGameModeBehaviour ||
        !currentGameModeBehaviour->CanStartVote(*this) || currentVoting)
        return;
    auto r = readVoteRequest(content);
    if (!r) {
        log().warning("[Match] Dropped a malformed vote request from player {}.", senderId);
        return;
    }
    if (const std::string why = voteRefusal(*this, static_cast<VotingOn>(r->kind), r->argument);
        !why.empty()) {
        log().warning("[Voting] Refused a vote request from player {}: {}.", senderId, why);
        return;
    }
    network()->instantiate(playerStartedVoting->name(), transform().position(),
                           transform().rotation(), 0,
                           writePlayerVoteData({r->kind, r->argument, senderId}));
}

void Zerk_IngameMain::onCreateRoomObject(const Net::Value& content) {
    if (!isMasterClient())
        return;
    auto r = readCreateRoomObject(content);
    if (!r) {
        log().warning("[Match] Dropped a malformed room object request.");
        return;
    }
    network()->instantiateRoomObject(r->templateName, fromNet(r->position), fromNet(r->rotation),
                                     r->group, std::move(r->data));
}

void Zerk_IngameMain::onAwardPoints(const Net::Value& content) {
    const int32_t* points = content.asInt();
    if (!points || *points <= 0) {
        log().warning("[Match] Dropped a points award that is not a positive int.");
        return;
    }
    if (pointsUI)
        pointsUI->DisplayPoints(*points, PointType::Kill);
    if (gameInformation && gameInformation->leveling)
        gameInformation->leveling->AddXp(*this, *points);
}

// ---- state serialization

void Zerk_IngameMain::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
    if (stream.isWriting()) {
        stream.send(timer);
        stream.send(int32_t{gameModeStage});
        stream.send(hasGameModeStarted);
    } else {
        float t = stream.receive<float>();
        int32_t stage = stream.receive<int32_t>();
        bool started = stream.receive<bool>();
        if (stream.failed() || !std::isfinite(t)) {
            log().warning("[Match] Dropped a malformed match state.");
            return;
        }
        timer = t;
        gameModeStage = stage;
        hasGameModeStarted = started;
        // Before its start-up this client cannot read the mode's part, and every part after it
        // would be read out of step.
        if (!currentGameModeBehaviour)
            return;
    }
    if (currentGameModeBehaviour)
        currentGameModeBehaviour->OnNetworkSerialize(*this, stream, info);
    if (loadoutMenu)
        loadoutMenu->OnNetworkSerialize(stream, info);
    eachPlugin([&](const Zerk_Plugin& p) { p.OnNetworkSerialize(*this, stream, info); });
}

} // namespace Zerk
