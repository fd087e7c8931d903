/*
 * Turns a player's experience into a level and keeps both in one progress record per runtime.
 * Save, AddXp and the getters for the player's progress first run Initialize, which loads the
 * stored experience for the current user name, so none of them depends on an earlier call. AddXp
 * raises the total, derives the level again from the threshold table, reports a rise to the
 * leveling UI and saves. The level itself is not stored; it follows from the experience.
 */
#include "progression/Zerk_LevelingPrefs.h"

#include "contracts/RuntimeRecord.h"
#include "contracts/Zerk_GameSettings.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zerk {

namespace {

// What the runtime's player has earned. Loaded once per player name; afterwards the memory is
// what counts and the store follows it.
struct LevelingProgress {
    bool loaded = false;
    std::string name;
    int currentXp = 0;
    int currentLevel = 1;
    // Keeps the error about maxLevel to one entry per runtime, since the table is built again for
    // each award.
    bool reportedShortTable = false;
};

std::string xpKey(const std::string& name) {
    return name + "_xp";
}

} // namespace

std::vector<int> Zerk_LevelingPrefs::xpNeeded(Runtime& runtime) const {
    // With maxLevel 2 the span below would be 0 and the first entry 0 / 0.
    if (maxLevel < 3) {
        auto& progress = runtimeRecord<LevelingProgress>(runtime);
        if (!progress.reportedShortTable) {
            progress.reportedShortTable = true;
            runtime.log().error("[Leveling] {}: maxLevel is {}; it must be at least 3, so every "
                                "player stays at level 1.",
                                id(), maxLevel);
        }
        return {};
    }
    std::vector<int> table(static_cast<size_t>(maxLevel - 1));
    const float span = static_cast<float>(maxLevel - 2);
    const float from = static_cast<float>(xpNeededForLevelTwo);
    const float to = static_cast<float>(xpNeededForMaxLevel);
    for (size_t i = 0; i < table.size(); ++i) {
        // With the defaults there are 19 entries and a span of 18: entry 0 is 500, entry 1 is 500
        // + 19500 / 18, rounded to 1583, for level 3, and entry 18 is 20000.
        const float t = std::clamp(static_cast<float>(i) / span, 0.0f, 1.0f);
        // The current rounding mode rounds to the nearest and a half to the even neighbour.
        table[i] = static_cast<int>(std::nearbyintf(from + (to - from) * t));
    }
    return table;
}

int Zerk_LevelingPrefs::levelFor(Runtime& runtime, int xp) const {
    int reached = 0;
    for (int threshold : xpNeeded(runtime)) {
        // Stopping here relies on ascending thresholds. With the defaults 1600 XP passes 500 and
        // 1583, so the level is 3.
        if (threshold > xp)
            break;
        ++reached;
    }
    return reached + 1;
}

void Zerk_LevelingPrefs::Initialize(Runtime& runtime) const {
    auto& progress = runtimeRecord<LevelingProgress>(runtime);
    const std::string& name = Zerk_GameSettings::of(runtime).userName;
    // A changed user name loads again, so one player's experience is not carried over to another.
    if (progress.loaded && progress.name == name)
        return;
    progress.loaded = true;
    progress.name = name;
    int xp = 0;
    if (PrefStore* prefs = runtime.service<PrefStore>())
        xp = prefs->getInt(xpKey(name), 0);
    if (xp < 0) {
        runtime.log().warning("[Leveling] The stored experience of {} is {}; it counts as 0.", name,
                              xp);
        xp = 0;
    }
    progress.currentXp = xp;
    // Reaching a threshold counts here as it does in play, so a restart never costs a level.
    progress.currentLevel = levelFor(runtime, xp);
}

void Zerk_LevelingPrefs::Save(Runtime& runtime) const {
    // Makes sure the record belongs to the name the key is built from.
    Initialize(runtime);
    const auto& progress = runtimeRecord<LevelingProgress>(runtime);
    PrefStore* prefs = runtime.service<PrefStore>();
    if (!prefs)
        return;
    const std::string key = xpKey(Zerk_GameSettings::of(runtime).userName);
    if (!prefs->setInt(key, progress.currentXp))
        runtime.log().error("[Leveling] Could not store the experience under {}.", key);
}

void Zerk_LevelingPrefs::AddXp(Zerk_IngameMain& main, int xp) const {
    Runtime& runtime = main.runtime();
    if (xp <= 0) {
        runtime.log().warning("[Leveling] Ignored an experience award of {}.", xp);
        return;
    }
    Initialize(runtime);
    auto& progress = runtimeRecord<LevelingProgress>(runtime);
    // Tested before adding, because signed overflow is undefined; the total stops at the largest
    // int.
    progress.currentXp = progress.currentXp > std::numeric_limits<int>::max() - xp
                             ? std::numeric_limits<int>::max()
                             : progress.currentXp + xp;
    const int level = levelFor(runtime, progress.currentXp);
    if (level > progress.currentLevel) {
        runtime.log().info("[Leveling] Level {} reached with {} XP.", level, progress.currentXp);
        // Set before the UI is told, so a GetLevel from there gives the new level. An award that
        // jumps several levels is announced once, with the last.
        progress.currentLevel = level;
        if (main.levelingUi)
            main.levelingUi->DisplayLevelUp(level);
    }
    Save(runtime);
}

int Zerk_LevelingPrefs::GetLevel(Runtime& runtime) const {
    Initialize(runtime);
    return runtimeRecord<LevelingProgress>(runtime).currentLevel;
}

int Zerk_LevelingPrefs::GetXp(Runtime& runtime) const {
    Initialize(runtime);
    return runtimeRecord<LevelingProgress>(runtime).currentXp;
}

float Zerk_LevelingPrefs::GetPercentageToNextLevel(Runtime& runtime) const {
    const int level = GetLevel(runtime);
    if (level >= maxLevel)
        return 1;
    const std::vector<int> table = xpNeeded(runtime);
    // Entry level - 1 is the threshold of the next level: at level 2 with 800 XP that is 1583 by
    // default, so the result is about 0.51.
    const size_t next = static_cast<size_t>(level - 1);
    // The table is empty when maxLevel is 2.
    if (next >= table.size())
        return 0;
    if (table[next] <= 0)
        return 1;
    // The share of the whole experience the next level needs, not of this level's span.
    return std::clamp(static_cast<float>(GetXp(runtime)) / static_cast<float>(table[next]), 0.0f,
                      1.0f);
}

} // namespace Zerk
