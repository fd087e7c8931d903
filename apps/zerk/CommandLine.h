#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace Zerk {

// How the command line enters a match (or lists the rooms), pressing the menu's buttons.
enum class RoomEntry { None, Create, Join, QuickPlay, ListRooms };

// The room options of --create, as typed: names or indices are checked against the game database
// once the content is loaded (RoomSettings.h).
struct RoomRequest {
    std::string mode;
    std::string map;
    std::optional<int> duration;
    std::optional<bool> bots;
    std::optional<int> maxPlayers;
    std::optional<int> playersNeeded;
    std::optional<int> ping;
    std::optional<int> afk;
    std::string password;
};

struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    uint64_t frames = 0;
    std::string content;
    std::string logLevel = "info";
    std::string profile;
    std::string dataDir;
    std::string window;
    bool fullScreen = false;
    std::string screenshot;
    uint64_t screenshotAfter = 1;
    // "frame": frame screenshotAfter as it is; "playing": the first frame from there on with the
    // local player alive and the HUD up.
    std::string screenshotWhen = "frame";

    // The session: who, where, which room, and when to stop.
    std::string name;
    std::string server; // HOST:PORT; empty plays on the room service inside this process
    std::string region;
    RoomEntry entry = RoomEntry::None;
    std::string room;
    RoomRequest create;
    std::optional<int> team;
    bool autopilot = false;
    int matches = 0; // 0: play on
    // Headless clock speed: X times real time, or as fast as the CPU allows (0).
    double timeScale = 1;
    double quitAfter = 0; // seconds of game time; 0: no limit
    std::string summary;
    // A WAV file that stands in for the microphone (also ZERK_VOICE_INPUT).
    std::string voiceInput;
};

// Declares every option of `zerk` on `app`, writing into `options`. Values that need the game
// database (mode, map, indices) are only checked for their form here.
void addOptions(CLI::App& app, Options& options);

} // namespace Zerk
