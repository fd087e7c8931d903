/*
 * Collects the scene's spawn points for a game mode and picks one for a player or bot. A collect
 * function must fill main.internalSpawns first, either as one shared group or by group number.
 * chooseSpawnPoint() then draws random points from the requested group until the mode's spawn
 * check accepts one. Its callers must handle null.
 */
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerSpawn.h"
#include "contracts/Zerk_SpawnSystemBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Error.h"
#include "platform/core/Runtime.h"

#include <algorithm>

namespace Zerk {

namespace {

// Compares addresses: the spawn must list this very mode asset, not one with equal settings.
bool listsMode(const Zerk_PlayerSpawn& spawn, const Zerk_GameModeBase& mode) {
    return std::any_of(spawn.gameModes.begin(), spawn.gameModes.end(),
                       [&](const auto& m) { return m.get() == &mode; });
}

std::vector<Zerk_PlayerSpawn*> spawnsOf(Zerk_IngameMain& main, const Zerk_GameModeBase& mode) {
    std::vector<Zerk_PlayerSpawn*> out;
    for (Zerk_PlayerSpawn* s : main.runtime().findObjectsOfType<Zerk_PlayerSpawn>())
        if (listsMode(*s, mode))
            out.push_back(s);
    // Raised also when the scene has spawns but none lists this mode.
    if (out.empty())
        raiseError("This scene has no spawns.");
    return out;
}

template <class Who>
Transform* choose(Zerk_IngameMain& main, const Zerk_GameModeBase& mode, int group, const Who& who) {
    // A group number nobody collected gives null instead of reading past the list.
    if (group < 0 || static_cast<size_t>(group) >= main.internalSpawns.size())
        return nullptr;
    const auto& spawns = main.internalSpawns[static_cast<size_t>(group)].spawns;
    if (spawns.empty())
        return nullptr;
    const Zerk_SpawnSystemBase* check = mode.spawnSystemToUse.get();
    // Draws are independent, so one point can come up twice while a free one is missed. Null
    // therefore means no luck within kSpawnAttempts, not that the whole group is taken. A spawn
    // that no longer exists also uses up an attempt.
    for (int attempt = 0; attempt < kSpawnAttempts; ++attempt) {
        const int pick = main.random().range(0, static_cast<int>(spawns.size()));
        Zerk_PlayerSpawn* spawn = spawns[static_cast<size_t>(pick)].get();
        if (!spawn)
            continue;
        Transform& point = spawn->transform();
        // Without a spawn system in the mode, the first existing point is taken.
        if (!check || check->CheckSpawnPosition(main, point, who))
            return &point;
    }
    return nullptr;
}

} // namespace

void collectSpawnsFreeForAll(Zerk_IngameMain& main, const Zerk_GameModeBase& mode) {
    std::vector<Zerk_PlayerSpawn*> spawns = spawnsOf(main, mode);
    // Everything goes into group 0 whatever its spawnGroupID, so free-for-all callers must ask for
    // group 0.
    main.internalSpawns.assign(1, {});
    for (Zerk_PlayerSpawn* s : spawns)
        main.internalSpawns[0].spawns.emplace_back(s);
}

void collectSpawnsByGroup(Zerk_IngameMain& main, const Zerk_GameModeBase& mode) {
    std::vector<Zerk_PlayerSpawn*> spawns = spawnsOf(main, mode);
    int largest = -1;
    for (Zerk_PlayerSpawn* s : spawns)
        largest = std::max(largest, s->spawnGroupID);
    // Group numbers are used as indexes. Groups 0 and 3 give four entries, with 1 and 2 empty, and
    // choose() returns null for those. If all groups are negative, largest stays -1 and the list
    // is empty.
    main.internalSpawns.assign(static_cast<size_t>(largest + 1), {});
    for (Zerk_PlayerSpawn* s : spawns) {
        // Must be skipped before the cast below, which would turn a negative group into a huge
        // index.
        if (s->spawnGroupID < 0) {
            main.log().error("[Spawn] Spawn point {} has the group {}, below 0; it is not used.",
                             s->object().name(), s->spawnGroupID);
            continue;
        }
        main.internalSpawns[static_cast<size_t>(s->spawnGroupID)].spawns.emplace_back(s);
    }
}

Transform* chooseSpawnPoint(Zerk_IngameMain& main, const Zerk_GameModeBase& mode, int group,
                            const Net::Player& player) {
    return choose(main, mode, group, player);
}

// Same draw as for a player; only the type handed to CheckSpawnPosition() differs.
Transform* chooseSpawnPoint(Zerk_IngameMain& main, const Zerk_GameModeBase& mode, int group,
                            const Zerk_Bot& bot) {
    return choose(main, mode, group, bot);
}

} // namespace Zerk
