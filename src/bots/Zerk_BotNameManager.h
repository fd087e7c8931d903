#pragma once

#include "platform/content/ModuleAsset.h"

#include <optional>
#include <string>
#include <vector>

namespace Zerk {

class Zerk_BotManager;

// Names a new bot.
class Zerk_BotNameManager : public ModuleAsset {
public:
    // Nothing when there is no name to give; the bot is then not added.
    virtual std::optional<std::string> GetRandomName(Zerk_BotManager& bm) const = 0;
};

// A random entry of an authored list; bots may share a name.
class Zerk_BotDefaultNameManager : public Zerk_BotNameManager {
public:
    std::vector<std::string> botNames;

    std::optional<std::string> GetRandomName(Zerk_BotManager& bm) const override;
};

} // namespace Zerk
