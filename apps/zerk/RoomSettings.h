#pragma once

#include "CommandLine.h"
#include "menu/MenuRooms.h"

#include <optional>
#include <string>

namespace Zerk {

class Zerk_GameInformation;

// Checks the typed room options against the database, as the panel's choice lists would bound
// them; the error names the option ("--map: ...").
std::optional<RoomChoice> resolveRoom(const Zerk_GameInformation& game, const RoomRequest& request,
                                      std::string& error);

// The quick-play filter of --quick-play's --mode and --map.
std::optional<QuickPlayFilter> resolveQuickPlay(const Zerk_GameInformation& game,
                                                const RoomRequest& request, std::string& error);

} // namespace Zerk
