#pragma once

#include "contracts/Zerk_LevelingBase.h"

#include <string>
#include <vector>

namespace Zerk {

// Levels from experience: the experience that reaches each level runs evenly from
// xpNeededForLevelTwo (level 2) to xpNeededForMaxLevel (maxLevel). A player's experience is stored
// in the preference store under their name followed by "_xp", written after every gain.
class Zerk_LevelingPrefs : public Zerk_LevelingBase {
public:
    int maxLevel = 20;
    int xpNeededForLevelTwo = 500;
    int xpNeededForMaxLevel = 20000;

    void Initialize(Runtime& runtime) const override;
    void Save(Runtime& runtime) const override;
    void AddXp(Zerk_IngameMain& main, int xp) const override;
    int GetLevel(Runtime& runtime) const override;
    int GetMaxLevel() const override { return maxLevel; }
    float GetPercentageToNextLevel(Runtime& runtime) const override;

    int GetXp(Runtime& runtime) const;
    // maxLevel - 1 entries: entry i is the total experience that reaches level i + 2. Empty (and
    // logged) when maxLevel is below 3, which leaves every player at level 1.
    std::vector<int> xpNeeded(Runtime& runtime) const;
    // The level `xp` gives: one more than the number of thresholds it reaches.
    int levelFor(Runtime& runtime, int xp) const;
};

} // namespace Zerk
