#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/content/RuntimeData.h"
#include "player/Zerk_PlayerModules.h"

#include <vector>

namespace Zerk {

class Zerk_VoiceInformation;

// The voice set an entity speaks with: its index in the player model's voices.
struct ModernVoiceData : RuntimeData {
    int id = 0;
};

// Voice-line categories, the first argument of "PlayVoiceLine".
enum class VoiceLine {
    EnemySpotted = 0,
    HitByWeapon = 1,
    HurtOtherwise = 2,
    EnemyKilled = 3,
    Reloading = 4,
    GrenadeThrown = 5,
    MeleeUsed = 6,
};

// Voice lines: on each occasion the entity's simulating client decides by chance whether to
// speak, picks a clip from the entity's voice set and asks every client to play it
// ("PlayVoiceLine", category and clip index, and the weapon's voice id for grenades and melee).
// Every client plays the line on the model's voice source, unless a line is playing there already.
// The indices come from another client, which may hold another voice set: one outside the
// receiver's list is dropped, as is a death cry whose category or clip list the receiver does not
// have.
class Zerk_ModernVoiceManager : public Zerk_VoiceManagerBase {
public:
    // Percentages: a line is sent when a draw r in 0..99 is above 100 - chance.
    int spottedChance = 50;
    int damageTakenChance = 50;
    int enemyKilledChance = 50;
    int reloadChance = 50;
    int grenadeChance = 50;
    int meleeChance = 50;

    void SetupOwner(Zerk_PlayerBehaviour& pb) const override;
    void SetupOthers(Zerk_PlayerBehaviour& pb) const override;
    void PlayVoiceRpcReceived(Zerk_PlayerBehaviour& pb, int catId, int id,
                              int idTwo) const override;
    void SpottedEnemy(Zerk_PlayerBehaviour& pb, Zerk_PlayerBehaviour& enemy) const override;
    void DamageTaken(Zerk_PlayerBehaviour& pb, DamageType type) const override;
    void EnemyKilled(Zerk_PlayerBehaviour& pb) const override;
    void Reloading(Zerk_PlayerBehaviour& pb) const override;
    void GrenadeThrown(Zerk_PlayerBehaviour& pb, int id) const override;
    void MeleeUsed(Zerk_PlayerBehaviour& pb, int id) const override;
    int GetDeathSoundID(Zerk_PlayerBehaviour& pb, int category) const override;
    void PlayDeathSound(Zerk_PlayerBehaviour& pb, int category, int id) const override;

    // The clips of a category in a voice set (idTwo: the entry of grenadeThrown or meleeUsed);
    // null for a category or entry the set does not have.
    static const std::vector<AudioClipRef>* clipsOf(const Zerk_VoiceInformation& set, int catId,
                                                    int idTwo);
    // The entity's voice set, or null.
    static const Zerk_VoiceInformation* voiceSet(Zerk_PlayerBehaviour& pb);

private:
    void send(Zerk_PlayerBehaviour& pb, int chance, VoiceLine line, int idTwo) const;
};

} // namespace Zerk
