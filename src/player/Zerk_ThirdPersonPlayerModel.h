#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "player/Zerk_PlayerModelCustomization.h"

#include <string>
#include <vector>

namespace Zerk {

class AudioSource;
class Zerk_PlayerBehaviour;
class Zerk_PlayerModelInformation;
namespace Physics {
class Collider;
}

// The body other players see, created from the player model's template under the entity. The
// animated model fills these in; the defaults do nothing, so a bare model still plays.
class Zerk_ThirdPersonPlayerModel : public Cloneable<Zerk_ThirdPersonPlayerModel> {
public:
    const Zerk_PlayerModelInformation* information = nullptr;
    // The trigger that shows an enemy's name when aimed at; off on the local player's own body.
    Ref<Physics::Collider> enemyNameAboveHeadTrigger;
    // Plays the shots; detached at death so the last one plays out.
    Ref<AudioSource> fireSoundSource;
    // Plays the reloads, and the rest of the weapons' sounds (bolts).
    Ref<AudioSource> reloadSoundSource;
    Ref<AudioSource> otherSoundSource;
    // Speaks the voice lines; one line at a time.
    Ref<AudioSource> voiceSoundSource;
    // Holds the third-person weapons: the hand they follow.
    Ref<SceneObject> weaponsInHandsGo;
    // The looks the player chooses, one choice per slot.
    std::vector<CustomizationSlot> customizationSlots;

    virtual void SetupModel(Zerk_PlayerBehaviour&) {}
    // Slot i takes choice enabled[i] (its behaviours selected, the other choices' unselected).
    // Entries beyond the slots are warned about; a choice the slot does not have leaves it as
    // it is.
    void SetCustomizations(const std::vector<int>& enabled, Zerk_PlayerBehaviour& pb);
    virtual void FirstPerson() {}
    virtual void ThirdPerson() {}
    virtual void PlayMeleeAnimation(int /*kind*/, int /*state*/) {}
    // 0 pulls the pin, 1 throws.
    virtual void PlayGrenadeAnimation(int /*animation*/) {}
    // The weapon in hand, by its animation set (a weapon's thirdPersonAnimType): a shot, a
    // reload, the set to hold it with, and an end to whatever weapon animation plays.
    virtual void PlayWeaponFireAnimation(const std::string& /*animType*/) {}
    virtual void PlayWeaponReloadAnimation(const std::string& /*animType*/) {}
    virtual void SetAnimType(const std::string& /*animType*/, bool /*atOnce*/) {}
    virtual void AbortWeaponAnimations() {}
    // The local player's view switched: 0 first person, 1 third person.
    virtual void FirstThirdPersonChanged(Zerk_PlayerBehaviour&, int /*perspective*/) {}
    // Uses the entity's serialized death record.
    virtual void CreateRagdoll() {}

    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
