/*
 * Describes the player's concrete modules and two trigger components to the TypeRegistry, each by
 * a name and a list of named fields bound to members, the modules also by a base type.
 * registerPlayerModuleTypes is the way in: it runs one helper per group, then adds the triggers
 * itself. Nothing is kept here; the results go into the registry passed in. The bases of the
 * movement, look, vitals, spawn protection and input assets come from registerPlayerTypes, which
 * therefore has to run first.
 */
#include "player/PlayerModuleTypes.h"

#include "contracts/Zerk_WeaponBase.h"
#include "platform/content/TypeRegistry.h"
#include "player/Zerk_BasicMouseLook.h"
#include "player/Zerk_CameraTrigger.h"
#include "player/Zerk_InputManagers.h"
#include "player/Zerk_Movement_BootsOnGround.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_SpawnProtectionDefault.h"
#include "player/Zerk_SwimmingTrigger.h"
#include "player/Zerk_Vitals.h"

namespace Zerk {

namespace {

// Describes the movement module in one chained statement: asset starts the entry and each field
// call binds one more member to it. A member left out of the chain is not made known by this
// entry, so a new setting on the module needs its own line here.
void registerMovement(TypeRegistry& r) {
    // A record is given a name and fields but no base type, unlike the asset below.
    r.record<NestedSound>("NestedSound").field("clips", &NestedSound::clips);
    using M = Zerk_Movement_BootsOnGround;
    // The compiler checks the member pointers but not the quoted names, so renaming a member
    // leaves its string as it was. Odd spellings such as fallDownMaxoffset stand the same in both;
    // change a string only together with the content that uses it.
    r.asset<M, Zerk_MovementBase>("Zerk_Movement_BootsOnGround")
        .field("sprintSpeed", &M::sprintSpeed)
        .field("walkSpeed", &M::walkSpeed)
        .field("crouchSpeed", &M::crouchSpeed)
        .field("airControlEnabled", &M::airControlEnabled)
        .field("gravityMultiplier", &M::gravityMultiplier)
        .field("jumpSpeed", &M::jumpSpeed)
        .field("jumpMaxCount", &M::jumpMaxCount)
        .field("jumpAnimations", &M::jumpAnimations)
        .field("jumpSound", &M::jumpSound)
        .field("jumpLandSound", &M::jumpLandSound)
        .field("standHeight", &M::standHeight)
        .field("crouchHeight", &M::crouchHeight)
        .field("camPosSmoothSpeed", &M::camPosSmoothSpeed)
        .field("camPosStand", &M::camPosStand)
        .field("camPosCrouch", &M::camPosCrouch)
        .field("fallDamageThreshold", &M::fallDamageThreshold)
        .field("fallDamageMultiplier", &M::fallDamageMultiplier)
        .field("defaultYmove", &M::defaultYmove)
        .field("footstepsRunTime", &M::footstepsRunTime)
        .field("footstepsWalkTime", &M::footstepsWalkTime)
        .field("footstepsCrouchTime", &M::footstepsCrouchTime)
        .field("footstepsRunVolume", &M::footstepsRunVolume)
        .field("footstepsWalkVolume", &M::footstepsWalkVolume)
        .field("footstepsCrouchVolume", &M::footstepsCrouchVolume)
        .field("fallDownAmount", &M::fallDownAmount)
        .field("fallDownMinOffset", &M::fallDownMinOffset)
        .field("fallDownMaxoffset", &M::fallDownMaxoffset)
        .field("fallDownTime", &M::fallDownTime)
        .field("fallDownReturnSpeed", &M::fallDownReturnSpeed)
        .field("staminaSystemEnabled", &M::staminaSystemEnabled)
        .field("staminaDecreaseRate", &M::staminaDecreaseRate)
        .field("staminaIncreaseRate", &M::staminaIncreaseRate)
        .field("staminaPauseRateNotEmpty", &M::staminaPauseRateNotEmpty)
        .field("staminaPauseRateEmpty", &M::staminaPauseRateEmpty)
        .field("staminaDepletedSprintBlockTime", &M::staminaDepletedSprintBlockTime)
        .field("staminaExhaustedSound", &M::staminaExhaustedSound)
        .field("swimmingSpeed", &M::swimmingSpeed)
        .field("swimmingInputLerpSpeed", &M::swimmingInputLerpSpeed)
        .field("swimmingHeight", &M::swimmingHeight)
        .field("swimmingLeaveAdjustment", &M::swimmingLeaveAdjustment)
        .field("swimmingWeapon", &M::swimmingWeapon)
        .field("swimmingEnableDrowning", &M::swimmingEnableDrowning)
        .field("swimmingDrowningTime", &M::swimmingDrowningTime)
        .field("swimmingDrowningRecoveryTime", &M::swimmingDrowningRecoveryTime)
        .field("swimmingDrowningDamageTimes", &M::swimmingDrowningDamageTimes)
        .field("swimmingDrowningDamage", &M::swimmingDrowningDamage);
}

// The same shape as registerMovement, for the look module under Zerk_MouseLookBase. Left and right
// leaning are bound to separate members, four for each side, so an added lean value takes two
// lines.
void registerLook(TypeRegistry& r) {
    using L = Zerk_BasicMouseLook;
    r.asset<L, Zerk_MouseLookBase>("Zerk_BasicMouseLook")
        .field("basicSensitivityX", &L::basicSensitivityX)
        .field("basicSensitivityY", &L::basicSensitivityY)
        .field("minY", &L::minY)
        .field("maxY", &L::maxY)
        .field("leaningEnabled", &L::leaningEnabled)
        .field("leftLeanPos", &L::leftLeanPos)
        .field("leftLeanRot", &L::leftLeanRot)
        .field("leftLeanWepPos", &L::leftLeanWepPos)
        .field("leftLeanWepRot", &L::leftLeanWepRot)
        .field("rightLeanPos", &L::rightLeanPos)
        .field("rightLeanRot", &L::rightLeanRot)
        .field("rightLeanWepPos", &L::rightLeanWepPos)
        .field("rightLeanWepRot", &L::rightLeanWepRot)
        .field("leaningSpeedMultiplier", &L::leaningSpeedMultiplier)
        .field("leaningRotationSmoothSpeed", &L::leaningRotationSmoothSpeed)
        .field("leaningSpeed", &L::leaningSpeed)
        .field("cameraFirstPersonPosition", &L::cameraFirstPersonPosition)
        .field("cameraThirdPersonPosition", &L::cameraThirdPersonPosition)
        .field("firstThirdPersonChangeSpeed", &L::firstThirdPersonChangeSpeed)
        .field("enableCameraClippingAvoidment", &L::enableCameraClippingAvoidment)
        .field("clippingAvoidmentMask", &L::clippingAvoidmentMask)
        .field("clippingAvoidmentCorrection", &L::clippingAvoidmentCorrection)
        .field("enableWorldPositionCrosshair", &L::enableWorldPositionCrosshair)
        .field("worldPositionCrosshairMask", &L::worldPositionCrosshairMask)
        .field("worldPositionCrosshairMaxDistance", &L::worldPositionCrosshairMaxDistance);
}

// Both vitals assets stand directly under Zerk_VitalsBase and neither builds on the other, so the
// hit reaction and sound category fields they share by name are bound once for each class. Spawn
// protection is registered here too, under a base of its own.
void registerVitals(TypeRegistry& r) {
    using S = Zerk_SimpleVitals;
    r.asset<S, Zerk_VitalsBase>("Zerk_SimpleVitals")
        .field("bloodyScreenTime", &S::bloodyScreenTime)
        .field("hitReactionEnabled", &S::hitReactionEnabled)
        .field("hitReactionsIntensity", &S::hitReactionsIntensity)
        .field("hitReactionsReturnSpeed", &S::hitReactionsReturnSpeed)
        .field("fallDamageSoundCatID", &S::fallDamageSoundCatID)
        .field("outOfMapSoundCatID", &S::outOfMapSoundCatID);
    using B = Zerk_BloodyScreenVitals;
    // The screen time is simpleBloodyScreenTime here but bloodyScreenTime in Zerk_SimpleVitals, so
    // a value moved from one asset to the other has to change its name, while the shared hit
    // reaction names carry over.
    r.asset<B, Zerk_VitalsBase>("Zerk_BloodyScreenVitals")
        .field("simpleBloodyScreenTime", &B::simpleBloodyScreenTime)
        .field("timeUntilHealthIsRegenerated", &B::timeUntilHealthIsRegenerated)
        .field("healthRegenerationSpeed", &B::healthRegenerationSpeed)
        .field("hitReactionEnabled", &B::hitReactionEnabled)
        .field("hitReactionsIntensity", &B::hitReactionsIntensity)
        .field("hitReactionsReturnSpeed", &B::hitReactionsReturnSpeed)
        .field("displayHealthLikeSimple", &B::displayHealthLikeSimple)
        .field("fallDamageSoundCatID", &B::fallDamageSoundCatID)
        .field("outOfMapSoundCatID", &B::outOfMapSoundCatID);
    using P = Zerk_SpawnProtectionDefault;
    r.asset<P, Zerk_SpawnProtectionBase>("Zerk_SpawnProtectionDefault")
        .field("spawnProtectionTime", &P::spawnProtectionTime);
}

// The input managers form three levels: Zerk_InputManagerBase, the abstract
// Zerk_SpottingInputManager, and the default and mobile managers. The middle one has to go first,
// since the other two name it as their base.
void registerInput(TypeRegistry& r) {
    using S = Zerk_SpottingInputManager;
    // Kept in a variable because two separate steps use the entry: scanFrequency is bound to it
    // first, then spottingFields receives it.
    auto spotting = r.abstractAsset<S, Zerk_InputManagerBase>("Zerk_SpottingInputManager");
    spotting.field("scanFrequency", &S::scanFrequency);
    spottingFields(spotting);
    // Only the manager's own field is listed; scanFrequency is bound on the parent entry and not
    // repeated here.
    r.asset<Zerk_DefaultInputManager, S>("Zerk_DefaultInputManager")
        .field("weaponSlotKeys", &Zerk_DefaultInputManager::weaponSlotKeys);
    r.record<MobileWeaponSelectStates>("MobileWeaponSelectStates")
        .field("boolsToSet", &MobileWeaponSelectStates::boolsToSet);
    r.asset<Zerk_MobileInputManager, S>("Zerk_MobileInputManager")
        .field("weaponSelectStates", &Zerk_MobileInputManager::weaponSelectStates);
    // A component among assets: it is registered under Zerk_TouchscreenBase, outside the input
    // manager levels above.
    r.component<Zerk_TouchscreenDefault, Zerk_TouchscreenBase>("Zerk_TouchscreenDefault")
        .field("playerInput", &Zerk_TouchscreenDefault::playerInput);
}

} // namespace

void registerPlayerModuleTypes(TypeRegistry& r) {
    registerMovement(r);
    registerLook(r);
    registerVitals(r);
    registerInput(r);
    // The triggers are components registered without a base type, so unlike the modules they name
    // none of the abstract assets.
    r.component<Zerk_SwimmingTrigger>("Zerk_SwimmingTrigger")
        .field("col", &Zerk_SwimmingTrigger::col)
        .field("playerEnterSound", &Zerk_SwimmingTrigger::playerEnterSound)
        .field("enableBouyancyForEnteringRigidbodies",
               &Zerk_SwimmingTrigger::enableBouyancyForEnteringRigidbodies);
    r.component<Zerk_CameraTrigger>("Zerk_CameraTrigger").field("pb", &Zerk_CameraTrigger::pb);
}

} // namespace Zerk
