#pragma once

#include "contracts/Zerk_SpawnSystemBase.h"
#include "platform/core/Layers.h"

namespace Zerk {

// Rejects a point while another entity stands within `distance` of it: anyone in a free-for-all
// mode, an enemy in a team mode; for a bot also a teammate closer than one unit.
class Zerk_SpawnSystemDistanceCheck : public Zerk_SpawnSystemBase {
public:
    LayerMask spawnLayersCheckForOtherPlayers = LayerMask::everything();
    float distance = 10;

    bool CheckSpawnPosition(Zerk_IngameMain& main, const Transform& spawnPoint,
                            const Net::Player& spawningPlayer) const override;
    bool CheckSpawnPosition(Zerk_IngameMain& main, const Transform& spawnPoint,
                            const Zerk_Bot& bot) const override;

private:
    // `teammateRadius` > 0: a teammate closer than that to the point blocks it too.
    bool isFree(Zerk_IngameMain& main, const Transform& spawnPoint, int team,
                float teammateRadius) const;
};

} // namespace Zerk
