#pragma once

#include "platform/content/RuntimeData.h"

#include <memory>
#include <string>
#include <vector>

namespace Zerk {

// A combatant: the bot manager's id for a bot, the owner's actor number for a human.
struct Zerk_Player {
    bool isBot = false;
    int id = 0;
    bool operator==(const Zerk_Player&) const = default;
};

struct Zerk_PlayerWithKills : Zerk_Player {
    int kills = 0;
};

// The bot manager's record of one bot: the room's shared truth about it.
struct Zerk_Bot {
    int id = 0;
    std::string name;
    int team = 0;
    int kills = 0;
    int deaths = 0;
    bool canSpawn = true;
    // Owned by the game mode.
    std::shared_ptr<RuntimeData> customData;
    // One entry per plugin.
    std::vector<std::shared_ptr<RuntimeData>> pluginCustomBotData;
};

} // namespace Zerk
