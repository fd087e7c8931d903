/*
 * Resolves typed room options into the indexes and counts that the menu's create panel and quick
 * play work with, reading all allowed values from the game database. Mode and map text goes
 * through a name-or-number lookup, while the other list options arrive as indexes and are only
 * range-checked. The mode is settled first, because the map and the remaining lists belong to it.
 * The first problem ends the work: the caller gets no value, and the error text names the option
 * at fault.
 */
#include "RoomSettings.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace Zerk {

namespace {

// Both ranges are passed with their ends, so names of different length compare unequal instead of
// reading past the shorter one. The casts are needed because tolower is undefined for a negative
// char, which non-ASCII text can contain.
bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Only plain digits count as an index, so "-1" or "+2" yields nothing and is then tried as a name.
// The limit of six characters keeps stoi within int: the largest accepted value is 999999.
std::optional<int> asIndex(const std::string& text) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

// A name from `names` (case does not matter) or an index of it.
std::optional<int> pick(const std::string& option, const std::string& text,
                        const std::vector<std::string>& names, const std::string& what,
                        std::string& error) {
    // An index wins over a name. With three names, "2" is the third entry, while "7" is out of
    // range and falls through to the name search, so an entry actually called "7" can still be
    // chosen.
    const std::optional<int> index = asIndex(text);
    if (index && *index < static_cast<int>(names.size()))
        return index;
    for (size_t i = 0; i < names.size(); ++i)
        if (sameName(names[i], text))
            return static_cast<int>(i);
    std::string choices;
    for (size_t i = 0; i < names.size(); ++i)
        choices += fmt::format("{}{} {}", i ? ", " : "", i, names[i]);
    error = fmt::format("{}: no {} '{}' (choose one of: {})", option, what, text, choices);
    return std::nullopt;
}

// A null entry becomes an empty name rather than being skipped. Positions in this list must equal
// positions in the database, since pick returns them as indexes.
std::vector<std::string> modeNames(const Zerk_GameInformation& game) {
    std::vector<std::string> names;
    for (const auto& mode : game.allGameModes)
        names.push_back(mode ? mode->gameModeName : "");
    return names;
}

std::vector<std::string> mapNames(const Zerk_GameModeBase& mode) {
    std::vector<std::string> names;
    for (const auto& map : mode.traditionalMaps)
        names.push_back(map ? map->mapName : "");
    return names;
}

// An option that was not typed passes whatever the list holds. With four choices, 0 to 3 pass and
// 4 is refused; with an empty list every typed value is refused.
template <class T>
bool checkIndex(const std::string& option, const std::optional<int>& value,
                const std::vector<T>& choices, const std::string& modeName, std::string& error) {
    if (!value || (*value >= 0 && *value < static_cast<int>(choices.size())))
        return true;
    error = fmt::format("{}: {} has {} choices (0 to {}), not {}", option, modeName, choices.size(),
                        static_cast<int>(choices.size()) - 1, *value);
    return false;
}

} // namespace

std::optional<RoomChoice> resolveRoom(const Zerk_GameInformation& game, const RoomRequest& request,
                                      std::string& error) {
    RoomChoice choice;
    if (game.allGameModes.empty()) {
        error = "--mode: the game database has no game modes";
        return std::nullopt;
    }
    if (!request.mode.empty()) {
        const auto mode = pick("--mode", request.mode, modeNames(game), "game mode", error);
        if (!mode)
            return std::nullopt;
        choice.gameMode = *mode;
    }
    // Checked even when no mode was typed, because everything below reads lists of this mode.
    const Zerk_GameModeBase* mode = gameModeAt(game, choice.gameMode);
    if (!mode || mode->traditionalMaps.empty()) {
        error = fmt::format("--mode: game mode {} has no maps", choice.gameMode);
        return std::nullopt;
    }
    if (!request.map.empty()) {
        const auto map =
            pick("--map", request.map, mapNames(*mode), "map of " + mode->gameModeName, error);
        if (!map)
            return std::nullopt;
        choice.map = *map;
    }
    const std::string& name = mode->gameModeName;
    // The checks stop at the first failure, so the error describes the earliest bad option in this
    // order.
    if (!checkIndex("--duration", request.duration, mode->traditionalDurations, name, error) ||
        !checkIndex("--players-needed", request.playersNeeded, mode->traditionalPlayerNeeded, name,
                    error) ||
        !checkIndex("--ping", request.ping, mode->traditionalPingLimits, name, error) ||
        !checkIndex("--afk", request.afk, mode->traditionalAfkLimits, name, error))
        return std::nullopt;
    const auto& limits = mode->traditionalPlayerLimits;
    if (limits.empty()) {
        error = fmt::format("--max-players: {} has no player limits", name);
        return std::nullopt;
    }
    // Unlike the other options this is a number of players, not an index, so it must equal one of
    // the listed limits. It is settled before players-needed, which is compared with it.
    choice.maxPlayers = limits.front();
    if (request.maxPlayers) {
        if (std::find(limits.begin(), limits.end(), *request.maxPlayers) == limits.end()) {
            std::string sizes;
            for (size_t i = 0; i < limits.size(); ++i)
                sizes += fmt::format("{}{}", i ? ", " : "", limits[i]);
            error = fmt::format("--max-players: {} rooms hold {} players, not {}", name, sizes,
                                *request.maxPlayers);
            return std::nullopt;
        }
        choice.maxPlayers = *request.maxPlayers;
    }
    choice.duration = request.duration.value_or(0);
    // The panel starts at the second players-needed choice and steps down while it asks for more
    // players than the room holds.
    choice.playersNeeded = request.playersNeeded.value_or(1);
    const auto& needed = mode->traditionalPlayerNeeded;
    // With needed counts 2 and 6 and a room for 4, the default index 1 asks for 6 and drops to 0.
    // A typed index is never lowered: the same case typed as 1 ends in the error below.
    if (!request.playersNeeded) {
        if (choice.playersNeeded >= static_cast<int>(needed.size()))
            choice.playersNeeded = 0;
        while (choice.playersNeeded > 0 && needed[choice.playersNeeded] > choice.maxPlayers)
            --choice.playersNeeded;
    } else if (!needed.empty() && needed[choice.playersNeeded] > choice.maxPlayers) {
        error = fmt::format("--players-needed: {} players are needed, but the room holds {}",
                            needed[choice.playersNeeded], choice.maxPlayers);
        return std::nullopt;
    }
    choice.ping = request.ping.value_or(0);
    choice.afk = request.afk.value_or(0);
    choice.bots = request.bots.value_or(false);
    choice.password = request.password;
    return choice;
}

// An option that was not typed leaves its filter field at the default, so mode and map can be
// given independently.
std::optional<QuickPlayFilter> resolveQuickPlay(const Zerk_GameInformation& game,
                                                const RoomRequest& request, std::string& error) {
    QuickPlayFilter filter;
    if (!request.mode.empty()) {
        const auto mode = pick("--mode", request.mode, modeNames(game), "game mode", error);
        if (!mode)
            return std::nullopt;
        filter.gameMode = *mode;
    }
    if (!request.map.empty()) {
        // Without a mode, maps are named as the panel's first mode lists them.
        const Zerk_GameModeBase* mode = gameModeAt(game, std::max(filter.gameMode, 0));
        if (!mode) {
            error = "--map: the game database has no game modes";
            return std::nullopt;
        }
        const auto map =
            pick("--map", request.map, mapNames(*mode), "map of " + mode->gameModeName, error);
        if (!map)
            return std::nullopt;
        filter.map = *map;
    }
    return filter;
}

} // namespace Zerk
