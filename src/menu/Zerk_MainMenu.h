#pragma once

#include "menu/MenuRooms.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <map>
#include <string>
#include <vector>

namespace Zerk {

class Button;
class Image;
class InputField;
class SceneObject;
class Text;
class UiInput;
class Zerk_GameInformation;
class Zerk_GameModeBase;
class Zerk_LoadoutBase;
class Zerk_MenuLogin;
class Zerk_MenuPlayerStateBase;
class Zerk_NetFriendsBase;
class Zerk_NetFriendsUIBase;
class Zerk_ServerBrowserEntry;

enum class MenuState {
    closed = -1,
    main = 0,
    host = 2,
    browse = 3,
    quit = 4,
    selectRegion = 5,
    quickPlay = 6
};

// Where the menu's rooms live: the room service in this process (offline), and, when the game
// was given one, a remote service (online). The program installs it; without it the menu plays
// on whatever its client is connected through, labelled offline.
struct MenuServices {
    Net::Connector offline;
    Net::Connector online;  // empty: no online service
    std::string onlineName; // for messages: HOST:PORT
    // Starts a round-trip probe of a server of another region (HOST:PORT); empty or null: none.
    std::function<std::unique_ptr<Net::RoundTripProbe>(const std::string& address)> probe;
    // Which of the two the client is set to (kept across visits of the menu).
    bool usingOffline = false;
};
void setMenuServices(Runtime& runtime, MenuServices services);

// The menu scene's controller: logs the player in, connects to the chosen region, and offers the
// ways into a match of the traditional networking mode: create a room with chosen options, browse
// the room list and join (with the password where a room has one), quick play. It also hosts the
// region list, the player-state panel and the friends list. Every button of the menu's content
// and every command-line entry calls the operations below.
class Zerk_MainMenu : public Cloneable<Zerk_MainMenu>, public Net::ClientListener {
public:
    MenuState currentMenuState = MenuState::closed;
    AssetRef<Zerk_GameInformation> gameInformation;
    Ref<UiInput> ui_EvntSystem;
    Ref<SceneObject> navigationBar;
    Ref<SceneObject> section_main;
    Ref<SceneObject> section_hostGame;
    Ref<SceneObject> section_browseGames;
    Ref<SceneObject> section_region;
    Ref<SceneObject> section_quit;

    Ref<Zerk_MenuLogin> login_System;
    bool isLoggedIn = false;

    Ref<InputField> hm_nameField;
    Ref<InputField> hm_passwordField;
    Ref<Text> hm_curMapLabel;
    Ref<Text> hm_curGameModeLabel;
    Ref<Text> hm_curDurationLabel;
    Ref<Text> hm_curPlayerLimitLabel;
    Ref<Text> hm_curPlayersNeededLabel;
    Ref<Text> hm_curPingLimitLabel;
    Ref<Text> hm_curAfkLimitLabel;
    Ref<Text> hm_curBotModeLabel;
    Ref<Text> hm_curOnlineModeLabel;
    Ref<Image> hm_mapPicture;
    int hm_currentMap = 0;
    int hm_currentGameMode = 0;
    int hm_currentDuration = 0;
    int hm_currentPlayerLimit = 0;
    int hm_currentPlayerNeeded = 1;
    int hm_currentPingLimit = 0;
    int hm_currentAfkLimit = 0;
    int hm_currentBotMode = 0;    // 0 off, 1 on
    int hm_currentOnlineMode = 0; // 0 online, 1 offline

    Ref<SceneObject> rm_EntriesGo;
    TemplateRef rm_EntriesTemplate;

    Ref<SceneObject> sb_EntriesGo;
    TemplateRef sb_EntriesTemplate;
    Ref<Text> sb_emptyText; // "No rooms yet", shown while the list is empty
    std::vector<Ref<Zerk_ServerBrowserEntry>> sb_ActiveEntries;
    bool sb_isPasswordActive = false;
    std::string sb_passwordRoom;
    Ref<SceneObject> sb_password;
    Ref<InputField> sb_passwordInput;
    Ref<Text> sb_passwordRoomLabel;

    AssetRef<Zerk_NetFriendsBase> friends;
    Ref<Zerk_NetFriendsUIBase> friendsUI;

    Ref<SceneObject> qp_root;
    Ref<Text> qp_curMapLabel;
    Ref<Text> qp_curGameModeLabel;
    int qp_currentMap = -1;
    int qp_currentGameMode = -1;

    Ref<Zerk_MenuPlayerStateBase> playerState;
    // The loadout menu and the options page of the menu scene; either may be absent.
    Ref<Zerk_LoadoutBase> loadoutMenu;
    Ref<SceneObject> optionsPage;
    Ref<SceneObject> em_root;
    Ref<Text> em_text;
    Ref<Button> em_button;
    Ref<Text> debug_NetState;
    bool reconnectUponDisconnect = false;
    std::map<std::string, Net::RoomInfo> cachedRoomList;
    std::vector<Net::FriendInfo> cachedFriendList;

    // The live menu of the runtime, or null.
    static Zerk_MainMenu* instance(Runtime& runtime);

    void ChangeMenuState(MenuState state);
    void ChangeMenuState(int state) { ChangeMenuState(static_cast<MenuState>(state)); }
    void Quit();
    // Show the loadout menu or the options page over the menu (each closes itself).
    void OpenLoadout();
    void OpenOptions();

    // The login module's callback.
    void LoggedIn(const std::string& userName);
    // The region list's buttons.
    void ChangeRegion(int id);

    // The create-room panel.
    void NextMap() { step(hm_currentMap, 1, Option::Map); }
    void PreviousMap() { step(hm_currentMap, -1, Option::Map); }
    void NextGameMode();
    void PreviousGameMode();
    void NextDuration() { step(hm_currentDuration, 1, Option::Duration); }
    void PreviousDuration() { step(hm_currentDuration, -1, Option::Duration); }
    void NextPingLimit() { step(hm_currentPingLimit, 1, Option::Ping); }
    void PreviousPingLimit() { step(hm_currentPingLimit, -1, Option::Ping); }
    void NextAFKLimit() { step(hm_currentAfkLimit, 1, Option::Afk); }
    void PreviousAFKLimit() { step(hm_currentAfkLimit, -1, Option::Afk); }
    void NextPlayerLimit();
    void PreviousPlayerLimit();
    void NextPlayerNeeded();
    void PreviousPlayerNeeded();
    void NextBotMode() { hm_currentBotMode = 1 - hm_currentBotMode, RefreshLabels(); }
    void PreviousBotMode() { NextBotMode(); }
    void NextOnlineMode();
    void PreviousOnlineMode() { NextOnlineMode(); }
    void RefreshLabels();
    // The create-room button.
    void StartSession();
    // The panel's choices as a room; false (with the reason) when they do not fit the database.
    RoomChoice currentChoice() const;
    // Sets the panel to `choice` (the command line's --create); false when it does not fit.
    bool SetChoice(const RoomChoice& choice);

    // The room browser.
    void JoinRoom(const Net::RoomInfo& room);
    void JoinRoom(const std::string& name, const std::string& password = "");
    void PasswordJoin();
    void PasswordAbort();
    void RefreshRoomList();

    // Quick play.
    void NextQuickPlayMap() { stepQuickPlay(qp_currentMap, 1, true); }
    void PreviousQuickPlayMap() { stepQuickPlay(qp_currentMap, -1, true); }
    void NextQuickPlayGameMode() { stepQuickPlay(qp_currentGameMode, 1, false); }
    void PreviousQuickPlayGameMode() { stepQuickPlay(qp_currentGameMode, -1, false); }
    void RefreshQuickPlayLabels();
    void QuickPlayFind();

    void RefreshFriendsList();
    void DisplayErrorMessage(const std::string& content);
    void CloseErrorMessage();

    // Connected to the region's master server and in its lobby: the room list arrives.
    bool isReady() const;
    // The round trip to each region measured so far, by token; absent: not measured.
    const std::map<std::string, int>& regionPings() const;
    bool hasOnlineService() const;
    // The lobby's room list has arrived since the last connection.
    bool roomListArrived() const { return roomListArrived_; }

    void onConnectedToMaster() override;
    void onJoinedLobby() override;
    void onDisconnected(Net::DisconnectCause cause) override;
    void onRoomListUpdate(const std::vector<Net::RoomInfo>& rooms) override;
    void onCreatedRoom() override;
    void onCreateRoomFailed(Net::ErrorCode code, const std::string& message) override;
    void onJoinedRoom() override;
    void onJoinRoomFailed(Net::ErrorCode code, const std::string& message) override;
    void onFriendListUpdate(const std::vector<Net::FriendInfo>& list) override;
    void onRegionListUpdate(const std::vector<Net::RegionInfo>& regions) override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    enum class Option { Map, Duration, Ping, Afk, PlayerLimit, PlayerNeeded };
    // What the menu does once it is connected and in the lobby (a button pressed meanwhile).
    enum class Pending { None, Create, QuickPlay };

    Net::Client* client() const;
    const Zerk_GameModeBase* currentMode() const;
    void step(int& index, int by, Option option);
    void stepQuickPlay(int& index, int by, bool map);
    void fitPlayersNeeded();
    void connect();
    // Switches the client to the offline or online service; false when it must first disconnect.
    bool useService(bool offline);
    void whenReady(Pending what);
    void runPending();
    void createRoom(const RoomChoice& choice, const std::string& name);
    void quickPlayNow();
    void redrawRoomList();
    void setupRegions();
    void pollRegionProbes(const Net::Client& c);

    bool listening_ = false;
    Pending pending_ = Pending::None;
    bool roomListArrived_ = false;
    double quickPlayDeadline_ = 0;
    std::string creating_;
    Ref<SceneObject> shownSection_;
};

} // namespace Zerk
