/*
 * Implements two kinds of player health on one set of shared helpers. Setup puts a fresh data
 * object on the player; the other calls fetch it through dataOf and do nothing when it is missing
 * or of the other kind, so Setup has to come first. The modules hold settings, while hit points
 * and overlay strength live on the player. Damage goes through weaponHit or selfHit, which
 * subtract it and hand a fatal result to pb.Die with its cause. CustomUpdate does the per-frame
 * work: fading, display, easing the shake back and the check for falling off the map.
 */
#include "player/Zerk_Vitals.h"

#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <typeinfo>

namespace Zerk {

namespace {

using DamageType = Zerk_VoiceManagerBase::DamageType;

// The data of exactly this module kind: the two kinds of vitals never read each other's.
template <class T>
T* dataOf(const Zerk_PlayerBehaviour& pb) {
    // The exact typeid match is what makes the static_cast valid; it would refuse a class derived
    // from T as well. Null means no Setup yet or the other module's data, and the callers test for
    // it.
    RuntimeData* d = pb.customVitalsData.get();
    return d && typeid(*d) == typeid(T) ? static_cast<T*>(d) : nullptr;
}

float now(const Zerk_PlayerBehaviour& pb) {
    return static_cast<float>(pb.time().now());
}

// Damage arrives from other clients: NaN would make the player immortal, a negative value heal.
bool acceptable(const Zerk_PlayerBehaviour& pb, float dmg) {
    // Zero passes: such a hit takes no health but can still shake the camera and renew the hurt
    // overlay. Infinity is refused along with NaN.
    if (std::isfinite(dmg) && dmg >= 0)
        return true;
    pb.log().warning("[Vitals] Ignored a damage of {}.", dmg);
    return false;
}

// A player without a spawn protection module can be hurt at once.
bool protectedNow(Zerk_PlayerBehaviour& pb) {
    return pb.spawnProtection && !pb.spawnProtection->CanTakeDamage(pb);
}

void voiceDamage(Zerk_PlayerBehaviour& pb, DamageType type) {
    if (pb.voiceManager)
        pb.voiceManager->DamageTaken(pb, type);
}

// Callers run this before Die, so the category and the sound are already chosen when the death is
// handled. Without a voice manager the category is stored, but deathSoundID keeps its former
// value.
void deathSound(Zerk_PlayerBehaviour& pb, int category) {
    pb.deathSoundCategory = category;
    if (pb.voiceManager)
        pb.deathSoundID = pb.voiceManager->GetDeathSoundID(pb, category);
}

// A module's shake settings in one bundle, so both modules can share kick and returnFromKick.
// Callers fill it by position, so the order of the fields matters.
struct HitReaction {
    bool enabled;
    float intensity;
    float returnSpeed;
};

// Shakes the camera (and the weapons twice as hard) away from where the shot came from; a
// stronger hit shakes more, up to a hit of 30.
void kick(Zerk_PlayerBehaviour& pb, const HitReaction& reaction, float dmg, glm::vec3 shotFrom) {
    if (!reaction.enabled || !pb.playerCameraTransform || !pb.object().scene())
        return;
    const Transform& camera = pb.playerCameraTransform->transform();
    // The cross product is perpendicular to both the view direction and the line from the shot's
    // origin to the player; below it is expressed in the camera's own axes.
    const glm::vec3 across =
        glm::cross(camera.forward(), pb.object().transform().position() - shotFrom);
    glm::vec3 d = camera.inverseTransformDirection(across);
    // A shot from straight ahead or behind has no side to shake towards.
    const float length = glm::length(d);
    d = length > 1e-6f ? d / length : glm::vec3(0);
    // d has length 1 or 0 here, so the shooter's distance plays no part. With intensity 1.2 a hit
    // of 15 gives 1.2 * 0.5 = 0.6, a hit of 3 is raised to the floor of 0.3 and gives 0.36, and 30
    // or more gives 1.2.
    d *= reaction.intensity * std::clamp(dmg / 30, 0.3f, 1.0f);
    Zerk_ModuleRoutineHelper& routines = Zerk_ModuleRoutineHelper::of(*pb.object().scene());
    if (pb.playerCameraHitReactionsTransform)
        routines.Kick(pb.playerCameraHitReactionsTransform->transform(), d, 0.1f);
    if (pb.weaponsHitReactions)
        routines.Kick(pb.weaponsHitReactions->transform(), d * 2.0f, 0.1f);
}

void returnFromKick(Zerk_PlayerBehaviour& pb, const HitReaction& reaction) {
    if (!reaction.enabled)
        return;
    // A share of the remaining angle, not a fixed step: at speed 5 a frame of 0.02 s turns 0.1 of
    // the way back to the identity rotation, so the return starts fast and slows down.
    const float t = static_cast<float>(pb.time().delta()) * reaction.returnSpeed;
    for (const Ref<SceneObject>& o : {pb.playerCameraHitReactionsTransform, pb.weaponsHitReactions})
        if (o)
            o->transform().setLocalRotation(
                slerp(o->transform().localRotation(), glm::quat(1, 0, 0, 0), t));
}

// Health falls off the map below the match controller's threshold.
void outOfMap(Zerk_PlayerBehaviour& pb, float& hitPoints, int soundCategory) {
    // Without a match controller there is no threshold to test. A player at exactly the threshold
    // height already counts as fallen.
    if (!pb.main || hitPoints <= 0 ||
        pb.object().transform().position().y > pb.main->mapDeathThreshold)
        return;
    deathSound(pb, soundCategory);
    // Dead now: no second kill while the entity waits to be destroyed.
    hitPoints = 0;
    pb.Die(-1);
}

void fadeHurt(float& hitAlpha, float dt, float fadeTime) {
    if (hitAlpha <= 0)
        return;
    // The overlay starts at 2, so taking off 2 * dt / fadeTime empties it in fadeTime seconds:
    // with 3 s and a frame of 0.03 s it loses 0.02, which makes 100 frames. A fade time of 0 or
    // less clears it at once and avoids a division by zero.
    hitAlpha = fadeTime > 0 ? hitAlpha - 2 * dt / fadeTime : 0;
}

// The HUD belongs to the match, so a bot's values would overwrite those of the local player.
Zerk_PlayerHUDBase* hudOf(const Zerk_PlayerBehaviour& pb) {
    return pb.isBot || !pb.main ? nullptr : pb.main->hud.get();
}

// The weapon hit both modules take; data with a lastHit marks it for the regeneration.
template <class Data, class Cause>
void weaponHit(Zerk_PlayerBehaviour& pb, Data& d, const HitReaction& reaction, float dmg,
               bool botShot, int idWhoShot, const Cause& cause, glm::vec3 shotFrom,
               bool voiceFirst) {
    // In this order, damage during spawn protection or after death is dropped without a log entry.
    // The hit point test also keeps a second hit from calling Die again for a player already at 0.
    if (protectedNow(pb) || d.hitPoints <= 0 || !acceptable(pb, dmg))
        return;
    // Compiled in only for data that has a lastHit member, so the same template also serves the
    // simple vitals, which have none.
    if constexpr (requires { d.lastHit; })
        d.lastHit = now(pb);
    d.hitPoints -= dmg;
    kick(pb, reaction, dmg, shotFrom);
    // The flag places the voice line before or after the overlay is set; DamageTaken is called
    // once either way.
    if (voiceFirst)
        voiceDamage(pb, DamageType::Projectile);
    if (!pb.isBot)
        d.hitAlpha = 2;
    if (!voiceFirst)
        voiceDamage(pb, DamageType::Projectile);
    // Die comes last, when hit points, overlay and voice line are settled. The type of cause, a
    // gun ID or a text, picks the overload.
    if (d.hitPoints <= 0)
        pb.Die(botShot, idWhoShot, cause);
}

// Falls (cause -2) and damage zones (cause -1); spawn protection does not shield from them.
template <class Data>
void selfHit(Zerk_PlayerBehaviour& pb, Data& d, float dmg, int soundCategory, int cause) {
    if (d.hitPoints <= 0 || !acceptable(pb, dmg))
        return;
    // Chosen for a hit that does not kill as well, so that it is in place if Die follows below.
    deathSound(pb, soundCategory);
    if constexpr (requires { d.lastHit; }) {
        if (!pb.isBot) {
            // For a bot with regenerating data, a fall or a damage zone does not restart the wait
            // for regeneration; a weapon hit does.
            d.lastHit = now(pb);
            d.hitAlpha = 2;
        }
    } else {
        d.hitAlpha = 2;
    }
    d.hitPoints -= dmg;
    voiceDamage(pb, DamageType::Other);
    if (d.hitPoints <= 0) {
        // Cleared so that a force set earlier does not carry over into a death that no shot
        // caused.
        pb.ragdollForce = 0;
        pb.Die(cause);
    }
}

template <class Data>
void heal(Zerk_PlayerBehaviour& pb, float amount) {
    Data* d = dataOf<Data>(pb);
    // The clamp below would let NaN through, so it is refused first. A heal of 25 at 90 hit points
    // ends at 100.
    if (!d || !std::isfinite(amount))
        return;
    d->hitPoints = std::clamp(d->hitPoints + amount, 0.0f, 100.0f);
}

template <class Data>
void suicide(Zerk_PlayerBehaviour& pb) {
    if (!dataOf<Data>(pb))
        return;
    pb.ragdollForce = 0;
    // The cause -3 tells a suicide apart from a fall (-2) and a damage zone (-1).
    pb.Die(-3);
}

} // namespace

// ---- simple

void Zerk_SimpleVitals::Setup(Zerk_PlayerBehaviour& pb) const {
    // Replaces whatever vitals data the player had, so another call starts over with 100 hit
    // points and no overlay.
    pb.customVitalsData = std::make_unique<VitalsRuntimeData>();
}

void Zerk_SimpleVitals::CustomUpdate(Zerk_PlayerBehaviour& pb) const {
    VitalsRuntimeData* d = dataOf<VitalsRuntimeData>(pb);
    if (!d)
        return;
    // A fatal hit can leave the value below 0; clamping first means the HUD gets 0 to 100.
    d->hitPoints = std::clamp(d->hitPoints, 0.0f, 100.0f);
    fadeHurt(d->hitAlpha, static_cast<float>(pb.time().delta()), bloodyScreenTime);
    if (Zerk_PlayerHUDBase* hud = hudOf(pb)) {
        hud->DisplayHealth(d->hitPoints);
        hud->DisplayHurtState(d->hitAlpha);
    }
    returnFromKick(pb, {hitReactionEnabled, hitReactionsIntensity, hitReactionsReturnSpeed});
    // Runs after the display, so a death below the map reaches the HUD with the next update at the
    // earliest.
    outOfMap(pb, d->hitPoints, outOfMapSoundCatID);
}

void Zerk_SimpleVitals::ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot,
                                    int idWhoShot, int gunID, glm::vec3 shotFrom) const {
    if (VitalsRuntimeData* d = dataOf<VitalsRuntimeData>(pb))
        weaponHit(pb, *d, {hitReactionEnabled, hitReactionsIntensity, hitReactionsReturnSpeed}, dmg,
                  botShot, idWhoShot, gunID, shotFrom, true);
}

// Takes the same path as the gun ID overload; the text goes through the template to Die.
void Zerk_SimpleVitals::ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot,
                                    int idWhoShot, const std::string& deathCause,
                                    glm::vec3 shotFrom) const {
    if (VitalsRuntimeData* d = dataOf<VitalsRuntimeData>(pb))
        weaponHit(pb, *d, {hitReactionEnabled, hitReactionsIntensity, hitReactionsReturnSpeed}, dmg,
                  botShot, idWhoShot, deathCause, shotFrom, true);
}

void Zerk_SimpleVitals::ApplyFallDamage(Zerk_PlayerBehaviour& pb, float dmg) const {
    if (VitalsRuntimeData* d = dataOf<VitalsRuntimeData>(pb))
        selfHit(pb, *d, dmg, fallDamageSoundCatID, -2);
}

void Zerk_SimpleVitals::ApplyEnvironmentalDamage(Zerk_PlayerBehaviour& pb, float dmg,
                                                 int deathSoundCategory) const {
    if (VitalsRuntimeData* d = dataOf<VitalsRuntimeData>(pb))
        selfHit(pb, *d, dmg, deathSoundCategory, -1);
}

void Zerk_SimpleVitals::ApplyHeal(Zerk_PlayerBehaviour& pb, float amount) const {
    heal<VitalsRuntimeData>(pb, amount);
}

void Zerk_SimpleVitals::Suicide(Zerk_PlayerBehaviour& pb) const {
    suicide<VitalsRuntimeData>(pb);
}

// ---- bloody screen

void Zerk_BloodyScreenVitals::Setup(Zerk_PlayerBehaviour& pb) const {
    pb.customVitalsData = std::make_unique<BloodyScreenVitalsRuntimeData>();
}

void Zerk_BloodyScreenVitals::CustomUpdate(Zerk_PlayerBehaviour& pb) const {
    auto* d = dataOf<BloodyScreenVitalsRuntimeData>(pb);
    if (!d)
        return;
    // Also drives the regeneration: at 25 per second a frame of 0.02 s gives back 0.5, so a player
    // at 20 needs 3.2 s to fill up once the wait is over.
    const float dt = static_cast<float>(pb.time().delta());
    d->hitPoints = std::clamp(d->hitPoints, 0.0f, 100.0f);
    fadeHurt(d->hitAlpha, dt, simpleBloodyScreenTime);
    if (Zerk_PlayerHUDBase* hud = hudOf(pb)) {
        // -1 is passed in place of a health number when health is shown as blood.
        hud->DisplayHealth(displayHealthLikeSimple ? d->hitPoints : -1);
        // As blood, the strength follows the missing health: 40 hit points give 1 - 0.4 = 0.6, and
        // it recedes as health comes back.
        hud->DisplayHurtState(displayHealthLikeSimple ? d->hitAlpha : 1 - d->hitPoints / 100);
    }
    returnFromKick(pb, {hitReactionEnabled, hitReactionsIntensity, hitReactionsReturnSpeed});
    // The next frame's clamp keeps it at 100 at most.
    if (d->hitPoints < 100 && now(pb) > d->lastHit + timeUntilHealthIsRegenerated)
        d->hitPoints += dt * healthRegenerationSpeed;
    outOfMap(pb, d->hitPoints, outOfMapSoundCatID);
}

void Zerk_BloodyScreenVitals::ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot,
                                          int idWhoShot, int gunID, glm::vec3 shotFrom) const {
    // weaponHit also sets lastHit here, which restarts the wait before regeneration. The final
    // false puts the voice line after the overlay.
    if (auto* d = dataOf<BloodyScreenVitalsRuntimeData>(pb))
        weaponHit(pb, *d, {hitReactionEnabled, hitReactionsIntensity, hitReactionsReturnSpeed}, dmg,
                  botShot, idWhoShot, gunID, shotFrom, false);
}

void Zerk_BloodyScreenVitals::ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot,
                                          int idWhoShot, const std::string& deathCause,
                                          glm::vec3 shotFrom) const {
    if (auto* d = dataOf<BloodyScreenVitalsRuntimeData>(pb))
        weaponHit(pb, *d, {hitReactionEnabled, hitReactionsIntensity, hitReactionsReturnSpeed}, dmg,
                  botShot, idWhoShot, deathCause, shotFrom, false);
}

void Zerk_BloodyScreenVitals::ApplyFallDamage(Zerk_PlayerBehaviour& pb, float dmg) const {
    if (auto* d = dataOf<BloodyScreenVitalsRuntimeData>(pb))
        selfHit(pb, *d, dmg, fallDamageSoundCatID, -2);
}

void Zerk_BloodyScreenVitals::ApplyEnvironmentalDamage(Zerk_PlayerBehaviour& pb, float dmg,
                                                       int deathSoundCategory) const {
    if (auto* d = dataOf<BloodyScreenVitalsRuntimeData>(pb))
        selfHit(pb, *d, dmg, deathSoundCategory, -1);
}

// Healing leaves lastHit alone, so a running wait for regeneration is neither shortened nor
// restarted.
void Zerk_BloodyScreenVitals::ApplyHeal(Zerk_PlayerBehaviour& pb, float amount) const {
    heal<BloodyScreenVitalsRuntimeData>(pb, amount);
}

void Zerk_BloodyScreenVitals::Suicide(Zerk_PlayerBehaviour& pb) const {
    suicide<BloodyScreenVitalsRuntimeData>(pb);
}

} // namespace Zerk
