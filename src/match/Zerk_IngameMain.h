#pragma once

#include "contracts/MatchStage.h"
#include "contracts/Zerk_BotManagerBase.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_Limits.h"
#include "contracts/Zerk_Player.h"
#include "contracts/Zerk_PlayerSpawn.h"
#include "match/MatchEvents.h"
#include "match/NetworkObjects.h"
#include "platform/content/RuntimeData.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Zerk {

class Button;
class Camera;
class Zerk_CameraShake;
class Canvas;
class Text;
class Zerk_AutoSpawnSystemBase;
class Zerk_ChatBase;
class Zerk_GameModeBase;
class Zerk_GameModeHUDBase;
class Zerk_ImpactParticleProcessor;
class Zerk_KillFeedBase;
class Zerk_LevelingUIBase;
class Zerk_LoadoutBase;
class Zerk_MapVotingBehaviour;
class Zerk_MapVotingUIBase;
class Zerk_MinimapBase;
class Zerk_PlayerBehaviourBase;
class Zerk_PlayerHUDBase;
class Zerk_PointsUIBase;
class Zerk_ScoreboardBase;
class Zerk_TouchscreenBase;
class Zerk_VictoryScreen;
struct VictoryScreenData;
class Zerk_VictoryScreenUI;
class Zerk_VoiceChatBase;
class Zerk_VotingBase;
class Zerk_VotingUIBase;

// The controller of one match: every map scene holds exactly one. It starts the match from the
// room properties and the game database, runs team selection and the local player's spawn, drives
// the game mode every frame, owns the pause menu, handles every raised event of the room and ends
// the match. Modules of other subsystems are reached through their contracts and skipped when
// absent.
class Zerk_IngameMain : public Cloneable<Zerk_IngameMain>,
                        public Net::ClientListener,
                        public NetworkObserved {
public:
    enum class PauseMenuState { teamSelection = -1, main = 0 };
    enum class AfterTeamSelection { PauseMenu = 0, AttemptSpawn = 1, Loadout = 2 };

    // UI roots and state.
    Ref<SceneObject> ui_root;
    Ref<Canvas> canvas;
    PauseMenuState pauseMenuState = PauseMenuState::teamSelection;

    // Database and match state.
    AssetRef<Zerk_GameInformation> gameInformation;
    TemplateRef playerTemplate;
    float mapDeathThreshold = -50;
    int currentGameMode = 0;
    RuntimeDataSlot currentGameModeRuntimeData;
    std::vector<InternalSpawns> internalSpawns;

    // Team selection.
    Ref<SceneObject> ts_root;
    AfterTeamSelection ts_after = AfterTeamSelection::AttemptSpawn;
    Ref<Text> ts_changeTeamButtonText;
    Ref<Text> ts_cantJoinTeamText;
    float ts_cantJoinTeamTime = 3;
    float ts_cantJoinAlpha = 0;

    // Pause menu.
    Ref<SceneObject> pm_root;
    Ref<SceneObject> pm_main;
    Ref<SceneObject> pm_options;
    Ref<SceneObject> pm_loadoutButton;

    // Ping property.
    float sb_pingUpdateRate = 1;
    float sb_lastPingUpdate = 0;

    // Camera: the main camera, and where it rests while no local player exists.
    Ref<Camera> mainCamera;
    // Shakes the main camera (explosions nearby); may be absent.
    Ref<Zerk_CameraShake> cameraShake;
    Ref<SceneObject> spawnCameraPosition;

    // Modules; each may be absent.
    Ref<Zerk_PlayerHUDBase> hud;
    Ref<Zerk_KillFeedBase> killFeed;
    Ref<Zerk_ChatBase> chat;
    Ref<Zerk_ScoreboardBase> scoreboard;
    Ref<Zerk_PointsUIBase> pointsUI;
    Ref<Zerk_LevelingUIBase> levelingUi;
    Ref<Zerk_VictoryScreenUI> victoryScreenUI;
    Ref<Zerk_MapVotingUIBase> mapVotingUI;
    AssetRef<Zerk_PingLimitBase> pingLimitSystem;
    AssetRef<Zerk_AfkLimitBase> afkLimitSystem;
    Ref<Zerk_LoadoutBase> loadoutMenu; // required for spawning
    Ref<Zerk_VotingUIBase> votingMenu;
    Ref<Zerk_VotingBase> currentVoting;
    Ref<Zerk_VoiceChatBase> voiceChat;
    Ref<Zerk_MinimapBase> minimap;
    Ref<Zerk_AutoSpawnSystemBase> autoSpawnSystem;
    // Turns shots' hits into particles and marks.
    AssetRef<Zerk_ImpactParticleProcessor> impactProcessor;

    // Where plugins put their UI and objects.
    Ref<SceneObject> pluginPlayerActiveHudGo;
    Ref<SceneObject> pluginAlwaysActiveHudGo;
    Ref<SceneObject> pluginButtonGo;
    TemplateRef pluginButtonTemplate;
    Ref<SceneObject> pluginModuleGo;

    // Networked templates and their live instances.
    TemplateRef victoryScreen;
    Ref<Zerk_VictoryScreen> currentVictoryScreen;
    TemplateRef mapVoting;
    Ref<Zerk_MapVotingBehaviour> currentMapVoting;
    TemplateRef playerStartedVoting;
    TemplateRef botManagerTemplate;
    Ref<Zerk_BotManagerBase> currentBotManager;
    std::vector<Ref<SceneObject>> botNavPoints;
    TemplateRef touchScreenTemplate;
    Ref<Zerk_TouchscreenBase> touchScreenCurrent;

    // Local player.
    int assignedTeamID = 2;
    Ref<Zerk_PlayerBehaviourBase> myPlayer;

    // Game mode and flags.
    const Zerk_GameModeBase* currentGameModeBehaviour = nullptr;
    Ref<Zerk_GameModeHUDBase> currentGameModeHUD;
    bool isPingLimiterEnabled = false;
    bool isAfkLimiterEnabled = false;
    bool hasGameModeStarted = false;
    bool isCameraFovOverridden = false;
    std::vector<RuntimeDataSlot> pluginRuntimeData;
    std::vector<Ref<Zerk_PlayerBehaviourBase>> allActivePlayers;
    bool isShuttingDown = false;
    Event<> pluginOnForceClose;
    Event<> pluginOnResetStats;

    Zerk_IngameMain() = default;
    // A copy (the scene instance) takes the authored fields; match state starts afresh.
    Zerk_IngameMain(const Zerk_IngameMain& other);

    // Shared by every module that must ignore input while the pause menu is open: one flag per
    // client.
    static bool isPauseMenuOpen(Runtime& runtime);
    static void setPauseMenuOpen(Runtime& runtime, bool open);

    // The parent of the main camera (null without one); setting it parents the camera there at
    // the local origin.
    SceneObject* activeCameraTransform() const;
    void setActiveCameraTransform(SceneObject* parent);

    // The runtime's network objects; null while there is none. The game installs them before
    // any scene loads, so every match path has a client: client() throws std::logic_error
    // without one (a test or tool that forgot to install them).
    NetworkObjects* network() const;
    Net::Client& client() const;
    bool inRoom() const;
    bool isMasterClient() const;
    const Net::Player* localPlayer() const;
    const Zerk_GameInformation* game() const { return gameInformation.get(); }
    ZerkNetworkingMode networkingMode() const;

    // Team selection and spawning.
    void JoinTeam(int teamID);
    void ChangeTeam();
    void Spawn();
    void ResumeButton();
    void OpenLoadoutMenu();
    void OpenOptionsMenu();
    void StartVote();
    void Disconnect();
    void SetPauseMenuState(bool open, bool canLockCursor);
    // The pause key: flips the pause menu when the match allows it (team chosen, no end
    // sequence, loadout menu closed).
    void TogglePauseMenu();
    Button* InjectButtonIntoPauseMenu(const std::string& txt);
    void DisplayMessage(const std::string& msg);

    // End of the match (master client only).
    void EndGame(const Zerk_Player& winner);
    void EndGame(int winner);
    void EndGame(int winner, int scoreTeamOne, int scoreTeamTwo);
    void OpenVotingMenu();
    void DeleteAllPlayers();
    void SwitchMap(int to);
    void SwitchGameMode(int to);

    void ResetStats();
    void VictoryScreenOpened();
    void MapVotingOpened();
    void GameModeStageChanged(MatchStage from, MatchStage to);

    // The match's stage and the seconds left in it. The game mode changes both on the master
    // client; the master counts the timer down once the mode has started and the state stream
    // copies both to the others.
    MatchStage gameModeStage() const { return gameModeStage_; }
    float timer() const { return timer_; }
    void setGameModeStage(MatchStage stage) { gameModeStage_ = stage; }
    void setTimer(float seconds) { timer_ = seconds; }

    // The start-up; runs on the first frame and again whenever the stage falls back to 0.
    // Returns false when it stopped early.
    bool Setup();

    // Network callbacks.
    void onPlayerLeftRoom(const Net::Player& player) override;
    void onPlayerEnteredRoom(const Net::Player& player) override;
    void onMasterClientSwitched(const Net::Player& newMaster) override;
    void onPlayerPropertiesUpdate(const Net::Player& player, const Net::Table& changed) override;
    void onDisconnected(Net::DisconnectCause cause) override;
    void onLeftRoom(Net::DisconnectCause cause) override;
    void onEvent(uint8_t code, const Net::Value& content, int32_t senderId) override;
    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
    const Net::FieldTable* StateFields(uint8_t id) const override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onApplicationQuit() override;

private:
    template <class F>
    void eachPlugin(F&& f);
    // A room property of the expected type, checked; logs and returns nothing otherwise.
    template <class T>
    std::optional<T> roomValue(const char* key, const T* (Net::Value::*as)() const,
                               const char* type);
    std::optional<int> roomInt(const char* key);
    std::optional<bool> roomBool(const char* key);
    bool pausePressed();
    bool setupLimits();
    bool setupBots();
    void resetLocalProperties(bool withTeam);
    void addToLocalProperty(const char* key, int amount);
    void InternalJoinTeam(int teamID);
    void instantiateVictoryScreen(VictoryScreenData data);
    void loadMenuScene(const char* why);
    void loadMapScene(const Zerk_GameModeBase& mode, int map);

    void onKill(const KillEvent& e, const Net::Table& content, int32_t senderId);
    void botDied(const KillEvent& e);
    void botScored(const KillEvent& e, const Net::Table& content);
    // The master's state names the kills it counted; false when one is not heard here yet.
    bool masterCountedKills(const KillLedger& counted);
    void countKillsTheLastMasterMissed();
    void onChatRequest(const Net::Value& content, int32_t senderId);
    void onChatMessage(const Net::Value& content);
    void onStartOfPlay();
    void onVoteRequest(const Net::Value& content, int32_t senderId);
    void onCreateRoomObject(const Net::Value& content);
    void onAwardPoints(const Net::Value& content);

    float timer_ = 600;
    MatchStage gameModeStage_ = MatchStage::PreGame;
    // The stage the frame step saw last, to notice a change.
    MatchStage lastGameModeStage_ = MatchStage::PreGame;
    bool listening_ = false;
    // When a spawn found every point taken: the time of the next try (0: none due).
    double spawnRetryAt_ = 0;
    // The kill events heard here, and those the master counted (this client's own count while it
    // is the master, else the last master's state it took). Until a master's state counts them,
    // a client keeps the kills it heard, in case the role comes to it first.
    struct UncountedKill {
        int32_t sender = 0;
        KillEvent kill;
        Net::Table content;
    };
    KillLedger killsHeard_;
    KillLedger killsCounted_;
    bool killsStreamed_ = false;
    std::deque<UncountedKill> uncounted_;
};

} // namespace Zerk
