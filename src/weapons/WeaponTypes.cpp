/*
 * Tells the type registry how weapon content is laid out, binding content keys to C++ members, or
 * to a getter and setter where the member is nested. registerWeaponTypes is the entry point, and
 * the helpers above it add groups of fields to a builder it passes in. Guns, knives and grenades
 * go through the same nested calls. A knife's attack settings are the special case: their keys are
 * flat while much of the data sits in nested structs, so small accessors are composed to reach it.
 */
#include "weapons/WeaponTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/GrenadeBounce.h"
#include "weapons/Zerk_DropBehaviour.h"
#include "weapons/Zerk_Explosions.h"
#include "weapons/Zerk_Grenades.h"
#include "weapons/Zerk_ModernGrenadeScript.h"
#include "weapons/Zerk_ModernMeleeScript.h"
#include "weapons/Zerk_ModernWeaponManager.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_PenetrateableObject.h"
#include "weapons/Zerk_Projectiles.h"

namespace Zerk {

namespace {

// The fields every weapon kind shares beyond those the game database registers on the weapon
// contract itself, registered on each concrete kind.
template <class W>
void weaponFields(TypeBuilder<W>& b) {
    // W is the concrete kind, so inherited members are bound through the class being registered. A
    // field added here reaches the gun, the knife and the grenade at once, so its member has to
    // exist on all three. The manager has a dropTemplate key too, but on its own asset type.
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

// Accepts a temporary builder as well as a named one, because B&& is a forwarding reference, and
// returns it as an lvalue so the caller can chain its own type's fields. With a temporary, the
// returned reference is good only until the end of the full expression; storing it would leave it
// dangling.
template <class B>
B& explosionFields(B&& b) {
    b.field("radius", &ExplosionBase::radius)
        .field("layers", &ExplosionBase::layers)
        .field("linecastLayers", &ExplosionBase::linecastLayers)
        .field("ragdollForce", &ExplosionBase::ragdollForce)
        .field("liveTime", &ExplosionBase::liveTime)
        .field("source", &ExplosionBase::source)
        .field("system", &ExplosionBase::system)
        .field("clips", &ExplosionBase::clips);
    return b;
}

// A field of one part of a knife's attack settings under its content key; `part` gives that part
// of a settings record, const or not.
template <class Part, class M>
void partField(TypeBuilder<AttackSettings>& b, const std::string& key, Part part, M member) {
    // Registered as a getter and setter because a single member pointer cannot reach into a nested
    // struct. Both lambdas capture part and member by value, since they are used after this
    // function has returned and references to its parameters would dangle. The getter returns a
    // copy, as its deduced return type drops the reference.
    b.property(
        key, [=](const AttackSettings& s) { return part(s).*member; },
        [=](AttackSettings& s, auto v) { part(s).*member = std::move(v); });
}

// The three keys come in whole and not as a common prefix, because their wording is irregular: the
// windup clip ends in "WindupAnimationName", the hit clip in "AnimationHitName" and the charging
// clip in plain "Animation".
template <class Part>
void phaseFields(TypeBuilder<AttackSettings>& b, Part phase, const std::string& animation,
                 const std::string& sound, const std::string& time) {
    partField(b, animation, phase, &MeleePhase::animation);
    partField(b, sound, phase, &MeleePhase::sound);
    partField(b, time, phase, &MeleePhase::time);
}

// A strike's fields, read alike for the stab ("stabReach", ...) and the charge ("chargeReach",
// ...).
template <class Part>
void attackFields(TypeBuilder<AttackSettings>& b, const std::string& kind, Part attack) {
    // Each strike yields sixteen keys: these four, read straight from MeleeAttack, and three for
    // each of its four phases. Damage is left to the caller, since a stab has one value and a
    // charge two, and they sit directly in AttackSettings.
    partField(b, kind + "PenetrationPower", attack, &MeleeAttack::penetrationPower);
    partField(b, kind + "Reach", attack, &MeleeAttack::reach);
    partField(b, kind + "HalfExtents", attack, &MeleeAttack::halfExtents);
    partField(b, kind + "RagdollForce", attack, &MeleeAttack::ragdollForce);
    // Turns a pointer to one of the strike's phases into an accessor that starts from the whole
    // settings record. With kind "charge", the key chargeHitTime goes from the settings to charge,
    // then hit, then time.
    const auto phase = [attack](MeleePhase MeleeAttack::*p) {
        // p is copied into the inner lambda because the outer call has ended by the time a field
        // is read. The explicit auto& return type matters: without it a copy of the phase would
        // come back and the setter would change only that copy. As s is deduced, a const record
        // gives a const phase and a mutable one a writable phase.
        return [ attack, p ](auto& s) -> auto& {
            return attack(s).*p;
        };
    };
    phaseFields(b, phase(&MeleeAttack::windup), kind + "WindupAnimationName", kind + "WindupSound",
                kind + "WindupTime");
    phaseFields(b, phase(&MeleeAttack::hit), kind + "AnimationHitName", kind + "HitSound",
                kind + "HitTime");
    phaseFields(b, phase(&MeleeAttack::hitObject), kind + "AnimationHitObjectName",
                kind + "HitObjectSound", kind + "HitObjectTime");
    phaseFields(b, phase(&MeleeAttack::miss), kind + "AnimationMissName", kind + "MissSound",
                kind + "MissTime");
}

} // namespace

// Enumerations and records are registered ahead of the asset that goes with them; keep that order
// when adding one. The string is the name content uses, so renaming a C++ member leaves content
// alone, while changing its string cuts off data already authored under it.
void registerWeaponTypes(TypeRegistry& r) {
    // Equipping and quick use are separate flags, each with its own input ID, so content can set
    // either one without the other.
    r.record<WeaponManagerSlot>("WeaponManagerSlot")
        .field("enableEquipping", &WeaponManagerSlot::enableEquipping)
        .field("equippingInputID", &WeaponManagerSlot::equippingInputID)
        .field("enableQuickUse", &WeaponManagerSlot::enableQuickUse)
        .field("quickUseInputID", &WeaponManagerSlot::quickUseInputID)
        .field("quickUseIterationKey", &WeaponManagerSlot::quickUseIterationKey);

    using M = Zerk_ModernWeaponManager;
    // Each enumerator is paired with its content name by hand, so one added to DeadDrop has no
    // name in content until it is listed here as well.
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
    // The gun's modes are separate fields, so content can name any combination, such as Burst with
    // Pellets and Physical. The asset below registers the settings of every mode whichever is
    // picked: burstBulletsPerShot has its key even on a Semi gun.
    r.enumeration<G::FireMode>("FireMode", {{"Semi", G::FireMode::Semi},
                                            {"Auto", G::FireMode::Auto},
                                            {"Burst", G::FireMode::Burst},
                                            {"BoltAction", G::FireMode::BoltAction}});
    r.enumeration<G::FireTypeMode>("FireTypeMode", {{"Simple", G::FireTypeMode::Simple},
                                                    {"Pellets", G::FireTypeMode::Pellets}});
    r.enumeration<G::BulletMode>(
        "BulletMode", {{"Raycast", G::BulletMode::Raycast}, {"Physical", G::BulletMode::Physical}});
    r.enumeration<G::SpreadMode>("SpreadMode", {{"Simple", G::SpreadMode::Simple},
                                                {"SprayPattern", G::SpreadMode::SprayPattern}});
    r.enumeration<G::ReloadMode>("ReloadMode",
                                 {{"Simple", G::ReloadMode::Simple},
                                  {"FullEmpty", G::ReloadMode::FullEmpty},
                                  {"Chambered", G::ReloadMode::Chambered},
                                  {"Procedural", G::ReloadMode::Procedural},
                                  {"ProceduralChambered", G::ReloadMode::ProceduralChambered}});
    // Reads from the inside out: asset opens the builder, the chain adds the gun's own members,
    // gunViewModelFields adds its group and weaponFields the shared ones. weaponFields takes a
    // non-const lvalue reference, which a temporary cannot bind to, so the call it wraps has to
    // hand back a reference to the builder.
    weaponFields(gunViewModelFields(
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
            .field("crosshairEnabled", &G::crosshairEnabled)
            .field("crosshairSizeMultiplier", &G::crosshairSizeMultiplier)
            .field("bulletsMode", &G::bulletsMode)
            .field("bulletsPenetrationEnabled", &G::bulletsPenetrationEnabled)
            .field("bulletsPenetrationForce", &G::bulletsPenetrationForce)
            .field("bulletTemplate", &G::bulletTemplate)
            .field("bulletSpeed", &G::bulletSpeed)
            .field("bulletGravityMultiplier", &G::bulletGravityMultiplier)
            .field("bulletLifeTime", &G::bulletLifeTime)
            .field("bulletStaysAliveAfterDeath", &G::bulletStaysAliveAfterDeath)
            .field("bulletStaysAliveAfterDeathTime", &G::bulletStaysAliveAfterDeathTime)
            .field("bulletSpreadMode", &G::bulletSpreadMode)
            .field("bulletSpreadHipBase", &G::bulletSpreadHipBase)
            .field("bulletSpreadHipVelocityAdd", &G::bulletSpreadHipVelocityAdd)
            .field("bulletSpreadHipVelocityReference", &G::bulletSpreadHipVelocityReference)
            .field("bulletSpreadAimBase", &G::bulletSpreadAimBase)
            .field("bulletSpreadAimVelocityAdd", &G::bulletSpreadAimVelocityAdd)
            .field("bulletSpreadAimVelocityReference", &G::bulletSpreadAimVelocityReference)
            .field("bulletSpreadSprayPattern", &G::bulletSpreadSprayPattern)
            .field("bulletSpreadSprayPatternRecoverySpeed",
                   &G::bulletSpreadSprayPatternRecoverySpeed)
            .field("recoilPerShotMin", &G::recoilPerShotMin)
            .field("recoilPerShotMax", &G::recoilPerShotMax)
            .field("recoilApplyTime", &G::recoilApplyTime)
            .field("recoilReturnSpeed", &G::recoilReturnSpeed)
            .field("shellEjectionTemplate", &G::shellEjectionTemplate)
            .field("shellEjectionTime", &G::shellEjectionTime)
            .field("shellEjectionMinForce", &G::shellEjectionMinForce)
            .field("shellEjectionMaxForce", &G::shellEjectionMaxForce)
            .field("shellEjectionMinTorque", &G::shellEjectionMinTorque)
            .field("shellEjectionMaxTorque", &G::shellEjectionMaxTorque)
            .field("timeCannotFireAfterRun", &G::timeCannotFireAfterRun)
            .field("fireSound", &G::fireSound)
            .field("fireSoundThirdPerson", &G::fireSoundThirdPerson)
            .field("boltActionDelayNormal", &G::boltActionDelayNormal)
            .field("boltActionSoundNormal", &G::boltActionSoundNormal)
            .field("boltActionTimeNormal", &G::boltActionTimeNormal)
            .field("boltActionDelayLast", &G::boltActionDelayLast)
            .field("boltActionSoundLast", &G::boltActionSoundLast)
            .field("boltActionTimeLast", &G::boltActionTimeLast)
            .field("boltActionSoundThirdPersonMaxRange", &G::boltActionSoundThirdPersonMaxRange)
            .field("boltActionSoundThirdPersonRolloff", &G::boltActionSoundThirdPersonRolloff)
            .field("fireSoundThirdPersonMaxRange", &G::fireSoundThirdPersonMaxRange)
            .field("fireSoundThirdPersonRolloff", &G::fireSoundThirdPersonRolloff)
            .field("dryFireSound", &G::dryFireSound)
            .field("speedMultiplierBase", &G::speedMultiplierBase)
            .field("setEmptyBool", &G::setEmptyBool)
            .field("reloadMode", &G::reloadMode)
            .field("reloadProceduralAddBulletDuringStartEmpty",
                   &G::reloadProceduralAddBulletDuringStartEmpty)
            .field("reloadTimeOne", &G::reloadTimeOne)
            .field("reloadTimeTwo", &G::reloadTimeTwo)
            .field("reloadEmptyTimeOne", &G::reloadEmptyTimeOne)
            .field("reloadEmptyTimeTwo", &G::reloadEmptyTimeTwo)
            .field("reloadProceduralStartTime", &G::reloadProceduralStartTime)
            .field("reloadProceduralEmptyStartTime", &G::reloadProceduralEmptyStartTime)
            .field("reloadProceduralEmptyInsertStartTimeOne",
                   &G::reloadProceduralEmptyInsertStartTimeOne)
            .field("reloadProceduralEmptyInsertStartTimeTwo",
                   &G::reloadProceduralEmptyInsertStartTimeTwo)
            .field("reloadProceduralInsertTimeOne", &G::reloadProceduralInsertTimeOne)
            .field("reloadProceduralInsertTimeTwo", &G::reloadProceduralInsertTimeTwo)
            .field("reloadProceduralEndTime", &G::reloadProceduralEndTime)
            .field("reloadSound", &G::reloadSound)
            .field("reloadSoundEmpty", &G::reloadSoundEmpty)
            .field("reloadSoundThirdPersonMaxRange", &G::reloadSoundThirdPersonMaxRange)
            .field("reloadSoundThirdPersonRolloff", &G::reloadSoundThirdPersonRolloff)
            .field("reloadProceduralStartSound", &G::reloadProceduralStartSound)
            .field("reloadProceduralStartEmptySound", &G::reloadProceduralStartEmptySound)
            .field("reloadProceduralInsertSound", &G::reloadProceduralInsertSound)
            .field("reloadProceduralEndSound", &G::reloadProceduralEndSound)
            .field("aimInTime", &G::aimInTime)
            .field("aimOutTime", &G::aimOutTime)
            .field("aimSpeedMultiplier", &G::aimSpeedMultiplier)
            .field("aimingFov", &G::aimingFov)
            .field("aimingFullscreen", &G::aimingFullscreen)
            .field("aimingPos", &G::aimingPos)
            .field("aimingRot", &G::aimingRot)
            .field("drawSound", &G::drawSound)
            .field("putawaySound", &G::putawaySound)));

    // Kept in a named variable because the helpers take the builder by lvalue reference and the
    // fields are added over several statements. The record ends up with 38 keys: stabDamage,
    // sixteen for each of the two strikes, two charge damages and three for the charging phase.
    TypeBuilder<AttackSettings> attack = r.record<AttackSettings>("AttackSettings");
    attack.field("stabDamage", &AttackSettings::stabDamage);
    // The accessor returns a reference because partField's setter writes through it: setting
    // stabWindupTime ends at s.stab.windup.time.
    attackFields(
        attack, "stab", [](auto& s) -> auto& { return s.stab; });
    attack.field("chargeDamageStart", &AttackSettings::chargeDamageStart)
        .field("chargeDamageCharged", &AttackSettings::chargeDamageCharged);
    // The charging phase belongs to the settings record itself and not to the charge strike, so
    // attackFields does not reach it. Its keys double the word, as in chargeChargeTime for
    // s.charging.time, which keeps them apart from chargeWindupTime and the strike's other times.
    phaseFields(
        attack, [](auto& s) -> auto& { return s.charging; }, "chargeChargeAnimation",
        "chargeChargeSound", "chargeChargeTime");
    attackFields(
        attack, "charge", [](auto& s) -> auto& { return s.charge; });
    using K = Zerk_ModernMeleeScript;
    r.enumeration<K::AttackType>("AttackType", {{"Stab", K::AttackType::Stab},
                                                {"Charge", K::AttackType::Charge},
                                                {"None", K::AttackType::None}});
    // The primary, secondary and quick attacks each have a type and settings of their own.
    // AttackSettings holds both the stab and the charge data, so its keys are the same whichever
    // type is chosen beside it.
    weaponFields(
        gunViewModelFields(r.asset<K, Zerk_WeaponBase>("Zerk_ModernMeleeScript")
                               .field("primaryAttack", &K::primaryAttack)
                               .field("primaryAttackSettings", &K::primaryAttackSettings)
                               .field("secondaryAttack", &K::secondaryAttack)
                               .field("secondaryAttackSettings", &K::secondaryAttackSettings)
                               .field("quickAttack", &K::quickAttack)
                               .field("quickAttackSettings", &K::quickAttackSettings)
                               .field("quickAttackSkipsPutaway", &K::quickAttackSkipsPutaway)
                               .field("drawSound", &K::drawSound)
                               .field("putawaySound", &K::putawaySound)
                               .field("voiceMeleeSoundID", &K::voiceMeleeSoundID)
                               .field("thirdPersonRange", &K::thirdPersonRange)));
    // A separate component from Zerk_PenetrateableObject further down, with its own cost, so one
    // can be tuned without touching the other.
    r.component<Zerk_MeleePenetrateableObject>("Zerk_MeleePenetrateableObject")
        .field("cost", &Zerk_MeleePenetrateableObject::cost);

    using N = Zerk_ModernGrenadeScript;
    r.enumeration<N::GrenadeMode>("GrenadeMode",
                                  {{"QuickUse", N::GrenadeMode::QuickUse},
                                   {"IndividualWeapon", N::GrenadeMode::IndividualWeapon},
                                   {"Both", N::GrenadeMode::Both}});
    // Pulling the pin and throwing have two sets of times and sounds, one of them for quick use,
    // while redrawTime is a single value. Changing pullPinTime or throwTime therefore leaves the
    // quick-use times as they were.
    weaponFields(
        gunViewModelFields(r.asset<N, Zerk_WeaponBase>("Zerk_ModernGrenadeScript")
                               .field("grenadeMode", &N::grenadeMode)
                               .field("amountOfGrenadesAtStart", &N::amountOfGrenadesAtStart)
                               .field("pullPinTime", &N::pullPinTime)
                               .field("throwTime", &N::throwTime)
                               .field("redrawTime", &N::redrawTime)
                               .field("quickUsePullPinTime", &N::quickUsePullPinTime)
                               .field("quickUseThrowTime", &N::quickUseThrowTime)
                               .field("throwForce", &N::throwForce)
                               .field("throwTorque", &N::throwTorque)
                               .field("grenadeTemplate", &N::grenadeTemplate)
                               .field("drawSound", &N::drawSound)
                               .field("putawaySound", &N::putawaySound)
                               .field("pullPinSound", &N::pullPinSound)
                               .field("throwSound", &N::throwSound)
                               .field("pullPinQuickSound", &N::pullPinQuickSound)
                               .field("throwQuickSound", &N::throwQuickSound)
                               .field("thirdPersonRange", &N::thirdPersonRange)
                               .field("thirdPersonRolloff", &N::thirdPersonRolloff)
                               .field("voiceGrenadeSoundID", &N::voiceGrenadeSoundID)));
    // explosionTime and explosionTemplate are set on this component and not on the weapon asset,
    // whose own fields cover the throw, such as throwForce and throwTorque.
    r.component<Zerk_Grenade>("Zerk_Grenade")
        .field("explosionTime", &Zerk_Grenade::explosionTime)
        .field("rb", &Zerk_Grenade::rb)
        .field("explosionTemplate", &Zerk_Grenade::explosionTemplate);
    r.component<GrenadeBounce>("GrenadeBounce")
        .field("source", &GrenadeBounce::source)
        .field("clip", &GrenadeBounce::clip)
        .field("minSpeed", &GrenadeBounce::minSpeed)
        .field("fullSpeed", &GrenadeBounce::fullSpeed)
        .field("minInterval", &GrenadeBounce::minInterval);
    r.component<Zerk_GrenadeSmoke>("Zerk_GrenadeSmoke")
        .field("timeUntilSmoke", &Zerk_GrenadeSmoke::timeUntilSmoke)
        .field("timeUntilDestroy", &Zerk_GrenadeSmoke::timeUntilDestroy)
        .field("rb", &Zerk_GrenadeSmoke::rb)
        .field("smoke", &Zerk_GrenadeSmoke::smoke)
        .field("smokeVolume", &Zerk_GrenadeSmoke::smokeVolume);

    // Registered without fields, which still makes the type known by name. Speed, gravity and
    // lifetime are authored on the gun instead, as bulletSpeed, bulletGravityMultiplier and
    // bulletLifeTime.
    r.component<Zerk_ModernBullet>("Zerk_ModernBullet");
    r.component<Zerk_ModernRocket>("Zerk_ModernRocket")
        .field("explosionTemplate", &Zerk_ModernRocket::explosionTemplate);
    // explosionFields hands the same builder back, so the damage and shake keys land on the same
    // type as the shared ones. Nothing here compares minDamage with maxDamage; their order is up
    // to the content.
    explosionFields(r.component<Zerk_Explosion>("Zerk_Explosion"))
        .field("maxDamage", &Zerk_Explosion::maxDamage)
        .field("minDamage", &Zerk_Explosion::minDamage)
        .field("shakeAmount", &Zerk_Explosion::shakeAmount)
        .field("shakeDuration", &Zerk_Explosion::shakeDuration)
        .field("shakeDistance", &Zerk_Explosion::shakeDistance);
    // Shares the common explosion fields but adds a time range where Zerk_Explosion has damage and
    // shake, so shakeAmount, for one, is not a key registered here.
    explosionFields(r.component<Zerk_FlashbangExplosion>("Zerk_FlashbangExplosion"))
        .field("maxTime", &Zerk_FlashbangExplosion::maxTime)
        .field("minTime", &Zerk_FlashbangExplosion::minTime);
    r.component<Zerk_ExplosionRigidbody>("Zerk_ExplosionRigidbody")
        .field("body", &Zerk_ExplosionRigidbody::body);
    r.component<Zerk_PenetrateableObject>("Zerk_PenetrateableObject")
        .field("cost", &Zerk_PenetrateableObject::cost);
    // bulletsLeft and bulletsLeftToReload are the same pair as in DropAmmo: the magazine, or
    // grenades left, and the reserve. As registered fields they can also be authored, so a drop
    // defined in content can carry its own amounts.
    r.component<Zerk_DropBehaviour>("Zerk_DropBehaviour")
        .field("weaponID", &Zerk_DropBehaviour::weaponID)
        .field("bulletsLeft", &Zerk_DropBehaviour::bulletsLeft)
        .field("bulletsLeftToReload", &Zerk_DropBehaviour::bulletsLeftToReload)
        .field("attachments", &Zerk_DropBehaviour::attachments)
        .field("rendererRoot", &Zerk_DropBehaviour::rendererRoot);
}

} // namespace Zerk
