/*
 * Runs the match on one client: it holds the scene's UI, camera and subsystem references, answers
 * questions about the room, and does the per-frame work. start() calls Setup, and a return to the
 * PreGame stage calls it again. Between onEnable and onDisable the object is registered for the
 * network client's callbacks. update() does nothing outside a room; inside one, the master client
 * counts the timer, begins the match and runs GameModeUpdate, while the other clients run
 * GameModeUpdateOthers.
 */
#include "match/Zerk_IngameMain.h"

#include "contracts/NetworkKeys.h"
#include "contracts/RuntimeRecord.h"
#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_KillFeedBase.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_MinimapBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_PointsUIBase.h"
#include "contracts/Zerk_ScoreboardBase.h"
#include "contracts/Zerk_VictoryScreenUI.h"
#include "contracts/Zerk_VoiceChatBase.h"
#include "contracts/Zerk_VotingBase.h"
#include "match/IngameMainParts.h"
#include "match/Zerk_CameraShake.h"
#include "match/Zerk_MapVoting.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <stdexcept>

namespace Zerk {

namespace {

// The per-client flag behind Zerk_IngameMain::isPauseMenuOpen.
struct PauseMenuFlag {
    bool open = false;
};

} // namespace

// Copies the configured references and settings plus the timer. Members not listed here, such as
// listening_, start from their defaults, so a copy does not pass for one already registered with
// the network client. A new configured field has to be added to this list, or copies lose it.
Zerk_IngameMain::Zerk_IngameMain(const Zerk_IngameMain& o)
    : Cloneable(o), ui_root(o.ui_root), canvas(o.canvas), gameInformation(o.gameInformation),
      playerTemplate(o.playerTemplate), mapDeathThreshold(o.mapDeathThreshold), ts_root(o.ts_root),
      ts_after(o.ts_after), ts_changeTeamButtonText(o.ts_changeTeamButtonText),
      ts_cantJoinTeamText(o.ts_cantJoinTeamText), ts_cantJoinTeamTime(o.ts_cantJoinTeamTime),
      pm_root(o.pm_root), pm_main(o.pm_main), pm_options(o.pm_options),
      pm_loadoutButton(o.pm_loadoutButton), sb_pingUpdateRate(o.sb_pingUpdateRate),
      mainCamera(o.mainCamera), cameraShake(o.cameraShake),
      spawnCameraPosition(o.spawnCameraPosition), hud(o.hud), killFeed(o.killFeed), chat(o.chat),
      scoreboard(o.scoreboard), pointsUI(o.pointsUI), levelingUi(o.levelingUi),
      victoryScreenUI(o.victoryScreenUI), mapVotingUI(o.mapVotingUI),
      pingLimitSystem(o.pingLimitSystem), afkLimitSystem(o.afkLimitSystem),
      loadoutMenu(o.loadoutMenu), votingMenu(o.votingMenu), voiceChat(o.voiceChat),
      minimap(o.minimap), autoSpawnSystem(o.autoSpawnSystem), impactProcessor(o.impactProcessor),
      pluginPlayerActiveHudGo(o.pluginPlayerActiveHudGo),
      pluginAlwaysActiveHudGo(o.pluginAlwaysActiveHudGo), pluginButtonGo(o.pluginButtonGo),
      pluginButtonTemplate(o.pluginButtonTemplate), pluginModuleGo(o.pluginModuleGo),
      victoryScreen(o.victoryScreen), mapVoting(o.mapVoting),
      playerStartedVoting(o.playerStartedVoting), botManagerTemplate(o.botManagerTemplate),
      touchScreenTemplate(o.touchScreenTemplate), timer_(o.timer_) {}

// Passes the references to scene objects and components through `remap`, by address so that the
// members themselves are updated. A new reference of that sort belongs both here and in the copy
// constructor. The templates and gameInformation are left out and keep what was copied.
void Zerk_IngameMain::remapRefs(const RefRemap& remap) {
    for (Ref<SceneObject>* r : {&ui_root, &ts_root, &pm_root, &pm_main, &pm_options,
                                &pm_loadoutButton, &spawnCameraPosition, &pluginPlayerActiveHudGo,
                                &pluginAlwaysActiveHudGo, &pluginButtonGo, &pluginModuleGo})
        remap(*r);
    remap(canvas);
    remap(mainCamera);
    remap(cameraShake);
    remap(ts_changeTeamButtonText);
    remap(ts_cantJoinTeamText);
    remap(hud);
    remap(killFeed);
    remap(chat);
    remap(scoreboard);
    remap(pointsUI);
    remap(levelingUi);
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
    // The flag is kept per runtime and not in a static variable, so clients with separate runtimes
    // do not share it. ZerkScreen::isLocked reads it on phones and consoles.
    return runtimeRecord<PauseMenuFlag>(runtime).open;
}

void Zerk_IngameMain::setPauseMenuOpen(Runtime& runtime, bool open) {
    runtimeRecord<PauseMenuFlag>(runtime).open = open;
}

NetworkObjects* Zerk_IngameMain::network() const {
    return NetworkObjects::of(runtime());
}

Net::Client& Zerk_IngameMain::client() const {
    NetworkObjects* net = network();
    // Unlike inRoom, isMasterClient and localPlayer, which answer false or null without network
    // objects, this one throws. Code that may run offline should ask inRoom() first, as update()
    // does.
    if (!net)
        throw std::logic_error("[Match] the match controller runs without network objects");
    return net->client();
}

bool Zerk_IngameMain::inRoom() const {
    const NetworkObjects* net = network();
    return net && net->client().inRoom();
}

bool Zerk_IngameMain::isMasterClient() const {
    const NetworkObjects* net = network();
    return net && net->client().isMasterClient();
}

const Net::Player* Zerk_IngameMain::localPlayer() const {
    const NetworkObjects* net = network();
    return net ? net->client().localPlayer() : nullptr;
}

ZerkNetworkingMode Zerk_IngameMain::networkingMode() const {
    return Zerk_GameSettings::of(runtime()).currentNetworkingMode;
}

// What counts as the active camera transform is the object the camera hangs under, not the camera
// itself. It is null when there is no camera or the camera has no parent.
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
    // Under a parent the camera is set exactly onto it, with no offset or turn of its own. With a
    // null parent it is detached and this reset is skipped.
    if (parent) {
        camera.setLocalPosition(glm::vec3(0));
        camera.setLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

// ---- lifecycle

void Zerk_IngameMain::onCreate() {
    if (hud)
        hud->SetVisibility(false);
    // The flag lives in the runtime and can outlast a match controller, so a menu left open by an
    // earlier one is cleared here.
    setPauseMenuOpen(runtime(), false);
}

void Zerk_IngameMain::onEnable() {
    if (NetworkObjects* net = network()) {
        net->client().addCallbackTarget(this);
        // Remembers that the registration took place, so onDisable removes only what was added.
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
    // The camera component may sit on a child of the instantiated override, so it is searched for
    // there.
    mainCamera = Ref<Camera>(camera.getComponentInChildren<Camera>());
}

void Zerk_IngameMain::onDisable() {
    if (!listening_)
        return;
    if (NetworkObjects* net = network())
        net->client().removeCallbackTarget(this);
    // Cleared even when the network objects are already gone, so a later onEnable starts from a
    // clean state.
    listening_ = false;
}

void Zerk_IngameMain::start() {
    Setup();
}

void Zerk_IngameMain::onApplicationQuit() {
    isShuttingDown = true;
}

// ---- frame step (the other concerns: Zerk_IngameMain*.cpp)

void Zerk_IngameMain::update() {
    if (!inRoom())
        return;
    const double now = time().now();
    const float dt = static_cast<float>(time().delta());

    // Only the master client counts down here. The `timer_ > 0` test makes TimeRunOut fire once,
    // on the frame that crosses zero: 0.010 minus a frame of 0.016 gives -0.006, and the next
    // frame skips the block unless the timer has been set again.
    if (isMasterClient() && hasGameModeStarted && timer_ > 0) {
        timer_ -= dt;
        if (timer_ <= 0 && currentGameModeBehaviour)
            currentGameModeBehaviour->TimeRunOut(*this);
    }

    // Publishes the ping at intervals of sb_pingUpdateRate seconds and not on every frame.
    if (now > sb_lastPingUpdate + sb_pingUpdateRate) {
        sb_lastPingUpdate = static_cast<float>(now);
        client().setLocalPlayerProperties({{PlayerKeys::ping, int32_t{client().ping()}}});
    }

    // Zero means that no retry is pending. It is cleared before Spawn() runs, so a new retry time
    // set during that call is not wiped out.
    if (spawnRetryAt_ > 0 && now >= spawnRetryAt_) {
        spawnRetryAt_ = 0;
        Spawn();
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

    // Comparing once per frame catches a stage change wherever it was made. The last stage is
    // stored before the call, so if the handler changes the stage again, the next frame sees that
    // as a change of its own.
    if (gameModeStage_ != lastGameModeStage_) {
        const MatchStage from = lastGameModeStage_;
        lastGameModeStage_ = gameModeStage_;
        GameModeStageChanged(from, gameModeStage_);
    }

    if (isPingLimiterEnabled && pingLimitSystem)
        pingLimitSystem->UpdateRelay(*this);
    if (isAfkLimiterEnabled && afkLimitSystem)
        afkLimitSystem->UpdateRelay(*this);

    // Taken before the start check, so the HUD still shows the waiting status on the frame the
    // match begins and drops it on the next.
    const bool waiting = !hasGameModeStarted;
    if (waiting && isMasterClient() && currentGameModeBehaviour &&
        currentGameModeBehaviour->AreEnoughPlayersThere(*this)) {
        // Set before the call so that the match begins only once. The timer block above has
        // already been passed, so the countdown starts on the next frame at the earliest.
        hasGameModeStarted = true;
        currentGameModeBehaviour->GameModeBeginMiddle(*this);
    }
    if (hud)
        hud->SetWaitingStatus(waiting);

    if (ts_cantJoinTeamText) {
        // Read before the fade step, so the text stays enabled for one last frame at alpha 0. From
        // 0.010 a frame of 0.016 leaves -0.006, which is drawn as 0, and the frame after that
        // disables the text.
        const bool showing = ts_cantJoinAlpha > 0;
        if (showing) {
            ts_cantJoinAlpha -= dt;
            ts_cantJoinTeamText->color.a = std::max(ts_cantJoinAlpha, 0.0f);
        }
        ts_cantJoinTeamText->setEnabled(showing);
    }

    if (ts_changeTeamButtonText)
        ts_changeTeamButtonText->setText(myPlayer ? "Suicide" : "Change Team");

    // Without a player, the base field of view from the settings is applied every frame, so a
    // changed setting shows at once. With a player, or with the override flag set, the value is
    // left alone.
    if (!myPlayer && !isCameraFovOverridden && mainCamera)
        mainCamera->fieldOfView = Zerk_GameSettings::of(runtime()).baseFov;

    // Plugins come last, so they see the timer, stage and match start as this frame left them.
    eachPlugin([&](const Zerk_Plugin& p) { p.PluginUpdate(*this); });
}

void Zerk_IngameMain::lateUpdate() {
    // Needs its own room check, because the early return in update() does not stop this step.
    if (inRoom())
        eachPlugin([&](const Zerk_Plugin& p) { p.PluginLateUpdate(*this); });
}

void Zerk_IngameMain::GameModeStageChanged(MatchStage from, MatchStage to) {
    // Only entering PreGame from another stage sets the match up again; the first setup comes from
    // start().
    if (from != MatchStage::PreGame && to == MatchStage::PreGame)
        Setup();
}

} // namespace Zerk
