#include "weapons/WeaponTypes.h"

#include "platform/content/TypeRegistry.h"
#include "weapons/Zerk_DropBehaviour.h"
#include "weapons/Zerk_ModernWeaponManager.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_PenetrateableObject.h"

namespace Zerk {

namespace {

// The fields every weapon kind shares beyond those the game database registers on the weapon
// contract itself, registered on each concrete kind.
template <class W>
void weaponFields(TypeBuilder<W>& b) {
    b.field("weaponPicture", &W::weaponPicture)
        .field("weaponHudPicture", &W::weaponHudPicture)
        .field("weaponQuickUsePicture", &W::weaponQuickUsePicture)
        .field("weaponType", &W::weaponType)
        .field("canFitIntoSlots", &W::canFitIntoSlots)
        .field("firstPersonTemplate", &W::firstPersonTemplate)
        .field("thirdPersonTemplate", &W::thirdPersonTemplate)
        .field("dropTemplate", &W::dropTemplate)
        .field("thirdPersonAnimType", &W::thirdPersonAnimType)
        .field("drawTime", &W::drawTime)
        .field("putawayTime", &W::putawayTime);
}

} // namespace

void registerWeaponTypes(TypeRegistry& r) {
    r.record<WeaponManagerSlot>("WeaponManagerSlot")
        .field("enableEquipping", &WeaponManagerSlot::enableEquipping)
        .field("equippingInputID", &WeaponManagerSlot::equippingInputID)
        .field("enableQuickUse", &WeaponManagerSlot::enableQuickUse)
        .field("quickUseInputID", &WeaponManagerSlot::quickUseInputID)
        .field("quickUseIterationKey", &WeaponManagerSlot::quickUseIterationKey);

    using M = Zerk_ModernWeaponManager;
    r.enumeration<M::DeadDrop>("DeadDrop", {{"None", M::DeadDrop::None},
                                            {"Selected", M::DeadDrop::Selected},
                                            {"All", M::DeadDrop::All}});
    r.asset<M, Zerk_WeaponManagerBase>("Zerk_ModernWeaponManager")
        .field("slotConfiguration", &M::slotConfiguration)
        .field("dropTemplate", &M::dropTemplate)
        .field("pickupLayers", &M::pickupLayers)
        .field("pickupDistance", &M::pickupDistance)
        .field("uponDeathDrop", &M::uponDeathDrop)
        .field("weaponPositionChangeSpeed", &M::weaponPositionChangeSpeed)
        .field("allowSwitchingWhileRunning", &M::allowSwitchingWhileRunning)
        .field("allowQuickUseWhileRunning", &M::allowQuickUseWhileRunning);

    using G = Zerk_ModernWeaponScript;
    r.enumeration<G::FireMode>("FireMode", {{"Semi", G::FireMode::Semi},
                                            {"Auto", G::FireMode::Auto},
                                            {"Burst", G::FireMode::Burst},
                                            {"BoltAction", G::FireMode::BoltAction}});
    r.enumeration<G::FireTypeMode>("FireTypeMode", {{"Simple", G::FireTypeMode::Simple},
                                                    {"Pellets", G::FireTypeMode::Pellets}});
    r.enumeration<G::BulletMode>(
        "BulletMode", {{"Raycast", G::BulletMode::Raycast}, {"Physical", G::BulletMode::Physical}});
    weaponFields(
        r.asset<G, Zerk_WeaponBase>("Zerk_ModernWeaponScript")
            .field("fireMode", &G::fireMode)
            .field("RPM", &G::RPM)
            .field("fireRate", &G::fireRate)
            .field("bulletsPerMag", &G::bulletsPerMag)
            .field("bulletsToReloadAtStart", &G::bulletsToReloadAtStart)
            .field("baseDamage", &G::baseDamage)
            .field("range", &G::range)
            .field("damageDropoff", &G::damageDropoff)
            .field("fireTypeMode", &G::fireTypeMode)
            .field("burstBulletsPerShot", &G::burstBulletsPerShot)
            .field("burstTimeBetweenShots", &G::burstTimeBetweenShots)
            .field("amountOfPellets", &G::amountOfPellets)
            .field("ragdollForce", &G::ragdollForce)
            .field("bulletsPenetrationEnabled", &G::bulletsPenetrationEnabled)
            .field("bulletsPenetrationForce", &G::bulletsPenetrationForce)
            .field("bulletSpreadHipBase", &G::bulletSpreadHipBase)
            .field("bulletSpreadHipVelocityAdd", &G::bulletSpreadHipVelocityAdd)
            .field("bulletSpreadHipVelocityReference", &G::bulletSpreadHipVelocityReference)
            .field("bulletSpreadAimBase", &G::bulletSpreadAimBase)
            .field("bulletSpreadAimVelocityAdd", &G::bulletSpreadAimVelocityAdd)
            .field("bulletSpreadAimVelocityReference", &G::bulletSpreadAimVelocityReference)
            .field("recoilPerShotMin", &G::recoilPerShotMin)
            .field("recoilPerShotMax", &G::recoilPerShotMax)
            .field("recoilApplyTime", &G::recoilApplyTime)
            .field("timeCannotFireAfterRun", &G::timeCannotFireAfterRun)
            .field("boltActionDelayNormal", &G::boltActionDelayNormal)
            .field("boltActionTimeNormal", &G::boltActionTimeNormal)
            .field("boltActionDelayLast", &G::boltActionDelayLast)
            .field("boltActionTimeLast", &G::boltActionTimeLast));

    r.component<Zerk_PenetrateableObject>("Zerk_PenetrateableObject")
        .field("cost", &Zerk_PenetrateableObject::cost);
    r.component<Zerk_DropBehaviour>("Zerk_DropBehaviour")
        .field("weaponID", &Zerk_DropBehaviour::weaponID)
        .field("bulletsLeft", &Zerk_DropBehaviour::bulletsLeft)
        .field("bulletsLeftToReload", &Zerk_DropBehaviour::bulletsLeftToReload)
        .field("attachments", &Zerk_DropBehaviour::attachments)
        .field("rendererRoot", &Zerk_DropBehaviour::rendererRoot);
}

} // namespace Zerk
