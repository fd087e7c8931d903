#pragma once

#include "CommandLine.h"
#include "platform/core/Random.h"
#include "platform/net/client/Client.h"

#include <optional>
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

// Checks the typed room options against the database, as the panel's choice lists would bound
// them; the error names the option ("--map: ...").
std::optional<RoomChoice> resolveRoom(const Zerk_GameInformation& game, const RoomRequest& request,
                                      std::string& error);

// The quick-play filter: a game mode and a map of it, -1 for any.
struct QuickPlayFilter {
    int gameMode = -1;
    int map = -1;
};
std::optional<QuickPlayFilter> resolveQuickPlay(const Zerk_GameInformation& game,
                                                const RoomRequest& request, std::string& error);

// The room the quick play creates when no listed room fits: a random size, map and duration
// of the chosen (or a random) mode, with bots and no limits.
RoomChoice quickPlayRoom(const Zerk_GameInformation& game, const QuickPlayFilter& filter,
                         Random& random);
// The first listed room quick play may join: open, visible, not full, not a lobby room, without a
// password, of the filter's mode and map. Empty when none fits.
std::string quickPlayPick(const std::map<std::string, Net::RoomInfo>& rooms,
                          const QuickPlayFilter& filter);

// The nine room properties the menu writes (and the six it lists), the size and the password.
Net::RoomOptions roomOptions(const RoomChoice& choice);

} // namespace Zerk
