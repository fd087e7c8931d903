#pragma once

#include "contracts/Zerk_WeaponBase.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/content/Curve.h"
#include "platform/content/TemplateRef.h"
#include "weapons/GunViewModel.h"
#include "weapons/HandheldWeapon.h"

#include <glm/vec3.hpp>

namespace Zerk {

// A throwable with a count per life, carried as a weapon of its own (the fire input pulls the
// pin, letting go throws), used from its slot by the quick-use key, or both. A throw
// network-instantiates grenadeTemplate (a Zerk_Grenade or Zerk_GrenadeSmoke) at the camera,
// pushed by throwForce and throwTorque in its own frame.
class Zerk_ModernGrenadeScript : public Zerk_WeaponBase, public GunViewModelSettings {
public:
    enum class GrenadeMode { QuickUse = 0, IndividualWeapon = 1, Both = 2 };

    GrenadeMode grenadeMode = GrenadeMode::Both;
    int amountOfGrenadesAtStart = 3;
    // Least time between the pin and a throw; after a throw, time to the redraw and its length.
    float pullPinTime = 0.5f;
    float throwTime = 0.5f;
    float redrawTime = 0.5f;
    float quickUsePullPinTime = 0.5f;
    float quickUseThrowTime = 0.5f;
    glm::vec3 throwForce{0};
    glm::vec3 throwTorque{0};
    TemplateRef grenadeTemplate;
    AudioClipRef drawSound;
    AudioClipRef putawaySound;
    AudioClipRef pullPinSound;
    AudioClipRef throwSound;
    AudioClipRef pullPinQuickSound;
    AudioClipRef throwQuickSound;
    // Sounds on the third-person model fall off over metres up to this range.
    float thirdPersonRange = 30;
    Curve thirdPersonRolloff = Curve::easeInOut(0, 1, 30, 0);
    int voiceGrenadeSoundID = 0;
    mutable int gameGunID = 0;

    Zerk_ModernGrenadeScript();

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
    float BeginQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float EndQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void EndQuickUseAfter(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float BeginQuickUseOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float EndQuickUseOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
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
    void NetworkGrenadePullPinRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void NetworkGrenadeThrowRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;

    float AimInTime(Zerk_PlayerBehaviour&, RuntimeData*) const override { return 0.5f; }
    bool SupportsStats() const override { return false; }
    int GetWeaponType(Zerk_PlayerBehaviour&, RuntimeData*) const override { return 3; }
    // Bounded by the explosion of its grenade.
    float MaxDamagePerHit() const override;
    float MaxRagdollForce() const override;
    WeaponHitRate MaxHitRate() const override;
    float MaxBlindSeconds() const override;

private:
    void throwGrenade(Zerk_PlayerBehaviour& pb, struct GrenadeControllerRuntimeData& data,
                      bool quick) const;
};

// The grenade carried by the player simulated here.
struct GrenadeControllerRuntimeData : HandheldControllerData {
    int amountOfGrenadesLeft = 0;
    bool isThrowingGrenade = false; // the pin is pulled
    double beganThrowingGrenade = 0;
    bool hasThrownGrenadeAndIsWaitingForReturn = false;
    double grenadeThrownAt = 0;
    bool isRedrawInProgress = false;

    std::optional<DropAmmo> dropAmmo() const override {
        if (amountOfGrenadesLeft <= 0)
            return std::nullopt;
        return DropAmmo{amountOfGrenadesLeft, 0};
    }
    void setAmmo(int left, int) override { amountOfGrenadesLeft = left; }
};

struct GrenadeControllerOthersRuntimeData : HandheldOthersData {};

} // namespace Zerk
