#pragma once

#include "platform/content/RuntimeData.h"
#include "player/Zerk_PlayerModules.h"

namespace Zerk {

class VitalsRuntimeData : public RuntimeData {
public:
    float hitPoints = 100;
    // Strength of the hurt overlay: 2 right after a hit, fading to 0.
    float hitAlpha = 0;
};

class BloodyScreenVitalsRuntimeData : public RuntimeData {
public:
    float hitPoints = 100;
    // When the player was last hurt; health comes back some time after it.
    float lastHit = 0;
    float hitAlpha = 0;
};

// Health for the client that simulates the player: weapon, fall and environment damage,
// healing, the camera and weapon shake of a hit, dying below the map. Damage that is not a
// finite, non-negative number is refused: it comes from another client.
//
// Zerk_SimpleVitals shows a health number and never heals by itself; Zerk_BloodyScreenVitals
// shows its health as a blood overlay and regenerates after a while without hits.
class Zerk_SimpleVitals : public Zerk_VitalsBase {
public:
    // Seconds for the hurt overlay to fade.
    float bloodyScreenTime = 3;
    bool hitReactionEnabled = true;
    float hitReactionsIntensity = 1.2f;
    float hitReactionsReturnSpeed = 5;
    // Death-sound categories of a fall and of a death below the map.
    int fallDamageSoundCatID = 0;
    int outOfMapSoundCatID = 0;

    void Setup(Zerk_PlayerBehaviour& pb) const override;
    void CustomUpdate(Zerk_PlayerBehaviour& pb) const override;
    void ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot, int gunID,
                     glm::vec3 shotFrom) const override;
    void ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot,
                     const std::string& deathCause, glm::vec3 shotFrom) const override;
    void ApplyFallDamage(Zerk_PlayerBehaviour& pb, float dmg) const override;
    void ApplyEnvironmentalDamage(Zerk_PlayerBehaviour& pb, float dmg,
                                  int deathSoundCategory) const override;
    void ApplyHeal(Zerk_PlayerBehaviour& pb, float heal) const override;
    void Suicide(Zerk_PlayerBehaviour& pb) const override;
};

class Zerk_BloodyScreenVitals : public Zerk_VitalsBase {
public:
    float simpleBloodyScreenTime = 3;
    // Seconds after the last hit before health comes back, and health per second then.
    float timeUntilHealthIsRegenerated = 5;
    float healthRegenerationSpeed = 25;
    bool hitReactionEnabled = true;
    float hitReactionsIntensity = 1.2f;
    float hitReactionsReturnSpeed = 5;
    // Show the number and the hit overlay as the simple vitals do, instead of health as blood.
    bool displayHealthLikeSimple = false;
    int fallDamageSoundCatID = 0;
    int outOfMapSoundCatID = 0;

    void Setup(Zerk_PlayerBehaviour& pb) const override;
    void CustomUpdate(Zerk_PlayerBehaviour& pb) const override;
    void ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot, int gunID,
                     glm::vec3 shotFrom) const override;
    void ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot,
                     const std::string& deathCause, glm::vec3 shotFrom) const override;
    void ApplyFallDamage(Zerk_PlayerBehaviour& pb, float dmg) const override;
    void ApplyEnvironmentalDamage(Zerk_PlayerBehaviour& pb, float dmg,
                                  int deathSoundCategory) const override;
    void ApplyHeal(Zerk_PlayerBehaviour& pb, float heal) const override;
    void Suicide(Zerk_PlayerBehaviour& pb) const override;
};

} // namespace Zerk
