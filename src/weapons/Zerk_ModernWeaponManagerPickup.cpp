// Picking up, replacing and dropping weapons.

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "weapons/HitRoot.h"
#include "weapons/ModernWeaponManagerParts.h"
#include "weapons/WeaponRuntimeData.h"
#include "weapons/Zerk_DropBehaviour.h"
#include "weapons/Zerk_ModernWeaponManager.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponHUD.h"

#include <glm/gtc/quaternion.hpp>

namespace Zerk {

using namespace WeaponManagerParts;

namespace {

// An id is the weapon's position in the game's weapon list, matched by pointer and not by name or
// values. Without game information, or for a weapon not in that list, the result is -1.
int weaponIdOf(const Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase* weapon) {
    const Zerk_GameInformation* game = pb.gameInformation.get();
    if (!game)
        return -1;
    for (size_t i = 0; i < game->allWeapons.size(); ++i)
        if (game->allWeapons[i].get() == weapon)
            return static_cast<int>(i);
    return -1;
}

// Without a match there is no game mode either, and dropAt takes a null mode as a refusal to drop.
const Zerk_GameModeBase* gameModeOf(const Zerk_PlayerBehaviour& pb) {
    return pb.main ? pb.main->currentGameModeBehaviour : nullptr;
}

} // namespace

// ---- pickup and replace

void Zerk_ModernWeaponManager::pickupRay(Zerk_PlayerBehaviour& pb, Controller& d) const {
    Zerk_WeaponHUD* hud = weaponHud(pb);
    // The last hit is cleared first, so with no camera or scene the lookup below finds nothing
    // instead of acting on an old hit.
    d.hit.reset();
    if (pb.playerCameraTransform && pb.scene()) {
        const Transform& camera = pb.playerCameraTransform->transform();
        d.hit = Physics::World::of(*pb.scene())
                    .raycast(camera.position(), camera.forward(), pickupDistance, pickupLayers);
    }
    Zerk_DropBehaviour* drop = nullptr;
    if (d.hit && d.hit->collider)
        drop = rootOf(d.hit->object()).getComponent<Zerk_DropBehaviour>();
    if (!drop) {
        if (hud) {
            // Runs on every call without a drop in sight, which takes the prompt down as soon as
            // the player looks away. The return below comes before the key state is stored.
            hud->DisplayWeaponPickup(false, -1);
            hud->DisplayInteraction(false, "");
        }
        return;
    }
    if (hud) {
        hud->DisplayWeaponPickup(true, drop->weaponID);
        hud->DisplayInteraction(false, "");
    }
    // The key counts only while a drop is in sight: holding it while turning towards one picks
    // that one up.
    const bool press = pb.input.dropWeapon != d.lastDropWeapon && pb.input.dropWeapon;
    // Stored before the running check, so a press refused because the player is running is used
    // up: the key has to be let go and pressed again to pick the weapon up.
    d.lastDropWeapon = pb.input.dropWeapon;
    if (press && runningAllows(pb, allowSwitchingWhileRunning))
        pickup(pb, d, *drop);
}

// Chooses the slot, drops what it holds, then asks all clients for the exchange. The slot is not
// changed here: that happens when "ReplaceWeapon" reaches NetworkReplaceWeapon.
void Zerk_ModernWeaponManager::pickup(Zerk_PlayerBehaviour& pb, Controller& d,
                                      Zerk_DropBehaviour& drop) const {
    const Zerk_WeaponBase* weapon = weaponOf(pb, drop.weaponID);
    if (!weapon) {
        pb.log().warning("[Weapon Manager] Cannot pick up weapon {}: it does not exist",
                         drop.weaponID);
        return;
    }
    const auto& fits = weapon->canFitIntoSlots;
    WeaponIndex target = kNoWeapon;
    // The slot in hand wins if the weapon fits there, otherwise the first slot it lists does. For
    // a weapon that fits slots 2 and 1, a player holding {1, 0} exchanges {1, 0}, while one
    // holding {0, 0} exchanges {2, 0}. With no slot listed, target stays kNoWeapon.
    if (d.hasWeaponInHand && std::find(fits.begin(), fits.end(), d.currentWeapon[0]) != fits.end())
        target = d.currentWeapon;
    else if (!fits.empty())
        target = {fits[0], 0};
    if (!d.weaponAt(target)) {
        pb.log().warning("[Weapon Manager] Cannot pick up {}: the player has no weapon in slot {}",
                         weapon->weaponName, target[0]);
        return;
    }
    const NetworkView* dropView = drop.getComponent<NetworkView>();
    // A drop without a network view counts as owned by the scene, like a room object. This decides
    // both whether the old weapon is dropped in exchange and who hears of the pickup.
    const bool sceneOwned = !dropView || dropView->info().roomObject;
    const Zerk_GameInformation* game = pb.gameInformation.get();
    // Must come before the remote call: dropAt reads the weapon, its ammunition and its
    // attachments from the slot, which the replacement overwrites. The old weapon appears where
    // the picked-up one lay. If the game forbids it for scene-owned drops, the old weapon is
    // replaced without leaving a drop.
    if (!sceneOwned || (game && game->enableDropWeaponOnSceneSpawnedWeapons))
        DropWeapon(pb, target, drop.object());
    // The order of the values has to match the parameters of NetworkReplaceWeapon: slot pair,
    // weapon id, bullets left, bullets left to reload, attachments.
    if (NetworkView* view = pb.view())
        view->rpc("ReplaceWeapon", Net::RpcTarget::AllBuffered,
                  {Net::IntArray{target[0], target[1]}, int32_t{drop.weaponID},
                   int32_t{drop.bulletsLeft}, int32_t{drop.bulletsLeftToReload},
                   Net::IntArray(drop.attachments.begin(), drop.attachments.end())});
    // Hides the drop on this client at once, without waiting for the client that handles
    // "PickedUp".
    if (drop.rendererRoot)
        drop.rendererRoot->setActive(false);
    if (dropView) {
        if (sceneOwned)
            dropView->rpc("PickedUp", Net::RpcTarget::MasterClient, {});
        else
            dropView->rpc("PickedUp", Net::RpcTarget::Player, {}, dropView->info().owner);
    }
}

// Checks the arguments, then splits by the kind of manager data. Simulated data is changed at
// once; in the other cases, including a player with no data yet, a routine waits for the data and
// applies the change to a remote copy.
void Zerk_ModernWeaponManager::NetworkReplaceWeapon(Zerk_PlayerBehaviour& pb,
                                                    const Net::IntArray& slot, int weapon,
                                                    int bulletsLeft, int bulletsLeftToReload,
                                                    const Net::IntArray& attachments) const {
    // An empty list passes, so a weapon without attachments is valid.
    const bool validAttachments =
        std::all_of(attachments.begin(), attachments.end(), [](int32_t a) { return a >= 0; });
    const Zerk_WeaponBase* replacement = weaponOf(pb, weapon);
    // The size is tested here because both slot elements are read right after.
    if (slot.size() != 2 || !replacement || !validAttachments) {
        pb.log().warning("[Weapon Manager] Dropping \"ReplaceWeapon\" on {}: weapon {} or its "
                         "slot or attachments do not exist",
                         pb.name(), weapon);
        return;
    }
    const WeaponIndex index{slot[0], slot[1]};
    // Copied into a vector that the waiting routine takes by value, since it may run frames after
    // this call has returned.
    const std::vector<int> chosen(attachments.begin(), attachments.end());
    if (auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get())) {
        if (!d->weaponAt(index)) {
            pb.log().warning("[Weapon Manager] Dropping \"ReplaceWeapon\" on {}: no weapon at "
                             "({}, {})",
                             pb.name(), index[0], index[1]);
            return;
        }
        replaceOwned(pb, *d, index, *replacement, weapon, bulletsLeft, bulletsLeftToReload, chosen);
        return;
    }
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(NetworkReplaceWeaponWait(
            Ref<Zerk_PlayerBehaviour>(pb), *this, index, *replacement, weapon, chosen));
}

// The caller must have checked that the slot holds a weapon, as the lookup is dereferenced
// untested. The entry is overwritten in place, so the slot's index stays valid for currentWeapon
// and desiredWeapon.
void Zerk_ModernWeaponManager::replaceOwned(Zerk_PlayerBehaviour& pb, Controller& d,
                                            const WeaponIndex& slot,
                                            const Zerk_WeaponBase& replacement, int weapon,
                                            int bulletsLeft, int bulletsLeftToReload,
                                            const std::vector<int>& attachments) const {
    WeaponReference& old = *d.weaponAt(slot);
    destroyInstantiated(pb, old);
    hideCrosshair(pb);
    replacement.SetupValues(weapon);
    WeaponReference fresh;
    fresh.behaviour = &replacement;
    fresh.attachments = attachments;
    fresh.runtimeData = replacement.SetupFirstPerson(pb, attachments);
    // Applied after SetupFirstPerson has created the data, so the weapon carries on with the
    // drop's ammunition. Data of another kind takes no ammunition and is left as set up.
    if (auto* data = runtimeDataAs<WeaponRuntimeData>(fresh.runtimeData.get()))
        data->setAmmo(bulletsLeft, bulletsLeftToReload);
    old = std::move(fresh);
    // From here `old` is the slot entry with the new weapon in it, and `fresh` has been moved
    // from, so the data must be read through `old`.
    replacement.SetupThirdPerson(pb, gunOrNone(replacement), old.runtimeData.get(), attachments);
    // A replaced weapon in hand skips the put-away and enters the switch at its draw phase. With a
    // drawTime of 0.5 at time 10, switchStep ends the switch at 10.5. A weapon in another slot is
    // exchanged without any draw.
    if (d.hasWeaponInHand && slot == d.currentWeapon) {
        replacement.DrawWeapon(pb, old.runtimeData.get());
        d.switchPhase = 1;
        d.switchInProgress = true;
        d.switchNextEnd = now(pb) + replacement.drawTime;
    }
}

Routine Zerk_ModernWeaponManager::NetworkReplaceWeaponWait(
    Ref<Zerk_PlayerBehaviour> pb, const Zerk_ModernWeaponManager& manager, WeaponIndex slot,
    const Zerk_WeaponBase& replacement, int weapon, std::vector<int> attachments) {
    // A buffered call may arrive before this copy has set its weapons up; it never outlives the
    // player.
    while (pb && !pb->customWeaponManagerData)
        co_await nextFrame();
    // The loop also ends when the player is gone, so this has to be tested before the data is
    // read.
    if (!pb)
        co_return;
    auto* d = runtimeDataAs<Others>(pb->customWeaponManagerData.get());
    if (!d)
        co_return;
    // Only now can the slot be checked, as the weapons may not have existed when the call arrived.
    if (!d->weaponAt(slot)) {
        pb->log().warning(
            "[Weapon Manager] Dropping \"ReplaceWeapon\" on {}: no weapon at ({}, {})", pb->name(),
            slot[0], slot[1]);
        co_return;
    }
    manager.replaceOthers(*pb, *d, slot, replacement, weapon, attachments);
}

// The remote counterpart of replaceOwned, with the same need for a checked slot. It takes no
// ammunition and leaves the switch timers alone, only calling the remote draw if the weapon is in
// hand.
void Zerk_ModernWeaponManager::replaceOthers(Zerk_PlayerBehaviour& pb, Others& d,
                                             const WeaponIndex& slot,
                                             const Zerk_WeaponBase& replacement, int weapon,
                                             const std::vector<int>& attachments) const {
    WeaponReference& old = *d.weaponAt(slot);
    destroyInstantiated(pb, old);
    replacement.SetupValues(weapon);
    old = buildWeapon(pb, replacement, attachments, false);
    if (d.hasWeaponInHand && slot == d.currentWeapon)
        replacement.DrawWeaponOthers(pb, old.runtimeData.get());
}

// ---- drops

namespace {

// A dropped weapon gets the dead player's push once the frame's physics has taken it in.
Routine pushDrop(Ref<SceneObject> drop, glm::vec3 force) {
    co_await endOfFrame();
    // The drop may have been destroyed while the routine waited.
    if (!drop)
        co_return;
    if (auto* body = drop->getComponent<Physics::Rigidbody>())
        body->addForce(force);
}

} // namespace

void Zerk_ModernWeaponManager::DropWeapon(Zerk_PlayerBehaviour& pb, const WeaponIndex& index,
                                          const SceneObject& replace) const {
    const Transform& at = replace.transform();
    dropAt(pb, index, at.position(), at.rotation(), false);
}

void Zerk_ModernWeaponManager::DropWeapon(Zerk_PlayerBehaviour& pb,
                                          const WeaponIndex& index) const {
    if (!pb.playerCameraTransform)
        return;
    const Transform& camera = pb.playerCameraTransform->transform();
    dropAt(pb, index, camera.position(), camera.rotation(), false);
}

void Zerk_ModernWeaponManager::DropWeaponDead(Zerk_PlayerBehaviour& pb,
                                              const WeaponIndex& index) const {
    if (!pb.playerCameraTransform)
        return;
    const Transform& camera = pb.playerCameraTransform->transform();
    // The random offset, at most one unit long, keeps several weapons dropped at one death from
    // all appearing at the same point.
    dropAt(pb, index, camera.position() + pb.random().insideUnitSphere(), camera.rotation(), true);
}

// Creates the networked drop but does not empty the slot; in a pickup the replacement does that.
// Nothing happens without simulated data, a game mode that allows drops, or ammunition to hand
// over.
void Zerk_ModernWeaponManager::dropAt(Zerk_PlayerBehaviour& pb, const WeaponIndex& index,
                                      const glm::vec3& position, const glm::quat& rotation,
                                      bool dead) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    const Zerk_GameModeBase* mode = gameModeOf(pb);
    if (!d || !mode || !mode->CanDropWeapons(*pb.main))
        return;
    WeaponReference* w = d->weaponAt(index);
    // A weapon without a dropTemplate of its own is left out at death only, yet the object created
    // below comes from the manager's dropTemplate.
    if (!w || (dead && !w->behaviour->dropTemplate))
        return;
    auto* data = runtimeDataAs<WeaponRuntimeData>(w->runtimeData.get());
    std::optional<DropAmmo> ammo = data ? data->dropAmmo() : std::nullopt;
    NetworkObjects* network = NetworkObjects::of(pb.runtime());
    if (!ammo || !dropTemplate || !network)
        return;
    // The attachment count goes before the attachments. Weapon 4 with 12 bullets, 60 left to
    // reload and attachments 1 and 0 gives 4, 12, 60, 2, 1, 0.
    Net::ValueList values{int32_t{weaponIdOf(pb, w->behaviour)}, int32_t{ammo->bulletsLeft},
                          int32_t{ammo->bulletsLeftToReload},
                          static_cast<int32_t>(w->attachments.size())};
    for (int a : w->attachments)
        values.emplace_back(int32_t{a});
    SceneObject* drop =
        network->instantiate(dropTemplate->name(), position, rotation, 0, std::move(values));
    if (!drop || !dead)
        return;
    // The drop of a dead player starts with the player's own velocity, so it keeps moving the way
    // the player was going.
    if (auto* body = drop->getComponent<Physics::Rigidbody>())
        if (pb.cc)
            body->setVelocity(pb.cc->velocity());
    // A ragdollForce of 50 along a forward of length one gives a push of 5. The routine runs on
    // the drop's scene and holds only a Ref to the drop.
    const glm::vec3 push = pb.ragdollForward * pb.ragdollForce / 10.0f;
    Zerk_ModuleRoutineHelper::of(*drop->scene()).run(pushDrop(Ref<SceneObject>(*drop), push));
}

void Zerk_ModernWeaponManager::PlayerDead(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (!d)
        return;
    if (uponDeathDrop == DeadDrop::Selected && d->hasWeaponInHand) {
        DropWeaponDead(pb, d->currentWeapon);
    } else if (uponDeathDrop == DeadDrop::All) {
        for (int s = 0; s < static_cast<int>(d->weaponsInUse.size()); ++s) {
            const WeaponSlotReference& slot = d->weaponsInUse[static_cast<size_t>(s)];
            // Slots injected by a plugin are not dropped when everything is.
            if (slot.isInjectedFromPlugin)
                continue;
            for (int i = 0; i < static_cast<int>(slot.weaponsInSlot.size()); ++i)
                DropWeaponDead(pb, {s, i});
        }
    }
}
} // namespace Zerk
