#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace Zerk {

class Runtime;
class Zerk_IngameMain;

// Experience and levels. The asset is shared by every client of a process, so what a player has
// earned lives in the client's runtime: each operation names the runtime it is about.
class Zerk_LevelingBase : public ModuleAsset {
public:
    // The picture of each level by image name: entry L - 1 is level L's.
    std::vector<std::string> levelUpIcons;

    // Loads the stored experience of the logged-in player. Later calls load again only when the
    // player's name has changed since.
    virtual void Initialize(Runtime& runtime) const = 0;
    virtual void Save(Runtime& runtime) const = 0;
    // Experience the local player earned in the match `main` runs.
    virtual void AddXp(Zerk_IngameMain& main, int xp) const = 0;
    virtual int GetLevel(Runtime& runtime) const = 0;
    virtual int GetMaxLevel() const = 0;
    // 0..1: how far the player is towards the next level (1 at the highest level).
    virtual float GetPercentageToNextLevel(Runtime& runtime) const = 0;

    // The picture of `level`, or "" when the list has none for it.
    std::string levelIcon(int level) const;
};

// The "Level up!" message of a match.
class Zerk_LevelingUIBase : public Component {
public:
    virtual void DisplayLevelUp(int newLevel) = 0;
    // One message with a picture (by image name); for plugins.
    virtual void DisplayOther(const std::string& sprite, const std::string& txt) = 0;
};

} // namespace Zerk
