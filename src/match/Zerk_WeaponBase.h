#pragma once

#include "platform/content/ModuleAsset.h"

#include <string>

namespace Zerk {

// The weapon contract as the game database sees it: what a weapon shows when it unlocks. The
// weapon modules build on this class.
class Zerk_WeaponBase : public ModuleAsset {
public:
    std::string weaponName;
    int levelToUnlockAt = 0;
    // Image name shown by the level-up message.
    std::string unlockImage;
    // Which death sounds a kill with this weapon plays.
    int deathSoundCategory = 0;
};

} // namespace Zerk
