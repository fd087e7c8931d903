/*
 * Turns levels into icon names and weapon unlock answers.
 */
#include "contracts/Zerk_LevelingBase.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_WeaponBase.h"

namespace Zerk {

std::string Zerk_LevelingBase::levelIcon(int level) const {
    // Levels start at 1: with three icons, 0 and 4 both give "".
    if (level < 1 || static_cast<size_t>(level) > levelUpIcons.size())
        return {};
    return levelUpIcons[static_cast<size_t>(level - 1)];
}

bool Zerk_WeaponBase::IsWeaponUnlocked(const Zerk_GameInformation& game, Runtime& runtime) const {
    // Without a leveling asset every weapon counts as unlocked.
    return !game.leveling || IsWeaponUnlocked(game.leveling->GetLevel(runtime));
}

} // namespace Zerk
