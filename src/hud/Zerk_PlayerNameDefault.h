#pragma once

#include "platform/content/RuntimeData.h"
#include "player/Zerk_PlayerModules.h"

#include <string>

namespace Zerk {

// The name tag of one remote copy or bot: the HUD marker it holds (below 0 when the HUD had none
// to give) and the time until which an enemy's name stays up.
struct PlayerNameRuntimeData : RuntimeData {
    int myId = -1;
    float lastTimeSeen = -1;
};

// Name tags over other players through the HUD's pooled screen markers: a team mate's name while
// it is close and an arrow once it is far, an enemy's name only for a moment after it was
// spotted.
class Zerk_PlayerNameDefault : public Zerk_PlayerNameUIBase {
public:
    // Seconds an enemy's name stays up beyond the spotting time.
    float visibleTimeThreshold = 0.4f;
    // Team mates at least this far from the main camera show the arrow instead of the name.
    float nameDistance = 15;
    // The tag's height above the player's feet.
    float nameHeight = 2.1f;

    void StartRelay(Zerk_PlayerBehaviour& pb) const override;
    void UpdateFriendly(Zerk_PlayerBehaviour& pb) const override;
    void UpdateEnemy(Zerk_PlayerBehaviour& pb) const override;
    void OnDestroyRelay(Zerk_PlayerBehaviour& pb) const override;
    // The local player saw this enemy; its name stays up for `validFor` seconds and the threshold.
    void PlayerSpotted(Zerk_PlayerBehaviour& pb, float validFor) const override;

    // The bot's name in the bot manager, or the owner's nickname; "" when neither is known.
    static std::string displayName(const Zerk_PlayerBehaviour& pb);
};

} // namespace Zerk
