#pragma once

#include "MatchRecord.h"
#include "RoomSettings.h"
#include "contracts/MatchStage.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Zerk {

class Runtime;
class Zerk_GameInformation;
class Zerk_IngameMain;

// What the session does, resolved from the command line against the game database.
struct SessionPlan {
    const Zerk_GameInformation* game = nullptr;
    std::string name;
    std::string region;
    std::string serviceName; // for messages: "the room service in this process" or HOST:PORT
    RoomEntry entry = RoomEntry::None;
    std::string room;
    RoomChoice create;
    QuickPlayFilter quickPlay;
    std::string password;
    std::optional<int> team;
    bool autopilot = false;
    int matches = 0;
    // Set when no room option was given: the line saying what the game plays instead.
    std::string defaultNote;
};

// The command line's hands on the menu: with a room option it presses the start screen's play
// button, logs in with the given name and presses the menu's create, join or quick-play button
// with the given options (the menu does the rest, as for a player); it picks the team at every
// team selection, counts the matches and records each one as this client saw it at its victory
// screen. It also writes the lines a person follows a headless match by: the kill feed, team
// changes, victories and map votes. Without a room option the player drives the menu and the
// session only records. It lives as long as the program, across every scene change.
class Session : public Net::ClientListener {
public:
    Session(Runtime& runtime, Net::Client& client, SessionPlan plan);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts pressing the menu's buttons; the rest follows frame by frame.
    void begin();
    // Leaves the service (at exit).
    void end();

    // Set when the session could not go on (refused join, lost connection); the runtime has been
    // asked to quit.
    const std::string& failure() const { return failure_; }
    const std::vector<MatchResult>& matches() const { return matches_; }
    // The local player alive in the match with the HUD's numbers up: what a picture of play shows.
    bool localPlayerInPlay();

    void onConnectedToMaster() override;
    void onDisconnected(Net::DisconnectCause cause) override;
    void onCreateRoomFailed(Net::ErrorCode code, const std::string& message) override;
    void onJoinedRoom() override;
    void onJoinRoomFailed(Net::ErrorCode code, const std::string& message) override;
    void onLeftRoom(Net::DisconnectCause cause) override;
    void onPlayerPropertiesUpdate(const Net::Player& player, const Net::Table& changed) override;
    void onRoomPropertiesUpdate(const Net::Table& changed) override;
    void onEvent(uint8_t code, const Net::Value& content, int32_t sender) override;
    void onInstantiate(const Net::ViewInfo& info, const Net::MessageInfo& message) override;

private:
    // Watching: the player drives the menu. Menu: the session presses the menu's buttons until
    // the entry is pressed.
    // Listing: --list-rooms waits for the room list.
    enum class Stage { Idle, Watching, Menu, Listing, EnteringRoom, InRoom, Leaving, Done };

    void frame();
    // Presses the next button on the way into the room; true once the entry is pressed.
    bool driveMenu();
    void listRooms();
    void pickTeam(Zerk_IngameMain& main);
    void matchEnded(Zerk_IngameMain& main, const Net::ValueList& data);
    void mapVotingOpened(Zerk_IngameMain& main, const Net::ValueList& data);
    void fail(std::string reason);
    void finish(const std::string& why);
    // The map's match controller, or null; a new one starts a new match record.
    Zerk_IngameMain* match();
    std::string comboName(int gameMode, int map) const;
    // A room property that is an int, or -1.
    int roomInt(const char* key) const;

    Runtime& runtime_;
    Net::Client& client_;
    const Zerk_GameInformation& game_;
    SessionPlan plan_;
    Stage stage_ = Stage::Idle;
    SubscriptionId frameHook_ = 0;
    std::string failure_;
    double leaveAt_ = 0;
    double listUntil_ = 0;

    // The match in progress on this client.
    Ref<Zerk_IngameMain> main_;
    MatchTally tally_;
    double matchStart_ = 0;
    std::optional<MatchStage> lastStage_;
    bool votingSeen_ = false;
    double nextTeamTry_ = 0;
    bool teamRefusalShown_ = false;
    std::vector<MatchResult> matches_;
    // Each player's team as last announced, by actor number.
    std::map<int32_t, int> teams_;
};

} // namespace Zerk
