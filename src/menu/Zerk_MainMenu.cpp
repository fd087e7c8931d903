/*
 * Runs the main menu from login to the loading of a match scene. Login leads to connect(), and the
 * client's callbacks then report the lobby and the room list. A request to create a room or to
 * quick play waits in pending_ until the client is ready. The host panel edits indices into the
 * current game mode's lists, which RefreshLabels turns into text and currentChoice into a room
 * request. cachedRoomList feeds both the browser rows and quick play. Region choice, services and
 * pings are kept with the runtime, outside the menu object.
 */
#include "menu/Zerk_MainMenu.h"

#include "contracts/NetworkKeys.h"
#include "contracts/RuntimeRecord.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_SceneLoaderBase.h"
#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "menu/MenuWidgets.h"
#include "menu/Zerk_MenuEntries.h"
#include "menu/Zerk_MenuLogin.h"
#include "menu/Zerk_NetFriends.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiInput.h"
#include "progression/Zerk_OptionsMenu.h"

#include <algorithm>
#include <set>

namespace Zerk {

namespace {

// onCreate reads this key and ChangeRegion writes it. With another key, a region stored earlier is
// no longer found and the default is used.
constexpr const char* kRegionKey = "region";
// How long quick play waits for the first room list before it opens a room of its own.
constexpr double kRoomListWait = 2.0;

// Lets other code find the menu through instance(). Each menu overwrites the entry in onCreate, so
// the latest one counts.
struct MenuRecord {
    Ref<Zerk_MainMenu> instance;
};

// Kept per runtime and not in the menu, so a second menu object sees that the options were already
// applied.
struct StoredOptionsApplied {
    bool done = false;
};

// The round trip to each region, kept across visits of the menu: what the client measures while
// connected to it, and for a region another server serves, that server's handshake, probed once.
struct RegionPings {
    // In milliseconds. A value stays until a newer one replaces it, even after the client has left
    // that region.
    std::map<std::string, int> byToken;
    std::set<std::string> servedHere; // by the server the client is connected to
    // Holds the probes still running; pollRegionProbes removes one as soon as it has an answer or
    // has failed.
    std::map<std::string, std::unique_ptr<Net::RoundTripProbe>> probes; // by region token
    // Keeps the token after its probe has ended, so that the next region list does not start
    // another.
    std::set<std::string> probed;
};

// Moves `index` by `by` over `size` entries with wrap-around; false for an empty list (the
// caller reports the content error).
bool wrap(int& index, int by, size_t size) {
    if (size == 0)
        return false;
    // Signed on purpose: index + by can be negative, and arithmetic with size_t would turn that
    // into a huge unsigned number.
    const int n = static_cast<int>(size);
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With index 0, by -1 and n 3: -1 % 3 is -1, plus 3 is 2, the last entry.
    index = ((index + by) % n + n) % n;
    return true;
}

// Reads a list entry by an index that may be out of range, negative included, and gives the
// fallback instead. T must agree between list and fallback, so callers with a uint8_t list and a
// literal 0 write at<uint8_t>.
template <class T>
T at(const std::vector<T>& list, int index, T fallback) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                               : fallback;
}

// A wrong password gets plain words for the player; any other code is appended to the text, as in
// "Could not join room (code)".
std::string failureText(const char* what, Net::ErrorCode code) {
    if (code == Net::ErrorCode::WrongPassword)
        return "Password is wrong.";
    return fmt::format("{} ({})", what, Net::toString(code));
}

} // namespace

// Replaces the whole record, usingOffline included. Call it before the menu is created, since
// onCreate reads the record to choose the online mode shown first.
void setMenuServices(Runtime& runtime, MenuServices services) {
    runtimeRecord<MenuServices>(runtime) = std::move(services);
}

Zerk_MainMenu* Zerk_MainMenu::instance(Runtime& runtime) {
    return runtimeRecord<MenuRecord>(runtime).instance.get();
}

// A pointer list can hold one type only, hence a loop for each common type and single calls for
// the rest. A Ref left out here is not passed to remap.
void Zerk_MainMenu::remapRefs(const RefRemap& remap) {
    for (Ref<SceneObject>* r :
         {&navigationBar, &section_main, &section_hostGame, &section_browseGames, &section_region,
          &section_quit, &rm_EntriesGo, &sb_EntriesGo, &sb_password, &qp_root, &em_root})
        remap(*r);
    for (Ref<Text>* r :
         {&hm_curMapLabel, &hm_curGameModeLabel, &hm_curDurationLabel, &hm_curPlayerLimitLabel,
          &hm_curPlayersNeededLabel, &hm_curPingLimitLabel, &hm_curAfkLimitLabel,
          &hm_curBotModeLabel, &hm_curOnlineModeLabel, &sb_emptyText, &sb_passwordRoomLabel,
          &qp_curMapLabel, &qp_curGameModeLabel, &em_text, &debug_NetState})
        remap(*r);
    for (Ref<InputField>* r : {&hm_nameField, &hm_passwordField, &sb_passwordInput})
        remap(*r);
    remap(ui_EvntSystem);
    remap(login_System);
    remap(hm_mapPicture);
    remap(friendsUI);
    remap(playerState);
    remap(loadoutMenu);
    remap(optionsPage);
    remap(em_button);
}

// Null when the runtime has no network objects. Callers check for it, so the menu's panels still
// work without a client.
Net::Client* Zerk_MainMenu::client() const {
    NetworkObjects* net = NetworkObjects::of(runtime());
    return net ? &net->client() : nullptr;
}

bool Zerk_MainMenu::hasOnlineService() const {
    const MenuServices* s = runtime().service<MenuServices>();
    return s && s->online;
}

// Null without game information, and whatever gameModeAt gives for the current index otherwise;
// callers stop early on null.
const Zerk_GameModeBase* Zerk_MainMenu::currentMode() const {
    return gameInformation ? gameModeAt(*gameInformation, hm_currentGameMode) : nullptr;
}

// ---- life

void Zerk_MainMenu::onCreate() {
    runtimeRecord<MenuRecord>(runtime()).instance = Ref<Zerk_MainMenu>(this);
    Zerk_GameSettings& settings = Zerk_GameSettings::of(runtime());
    const std::string fallback = gameInformation ? gameInformation->defaultRegion : "";
    PrefStore* prefs = runtime().service<PrefStore>();
    // The stored choice wins, then the game's default region. connect() later reads the result
    // from the settings, not from the preferences.
    settings.selectedRegion = prefs ? prefs->getString(kRegionKey, fallback) : fallback;
    if (Net::Client* c = client()) {
        // listening_ remembers that the registration took place, so onDestroy undoes it only in
        // that case.
        c->addCallbackTarget(this);
        listening_ = true;
    }
    const MenuServices* services = runtime().service<MenuServices>();
    // 0 is online and 1 is offline. usingOffline belongs to the services record, so a player who
    // comes back to the menu from an offline room still finds Offline selected.
    hm_currentOnlineMode = services && services->online && !services->usingOffline ? 0 : 1;
}

void Zerk_MainMenu::onDestroy() {
    // The client would otherwise go on calling a menu that has been destroyed.
    if (listening_)
        if (Net::Client* c = client())
            c->removeCallbackTarget(this);
    listening_ = false;
}

void Zerk_MainMenu::start() {
    // What the player chose on the options page holds from the first visit of the menu on.
    if (auto& options = runtimeRecord<StoredOptionsApplied>(runtime()); !options.done) {
        options.done = true;
        applyStoredOptions(runtime());
    }
    if (gameInformation)
        gameInformation->eachPlugin([&](const Zerk_Plugin& p) { p.Reset(*this); });
    Net::Client* c = client();
    if (c && gameInformation) {
        c->setSendRate(gameInformation->sendRate);
        c->setSerializationRate(gameInformation->sendRate);
        // The player's match values go back to their starting state on each visit, so that scores
        // and team from an earlier match are not carried into the next room.
        c->setLocalPlayerProperties({{PlayerKeys::team, int32_t{kNoTeam}},
                                     {PlayerKeys::kills, int32_t{0}},
                                     {PlayerKeys::deaths, int32_t{0}},
                                     {PlayerKeys::assists, int32_t{0}},
                                     {PlayerKeys::ping, int32_t{0}},
                                     {PlayerKeys::vote, int32_t{-1}}});
    }
    // Comes before BeginLogin: if the login answers inside that call, LoggedIn opens the main
    // section and shows the bar, and hiding them afterwards would undo it.
    ChangeMenuState(MenuState::closed);
    show(navigationBar, false);
    show(sb_password, false);
    if (login_System) {
        Ref<Zerk_MainMenu> self(this);
        // The callback may arrive late, so it captures a Ref and tests it before use instead of
        // holding a bare this.
        login_System->OnLoggedIn = [self](const std::string& name) {
            if (self)
                self->LoggedIn(name);
        };
        login_System->BeginLogin();
    } else {
        log().error("No Login System assigned");
    }
    CloseErrorMessage();
    // Gives the host panel a usable name from the start. Quick play uses the same field when it
    // has to create a room, and a blank name is refused there.
    if (hm_nameField)
        hm_nameField->setText(fmt::format("Room({})", runtime().random().range(1, 1000)));
    setupRegions();
    RefreshLabels();
    RefreshQuickPlayLabels();
    // The client may already know rooms when the menu opens, and an update would only bring later
    // changes.
    if (c)
        for (const auto& [name, room] : c->roomList())
            cachedRoomList[name] = room;
    redrawRoomList();
    ZerkScreen::setLockCursor(runtime(), false);
}

void Zerk_MainMenu::update() {
    Net::Client* c = client();
    if (!c)
        return;
    if (debug_NetState)
        debug_NetState->setText(c->stateName());
    pollRegionProbes(*c);
    // The deadline is above 0 only once runPending has started the wait in the lobby. If that
    // happened at time 10.0, this fires on the first update at or after 12.0, unless a room list
    // arrives earlier.
    if (pending_ == Pending::QuickPlay && isReady() && quickPlayDeadline_ > 0 &&
        runtime().time().realTime() >= quickPlayDeadline_) {
        // Cleared before acting, so that a room list arriving later does not start quick play a
        // second time.
        pending_ = Pending::None;
        quickPlayNow();
    }
}

// Runs on every update. It takes the round trip of the live connection first and then collects the
// results of separate probes.
void Zerk_MainMenu::pollRegionProbes(const Net::Client& c) {
    RegionPings& pings = runtimeRecord<RegionPings>(runtime());
    // A ping of 0 counts as not measured yet and must not replace an earlier value.
    if (c.isConnectedAndReady() && c.ping() > 0) {
        pings.byToken[c.region()] = c.ping();
        for (const std::string& token : pings.servedHere)
            pings.byToken[token] = c.ping();
    }
    for (auto it = pings.probes.begin(); it != pings.probes.end();) {
        // The result has three cases: 0 means still waiting, a positive number is the round trip,
        // and a negative one means no answer. A failed probe leaves byToken unchanged.
        const int ms = it->second->poll();
        if (ms > 0)
            pings.byToken[it->first] = ms;
        if (ms != 0) {
            log().info("[Menu] Region {}: {}", it->first,
                       ms > 0 ? fmt::format("{} ms", ms) : std::string("no answer"));
            // erase returns the next iterator, so the loop advances here or in the else branch,
            // but never in both.
            it = pings.probes.erase(it);
        } else {
            ++it;
        }
    }
}

// Regions the connected server serves share its round trip; one that another server serves
// (behind a room directory) is probed at that server's address, once a visit of the service.
void Zerk_MainMenu::onRegionListUpdate(const std::vector<Net::RegionInfo>& regions) {
    RegionPings& pings = runtimeRecord<RegionPings>(runtime());
    const MenuServices* services = runtime().service<MenuServices>();
    // Rebuilt from every list, because another server may serve a different set of regions.
    pings.servedHere.clear();
    for (const Net::RegionInfo& r : regions) {
        // An empty address marks a region that the connected server serves itself, so its own ping
        // applies and no probe is needed.
        if (r.address.empty()) {
            pings.servedHere.insert(r.token);
            continue;
        }
        if (!services || !services->probe || pings.probed.count(r.token))
            continue;
        // Marked before the probe is made, so a null result also counts as tried and is not
        // repeated with the next list.
        pings.probed.insert(r.token);
        if (auto probe = services->probe(r.address))
            pings.probes[r.token] = std::move(probe);
    }
}

const std::map<std::string, int>& Zerk_MainMenu::regionPings() const {
    return runtimeRecord<RegionPings>(runtime()).byToken;
}

// True only in the lobby. Being in a room counts as not ready, although the client is connected
// then.
bool Zerk_MainMenu::isReady() const {
    const Net::Client* c = client();
    return c && c->isConnectedAndReady() && c->inLobby() && !c->inRoom();
}

// Hides every section first and then shows at most one, so two can never overlap. The navigation
// bar, password prompt and error box are handled elsewhere and keep their state.
void Zerk_MainMenu::ChangeMenuState(MenuState state) {
    for (const Ref<SceneObject>* s : {&section_main, &section_hostGame, &section_browseGames,
                                      &section_region, &section_quit, &qp_root})
        show(*s, false);
    currentMenuState = state;
    switch (state) {
    case MenuState::main:
        return show(section_main, true);
    case MenuState::host:
        return show(section_hostGame, true);
    case MenuState::browse:
        return show(section_browseGames, true);
    case MenuState::quit:
        return show(section_quit, true);
    case MenuState::selectRegion:
        // The answer comes later through onRegionListUpdate; the section opens at once with the
        // times known so far.
        if (Net::Client* c = client(); c && c->isConnectedAndReady())
            c->requestRegions();
        return show(section_region, true);
    case MenuState::quickPlay:
        return show(qp_root, true);
    case MenuState::closed:
        return;
    }
}

void Zerk_MainMenu::Quit() {
    log().info("[Menu] Quit");
    runtime().quit();
}

// ---- login and connection

void Zerk_MainMenu::OpenLoadout() {
    if (loadoutMenu)
        loadoutMenu->Open();
}

void Zerk_MainMenu::OpenOptions() {
    if (optionsPage)
        optionsPage->setActive(true);
}

// Called through OnLoggedIn. The nickname is given to the client before connect(), so the
// connection starts with the right name.
void Zerk_MainMenu::LoggedIn(const std::string& userName) {
    isLoggedIn = true;
    ChangeMenuState(MenuState::main);
    show(navigationBar, true);
    Zerk_GameSettings::of(runtime()).userName = userName;
    Net::Client* c = client();
    if (c)
        c->setLocalNickname(userName);
    // A client still in a room is left alone, since connecting is only of use outside one.
    if (c && !c->inRoom())
        connect();
    if (friends)
        friends->LoggedIn(*this);
    if (playerState)
        playerState->Initialize(*this);
}

// Chooses the connector for the next connection. False means that the client is connected to the
// other service and has to disconnect before the switch can be made.
bool Zerk_MainMenu::useService(bool offline) {
    Net::Client* c = client();
    MenuServices* services = runtime().service<MenuServices>();
    if (!c || !services || !services->online)
        return true; // one service only: the client keeps the connector it has
    // A live connection keeps its connector. Here the answer is only whether it is already the
    // wanted one.
    if (c->isConnected())
        return services->usingOffline == offline;
    services->usingOffline = offline;
    c->setConnector(offline ? services->offline : services->online);
    return true;
}

// Can be called in any state: it joins the lobby if that is the only step left, does nothing while
// a connection is still being set up, and otherwise starts a new one.
void Zerk_MainMenu::connect() {
    Net::Client* c = client();
    if (!c)
        return;
    if (c->isConnected()) {
        if (c->isConnectedAndReady() && !c->inLobby() && !c->inRoom())
            c->joinLobby();
        return;
    }
    useService(hm_currentOnlineMode == 1);
    const std::string& region = Zerk_GameSettings::of(runtime()).selectedRegion;
    const MenuServices* services = runtime().service<MenuServices>();
    const std::string where = services && services->online && !services->usingOffline
                                  ? services->onlineName
                                  : std::string("the room service in this process");
    log().info("[Menu] Connecting to region {} on {}", region, where);
    // The old rooms belong to the previous connection. Leaving them would let quick play pick a
    // room that the new server does not know.
    roomListArrived_ = false;
    cachedRoomList.clear();
    redrawRoomList();
    if (!c->connectToRegion(region))
        log().error("Could not connect to the default region");
}

void Zerk_MainMenu::onConnectedToMaster() {
    if (Net::Client* c = client())
        c->joinLobby();
}

void Zerk_MainMenu::onJoinedLobby() {
    log().info("[Menu] In the lobby of region {}", client()->region());
    runPending();
}

// Handles wanted and unwanted disconnects alike. The room list is dropped in both cases, because
// it described the connection that has just ended.
void Zerk_MainMenu::onDisconnected(Net::DisconnectCause cause) {
    roomListArrived_ = false;
    cachedRoomList.clear();
    redrawRoomList();
    // A region change or a waiting request means that the disconnect was a step on the way.
    // pending_ stays set, so onJoinedLobby can still run it after the new connection.
    if (reconnectUponDisconnect || pending_ != Pending::None) {
        // Reset before connect(), so one region change leads to one reconnect.
        reconnectUponDisconnect = false;
        connect();
        return;
    }
    if (cause == Net::DisconnectCause::ConnectFailed)
        DisplayErrorMessage("Could not connect to the default region");
}

// Stores the request first and then takes whichever step is next: leave the wrong service, run at
// once, or connect. The callbacks carry it on from there, and a newer request replaces an older
// one.
void Zerk_MainMenu::whenReady(Pending what) {
    pending_ = what;
    Net::Client* c = client();
    if (!c)
        return;
    // Creating a room follows the player's Online/Offline choice; quick play asks for the online
    // service whenever there is one.
    const bool offline = what == Pending::Create ? hm_currentOnlineMode == 1 : !hasOnlineService();
    if (!useService(offline)) {
        // Connected to the other service: leave it; the disconnect connects to the right one.
        c->disconnect();
        return;
    }
    if (isReady())
        return runPending();
    connect();
}

// Reached from whenReady and from onJoinedLobby. The request is kept if the client is not ready,
// so calling it too early does no harm.
void Zerk_MainMenu::runPending() {
    const Pending what = pending_;
    if (what == Pending::None || !isReady())
        return;
    if (what == Pending::Create) {
        // Cleared before createRoom, so that a later return to the lobby does not create the room
        // again.
        pending_ = Pending::None;
        createRoom(currentChoice(), hm_nameField ? hm_nameField->text() : "");
        return;
    }
    // Without a list, quick play would open a new room although others may be waiting. pending_
    // stays set, and either onRoomListUpdate or the deadline in update() finishes the job.
    if (!roomListArrived_) {
        quickPlayDeadline_ = runtime().time().realTime() + kRoomListWait;
        return;
    }
    pending_ = Pending::None;
    quickPlayNow();
}

// Takes an index into allRegions. The choice goes both to the settings, for the next connect(),
// and to the preferences, for later runs.
void Zerk_MainMenu::ChangeRegion(int id) {
    const Zerk_RegionInformation* region =
        gameInformation
            ? at(gameInformation->allRegions, id, AssetRef<Zerk_RegionInformation>()).get()
            : nullptr;
    if (!region) {
        log().error("[Menu] No region {} in the game database", id);
        return;
    }
    Zerk_GameSettings::of(runtime()).selectedRegion = region->token;
    if (PrefStore* prefs = runtime().service<PrefStore>())
        prefs->setString(kRegionKey, region->token);
    log().info("[Menu] Region {} chosen", region->token);
    ChangeMenuState(MenuState::main);
    Net::Client* c = client();
    // A live connection cannot change its region, so it is closed and onDisconnected connects
    // again with the new token. Choosing the current region keeps the connection.
    if (c && c->isConnected() && c->region() != region->token) {
        reconnectUponDisconnect = true;
        c->disconnect();
    } else if (c && !c->isConnected() && isLoggedIn) {
        connect();
    }
}

void Zerk_MainMenu::setupRegions() {
    if (!gameInformation || !rm_EntriesGo || !rm_EntriesTemplate)
        return;
    for (size_t i = 0; i < gameInformation->allRegions.size(); ++i) {
        SceneObject& o = runtime().instantiate(*rm_EntriesTemplate, rm_EntriesGo.get());
        o.transform().setLocalScale(glm::vec3(1));
        // The row gets its position in allRegions, the same number by which ChangeRegion looks a
        // region up.
        if (auto* entry = o.getComponent<Zerk_RegionEntry>())
            entry->Setup(*this, static_cast<int>(i));
    }
}

// ---- create-room panel

void Zerk_MainMenu::step(int& index, int by, Option option) {
    const Zerk_GameModeBase* mode = currentMode();
    if (!mode)
        return;
    // The switch finds the length of the matching list in the current mode, and the list's name
    // for the log. The index itself is changed by wrap, which leaves it alone when the list is
    // empty.
    size_t size = 0;
    const char* what = "";
    switch (option) {
    case Option::Map:
        size = mode->traditionalMaps.size(), what = "traditionalMaps";
        break;
    case Option::Duration:
        size = mode->traditionalDurations.size(), what = "traditionalDurations";
        break;
    case Option::Ping:
        size = mode->traditionalPingLimits.size(), what = "traditionalPingLimits";
        break;
    case Option::Afk:
        size = mode->traditionalAfkLimits.size(), what = "traditionalAfkLimits";
        break;
    case Option::PlayerLimit:
        size = mode->traditionalPlayerLimits.size(), what = "traditionalPlayerLimits";
        break;
    case Option::PlayerNeeded:
        size = mode->traditionalPlayerNeeded.size(), what = "traditionalPlayerNeeded";
        break;
    }
    if (!wrap(index, by, size))
        log().error("[Menu] {} has no {}", mode->gameModeName, what);
    RefreshLabels();
}

void Zerk_MainMenu::NextGameMode() {
    if (!gameInformation || !wrap(hm_currentGameMode, 1, gameInformation->allGameModes.size()))
        return;
    // These are positions in the lists of the mode just left, and the new mode's lists may be
    // shorter, so each goes back to its first entry.
    hm_currentMap = hm_currentDuration = hm_currentPlayerLimit = hm_currentPlayerNeeded = 0;
    hm_currentPingLimit = hm_currentAfkLimit = 0;
    RefreshLabels();
}

void Zerk_MainMenu::PreviousGameMode() {
    if (!gameInformation || !wrap(hm_currentGameMode, -1, gameInformation->allGameModes.size()))
        return;
    hm_currentMap = hm_currentDuration = hm_currentPlayerLimit = hm_currentPlayerNeeded = 0;
    hm_currentPingLimit = hm_currentAfkLimit = 0;
    RefreshLabels();
}

// While the players needed exceed the room size, one fewer.
void Zerk_MainMenu::fitPlayersNeeded() {
    const Zerk_GameModeBase* mode = currentMode();
    if (!mode)
        return;
    // With needed values {2, 4, 8}, index 2 and a room size of 4: 8 exceeds 4, so the index drops
    // to 1, and 4 fits. The loop stops at index 0 even if that value is too large.
    const int size = at<uint8_t>(mode->traditionalPlayerLimits, hm_currentPlayerLimit, 0);
    while (hm_currentPlayerNeeded > 0 &&
           at(mode->traditionalPlayerNeeded, hm_currentPlayerNeeded, 0) > size)
        --hm_currentPlayerNeeded;
}

void Zerk_MainMenu::NextPlayerLimit() {
    step(hm_currentPlayerLimit, 1, Option::PlayerLimit);
    fitPlayersNeeded();
    // step already drew the labels, but before fitPlayersNeeded could lower the other value, so
    // they are drawn again.
    RefreshLabels();
}

void Zerk_MainMenu::PreviousPlayerLimit() {
    step(hm_currentPlayerLimit, -1, Option::PlayerLimit);
    fitPlayersNeeded();
    RefreshLabels();
}

void Zerk_MainMenu::NextPlayerNeeded() {
    step(hm_currentPlayerNeeded, 1, Option::PlayerNeeded);
    const Zerk_GameModeBase* mode = currentMode();
    // Going up past the room size starts over at the first entry. With {2, 4, 8}, a size of 4 and
    // index 1, the step reaches 8 and the index becomes 0. Using fitPlayersNeeded here would
    // return to 4 and the button would seem stuck.
    if (mode && at(mode->traditionalPlayerNeeded, hm_currentPlayerNeeded, 0) >
                    at<uint8_t>(mode->traditionalPlayerLimits, hm_currentPlayerLimit, 0))
        hm_currentPlayerNeeded = 0;
    RefreshLabels();
}

// From the first entry the step wraps to the last, which may exceed the room size.
// fitPlayersNeeded then walks down: from 2 to 8, and with a size of 4 back to 4.
void Zerk_MainMenu::PreviousPlayerNeeded() {
    step(hm_currentPlayerNeeded, -1, Option::PlayerNeeded);
    fitPlayersNeeded();
    RefreshLabels();
}

// 1 - x swaps 0 and 1. Only the choice changes here; an existing connection is not touched until a
// room is requested.
void Zerk_MainMenu::NextOnlineMode() {
    // Without an online service there is only the one in this process.
    hm_currentOnlineMode = hasOnlineService() ? 1 - hm_currentOnlineMode : 1;
    RefreshLabels();
}

// Redraws the whole host panel from the indices. An index outside its list shows the label for 0,
// and a map that is not found shows "?" with its picture switched off.
void Zerk_MainMenu::RefreshLabels() {
    const Zerk_GameModeBase* mode = currentMode();
    if (!mode)
        return;
    const Zerk_MapInformation* map = mode->mapAt(hm_currentMap, ZerkNetworkingMode::Traditional);
    setText(hm_curMapLabel, map ? map->mapName : "?");
    if (hm_mapPicture) {
        hm_mapPicture->sprite = map ? map->mapPicture : "";
        hm_mapPicture->setEnabled(map && !map->mapPicture.empty());
    }
    setText(hm_curGameModeLabel, mode->gameModeName);
    setText(hm_curDurationLabel,
            durationLabel(at(mode->traditionalDurations, hm_currentDuration, 0)));
    setText(hm_curPlayerLimitLabel,
            playersLabel(at<uint8_t>(mode->traditionalPlayerLimits, hm_currentPlayerLimit, 0)));
    setText(hm_curPlayersNeededLabel,
            playersLabel(at(mode->traditionalPlayerNeeded, hm_currentPlayerNeeded, 0)));
    setText(hm_curPingLimitLabel,
            pingLimitLabel(at(mode->traditionalPingLimits, hm_currentPingLimit, 0)));
    setText(hm_curAfkLimitLabel,
            afkLimitLabel(at(mode->traditionalAfkLimits, hm_currentAfkLimit, 0)));
    setText(hm_curBotModeLabel, hm_currentBotMode == 1 ? "Enabled" : "Disabled");
    setText(hm_curOnlineModeLabel, hm_currentOnlineMode == 0 ? "Online" : "Offline");
}

// Collects the panel into one value. maxPlayers holds the real room size, while map, duration,
// playersNeeded, ping and afk remain list positions. With limits {2, 4, 8} and position 1,
// maxPlayers is 4.
RoomChoice Zerk_MainMenu::currentChoice() const {
    RoomChoice c;
    c.gameMode = hm_currentGameMode;
    c.map = hm_currentMap;
    c.duration = hm_currentDuration;
    const Zerk_GameModeBase* mode = currentMode();
    c.maxPlayers = mode ? at<uint8_t>(mode->traditionalPlayerLimits, hm_currentPlayerLimit, 0) : 0;
    c.playersNeeded = hm_currentPlayerNeeded;
    c.ping = hm_currentPingLimit;
    c.afk = hm_currentAfkLimit;
    c.bots = hm_currentBotMode == 1;
    c.password = hm_passwordField ? hm_passwordField->text() : "";
    return c;
}

// The reverse of currentChoice. It returns false and changes nothing if the mode is unknown or
// does not offer the room size.
bool Zerk_MainMenu::SetChoice(const RoomChoice& c) {
    const Zerk_GameModeBase* mode =
        gameInformation ? gameModeAt(*gameInformation, c.gameMode) : nullptr;
    if (!mode)
        return false;
    const auto& limits = mode->traditionalPlayerLimits;
    const auto size = std::find(limits.begin(), limits.end(), c.maxPlayers);
    if (size == limits.end())
        return false;
    // Both checks are done by now, so the panel is never left half changed. The other positions
    // are taken over as given, and callers should pass ones that fit this mode.
    hm_currentGameMode = c.gameMode;
    hm_currentMap = c.map;
    hm_currentDuration = c.duration;
    hm_currentPlayerLimit = static_cast<int>(size - limits.begin());
    hm_currentPlayerNeeded = c.playersNeeded;
    hm_currentPingLimit = c.ping;
    hm_currentAfkLimit = c.afk;
    hm_currentBotMode = c.bots ? 1 : 0;
    if (hm_passwordField)
        hm_passwordField->setText(c.password);
    RefreshLabels();
    return true;
}

// The Host button's path: the name is checked now, before any connecting. The room's settings are
// read only when runPending creates it, so edits made while waiting still count.
void Zerk_MainMenu::StartSession() {
    Zerk_GameSettings::of(runtime()).currentNetworkingMode = ZerkNetworkingMode::Traditional;
    if (!hm_nameField || isBlank(hm_nameField->text())) {
        DisplayErrorMessage("Enter a room name.");
        return;
    }
    whenReady(Pending::Create);
}

// Used by the host panel and by quick play. Success is reported in onCreatedRoom, where the match
// scene is loaded.
void Zerk_MainMenu::createRoom(const RoomChoice& choice, const std::string& name) {
    Net::Client* c = client();
    if (!c || isBlank(name))
        return;
    const Zerk_GameModeBase* mode =
        gameInformation ? gameModeAt(*gameInformation, choice.gameMode) : nullptr;
    const Zerk_MapInformation* map =
        mode ? mode->mapAt(choice.map, ZerkNetworkingMode::Traditional) : nullptr;
    // Checked before the server is asked, so that no room is opened for a map that could not be
    // loaded.
    if (!map) {
        log().error("[Menu] Game mode {} has no map {}", choice.gameMode, choice.map);
        DisplayErrorMessage("Could not create room");
        return;
    }
    log().info("[Menu] Creating room {}: {} ({}), {} players{}{}", name, map->mapName,
               mode->gameModeName, choice.maxPlayers, choice.bots ? ", bots" : "",
               choice.password.empty() ? "" : ", with a password");
    creating_ = name;
    // False is reported to the player at once; a refusal by the server arrives later in
    // onCreateRoomFailed.
    if (!c->createRoom(name, roomOptions(choice)))
        DisplayErrorMessage("Could not create room");
}

void Zerk_MainMenu::onCreatedRoom() {
    Net::Client* c = client();
    const Net::Room* room = c ? c->room() : nullptr;
    if (!room || !gameInformation)
        return;
    const Net::Value* lobby = room->customProperties.find(RoomKeys::lobby);
    // The property has to exist, be a bool and be true. Such a room loads no match scene here.
    if (lobby && lobby->asBool() && *lobby->asBool())
        return;
    // The room's own mode and map: what every client of the room reads too.
    auto intOf = [&](const char* key) {
        // A missing property and one of another type both give -1, which is no position in a list.
        const Net::Value* v = room->customProperties.find(key);
        const int32_t* i = v ? v->asInt() : nullptr;
        return i ? *i : -1;
    };
    const Zerk_GameModeBase* mode = gameModeAt(*gameInformation, intOf(RoomKeys::gameMode));
    const Zerk_MapInformation* map =
        mode ? mode->mapAt(intOf(RoomKeys::map), ZerkNetworkingMode::Traditional) : nullptr;
    Zerk_SceneLoaderBase* loader = runtime().service<Zerk_SceneLoaderBase>();
    // Without a map or a loader there is no match to go to, so the room is left again instead of
    // keeping the player in it behind the menu.
    if (!map || !loader) {
        log().error("[Menu] {}; leaving the room",
                    map ? "No scene loader" : "The room's map is not in the game database");
        c->leaveRoom();
        DisplayErrorMessage("Could not create room");
        return;
    }
    // The menu stays on screen until the scene has changed; without this it would still take
    // clicks for a room that is already starting.
    if (ui_EvntSystem)
        ui_EvntSystem->setEnabled(false);
    loader->LoadScene(map->sceneName);
}

void Zerk_MainMenu::onCreateRoomFailed(Net::ErrorCode code, const std::string&) {
    DisplayErrorMessage(failureText("Could not create room", code));
}

// Only logs. Loading the scene is left to onCreatedRoom.
void Zerk_MainMenu::onJoinedRoom() {
    const Net::Client* c = client();
    const Net::Room* room = c ? c->room() : nullptr;
    log().info("[Menu] Joined room {} ({} of {} players)", room ? room->name : "",
               room ? room->playerCount() : 0, room ? room->maxPlayers : 0);
}

void Zerk_MainMenu::onJoinRoomFailed(Net::ErrorCode code, const std::string&) {
    DisplayErrorMessage(failureText("Could not join room", code));
}

// ---- room browser

void Zerk_MainMenu::onRoomListUpdate(const std::vector<Net::RoomInfo>& rooms) {
    // The list holds changes, not the full state: a room that is not mentioned stays in the cache,
    // and one that is closed, hidden or removed is taken out.
    for (const Net::RoomInfo& room : rooms) {
        if (room.isOpen && room.isVisible && !room.removedFromList)
            cachedRoomList[room.name] = room;
        else
            cachedRoomList.erase(room.name);
    }
    roomListArrived_ = true;
    redrawRoomList();
    // Quick play may have been waiting for this list, and it now decides with the fresh cache
    // before its deadline.
    if (pending_ == Pending::QuickPlay && isReady()) {
        pending_ = Pending::None;
        quickPlayNow();
    }
}

// Builds the cache anew from the client's own list instead of applying changes, with the same
// filter as onRoomListUpdate.
void Zerk_MainMenu::RefreshRoomList() {
    cachedRoomList.clear();
    if (Net::Client* c = client())
        for (const auto& [name, room] : c->roomList())
            if (room.isOpen && room.isVisible && !room.removedFromList)
                cachedRoomList[name] = room;
    redrawRoomList();
}

void Zerk_MainMenu::redrawRoomList() {
    // All rows are thrown away and built again, so no row can show an outdated room. An entry may
    // already be gone, hence the test.
    for (const Ref<Zerk_ServerBrowserEntry>& entry : sb_ActiveEntries)
        if (entry)
            runtime().destroy(entry->object());
    sb_ActiveEntries.clear();
    if (!sb_EntriesGo || !sb_EntriesTemplate || !gameInformation)
        return;
    for (const auto& [name, room] : cachedRoomList) {
        const RoomListing listing = describeRoom(*gameInformation, room);
        // A room whose mode or map this build does not have cannot be played here.
        if (listing.lobby || !listing.valid)
            continue;
        SceneObject& o = runtime().instantiate(*sb_EntriesTemplate, sb_EntriesGo.get());
        o.transform().setLocalScale(glm::vec3(1));
        if (auto* entry = o.getComponent<Zerk_ServerBrowserEntry>()) {
            entry->Setup(*this, room);
            sb_ActiveEntries.emplace_back(entry);
        }
    }
    // Depends on the rows drawn, not on the cache: the text also appears when every cached room
    // was skipped above.
    if (sb_emptyText)
        sb_emptyText->object().setActive(sb_ActiveEntries.empty());
}

// Open rooms are joined at once. For a room with a password the name is stored and the prompt
// opened, and PasswordJoin completes the join.
void Zerk_MainMenu::JoinRoom(const Net::RoomInfo& room) {
    if (!room.hasPassword)
        return JoinRoom(room.name);
    sb_passwordRoom = room.name;
    sb_isPasswordActive = true;
    setText(sb_passwordRoomLabel, room.name);
    show(sb_password, true);
    if (sb_passwordInput) {
        sb_passwordInput->setText("");
        sb_passwordInput->activate();
    }
}

void Zerk_MainMenu::JoinRoom(const std::string& name, const std::string& password) {
    Zerk_GameSettings::of(runtime()).currentNetworkingMode = ZerkNetworkingMode::Traditional;
    Net::Client* c = client();
    log().info("[Menu] Joining room {}", name);
    // Covers a missing client and a join that could not be started; a refusal by the server comes
    // through onJoinRoomFailed.
    if (!c || !c->joinRoom(name, password))
        DisplayErrorMessage("Could not join room");
}

// Closes the prompt whatever the outcome, so after a wrong password the player selects the room
// again. PasswordAbort leaves sb_passwordRoom as it is, which the join below relies on.
void Zerk_MainMenu::PasswordJoin() {
    const std::string entered = sb_passwordInput ? sb_passwordInput->text() : "";
    PasswordAbort();
    // The server compares; the room list never carries the password.
    JoinRoom(sb_passwordRoom, entered);
}

void Zerk_MainMenu::PasswordAbort() {
    sb_isPasswordActive = false;
    show(sb_password, false);
}

// ---- quick play

void Zerk_MainMenu::stepQuickPlay(int& index, int by, bool map) {
    // Counts the real choices. With the mode on "Any", the maps come from the host panel's current
    // mode, the same one that RefreshQuickPlayLabels uses for the map name.
    size_t size = 0;
    if (map) {
        const Zerk_GameModeBase* mode =
            gameInformation
                ? gameModeAt(*gameInformation,
                             qp_currentGameMode >= 0 ? qp_currentGameMode : hm_currentGameMode)
                : nullptr;
        size = mode ? mode->traditionalMaps.size() : 0;
    } else {
        size = gameInformation ? gameInformation->allGameModes.size() : 0;
    }
    // -1 ("Any") and the valid indices, in a ring.
    int shifted = index + 1;
    // Adding 1 makes "Any" position 0. With 3 modes the ring has 4 places: from index 2 a step up
    // gives 3 + 1 = 4, which wraps to 0 and so to -1. The size is at least 1, so wrap cannot fail.
    wrap(shifted, by, size + 1);
    index = shifted - 1;
    // The map list follows the chosen mode.
    if (!map)
        qp_currentMap = -1;
    RefreshQuickPlayLabels();
}

void Zerk_MainMenu::RefreshQuickPlayLabels() {
    if (!gameInformation)
        return;
    const Zerk_GameModeBase* mode = gameModeAt(*gameInformation, qp_currentGameMode);
    // With no mode chosen, the map name is looked up in the host panel's mode, to match the list
    // that stepQuickPlay walks.
    const Zerk_GameModeBase* mapMode =
        mode ? mode : gameModeAt(*gameInformation, hm_currentGameMode);
    const Zerk_MapInformation* map =
        mapMode ? mapMode->mapAt(qp_currentMap, ZerkNetworkingMode::Traditional) : nullptr;
    // A negative index is the choice "Any"; "?" means an index was chosen but no entry was found
    // for it.
    setText(qp_curGameModeLabel, qp_currentGameMode < 0 ? "Any" : mode ? mode->gameModeName : "?");
    setText(qp_curMapLabel, qp_currentMap < 0 ? "Any" : map ? map->mapName : "?");
}

void Zerk_MainMenu::QuickPlayFind() {
    Zerk_GameSettings::of(runtime()).currentNetworkingMode = ZerkNetworkingMode::Traditional;
    // Clears the deadline of an earlier attempt, which might already have passed and would end the
    // new wait too soon.
    quickPlayDeadline_ = 0;
    whenReady(Pending::QuickPlay);
}

// Joins the room that quickPlayPick selects from the cache, or creates one that suits the same
// filter. Callers clear pending_ first, so it runs once for each request.
void Zerk_MainMenu::quickPlayNow() {
    if (!gameInformation)
        return;
    const QuickPlayFilter filter{qp_currentGameMode, qp_currentMap};
    const std::string pick = quickPlayPick(*gameInformation, cachedRoomList, filter);
    if (!pick.empty()) {
        log().info("[Menu] Quick play joins room {}", pick);
        JoinRoom(pick);
        return;
    }
    const std::string name = hm_nameField ? hm_nameField->text() : "";
    // createRoom would drop a blank name without a word, so the player is told here.
    if (isBlank(name)) {
        DisplayErrorMessage("Enter a room name.");
        return;
    }
    log().info("[Menu] Quick play found no open room; creating {}", name);
    createRoom(quickPlayRoom(*gameInformation, filter, runtime().random()), name);
}

// ---- the rest

void Zerk_MainMenu::RefreshFriendsList() {
    if (friends)
        friends->RefreshFriendsList(*this);
}

void Zerk_MainMenu::onFriendListUpdate(const std::vector<Net::FriendInfo>& list) {
    // Stored before the friends module is called, so that it can read the new list from the menu
    // passed to it.
    cachedFriendList = list;
    if (friends)
        friends->OnUpdatedFriendList(*this);
}

// Also writes the text to the log, so a message the player closed can still be found there.
void Zerk_MainMenu::DisplayErrorMessage(const std::string& content) {
    log().info("[Menu] {}", content);
    setText(em_text, content);
    show(em_root, true);
    // Selecting the button lets a player without a mouse confirm the message directly.
    if (ui_EvntSystem && em_button)
        ui_EvntSystem->setSelected(&em_button->object());
}

void Zerk_MainMenu::CloseErrorMessage() {
    show(em_root, false);
}

} // namespace Zerk
