/*
 * Picks a bot's name at random from the authored list; an empty list is logged and gives nothing,
 * so AddNewBot adds no bot.
 */
#include "bots/Zerk_BotNameManager.h"

#include "bots/Zerk_BotManager.h"
#include "platform/core/Runtime.h"

namespace Zerk {

std::optional<std::string> Zerk_BotDefaultNameManager::GetRandomName(Zerk_BotManager& bm) const {
    if (botNames.empty()) {
        bm.log().error("No bot names to choose from!");
        return std::nullopt;
    }
    const int pick = bm.runtime().random().range(0, static_cast<int>(botNames.size()));
    return botNames[static_cast<size_t>(pick)];
}

} // namespace Zerk
