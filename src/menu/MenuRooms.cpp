/*
 * Turns menu choices into room settings and listed rooms into readable lines. quickPlayPick()
 * looks for a room to join, quickPlayRoom() draws up the choices for a new one, and roomOptions()
 * translates such choices into the options a room is created with. The picker and the browser line
 * share listedCombo(), which resolves a room's mode and map against the database. Nothing is kept
 * between calls, and randomness comes from the caller's generator.
 */
#include "menu/MenuRooms.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"

#include <algorithm>

#include <fmt/format.h>

namespace Zerk {

namespace {

constexpr auto kTraditional = ZerkNetworkingMode::Traditional;

// A random index of `list`; 0 for an empty one (the caller's content check reports that).
template <class T>
int randomIndex(const std::vector<T>& list, Random& random) {
    // Relies on range() leaving out its upper bound: for three entries it is called with 0 and 3,
    // and 3 is no index.
    return list.empty() ? 0 : random.range(0, static_cast<int>(list.size()));
}

std::optional<int> intOf(const Net::RoomInfo& room, const char* key) {
    const Net::Value* v = room.customProperties.find(key);
    const int32_t* i = v ? v->asInt() : nullptr;
    // A missing key and a value of another type both end as an empty optional, so callers need not
    // tell them apart.
    return i ? std::optional<int>(*i) : std::nullopt;
}

bool boolOf(const Net::RoomInfo& room, const char* key) {
    const Net::Value* v = room.customProperties.find(key);
    const bool* b = v ? v->asBool() : nullptr;
    return b && *b;
}

// The listed room's mode and map, when both are indices the database has.
std::pair<const Zerk_GameModeBase*, const Zerk_MapInformation*>
listedCombo(const Zerk_GameInformation& game, const Net::RoomInfo& room) {
    const std::optional<int> modeIndex = intOf(room, RoomKeys::gameMode);
    const Zerk_GameModeBase* mode = modeIndex ? gameModeAt(game, *modeIndex) : nullptr;
    const std::optional<int> mapIndex = intOf(room, RoomKeys::map);
    // The map is looked up only through a valid mode, so a non-null map proves both indices and
    // callers can test it alone.
    const Zerk_MapInformation* map =
        mode && mapIndex ? mode->mapAt(*mapIndex, kTraditional) : nullptr;
    return {mode, map};
}

} // namespace

RoomChoice quickPlayRoom(const Zerk_GameInformation& game, const QuickPlayFilter& filter,
                         Random& random) {
    RoomChoice choice;
    choice.gameMode = filter.gameMode;
    if (choice.gameMode < 0) {
        // A random mode that has the wanted map (every mode with maps has a first one).
        std::vector<int> fitting;
        for (size_t i = 0; i < game.allGameModes.size(); ++i) {
            const Zerk_GameModeBase* mode = game.allGameModes[i].get();
            // A mode fits when its list is longer than the wanted index: map 2 needs at least 3
            // maps. The -1 for any map is raised to 0, so one map is then enough.
            if (mode && static_cast<int>(mode->traditionalMaps.size()) > std::max(filter.map, 0))
                fitting.push_back(static_cast<int>(i));
        }
        // If no mode has the wanted map, one is drawn from the whole list and the map is replaced
        // further down. The drawn number indexes the fitting list, whose entries are the real mode
        // indices.
        choice.gameMode = fitting.empty()
                              ? randomIndex(game.allGameModes, random)
                              : fitting[static_cast<size_t>(randomIndex(fitting, random))];
    }
    const Zerk_GameModeBase* mode = gameModeAt(game, choice.gameMode);
    // Only the mode index has been set by now; the other choices keep their defaults.
    if (!mode)
        return choice;
    // The map comes from the chosen mode's own list: a wanted index it does not have becomes a
    // random map of it, so the room never names a map its mode lacks.
    const int maps = static_cast<int>(mode->traditionalMaps.size());
    choice.map = filter.map >= 0 && filter.map < maps ? filter.map
                                                      : randomIndex(mode->traditionalMaps, random);
    choice.duration = randomIndex(mode->traditionalDurations, random);
    const auto& limits = mode->traditionalPlayerLimits;
    // Unlike the map and the duration, this stores the value from the list and not its index. The
    // empty check has to come first, because randomIndex() gives 0 for an empty list and reading
    // that entry would be out of bounds.
    choice.maxPlayers =
        limits.empty() ? 0 : limits[static_cast<size_t>(randomIndex(limits, random))];
    choice.playersNeeded = 0;
    choice.bots = true;
    return choice;
}

std::string quickPlayPick(const Zerk_GameInformation& game,
                          const std::map<std::string, Net::RoomInfo>& rooms,
                          const QuickPlayFilter& filter) {
    // The container is ordered by its key, so among several fitting rooms the lowest name wins,
    // not the fullest.
    for (const auto& [name, room] : rooms) {
        // A maximum of 0 is taken as no limit, so such a room does not count as full, while one
        // with 10 of 10 players does.
        if (!room.isOpen || !room.isVisible || room.removedFromList || room.hasPassword ||
            boolOf(room, RoomKeys::lobby) ||
            (room.maxPlayers != 0 && room.playerCount >= room.maxPlayers))
            continue;
        if (!listedCombo(game, room).second)
            continue;
        if (filter.gameMode >= 0 && intOf(room, RoomKeys::gameMode) != filter.gameMode)
            continue;
        if (filter.map >= 0 && intOf(room, RoomKeys::map) != filter.map)
            continue;
        return name;
    }
    return {};
}

Net::RoomOptions roomOptions(const RoomChoice& c) {
    Net::RoomOptions options;
    // The size has to fit in one byte: the clamp turns 300 into 255, where a bare cast would wrap
    // it to 44.
    options.maxPlayers = static_cast<uint8_t>(std::clamp(c.maxPlayers, 0, 255));
    // The room list learns only that there is a password; the server keeps it and checks it on
    // every join, and never hands it to anyone.
    const std::string mark = c.password.empty() ? "" : "*";
    options.customRoomProperties = {{RoomKeys::lobby, false},
                                    {RoomKeys::map, int32_t{c.map}},
                                    {RoomKeys::gameMode, int32_t{c.gameMode}},
                                    {RoomKeys::duration, int32_t{c.duration}},
                                    {RoomKeys::ping, int32_t{c.ping}},
                                    {RoomKeys::afk, int32_t{c.afk}},
                                    {RoomKeys::bots, c.bots},
                                    {RoomKeys::password, mark},
                                    {RoomKeys::playerNeeded, int32_t{c.playersNeeded}}};
    // listedCombo() needs the map and mode keys from the room list; a listed room without them
    // would read "?" in the browser and be passed over by quick play.
    options.customRoomPropertiesForLobby = {RoomKeys::lobby,    RoomKeys::map,  RoomKeys::gameMode,
                                            RoomKeys::duration, RoomKeys::bots, RoomKeys::password};
    options.password = c.password;
    options.cacheResetEventCode = EventCodes::loadScene;
    return options;
}

RoomListing describeRoom(const Zerk_GameInformation& game, const Net::RoomInfo& room) {
    RoomListing l;
    l.name = room.name;
    const auto [mode, map] = listedCombo(game, room);
    l.gameMode = mode ? mode->gameModeName : "?";
    l.map = map ? map->mapName : "?";
    l.valid = map != nullptr;
    l.players = fmt::format("{}/{}{}", room.playerCount, room.maxPlayers,
                            boolOf(room, RoomKeys::bots) ? " (bots)" : "");
    l.locked = room.hasPassword;
    l.lobby = boolOf(room, RoomKeys::lobby);
    return l;
}

std::string durationLabel(int seconds) {
    // Integer division gives whole minutes: 60 reads "1 minute" and 600 reads "10 minutes".
    return fmt::format("{} {}", seconds / 60, seconds == 60 ? "minute" : "minutes");
}

std::string playersLabel(int players) {
    return fmt::format("{} {}", players, players == 1 ? "player" : "players");
}

std::string pingLimitLabel(int ms) {
    // Zero and negative values mean no limit; 150 reads "150ms".
    return ms < 1 ? "Disabled" : fmt::format("{}ms", ms);
}

std::string afkLimitLabel(int seconds) {
    return seconds < 1 ? "Disabled"
                       : fmt::format("{} {}", seconds, seconds == 1 ? "second" : "seconds");
}

} // namespace Zerk
