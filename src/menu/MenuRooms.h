#pragma once

#include "platform/core/Random.h"
#include "platform/net/client/Client.h"

#include <map>
#include <string>

namespace Zerk {

class Zerk_GameInformation;

// The choices of the create-room panel, as indices into the game database.
struct RoomChoice {
    int gameMode = 0;
    int map = 0;
    int duration = 0;
    int maxPlayers = 0; // the room size itself, one of the mode's player limits
    int playersNeeded = 1;
    int ping = 0;
    int afk = 0;
    bool bots = false;
    std::string password;
};

// The quick-play filter: a game mode and a map of it, -1 for any.
struct QuickPlayFilter {
    int gameMode = -1;
    int map = -1;
};

// The room quick play creates when no listed room fits: the mode first (the wanted one, or a
// random one that has the wanted map), then a map of that mode's own list, a random size and
// duration of it, with bots and no limits.
RoomChoice quickPlayRoom(const Zerk_GameInformation& game, const QuickPlayFilter& filter,
                         Random& random);
// The first listed room quick play may join: open, visible, not full, not a lobby room, without a
// password, of a mode and map the game database has, and of the filter's mode and map. Empty when
// none fits.
std::string quickPlayPick(const Zerk_GameInformation& game,
                          const std::map<std::string, Net::RoomInfo>& rooms,
                          const QuickPlayFilter& filter);

// The nine room properties the menu writes (and the six it lists), the size and the password.
// The listed "password" is only a mark ("*" or ""); the server keeps and checks the password.
Net::RoomOptions roomOptions(const RoomChoice& choice);

// What a line of the room browser shows of a listed room. Values another client wrote are
// checked against the database: a mode or map it does not have reads "?".
struct RoomListing {
    std::string name;
    std::string gameMode;
    std::string map;
    std::string players; // "3/10", "3/10 (bots)"
    bool locked = false;
    bool lobby = false;
    bool valid = false; // mode and map are indices the database has
};
RoomListing describeRoom(const Zerk_GameInformation& game, const Net::RoomInfo& room);

// The create-room panel's labels.
std::string durationLabel(int seconds);
std::string playersLabel(int players);
std::string pingLimitLabel(int ms);
std::string afkLimitLabel(int seconds);

} // namespace Zerk
