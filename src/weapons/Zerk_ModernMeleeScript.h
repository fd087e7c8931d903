#pragma once

#include "contracts/Zerk_WeaponBase.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "weapons/GunViewModel.h"
#include "weapons/HandheldWeapon.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace Zerk {

struct Liveness;

// One phase of a knife's attack: the first-person animation, the sound and how long it lasts.
struct MeleePhase {
    std::string animation;
    AudioClipRef sound;
    float time = 0.5f;
};

// A strike of a knife: its wind-up, then a box swept along the view that may pass through several
// targets and penetrable colliders, then the phase of what it met.
struct MeleeAttack {
    int penetrationPower = 2;
    float reach = 2;
    glm::vec3 halfExtents{0.1f, 0.1f, 1};
    float ragdollForce = 500;
    MeleePhase windup;
    MeleePhase hit;       // a player was struck
    MeleePhase hitObject; // something else was struck
    MeleePhase miss;

    // The phases' animations are named after the kind of attack ("Stab Windup", "Stab Hit", ...).
    explicit MeleeAttack(const std::string& kind)
        : windup{kind + " Windup", {}, 0.3f}, hit{kind + " Hit", {}, 0.5f},
          hitObject{kind + " Hit Object", {}, 0.5f}, miss{kind + " Miss", {}, 0.5f} {}
};

// One attack slot of a knife: a stab strikes after its wind-up, a charge builds up damage while
// held and strikes on release.
struct AttackSettings {
    float stabDamage = 50;
    MeleeAttack stab{"Stab"};
    float chargeDamageStart = 10;
    float chargeDamageCharged = 90;
    // While held; its time is the time to full charge.
    MeleePhase charging{"Charge Windup", {}, 0.3f};
    MeleeAttack charge{"Charge"};
};

// Colliders a knife's sweep may pass through, each spending `cost` of its budget.
class Zerk_MeleePenetrateableObject : public Cloneable<Zerk_MeleePenetrateableObject> {
public:
    int cost = 1;
};

// A knife: primary attack on the fire input, secondary on the aim input, and a quick attack used
// from its slot by the quick-use key while another weapon stays in hand. The attacks run as
// routines; remote copies play what the "MeleeStabNetwork" and "MeleeChargeNetwork" calls tell.
class Zerk_ModernMeleeScript : public Zerk_WeaponBase, public GunViewModelSettings {
public:
    enum class AttackType { Stab = 0, Charge = 1, None = 2 };

    AttackType primaryAttack = AttackType::Stab;
    AttackSettings primaryAttackSettings;
    AttackType secondaryAttack = AttackType::Charge;
    AttackSettings secondaryAttackSettings;
    AttackType quickAttack = AttackType::Stab;
    AttackSettings quickAttackSettings;
    bool quickAttackSkipsPutaway = true;
    AudioClipRef drawSound;
    AudioClipRef putawaySound;
    int voiceMeleeSoundID = 0;
    // Sounds on the third-person model fall off over metres up to this range.
    float thirdPersonRange = 30;
    mutable int gameGunID = 0;

    Zerk_ModernMeleeScript();

    void SetupValues(int id) const override { gameGunID = id; }
    RuntimeDataSlot SetupFirstPerson(Zerk_PlayerBehaviour& pb,
                                     const std::vector<int>& attachments) const override;
    void SetupThirdPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase* gun, RuntimeData* rd,
                          const std::vector<int>& attachments) const override;
    RuntimeDataSlot SetupThirdPersonOthers(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase* gun,
                                           const std::vector<int>& attachments) const override;

    bool SupportsCustomization() const override { return false; }
    bool CanBeSelected(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    bool SupportsQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    bool QuickUseSkipsPutaway(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        return quickAttackSkipsPutaway;
    }
    bool WaitForQuickUseButtonRelease() const override { return quickAttack == AttackType::Charge; }
    float BeginQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float EndQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void EndQuickUseAfter(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float BeginQuickUseOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void EndQuickUseAfterOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;

    void CalculateWeaponUpdate(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    bool GetWeaponDisplayData(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                              WeaponDisplayData& out) const override;
    bool GetWeaponQuickUseDisplayData(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                      WeaponQuickUseDisplayData& out) const override;
    void AnimateWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd, int id,
                       float speed) const override;
    void FallDownEffect(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                        bool wasFallDamageApplied) const override;
    void DrawWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeaponHide(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void DrawWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeaponHideOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void NetworkMeleeStabRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd, int state,
                                     int slot) const override;
    void NetworkMeleeChargeRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd, int id,
                                       int slot) const override;

    float AimInTime(Zerk_PlayerBehaviour&, RuntimeData*) const override { return 0.5f; }
    bool SupportsStats() const override { return false; }
    int GetWeaponType(Zerk_PlayerBehaviour&, RuntimeData*) const override { return 2; }
    // The strongest of its attacks.
    float MaxDamagePerHit() const override;
    float MaxRagdollForce() const override;
    WeaponHitRate MaxHitRate() const override;

    // The attack of a slot (0 primary, 1 secondary, 2 quick), or null for another slot.
    const AttackSettings* settingsOf(int slot) const;

private:
    // One attack from its wind-up to the end of its result; `charge` in 0..1 for a charge.
    static Routine Attack(const Zerk_ModernMeleeScript& knife, Ref<Zerk_PlayerBehaviour> pb,
                          std::shared_ptr<const Liveness> life,
                          struct MeleeControllerRuntimeData& data, int slot, bool charge,
                          float progress);
    void chargeInput(Zerk_PlayerBehaviour& pb, MeleeControllerRuntimeData& data, int slot,
                     bool held, bool& chargingThis, bool otherCharging) const;
};

struct MeleeControllerRuntimeData : HandheldControllerData {
    bool isCharging = false;
    float chargingProgress = 0;
    bool chargingPrimary = false;
    bool chargingSecondary = false;
    double nextActionPossibleAt = 0;
    double quickChargeStartedAt = 0;
};

struct MeleeControllerOthersRuntimeData : HandheldOthersData {};

} // namespace Zerk
