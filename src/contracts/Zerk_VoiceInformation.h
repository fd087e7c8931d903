#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/content/ModuleAsset.h"

#include <vector>

namespace Zerk {

// A list of clips chosen from by one index (a grenade's or melee weapon's voice id, a death-cry
// category).
struct TwoLayerAudio {
    std::vector<AudioClipRef> clips;
};

// One voice set of a player model: the call-outs its character speaks, by occasion.
class Zerk_VoiceInformation : public ModuleAsset {
public:
    std::vector<AudioClipRef> enemySpotted;
    std::vector<AudioClipRef> damageTakenProjectile;
    std::vector<AudioClipRef> damageTakenOthers;
    std::vector<AudioClipRef> enemyKilled;
    std::vector<AudioClipRef> reloading;
    // By the weapon's voice id (voiceGrenadeSoundID, voiceMeleeSoundID).
    std::vector<TwoLayerAudio> grenadeThrown;
    std::vector<TwoLayerAudio> meleeUsed;
    // By the death-sound category of what killed the player.
    std::vector<TwoLayerAudio> deathSounds;
};

} // namespace Zerk
