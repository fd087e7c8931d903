#pragma once

#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "platform/core/Ref.h"

namespace Zerk {

class SceneObject;
class Text;
class Zerk_IngameMain;

// The auto-respawn panel: opens when the local player dies, counts down and spawns the player
// when the time is up or F is pressed, trying again each frame while no spawn point is free.
// Spawning yourself or opening the pause menu closes it, and so does the end of the match.
class Zerk_ModernAutoSpawnSystem
    : public Cloneable<Zerk_ModernAutoSpawnSystem, Zerk_AutoSpawnSystemBase> {
public:
    float autoRespawnTime = 6;
    Ref<Zerk_IngameMain> main;
    Ref<SceneObject> spawnSystemRoot;
    Ref<Text> remainingTimeText;
    bool isAutoSpawnSystemOpen = false;
    float autoSpawnSystemActivatedAt = 0;
    // The countdown is over (or F was pressed): spawning until it succeeds.
    bool spawnDue = false;

    void LocalPlayerSpawned() override { close(); }
    void LocalPlayerDied() override;
    void Interruption() override { close(); }

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override { close(); }
    void update() override;

private:
    void close();
    // The match would spawn the local player now (the mode's own spawn, or its spawn rule).
    bool matchTakesSpawns() const;
};

} // namespace Zerk
