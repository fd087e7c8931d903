#pragma once

#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "platform/core/Ref.h"

namespace Zerk {

class SceneObject;
class Text;
class Zerk_IngameMain;

// The auto-respawn panel: opens when the local player dies, counts down and spawns the player
// when the time is up or F is pressed. Spawning yourself or opening the pause menu closes it.
class Zerk_ModernAutoSpawnSystem
    : public Cloneable<Zerk_ModernAutoSpawnSystem, Zerk_AutoSpawnSystemBase> {
public:
    float autoRespawnTime = 6;
    Ref<Zerk_IngameMain> main;
    Ref<SceneObject> spawnSystemRoot;
    Ref<Text> remainingTimeText;
    bool isAutoSpawnSystemOpen = false;
    float autoSpawnSystemActivatedAt = 0;

    void LocalPlayerSpawned() override { close(); }
    void LocalPlayerDied() override;
    void Interruption() override { close(); }

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override { close(); }
    void update() override;

private:
    void close();
};

} // namespace Zerk
