/*
 * Takes a client from its launch plan through the menu into a room, then follows the matches
 * played there and records their results. A stage variable steers it: the per-frame hook drives
 * the menu, the room listing, team choice and the final wait, while network callbacks report
 * joining, failures, kills and match ends. Both sides reach the current match through one lookup,
 * which also clears the per-match state when a new controller appears. A run ends through either a
 * failure or a normal finish, and whichever comes first settles the outcome.
 */
#include "Session.h"

#include "bots/Autopilot.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "gamemodes/Zerk_GMB_GunGame.h"
#include "hud/Zerk_KillFeedManager.h"
#include "match/MatchObjectData.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_MapVotingBehaviour.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "menu/Zerk_MainMenu.h"
#include "menu/Zerk_MenuEntries.h"
#include "menu/Zerk_MenuLogin.h"
#include "platform/core/Runtime.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiReader.h"
#include "shell/StartScreen.h"

namespace Zerk {

namespace {

// How long --list-rooms waits for the room list.
constexpr double kRoomListWait = 3.0;
// Between two tries at a team the game mode refused (the teams may even out meanwhile).
constexpr double kTeamRetry = 1.0;
// How long a client stays after its last match: what it sent at the end (a master's victory
// screen) reaches the room before it leaves, so everyone sees the same end.
constexpr double kLeaveGrace = 1.0;

// Team ids start at 0 but are shown from 1, so id 0 prints as "Team 1".
const char* teamName(int team) {
    return team == 0 ? "Team 1" : team == 1 ? "Team 2" : "no team";
}

// The refusal's code, with the service's own words when they add anything.
std::string reason(Net::ErrorCode code, const std::string& message) {
    if (code == Net::ErrorCode::WrongPassword)
        return "Password is wrong.";
    // The service's message is added in brackets only if it differs from the code's own text, so
    // the same words are not logged twice.
    const std::string text = Net::toString(code);
    return message.empty() || message == text ? text : text + " (" + message + ")";
}

std::string orUnknown(const std::string& name) {
    return name.empty() ? "(gone)" : name;
}

} // namespace

// The callback target and the frame hook both hold this object's address, so the session must stay
// where it is, and the runtime and client must outlive it: the destructor still uses both to
// unregister.
Session::Session(Runtime& runtime, Net::Client& client, SessionPlan plan)
    : runtime_(runtime), client_(client), game_(*plan.game), plan_(std::move(plan)) {
    client_.addCallbackTarget(this);
    frameHook_ = runtime_.hooks(FramePhase::Input).subscribe([this] { frame(); });
}

Session::~Session() {
    runtime_.hooks(FramePhase::Input).unsubscribe(frameHook_);
    client_.removeCallbackTarget(this);
}

// Without a room entry the session goes straight to Watching. It never touches the menu, but
// kills, votes and results of a match started by hand are still followed.
void Session::begin() {
    if (plan_.autopilot)
        enableAutopilot(runtime_);
    if (plan_.entry == RoomEntry::None) {
        stage_ = Stage::Watching;
        return;
    }
    runtime_.log().info("[Zerk] Entering through the menu as {} (region {} on {})", plan_.name,
                        plan_.region, plan_.serviceName);
    stage_ = Stage::Menu;
}

void Session::end() {
    if (client_.isConnected()) {
        // Set before disconnecting, so that onDisconnected and onLeftRoom ignore the callbacks
        // this causes instead of reporting a lost room.
        stage_ = Stage::Done;
        client_.disconnect();
    }
}

// Needs both the player's object and the health text on the HUD to be active; either one alone is
// not enough.
bool Session::localPlayerInPlay() {
    const Zerk_IngameMain* main = match();
    if (!main || !main->myPlayer || !main->myPlayer->object().activeInHierarchy())
        return false;
    const SceneObject* health = UiReader(runtime_).find("hud_healthText");
    return health && health->activeInHierarchy();
}

// Returns the current match controller, or null between maps. The call can have side effects: the
// first one to find a new controller clears the tally and the other per-match state, whether it
// comes from a frame or from a network callback.
Zerk_IngameMain* Session::match() {
    // The controller lives as long as its map; a new one (found even before it has started, as
    // the new map's first events may come first) is a new match.
    if (Zerk_IngameMain* main = main_.get())
        return main;
    Zerk_IngameMain* main = runtime_.findObjectOfType<Zerk_IngameMain>();
    if (!main)
        return nullptr;
    main_ = Ref<Zerk_IngameMain>(main);
    tally_.reset();
    // A provisional start, replaced in frame() once play begins. Clearing lastStage_ below makes
    // that change visible even if the new match is already playing when it is first seen.
    matchStart_ = runtime_.time().now();
    lastStage_.reset();
    votingSeen_ = false;
    teamRefusalShown_ = false;
    return main;
}

// Does nothing once the stage is Done, so a later error, such as the disconnect that follows
// quitting, cannot replace the first reason or turn a normal finish into a failure.
void Session::fail(std::string reason) {
    if (stage_ == Stage::Done)
        return;
    stage_ = Stage::Done;
    failure_ = std::move(reason);
    runtime_.log().error("[Zerk] {}", failure_);
    runtime_.quit();
}

void Session::finish(const std::string& why) {
    if (stage_ == Stage::Done)
        return;
    stage_ = Stage::Done;
    runtime_.log().info("[Zerk] {}", why);
    runtime_.quit();
}

// ---- entering a room

bool Session::driveMenu() {
    // Runs once per frame and takes at most one step each time: leave the start screen, wait for
    // the menu, log in, then carry out the plan's entry. False means try again next frame; true
    // means the request was made or the session has failed.
    if (bmenu* start = runtime_.findObjectOfType<bmenu>()) {
        start->PlayPressed();
        return false;
    }
    Zerk_MainMenu* menu = Zerk_MainMenu::instance(runtime_);
    if (!menu || !menu->started())
        return false;
    if (!menu->isLoggedIn) {
        auto* login = dynamic_cast<Zerk_LoginSimple*>(menu->login_System.get());
        if (!login || !login->userNameField)
            return false;
        // The name has to be in the field before the login is requested. This repeats each frame
        // until the menu reports being logged in.
        login->userNameField->setText(plan_.name);
        login->RequestLogin();
        return false;
    }
    switch (plan_.entry) {
    case RoomEntry::Create:
        // The choice must be in the panel before StartSession creates the room from it. On failure
        // the stage is already Done when true is returned, and frame() checks for that.
        if (!menu->SetChoice(plan_.create)) {
            fail("The room's options do not fit the menu's create panel");
            return true;
        }
        if (menu->hm_nameField)
            menu->hm_nameField->setText(plan_.room);
        menu->StartSession();
        return true;
    case RoomEntry::Join:
        // A join needs the lobby: the menu is connected there once it is ready.
        if (!menu->isReady())
            return false;
        menu->JoinRoom(plan_.room, plan_.password);
        return true;
    case RoomEntry::QuickPlay:
        menu->qp_currentGameMode = plan_.quickPlay.gameMode;
        menu->qp_currentMap = plan_.quickPlay.map;
        menu->RefreshQuickPlayLabels();
        menu->QuickPlayFind();
        return true;
    case RoomEntry::ListRooms:
        if (!menu->isReady())
            return false;
        menu->ChangeMenuState(MenuState::browse);
        // The deadline runs on real time and starts only once the browse page is opened, so time
        // spent connecting does not use it up.
        listUntil_ = runtime_.time().realTime() + kRoomListWait;
        return true;
    case RoomEntry::None:
        return true;
    }
    return true;
}

void Session::listRooms() {
    Zerk_MainMenu* menu = Zerk_MainMenu::instance(runtime_);
    // Waits for the list or for the deadline, whichever comes first. When the time runs out,
    // whatever entries the menu holds are printed, possibly none.
    if (!menu || (!menu->roomListArrived() && runtime_.time().realTime() < listUntil_))
        return;
    for (const auto& entry : menu->sb_ActiveEntries)
        if (entry)
            runtime_.log().info("[Rooms] {}", entry->describe());
    finish(fmt::format("Listed {} room{}", menu->sb_ActiveEntries.size(),
                       menu->sb_ActiveEntries.size() == 1 ? "" : "s"));
}

void Session::onConnectedToMaster() {
    if (stage_ == Stage::Menu || stage_ == Stage::EnteringRoom)
        runtime_.log().info("[Zerk] Connected to {}", plan_.serviceName);
}

void Session::onCreateRoomFailed(Net::ErrorCode code, const std::string& message) {
    // Only an entry this session asked for counts. While watching, a failed attempt made by hand
    // in the menu does not end the program.
    if (stage_ != Stage::EnteringRoom)
        return;
    fail(fmt::format("Could not create room {}: {}", plan_.room, reason(code, message)));
}

void Session::onJoinedRoom() {
    if (stage_ != Stage::EnteringRoom)
        return;
    stage_ = Stage::InRoom;
    // The plan's name is replaced by the real one, which matters for quick play, where the room is
    // not named in advance.
    if (const Net::Room* room = client_.room())
        plan_.room = room->name;
}

void Session::onJoinRoomFailed(Net::ErrorCode code, const std::string& message) {
    if (stage_ != Stage::EnteringRoom)
        return;
    fail(fmt::format("Could not join room {}: {}", plan_.room, reason(code, message)));
}

void Session::onLeftRoom(Net::DisconnectCause cause) {
    if (stage_ == Stage::InRoom || stage_ == Stage::Leaving)
        fail(fmt::format("Left the room: {}", Net::toString(cause)));
}

void Session::onDisconnected(Net::DisconnectCause cause) {
    if (stage_ == Stage::Done || stage_ == Stage::Idle || stage_ == Stage::Watching)
        return;
    // The menu leaves one service for the other (offline, online): it connects again itself.
    if (client_.disconnectedHere() && stage_ != Stage::InRoom && stage_ != Stage::Leaving)
        return;
    // The player left (the pause menu's Disconnect) a room the command line entered: the
    // program ends as it does after its last match.
    if (client_.disconnectedHere()) {
        finish(fmt::format("Disconnected from {}; leaving", plan_.serviceName));
        return;
    }
    // Only a disconnect this client did not start gets this far. Before a room is reached it is
    // reported as a failure to connect, afterwards as a lost connection.
    if (stage_ == Stage::Menu || stage_ == Stage::EnteringRoom || stage_ == Stage::Listing)
        fail(fmt::format("Could not connect to {}: {}", plan_.serviceName,
                         cause == Net::DisconnectCause::ConnectFailed
                             ? "no answer from the room service"
                             : Net::toString(cause)));
    else
        fail(fmt::format("Lost the connection to {}: {}", plan_.serviceName, Net::toString(cause)));
}

// ---- in the match

void Session::frame() {
    if (stage_ == Stage::Menu) {
        // The stage is tested again because driveMenu may have failed and set it to Done, which
        // must not be overwritten.
        if (driveMenu() && stage_ == Stage::Menu)
            stage_ = plan_.entry == RoomEntry::ListRooms ? Stage::Listing : Stage::EnteringRoom;
        return;
    }
    if (stage_ == Stage::Listing) {
        listRooms();
        return;
    }
    if (stage_ == Stage::Leaving) {
        if (runtime_.time().now() >= leaveAt_)
            finish(fmt::format("Played {} match{}; leaving", matches_.size(),
                               matches_.size() == 1 ? "" : "es"));
        return;
    }
    if (stage_ != Stage::InRoom && stage_ != Stage::Watching)
        return;
    Zerk_IngameMain* main = match();
    if (!main || !main->started())
        return;
    // Repeated every frame so that a bot's name and team are picked up as soon as its record
    // arrives, before the bot can be gone again.
    tally_.learn([&](bool bot, int id) { return lookUpCombatant(main, client_, bot, id); });
    // The match's clock starts with play; the warm-up before it is not part of the match.
    if (main->gameModeStage() == MatchStage::Playing && lastStage_ != MatchStage::Playing) {
        // If the controller was found at 100 s, play starts at 115 s and the victory comes at 415
        // s, the match is recorded as 300 s long, not 315.
        matchStart_ = runtime_.time().now();
        runtime_.log().info("[Match] Play starts: {}",
                            comboName(roomInt(RoomKeys::gameMode), roomInt(RoomKeys::map)));
    }
    lastStage_ = main->gameModeStage();
    pickTeam(*main);
}

// Acts only while a team is planned, none is assigned and the team selection is open. Whether the
// join worked is read from assignedTeamID right after the call; a refusal is retried after
// kTeamRetry but logged once per match.
void Session::pickTeam(Zerk_IngameMain& main) {
    if (!plan_.team || main.assignedTeamID != kNoTeam || !main.ts_root ||
        !main.ts_root->activeInHierarchy() || runtime_.time().now() < nextTeamTry_)
        return;
    main.JoinTeam(*plan_.team);
    if (main.assignedTeamID == *plan_.team)
        return;
    nextTeamTry_ = runtime_.time().now() + kTeamRetry;
    if (!teamRefusalShown_)
        runtime_.log().info("[Team] {} may not join {} now; trying again", plan_.name,
                            teamName(*plan_.team));
    teamRefusalShown_ = true;
}

void Session::onPlayerPropertiesUpdate(const Net::Player& player, const Net::Table& changed) {
    Zerk_IngameMain* main = match();
    // A write of any one property may carry the whole table: only a new team is news.
    if (const Net::Value* team = changed.find(PlayerKeys::team)) {
        const int32_t* value = team->asInt();
        // Inserts "no team" for a player seen for the first time and otherwise yields the last
        // known team. A second update with the same team logs nothing, while leaving a team is
        // remembered silently, so joining it again is logged.
        int& known = teams_.try_emplace(player.actorNumber, kNoTeam).first->second;
        if (value && known != *value && (*value == 0 || *value == 1))
            runtime_.log().info("[Team] {} joined {}", player.nickname, teamName(*value));
        if (value)
            known = *value;
    }
    const Net::Value* vote = changed.find(PlayerKeys::vote);
    const int32_t* slot = vote ? vote->asInt() : nullptr;
    if (!main || !main->currentMapVoting || !slot)
        return;
    const auto& combos = main->currentMapVoting->combos;
    // The slot comes from another client's property, so it is checked against the candidates
    // before it is used as an index.
    if (*slot >= 0 && *slot < static_cast<int>(combos.size()))
        runtime_.log().info("[Map Vote] {} votes for {}", player.nickname,
                            comboName(combos[*slot].gameMode, combos[*slot].map));
}

void Session::onEvent(uint8_t code, const Net::Value& content, int32_t sender) {
    // Fetched before the event is handled: if a kill is the first sign of a new map, the old tally
    // is cleared before the kill is added, not after.
    Zerk_IngameMain* main = match();
    // Play starts afresh: the scores are reset with everyone's properties.
    if (code == EventCodes::startOfPlay) {
        tally_.reset();
        return;
    }
    if (code == EventCodes::chatRequest) {
        const std::optional<ChatRequest> notice = readChatRequest(content);
        if (notice && notice->kind == 1 && (notice->value == 0 || notice->value == 1))
            runtime_.log().info("[Bots] {} {} the match", notice->text,
                                notice->value == 0 ? "joined" : "left");
        return;
    }
    if (code != EventCodes::kill)
        return;
    const std::optional<KillEvent> kill = readKillEvent(content);
    if (!kill)
        return;
    const Combatant killer = lookUpCombatant(main, client_, kill->killerBot, kill->killer);
    const Combatant victim = lookUpCombatant(main, client_, kill->victimBot, kill->victim);
    // The sender is kept with the kill so that matchEnded can later count only the kills the
    // victory names. Names still unknown here are filled in by learn().
    tally_.kill(sender, *kill, killer, victim);
    std::string cause;
    if (const int* weapon = std::get_if<int>(&kill->cause))
        cause = Zerk_KillFeedManager::causeText(&game_, *weapon);
    else if (const std::string* named = std::get_if<std::string>(&kill->cause))
        cause = *named;
    runtime_.log().info("[Kill Feed] {} [{}] {}", orUnknown(killer.name), cause,
                        orUnknown(victim.name));
}

void Session::onInstantiate(const Net::ViewInfo& info, const Net::MessageInfo&) {
    Zerk_IngameMain* main = match();
    // Only the master client's room objects are the match's own (the game ignores others).
    if (!main || !info.roomObject || (stage_ != Stage::InRoom && stage_ != Stage::Watching))
        return;
    // The two objects are recognised by the names of the prefabs the match controller holds, and
    // their content travels in the instantiation data.
    if (main->victoryScreen && info.prefab == main->victoryScreen->name())
        matchEnded(*main, info.data);
    else if (main->mapVoting && info.prefab == main->mapVoting->name())
        mapVotingOpened(*main, info.data);
}

// Builds the record while the room, the bots and the mode's runtime data can still be read. Data
// that does not parse leaves no record and does not count towards the planned number of matches.
void Session::matchEnded(Zerk_IngameMain& main, const Net::ValueList& data) {
    const std::optional<VictoryScreenData> victory = readVictoryScreenData(data);
    if (!victory)
        return;
    MatchResult result;
    const Net::Room* room = client_.room();
    const Zerk_GameModeBase* mode = gameModeAt(game_, roomInt(RoomKeys::gameMode));
    const Zerk_MapInformation* map =
        mode ? mode->mapAt(roomInt(RoomKeys::map), main.networkingMode()) : nullptr;
    result.mode = mode ? mode->gameModeName : "";
    result.map = map ? map->mapName : "";
    result.durationSeconds = runtime_.time().now() - matchStart_;

    MatchWinner& w = result.winner;
    w.teamWin = victory->teamWin;
    w.team = victory->team;
    if (victory->hasScores)
        w.scores = std::pair{victory->scoreTeamOne, victory->scoreTeamTwo};
    w.bot = victory->player.isBot;
    w.id = victory->player.id;
    if (!w.teamWin)
        w.name = lookUpCombatant(&main, client_, w.bot, w.id).name;

    // Everyone on a team now, humans and bots, even those who scored nothing.
    std::vector<CombatantScore> present;
    // Humans without a team are left out, since they are not part of the scoreboard. The zeros are
    // placeholders for the counts the tally adds.
    if (room)
        for (const Net::Player* p : room->playerList()) {
            const Combatant c = lookUpCombatant(&main, client_, false, p->actorNumber);
            if (c.team == 0 || c.team == 1)
                present.push_back({c.name, false, p->actorNumber, c.team, 0, 0});
        }
    if (main.currentBotManager)
        for (const Zerk_Bot& bot : main.currentBotManager->bots)
            present.push_back({bot.name, true, bot.id, bot.team, 0, 0});
    result.players = tally_.result(present, victory->kills);
    // The place is the number of kills, capped at the length of the weapon order: with 20 weapons,
    // 7 kills give 7 and 23 kills give 20.
    if (const auto* gunGame = dynamic_cast<const Zerk_GMB_GunGame*>(mode))
        if (const GunGameOrder* order = gunGame->currentOrder(main))
            for (const CombatantScore& p : result.players)
                result.ladder[{p.bot, p.id}] =
                    std::min(p.kills, static_cast<int>(order->weapons.size()));
    if (const auto* flags =
            runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get()))
        for (const DominationFlagData& f : flags->flags)
            result.flagOwners.push_back(f.currentOwner);
    // Stored before logging, so that the size of the list is both this match's number, counted
    // from 1, and the count compared with the plan below.
    matches_.push_back(result);

    runtime_.log().info("[Victory] Match {}: {} on {}: {} after {:.0f} s", matches_.size(),
                        result.mode, result.map, describeWinner(w), result.durationSeconds);
    for (const std::string& line : describeScores(result.players, mode && mode->isTeamGameMode))
        runtime_.log().info("[Scoreboard] {}", line);
    // A planned count of 0 sets no limit. With 2, the second victory starts the leaving stage, and
    // frame() quits once the grace time is over.
    if (plan_.matches > 0 && static_cast<int>(matches_.size()) >= plan_.matches) {
        stage_ = Stage::Leaving;
        leaveAt_ = runtime_.time().now() + kLeaveGrace;
    }
}

void Session::mapVotingOpened(Zerk_IngameMain& main, const Net::ValueList& data) {
    const auto combos = readMapVotingData(data, game_, main.networkingMode());
    if (!combos)
        return;
    // Arms onRoomPropertiesUpdate, which otherwise could not tell a vote's outcome from any other
    // write of mode and map.
    votingSeen_ = true;
    std::string list;
    for (size_t i = 0; i < combos->size(); ++i)
        list +=
            fmt::format("{}{}", i ? ", " : "", comboName((*combos)[i].gameMode, (*combos)[i].map));
    runtime_.log().info("[Map Vote] Candidates: {}", list);
}

void Session::onRoomPropertiesUpdate(const Net::Table& changed) {
    // The master writes the voted mode and map just before it loads the map.
    if (votingSeen_ && changed.find(RoomKeys::gameMode) && changed.find(RoomKeys::map)) {
        // Cleared at once, so each vote reports a single move.
        votingSeen_ = false;
        runtime_.log().info("[Map Vote] The room moves on to {}",
                            comboName(roomInt(RoomKeys::gameMode), roomInt(RoomKeys::map)));
    }
}

// Gives -1 when there is no room, the key is absent or its value is not an integer.
int Session::roomInt(const char* key) const {
    const Net::Room* room = client_.room();
    const Net::Value* v = room ? room->customProperties.find(key) : nullptr;
    const int32_t* i = v ? v->asInt() : nullptr;
    return i ? *i : -1;
}

// A mode or map that cannot be found prints as "?", so an unset property still gives a readable
// log line.
std::string Session::comboName(int gameMode, int map) const {
    const Zerk_GameModeBase* mode = gameModeAt(game_, gameMode);
    const Zerk_MapInformation* info =
        mode ? mode->mapAt(map, ZerkNetworkingMode::Traditional) : nullptr;
    return fmt::format("{} ({})", info ? info->mapName : "?", mode ? mode->gameModeName : "?");
}

} // namespace Zerk
