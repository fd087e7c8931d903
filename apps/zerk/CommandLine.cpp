/*
 * Declares the options of the game client on a CLI11 app and binds them to the fields of an
 * Options object. The small functions at the top are validators and parsers: a validator returns
 * an empty string to accept a text and a message to refuse it, so bad input is stopped during the
 * parse. addOptions attaches them to the options they belong to. The ways into a room exclude one
 * another, and a callback run after the parse works out which was given. The app keeps references
 * into the Options object, which therefore has to outlive the parse.
 */
#include "CommandLine.h"

#include "platform/prefs/PrefsPath.h"
#include "platform/render/RunWindowed.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>

#include <fmt/format.h>

namespace Zerk {

namespace {

// Takes nine digits at most, so the largest value is 999999999, which fits an int and cannot make
// std::stoi throw. Signs, spaces and the empty text are refused.
bool isWholeNumber(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// CLI11's number checks print their whole range; say plainly what is wanted instead.
CLI::Validator wholeNumber(const char* what, int from) {
    return CLI::Validator(
        [what, from](std::string& text) -> std::string {
            // The form is tested first: && keeps std::stoi away from texts such as "abc" or a
            // number of twenty digits. With from at 1, "0" passes the form test and fails the
            // comparison.
            if (isWholeNumber(text) && std::stoi(text) >= from)
                return {};
            return fmt::format("expected {} from {} up, found '{}'", what, from, text);
        },
        "N");
}

// Accepts up to 18 digits, which fit the 64-bit fields, and wants one digit other than 0, so "0"
// and "000" are refused. --frames could not use a typed 0 anyway: that is the stored value for
// running until quit.
std::string frameCount(std::string& text) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits && text.find_first_not_of('0') != std::string::npos && text.size() < 19)
        return {};
    return "expected a whole number of frames from 1 up, found '" + text + "'";
}

// "max", or a speed above 0 and at most 1000 times real time.
std::optional<double> parseTimeScale(const std::string& text) {
    // "max" is stored as 0, the value for a clock that does not wait. A typed 0 is refused below,
    // so the word is the one way to get it.
    if (text == "max")
        return 0.0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "2x" fails on the end test although 2 was read. Written
    // as !(value > 0), the test also refuses nan, for which value <= 0 would be false; inf fails
    // the upper limit.
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 1000)
        return std::nullopt;
    return value;
}

// Reads like parseTimeScale, without the word max and with a limit of 1e9. A typed 0 is refused,
// since quitAfter uses 0 for no limit.
std::optional<double> parseSeconds(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 1e9)
        return std::nullopt;
    return value;
}

// An option whose text `parse` turns into a number, refused with what it expected otherwise.
void addNumber(CLI::App& app, const std::string& name, double& target,
               std::optional<double> (*parse)(const std::string&), const std::string& expected,
               const std::string& type, const std::string& help) {
    // CLI11 runs the check before the callback, so parse has already succeeded on this text when
    // its result is dereferenced. Without the check a bad text would dereference an empty
    // optional. The callback holds target by reference and writes it during the parse.
    app.add_option_function<std::string>(
           name, [&target, parse](const std::string& text) { target = *parse(text); }, help)
        ->check(CLI::Validator(
            [parse, expected](std::string& text) -> std::string {
                return parse(text) ? "" : "expected " + expected + ", found '" + text + "'";
            },
            type));
}

} // namespace

void addOptions(CLI::App& app, Options& o) {
    app.add_flag("--headless", o.headless,
                 "Run without a window, on a fixed 1/60 s clock (the default without a display)");
    app.add_option("--seed", o.seed, "Seed of the random generator (repeats a run)");
    app.add_option("--frames", o.frames, "Stop after this many frames (default: run until quit)")
        ->check(CLI::Validator(frameCount, "N"));
    app.add_option("--content", o.content, "Folder of the game's content (default: content/)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--voice-input", o.voiceInput,
                   "WAV file spoken into voice chat in place of the microphone (also the "
                   "ZERK_VOICE_INPUT environment variable)")
        ->check(CLI::ExistingFile);
    app.add_option("--log-level", o.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
    // Set before the parse, so this value stays when --profile is not given.
    o.profile = defaultProfile;
    app.add_option("--profile", o.profile,
                   "Profile whose preferences this client uses (default: default)")
        ->check(CLI::Validator([](std::string& name) { return checkProfileName(name); }, "NAME"));
    app.add_option("--data-dir", o.dataDir,
                   "Folder of the profiles (default: $XDG_DATA_HOME/zerk)");
    app.add_option("--window", o.window, "Window size, e.g. 1280x720")
        ->check(CLI::Validator(
            [](std::string& text) {
                return parseWindowSize(text)
                           ? std::string()
                           : "expected a size like 1280x720, found '" + text + "'";
            },
            "WxH"));
    app.add_flag("--fullscreen", o.fullScreen, "Start in full screen");
    app.add_option("--screenshot", o.screenshot,
                   "Write frame --screenshot-after to this PNG file and stop (the run steps a "
                   "fixed 1/60 s clock)");
    app.add_option("--screenshot-after", o.screenshotAfter,
                   "Frame (from 1) that --screenshot writes")
        ->check(CLI::Validator(frameCount, "N"));
    app.add_option("--screenshot-when", o.screenshotWhen,
                   "frame: write frame --screenshot-after as it is (default); playing: the first "
                   "frame from there on with the local player alive and the HUD up (the run fails "
                   "when that has not come 30 s of game time later)")
        ->check(CLI::IsMember({"frame", "playing"}));

    app.add_option("--name", o.name,
                   "Player name (default: the one this profile used last, or Unassigned)")
        ->check(CLI::Validator(
            [](std::string& name) {
                // An empty name and one made of spaces and tabs both give npos here, so one test
                // refuses both.
                if (name.find_first_not_of(" \t") == std::string::npos || name.size() > 32)
                    return std::string("expected a name of 1 to 32 characters, not all blank");
                return std::string();
            },
            "NAME"));
    app.add_option("--server", o.server,
                   "Room service to play on (default: the one inside this process, offline)")
        ->type_name("HOST:PORT");
    app.add_option("--region", o.region,
                   "Region token to connect to (default: the stored one, or the game's default)")
        ->type_name("TOKEN");

    // --create and --join write to the same o.room. That works because they exclude each other
    // below, so one of them at most sets it.
    auto* create = app.add_option("--create", o.room,
                                  "Create a room of this name and play in it (with no room option: "
                                  "play offline against bots in room Offline, or quick play over "
                                  "--server)")
                       ->type_name("ROOM");
    auto* join = app.add_option("--join", o.room, "Join the room of this name")->type_name("ROOM");
    auto* quick =
        app.add_flag("--quick-play")->description("Join an open room that fits, or create one");
    auto* list = app.add_flag("--list-rooms")
                     ->description("Print the menu's room list (name, map, mode, players, ping, "
                                   "password) and exit");
    // CLI11 applies an exclusion in both directions, so the six pairs among these four options
    // need declaring once: three here, then two, then one.
    create->excludes(join)->excludes(quick)->excludes(list);
    join->excludes(quick)->excludes(list);
    quick->excludes(list);
    // --quick-play and --list-rooms have no variable of their own; their count after the parse
    // shows whether they were given. With none of the four, o.entry keeps RoomEntry::None. The
    // order of the tests does not matter, since the exclusions let one option through at most.
    app.parse_complete_callback([&o, create, join, quick, list] {
        if (create->count() > 0)
            o.entry = RoomEntry::Create;
        else if (join->count() > 0)
            o.entry = RoomEntry::Join;
        else if (quick->count() > 0)
            o.entry = RoomEntry::QuickPlay;
        else if (list->count() > 0)
            o.entry = RoomEntry::ListRooms;
    });

    RoomRequest& r = o.create;
    app.add_option(
           "--mode", r.mode,
           "Game mode of --create or of the offline default (name or index; default: the first, "
           "Team Deathmatch offline; also the mode --quick-play looks for)")
        ->type_name("NAME|INDEX");
    app.add_option("--map", r.map,
                   "Map of --create or of the offline default (name or index in the mode's maps; "
                   "also for --quick-play)")
        ->type_name("NAME|INDEX");
    // Shared by the four options that take an index. It tests the lower bound of 0; the upper one
    // depends on the mode, which is not known during the parse.
    const auto index = wholeNumber("an index", 0);
    app.add_option("--duration", r.duration, "Index of the mode's match durations (default: 0)")
        ->check(index);
    // This is a transform because CLI11 keeps a text changed by a transform and discards changes
    // made in a check: "on" reaches the conversion to bool as "true". Without the option r.bots
    // stays empty, which is distinct from off.
    app.add_option("--bots", r.bots,
                   "Bots fill the room: on or off (default: off; on in the offline default)")
        ->transform(CLI::Validator(
            [](std::string& text) -> std::string {
                if (text == "on" || text == "off") {
                    text = text == "on" ? "true" : "false";
                    return {};
                }
                return "expected on or off, found '" + text + "'";
            },
            "on|off"));
    app.add_option(
           "--max-players", r.maxPlayers,
           "Room size: one of the mode's player limits (default: the first; 10 in the offline "
           "default)")
        ->check(wholeNumber("a number of players", 1));
    app.add_option("--players-needed", r.playersNeeded,
                   "Index of the mode's players-needed choices (default: 1)")
        ->check(index);
    app.add_option("--ping", r.ping, "Index of the mode's ping limits (default: 0, none)")
        ->check(index);
    app.add_option("--afk", r.afk, "Index of the mode's idle limits (default: 0, none)")
        ->check(index);
    app.add_option("--password", r.password, "Password of the room to create or join")
        ->type_name("TEXT");

    // Compared as text, so "1" passes and "01" does not. o.team stays empty when the option is
    // absent, which keeps no choice apart from team 0.
    app.add_option(
           "--team", o.team,
           "Join this team at team selection (default: stay a spectator; 0 when headless with "
           "no room option)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return text == "0" || text == "1" ? "" : "expected 0 or 1, found '" + text + "'";
            },
            "0|1"));
    app.add_flag("--autopilot", o.autopilot,
                 "The bot control drives the local player, through the same input a person gives "
                 "(on when headless with no room option)");
    app.add_option("--matches", o.matches, "Leave after this many matches (default: play on)")
        ->check(wholeNumber("a number of matches", 1));
    addNumber(app, "--time-scale", o.timeScale, parseTimeScale, "max or a speed above 0 up to 1000",
              "X|max",
              "Headless clock speed: X times real time, or max: as fast as the CPU allows on the "
              "room service in this process (real time over --server) (default: 1)");
    addNumber(app, "--quit-after", o.quitAfter, parseSeconds, "a number of seconds above 0",
              "SECONDS", "Quit after this many seconds of game time");
    app.add_option("--summary", o.summary,
                   "At exit, write every finished match (mode, map, winner, duration, every "
                   "combatant's kills and deaths) to this JSON file")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The file is written at exit, so testing the path now refuses a bad one before
                // the run and not after it. "out.json" has an empty parent and means the current
                // folder; "runs/out.json" is refused when runs does not exist.
                const std::filesystem::path folder = std::filesystem::path(text).parent_path();
                if (text.empty() || std::filesystem::is_directory(text))
                    return "expected a file name, found '" + text + "'";
                if (!folder.empty() && !std::filesystem::is_directory(folder))
                    return "no folder " + folder.string() + " to write it in";
                return {};
            },
            "FILE"));
}

} // namespace Zerk
