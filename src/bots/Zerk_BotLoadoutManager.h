#pragma once

#include "contracts/Loadout.h"
#include "platform/content/ModuleAsset.h"

namespace Zerk {

class Zerk_IngameMain;

// What a bot spawns with, when the game mode does not say.
class Zerk_BotLoadoutManager : public ModuleAsset {
public:
    virtual Loadout GetBotLoadout(Zerk_IngameMain& main) const = 0;
};

// A random "Primary" weapon in slot 0 and a random "Secondary" one in slot 1, with their default
// attachments, and a random player model for each team with its default customizations. Melee
// weapons and grenades are never given.
class Zerk_BotRandomLoadoutManager : public Zerk_BotLoadoutManager {
public:
    Loadout GetBotLoadout(Zerk_IngameMain& main) const override;
};

} // namespace Zerk
