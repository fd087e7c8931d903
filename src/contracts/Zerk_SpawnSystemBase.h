#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/net/client/Client.h"

#include <functional>

namespace Zerk {

class Transform;
class Zerk_GameModeBase;
class Zerk_IngameMain;
struct InternalSpawns;
struct Zerk_Bot;

// Accepts or rejects a spawn point for a player or a bot (e.g. while enemies stand near it).
class Zerk_SpawnSystemBase : public ModuleAsset {
public:
    virtual bool CheckSpawnPosition(Zerk_IngameMain& main, const Transform& spawnPoint,
                                    const Net::Player& spawningPlayer) const = 0;
    virtual bool CheckSpawnPosition(Zerk_IngameMain& main, const Transform& spawnPoint,
                                    const Zerk_Bot& bot) const = 0;
};

// Accepts every point.
class Zerk_SpawnSystemNull : public Zerk_SpawnSystemBase {
public:
    bool CheckSpawnPosition(Zerk_IngameMain&, const Transform&, const Net::Player&) const override {
        return true;
    }
    bool CheckSpawnPosition(Zerk_IngameMain&, const Transform&, const Zerk_Bot&) const override {
        return true;
    }
};

// Tries per spawn before a spawn is given up for this time.
inline constexpr int kSpawnAttempts = 10;

// Fills main.internalSpawns with one group: every point of the scene that lists `mode`. Raises
// "This scene has no spawns." when there is none.
void collectSpawnsFreeForAll(Zerk_IngameMain& main, const Zerk_GameModeBase& mode);
// Fills main.internalSpawns with one group per spawnGroupID from 0 to the largest present, each
// holding the points of that id that list `mode` (a group may stay empty). Same error.
void collectSpawnsByGroup(Zerk_IngameMain& main, const Zerk_GameModeBase& mode);

// Up to kSpawnAttempts uniformly random points of main.internalSpawns[group], the first that
// still exists and that `mode`'s spawn system accepts. Null when the group is missing or empty
// or every attempt was rejected: no spawn this time.
Transform* chooseSpawnPoint(Zerk_IngameMain& main, const Zerk_GameModeBase& mode, int group,
                            const Net::Player& player);
Transform* chooseSpawnPoint(Zerk_IngameMain& main, const Zerk_GameModeBase& mode, int group,
                            const Zerk_Bot& bot);

} // namespace Zerk
