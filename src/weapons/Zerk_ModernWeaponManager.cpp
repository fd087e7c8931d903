#include "weapons/Zerk_ModernWeaponManager.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/WeaponInjectionSlots.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "weapons/HitRoot.h"
#include "weapons/SpawnWeapons.h"
#include "weapons/WeaponRuntimeData.h"
#include "weapons/Zerk_DropBehaviour.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponHUD.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Zerk {

using Controller = WeaponManagerControllerRuntimeData;
using Others = WeaponManagerControllerOthersRuntimeData;
using Base = WeaponManagerRuntimeDataBase;

namespace {

double now(const Zerk_PlayerBehaviour& pb) {
    return pb.time().now();
}

const Zerk_WeaponBase* weaponOf(const Zerk_PlayerBehaviour& pb, int id) {
    const Zerk_GameInformation* game = pb.gameInformation.get();
    if (!game || id < 0 || static_cast<size_t>(id) >= game->allWeapons.size())
        return nullptr;
    return game->allWeapons[static_cast<size_t>(id)].get();
}

int weaponIdOf(const Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase* weapon) {
    const Zerk_GameInformation* game = pb.gameInformation.get();
    if (!game)
        return -1;
    for (size_t i = 0; i < game->allWeapons.size(); ++i)
        if (game->allWeapons[i].get() == weapon)
            return static_cast<int>(i);
    return -1;
}

// The local player's weapon HUD; none for a bot or outside a match.
Zerk_WeaponHUD* weaponHud(Zerk_PlayerBehaviour& pb) {
    if (pb.isBot || !pb.main)
        return nullptr;
    return dynamic_cast<Zerk_WeaponHUD*>(pb.main->hud.get());
}

void hideCrosshair(Zerk_PlayerBehaviour& pb) {
    if (Zerk_WeaponHUD* hud = weaponHud(pb))
        hud->DisplayCrosshair(0);
}

const Zerk_GameModeBase* gameModeOf(const Zerk_PlayerBehaviour& pb) {
    return pb.main ? pb.main->currentGameModeBehaviour : nullptr;
}

bool keyPressed(const Zerk_PlayerBehaviour& pb, int inputId) {
    const auto& uses = pb.input.weaponSlotUses;
    return inputId >= 0 && static_cast<size_t>(inputId) < uses.size() &&
           uses[static_cast<size_t>(inputId)];
}

// A press edge of weapon key `inputId`: its state changed since last seen (which is stored) and
// it is now down. Keys beyond the input record or the remembered states do not exist.
bool keyPressEdge(const Zerk_PlayerBehaviour& pb, Controller& d, int inputId) {
    const auto& uses = pb.input.weaponSlotUses;
    const auto i = static_cast<size_t>(inputId);
    if (inputId < 0 || i >= uses.size() || i >= d.lastInputIDs.size() ||
        uses[i] == d.lastInputIDs[i])
        return false;
    d.lastInputIDs[i] = uses[i];
    return uses[i];
}

// The weapon asked while a quick use is under way (states 1 to 3), else the weapon in hand.
WeaponReference* activeWeapon(Base& d) {
    if (d.quickUseInProgress && d.quickUseState >= 1 && d.quickUseState <= 3)
        if (WeaponReference* q = d.weaponAt(d.desiredQuickUse))
            return q;
    return d.weaponInHand();
}

// The remote switch rule: the desired slot, and its desired index only when the slot stays.
void followDesired(Base& d) {
    d.currentWeapon[1] = d.desiredWeapon[0] == d.currentWeapon[0] ? d.desiredWeapon[1] : 0;
    d.currentWeapon[0] = d.desiredWeapon[0];
    d.hasWeaponInHand = d.weaponAt(d.currentWeapon) != nullptr;
}

void endQuickUse(Base& d) {
    d.quickUseInProgress = false;
    d.desiredQuickUse = kNoWeapon;
    d.quickUseSyncButtonWaitOver = false;
    d.switchNextEnd = 0;
    d.switchPhase = 0;
    d.switchInProgress = false;
}

// The third-person set-up is handed the weapon itself when it is a gun, else none.
const Zerk_WeaponBase* gunOrNone(const Zerk_WeaponBase& weapon) {
    return dynamic_cast<const Zerk_ModernWeaponScript*>(&weapon);
}

WeaponReference buildWeapon(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon,
                            const std::vector<int>& attachments, bool firstPerson) {
    WeaponReference ref;
    ref.behaviour = &weapon;
    ref.attachments = attachments;
    if (firstPerson) {
        ref.runtimeData = weapon.SetupFirstPerson(pb, attachments);
        weapon.SetupThirdPerson(pb, gunOrNone(weapon), ref.runtimeData.get(), attachments);
    } else {
        ref.runtimeData = weapon.SetupThirdPersonOthers(pb, gunOrNone(weapon), attachments);
    }
    return ref;
}

void destroyInstantiated(Zerk_PlayerBehaviour& pb, WeaponReference& ref) {
    auto* data = runtimeDataAs<WeaponRuntimeData>(ref.runtimeData.get());
    if (!data)
        return;
    for (Ref<SceneObject>& o : data->instantiatedObjects)
        if (o)
            pb.runtime().destroy(*o);
}

// Calls `f(weapon, runtimeData)` on the weapon in hand, with either kind of manager data.
template <class F>
void relay(Zerk_PlayerBehaviour& pb, F&& f) {
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (WeaponReference* w = d ? d->weaponInHand() : nullptr)
        f(*w->behaviour, w->runtimeData.get());
}

// The same on the simulating client's data only.
template <class F>
void relayLocal(Zerk_PlayerBehaviour& pb, F&& f) {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (WeaponReference* w = d ? d->weaponInHand() : nullptr)
        f(*w->behaviour, w->runtimeData.get());
}

// A query on the weapon in hand of the simulating client, or `fallback`.
template <class T, class F>
T ask(Zerk_PlayerBehaviour& pb, T fallback, F&& f) {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    WeaponReference* w = d ? d->weaponInHand() : nullptr;
    return w ? f(*w->behaviour, w->runtimeData.get()) : fallback;
}

} // namespace

WeaponReference* WeaponManagerRuntimeDataBase::weaponAt(const WeaponIndex& index) {
    if (index[0] < 0 || static_cast<size_t>(index[0]) >= weaponsInUse.size())
        return nullptr;
    auto& slot = weaponsInUse[static_cast<size_t>(index[0])].weaponsInSlot;
    if (index[1] < 0 || static_cast<size_t>(index[1]) >= slot.size())
        return nullptr;
    WeaponReference& ref = slot[static_cast<size_t>(index[1])];
    return ref.behaviour ? &ref : nullptr;
}

const WeaponReference* WeaponManagerRuntimeDataBase::weaponAt(const WeaponIndex& index) const {
    return const_cast<WeaponManagerRuntimeDataBase*>(this)->weaponAt(index);
}

// ---- set-up

void Zerk_ModernWeaponManager::SetupManager(Zerk_PlayerBehaviour& pb,
                                            const Net::ValueList& data) const {
    setup(pb, data, Role::Local);
}

void Zerk_ModernWeaponManager::SetupManagerBot(Zerk_PlayerBehaviour& pb,
                                               const Net::ValueList& data) const {
    setup(pb, data, Role::Bot);
}

void Zerk_ModernWeaponManager::SetupManagerOthers(Zerk_PlayerBehaviour& pb,
                                                  const Net::ValueList& data) const {
    setup(pb, data, Role::Others);
}

void Zerk_ModernWeaponManager::setup(Zerk_PlayerBehaviour& pb, const Net::ValueList& data,
                                     Role role) const {
    const bool firstPerson = role != Role::Others;
    Base* d = nullptr;
    if (firstPerson) {
        auto controller = std::make_unique<Controller>();
        controller->lastInputIDs.assign(pb.input.weaponSlotUses.size(), false);
        d = controller.get();
        pb.customWeaponManagerData = std::move(controller);
    } else {
        auto others = std::make_unique<Others>();
        d = others.get();
        pb.customWeaponManagerData = std::move(others);
    }
    if (role == Role::Local)
        hideCrosshair(pb);

    const Zerk_GameInformation* game = pb.gameInformation.get();
    const SpawnWeapons spawn = readSpawnWeapons(data, game ? game->allWeapons.size() : 0,
                                                slotConfiguration.size(), pb.log());
    const char* who = role == Role::Local ? "Local" : role == Role::Bot ? "Local (BOT)" : "Others";
    pb.log().debug("[Weapon Manager] Setup {} Begins With {} Weapons", who, spawn.announced);

    int highestSlot = 0;
    for (const LoadoutWeapon& w : spawn.weapons)
        highestSlot = std::max(highestSlot, w.goesToSlot);

    const std::vector<InjectedWeaponSlot> injections = collectInjectedWeapons(pb);
    d->weaponsInUse.resize(static_cast<size_t>(highestSlot) + 1 + injections.size());
    for (const LoadoutWeapon& w : spawn.weapons) {
        const Zerk_WeaponBase& weapon = *weaponOf(pb, w.weaponID);
        weapon.SetupValues(w.weaponID);
        d->weaponsInUse[static_cast<size_t>(w.goesToSlot)].weaponsInSlot.push_back(
            buildWeapon(pb, weapon, w.attachments, firstPerson));
    }
    for (size_t j = 0; j < injections.size(); ++j) {
        const int slotIndex = highestSlot + 1 + static_cast<int>(j);
        WeaponSlotReference& slot = d->weaponsInUse[static_cast<size_t>(slotIndex)];
        slot.isInjectedFromPlugin = true;
        for (const WeaponAttachmentBundle& bundle : injections[j].weapons.weaponsInSlot) {
            if (!bundle.weapon) {
                pb.log().warning("[Weapon Manager] Skipping an injected weapon that is not set");
                continue;
            }
            slot.weaponsInSlot.push_back(
                buildWeapon(pb, *bundle.weapon, bundle.attachments, firstPerson));
        }
    }
    if (firstPerson)
        reportInjectedSlots(pb, injections, highestSlot + 1);

    // The first slot that can be drawn, the same rule on every copy.
    for (int i = 0; i < static_cast<int>(d->weaponsInUse.size()); ++i) {
        if (!equippable(*d, i))
            continue;
        d->currentWeapon = {i, 0};
        d->desiredWeapon = d->currentWeapon;
        d->hasWeaponInHand = true;
        WeaponReference& w = *d->weaponInHand();
        if (firstPerson)
            w.behaviour->DrawWeapon(pb, w.runtimeData.get());
        else
            w.behaviour->DrawWeaponOthers(pb, w.runtimeData.get());
        d->switchPhase = 1;
        d->switchInProgress = true;
        d->switchNextEnd = now(pb) + w.behaviour->drawTime;
        break;
    }
}

const WeaponManagerSlot* Zerk_ModernWeaponManager::configOf(const Base& d, int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slotConfiguration.size() ||
        static_cast<size_t>(slot) >= d.weaponsInUse.size())
        return nullptr;
    return &slotConfiguration[static_cast<size_t>(slot)];
}

bool Zerk_ModernWeaponManager::equippable(const Base& d, int slot) const {
    const WeaponManagerSlot* config = configOf(d, slot);
    return config && config->enableEquipping && d.weaponAt({slot, 0});
}

// ---- the simulated player's frame

void Zerk_ModernWeaponManager::CustomUpdate(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (!d)
        return;
    if ((ZerkScreen::isLocked(pb.runtime()) || pb.isBot) && pb.canControlPlayer) {
        if (!d->isDesiredWeaponLocked)
            slotKeys(pb, *d);
        quickUseKeys(pb, *d);
        pickupRay(pb, *d);
    }

    // The view model moves as the player does (0 idle, 1 walk, 2 run), not as the keys ask: a
    // player pushing against a wall or in the air stands still to it.
    if (WeaponReference* w = d->weaponInHand()) {
        const int move = pb.movement ? pb.movement->GetCurrentWeaponMoveAnimation(pb) : 0;
        const float speed = pb.movement ? pb.movement->GetCurrentWalkAnimationSpeed(pb) : 1.0f;
        w->behaviour->AnimateWeapon(pb, w->runtimeData.get(), move, speed);
    }

    const double time = now(pb);
    if (d->quickUseInProgress) {
        if (time >= d->quickUseOverAt)
            quickUseStep(pb, *d);
    } else if (d->switchInProgress) {
        if (time >= d->switchNextEnd) {
            if (d->switchPhase == 1) {
                d->switchNextEnd = 0;
                d->switchPhase = 0;
                d->switchInProgress = false;
            } else {
                if (WeaponReference* old = d->weaponInHand())
                    old->behaviour->PutawayWeaponHide(pb, old->runtimeData.get());
                if (d->weaponAt(d->desiredWeapon)) {
                    d->currentWeapon = d->desiredWeapon;
                    d->hasWeaponInHand = true;
                }
                WeaponReference* w = d->weaponInHand();
                if (w)
                    w->behaviour->DrawWeapon(pb, w->runtimeData.get());
                d->switchPhase = 1;
                d->switchNextEnd = time + (w ? w->behaviour->drawTime : 0);
            }
        }
    } else {
        WeaponReference* w = d->weaponInHand();
        if (w)
            w->behaviour->CalculateWeaponUpdate(pb, w->runtimeData.get());
        if (d->desiredWeapon != d->currentWeapon && d->weaponAt(d->desiredWeapon)) {
            w = d->weaponInHand(); // the update may have replaced it
            d->switchInProgress = true;
            d->switchPhase = 0;
            d->switchNextEnd = time + (w ? w->behaviour->putawayTime : 0);
            if (w)
                w->behaviour->PutawayWeapon(pb, w->runtimeData.get());
            hideCrosshair(pb);
        }
    }

    if (Zerk_WeaponHUD* hud = weaponHud(pb))
        hud->DisplayWeaponsAndQuickUses(pb, *d);
}

bool Zerk_ModernWeaponManager::runningAllows(Zerk_PlayerBehaviour& pb,
                                             bool allowWhileRunning) const {
    // Running is what the input asks for this frame: the movement decides the same from it.
    return allowWhileRunning || !pb.input.sprint;
}

void Zerk_ModernWeaponManager::slotKeys(Zerk_PlayerBehaviour& pb, Controller& d) const {
    if (d.quickUseInProgress)
        return;
    for (int i = 0; i < static_cast<int>(d.weaponsInUse.size()); ++i) {
        const WeaponManagerSlot* config = configOf(d, i);
        if (!config || d.weaponsInUse[static_cast<size_t>(i)].isInjectedFromPlugin ||
            !config->enableEquipping || config->equippingInputID < 0)
            continue;
        if (!keyPressEdge(pb, d, config->equippingInputID) ||
            !runningAllows(pb, allowSwitchingWhileRunning))
            continue;
        const auto& weapons = d.weaponsInUse[static_cast<size_t>(i)].weaponsInSlot;
        if (weapons.empty())
            continue;
        int candidate = 0;
        if (i == d.desiredWeapon[0])
            candidate = (d.desiredWeapon[1] + 1) % static_cast<int>(weapons.size());
        const WeaponReference* w = d.weaponAt({i, candidate});
        if (w && w->behaviour->CanBeSelected(pb, w->runtimeData.get())) {
            d.desiredWeapon = {i, candidate};
            return;
        }
    }
}

void Zerk_ModernWeaponManager::quickUseKeys(Zerk_PlayerBehaviour& pb, Controller& d) const {
    if (d.currentWeapon != d.desiredWeapon || d.quickUseInProgress || d.switchInProgress)
        return;
    for (int i = 0; i < static_cast<int>(d.weaponsInUse.size()); ++i) {
        const WeaponManagerSlot* config = configOf(d, i);
        WeaponSlotReference& slot = d.weaponsInUse[static_cast<size_t>(i)];
        if (!config || slot.isInjectedFromPlugin || !config->enableQuickUse ||
            slot.weaponsInSlot.empty())
            continue;
        if (config->quickUseIterationKey >= 0 && keyPressEdge(pb, d, config->quickUseIterationKey))
            slot.selectedQuickUse =
                (slot.selectedQuickUse + 1) % static_cast<int>(slot.weaponsInSlot.size());
        if (config->quickUseInputID < 0 || !keyPressEdge(pb, d, config->quickUseInputID) ||
            !runningAllows(pb, allowQuickUseWhileRunning))
            continue;
        const WeaponReference* q = d.weaponAt({i, slot.selectedQuickUse});
        if (q && q->behaviour->SupportsQuickUse(pb, q->runtimeData.get())) {
            d.desiredQuickUse = {i, slot.selectedQuickUse};
            d.quickUseState = 0;
            d.quickUseInProgress = true;
            d.quickUseOverAt = now(pb);
            return;
        }
    }
}

void Zerk_ModernWeaponManager::quickUseStep(Zerk_PlayerBehaviour& pb, Controller& d) const {
    WeaponReference* q = d.weaponAt(d.desiredQuickUse);
    if (!q) {
        endQuickUse(d);
        return;
    }
    WeaponReference* c = d.weaponInHand();
    const double time = now(pb);
    switch (d.quickUseState) {
    case 0:
        if (q->behaviour->QuickUseSkipsPutaway(pb, q->runtimeData.get())) {
            d.quickUseOverAt = time;
        } else {
            if (c)
                c->behaviour->PutawayWeapon(pb, c->runtimeData.get());
            d.quickUseOverAt = time + (c ? c->behaviour->putawayTime : 0);
        }
        hideCrosshair(pb);
        d.quickUseState = 1;
        break;
    case 1:
        if (c)
            c->behaviour->PutawayWeaponHide(pb, c->runtimeData.get());
        d.quickUseOverAt = time + q->behaviour->BeginQuickUse(pb, q->runtimeData.get());
        d.quickUseState = 2;
        break;
    case 2: {
        const WeaponManagerSlot* config = configOf(d, d.desiredQuickUse[0]);
        if (q->behaviour->WaitForQuickUseButtonRelease() && config &&
            keyPressed(pb, config->quickUseInputID))
            break;
        d.quickUseSyncButtonWaitOver = true;
        d.quickUseOverAt = time + q->behaviour->EndQuickUse(pb, q->runtimeData.get());
        d.quickUseState = 3;
        break;
    }
    case 3:
        q->behaviour->EndQuickUseAfter(pb, q->runtimeData.get());
        if (c && c->behaviour->CanBeSelected(pb, c->runtimeData.get())) {
            followDesired(d);
        } else if (std::optional<WeaponIndex> next = findReplacement(pb, d)) {
            d.desiredWeapon = *next;
            d.currentWeapon = *next;
            d.hasWeaponInHand = true;
        }
        c = d.weaponInHand();
        if (c)
            c->behaviour->DrawWeapon(pb, c->runtimeData.get());
        d.quickUseOverAt = time + (c ? c->behaviour->drawTime : 0);
        d.quickUseState = 4;
        break;
    default:
        endQuickUse(d);
        break;
    }
}

std::optional<WeaponIndex> Zerk_ModernWeaponManager::findReplacement(Zerk_PlayerBehaviour& pb,
                                                                     Base& d) const {
    std::optional<WeaponIndex> found;
    for (int s = 0; s < static_cast<int>(d.weaponsInUse.size()); ++s) {
        const auto& weapons = d.weaponsInUse[static_cast<size_t>(s)].weaponsInSlot;
        for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
            const WeaponReference& w = weapons[static_cast<size_t>(i)];
            if (w.behaviour && w.behaviour->CanBeSelected(pb, w.runtimeData.get())) {
                found = WeaponIndex{s, i};
                break;
            }
        }
    }
    if (!found)
        pb.log().error("Could not find next weapon! This is not allowed!");
    return found;
}

void Zerk_ModernWeaponManager::ForceUnselectCurrentWeapon(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (!d)
        return;
    pb.log().info("[Weapon Manager] Forcing unselect of current weapon!");
    std::optional<WeaponIndex> next = findReplacement(pb, *d);
    if (!next)
        return;
    d->desiredWeapon = *next;
    d->currentWeapon = *next;
    d->hasWeaponInHand = true;
    d->switchInProgress = true;
    d->switchNextEnd = 0;
    d->switchPhase = 0;
    hideCrosshair(pb);
}

void Zerk_ModernWeaponManager::PluginSelectWeapon(Zerk_PlayerBehaviour& pb, int slot, int id,
                                                  bool locked) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (!d)
        return;
    if (!d->weaponAt({slot, id})) {
        pb.log().warning("[Weapon Manager] There is no weapon {} in slot {} to select", id, slot);
        return;
    }
    d->desiredWeapon = {slot, id};
    d->isDesiredWeaponLocked = locked;
}

// ---- remote copies

void Zerk_ModernWeaponManager::CustomUpdateOthers(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (!d)
        return;
    if (d->quickUseInProgress) {
        if (now(pb) < d->quickUseOverAt)
            return;
        if (auto* local = dynamic_cast<Controller*>(d))
            quickUseStep(pb, *local);
        else
            quickUseStepOthers(pb, *d);
        return;
    }
    d->quickUseState = 0;
    switchStepOthers(pb, *d);
}

void Zerk_ModernWeaponManager::quickUseStepOthers(Zerk_PlayerBehaviour& pb, Base& d) const {
    WeaponReference* q = d.weaponAt(d.desiredQuickUse);
    if (!q) {
        endQuickUse(d);
        return;
    }
    WeaponReference* c = d.weaponInHand();
    const double time = now(pb);
    switch (d.quickUseState) {
    case 0:
        if (q->behaviour->QuickUseSkipsPutaway(pb, q->runtimeData.get())) {
            d.quickUseOverAt = time;
        } else {
            if (c)
                c->behaviour->PutawayWeaponOthers(pb, c->runtimeData.get());
            d.quickUseOverAt = time + (c ? c->behaviour->putawayTime : 0);
        }
        d.quickUseState = 1;
        break;
    case 1:
        if (c)
            c->behaviour->PutawayWeaponHideOthers(pb, c->runtimeData.get());
        d.quickUseOverAt = time + q->behaviour->BeginQuickUseOthers(pb, q->runtimeData.get());
        d.quickUseState = 2;
        break;
    case 2:
        if (q->behaviour->WaitForQuickUseButtonRelease() && !d.quickUseSyncButtonWaitOver)
            break;
        d.quickUseOverAt = time + q->behaviour->EndQuickUseOthers(pb, q->runtimeData.get());
        d.quickUseState = 3;
        break;
    case 3:
        q->behaviour->EndQuickUseAfterOthers(pb, q->runtimeData.get());
        if (c)
            c->behaviour->DrawWeaponOthers(pb, c->runtimeData.get());
        d.quickUseOverAt = time + (c ? c->behaviour->drawTime : 0);
        d.quickUseState = 4;
        break;
    default:
        d.quickUseInProgress = false;
        d.desiredQuickUse = kNoWeapon;
        d.switchNextEnd = 0;
        d.switchPhase = 0;
        d.switchInProgress = false;
        break;
    }
}

void Zerk_ModernWeaponManager::switchStepOthers(Zerk_PlayerBehaviour& pb, Base& d) const {
    const double time = now(pb);
    WeaponReference* c = d.weaponInHand();
    if (d.switchInProgress) {
        if (time < d.switchNextEnd)
            return;
        if (d.switchPhase == 1) {
            d.switchNextEnd = 0;
            d.switchPhase = 0;
            d.switchInProgress = false;
            return;
        }
        if (c)
            c->behaviour->PutawayWeaponHideOthers(pb, c->runtimeData.get());
        followDesired(d);
        c = d.weaponInHand();
        if (c)
            c->behaviour->DrawWeaponOthers(pb, c->runtimeData.get());
        d.switchPhase = 1;
        d.switchNextEnd = time + (c ? c->behaviour->drawTime : 0);
        return;
    }
    if (c)
        c->behaviour->CalculateWeaponUpdateOthers(pb, c->runtimeData.get());
    if (d.desiredWeapon != d.currentWeapon && d.weaponAt(d.desiredWeapon)) {
        d.switchInProgress = true;
        d.switchPhase = 0;
        d.switchNextEnd = time + (c ? c->behaviour->putawayTime : 0);
        if (c)
            c->behaviour->PutawayWeaponOthers(pb, c->runtimeData.get());
    }
}

// ---- state stream

void Zerk_ModernWeaponManager::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                                  const Net::MessageInfo& info) const {
    if (stream.isWriting()) {
        auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
        if (!d) {
            for (int i = 0; i < 4; ++i)
                stream.send(int32_t{0});
            stream.send(false);
            stream.send(false);
            return;
        }
        stream.send(int32_t{d->desiredWeapon[0]});
        stream.send(int32_t{d->desiredWeapon[1]});
        stream.send(int32_t{d->desiredQuickUse[0]});
        stream.send(int32_t{d->desiredQuickUse[1]});
        stream.send(d->quickUseInProgress);
        stream.send(d->quickUseSyncButtonWaitOver);
        if (WeaponReference* w = d->weaponInHand())
            w->behaviour->OnNetworkSerialize(pb, stream, info, w->runtimeData.get());
        return;
    }

    const WeaponIndex desired{stream.receive<int32_t>(), stream.receive<int32_t>()};
    const WeaponIndex quickUse{stream.receive<int32_t>(), stream.receive<int32_t>()};
    const bool quickUseInProgress = stream.receive<bool>();
    const bool buttonWaitOver = stream.receive<bool>();
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (!d || stream.failed())
        return;
    // Indices this copy does not have keep the previous values.
    const bool quickUseExists = quickUse == kNoWeapon || d->weaponAt(quickUse);
    if (d->weaponAt(desired))
        d->desiredWeapon = desired;
    if ((!d->weaponAt(desired) || !quickUseExists) && !d->reportedUnknownWeapon) {
        d->reportedUnknownWeapon = true;
        pb.log().warning("[Weapon Manager] Ignoring weapons ({}, {}) and ({}, {}) that {} does not "
                         "carry here",
                         desired[0], desired[1], quickUse[0], quickUse[1], pb.name());
    }
    if (quickUseExists && (!quickUseInProgress || quickUse != kNoWeapon)) {
        d->desiredQuickUse = quickUse;
        d->quickUseInProgress = quickUseInProgress;
        d->quickUseSyncButtonWaitOver = buttonWaitOver;
    }
    if (WeaponReference* w = d->weaponInHand())
        w->behaviour->OnNetworkSerialize(pb, stream, info, w->runtimeData.get());
}

// ---- relays to the weapon in hand

// ---- relays to the weapon in hand

void Zerk_ModernWeaponManager::NetworkSemiRPCReceived(Zerk_PlayerBehaviour& pb) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) { w.NetworkSemiRPCReceived(pb, rd); });
}

void Zerk_ModernWeaponManager::NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour& pb,
                                                            int state) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkBoltActionRPCReceived(pb, rd, state);
    });
}

void Zerk_ModernWeaponManager::NetworkBurstRPCReceived(Zerk_PlayerBehaviour& pb,
                                                       int burstLength) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkBurstRPCReceived(pb, rd, burstLength);
    });
}

void Zerk_ModernWeaponManager::NetworkPhysicalBulletFired(Zerk_PlayerBehaviour& pb, glm::vec3 pos,
                                                          glm::vec3 dir) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkPhysicalBulletFired(pb, pos, dir, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkReloadRPCReceived(Zerk_PlayerBehaviour& pb,
                                                        bool empty) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkReloadRPCReceived(pb, empty, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkProceduralReloadRPCReceived(Zerk_PlayerBehaviour& pb,
                                                                  int stage) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkProceduralReloadRPCReceived(pb, stage, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkMeleeStabRPCReceived(Zerk_PlayerBehaviour& pb, int state,
                                                           int slot) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkMeleeStabRPCReceived(pb, rd, state, slot);
    });
}

void Zerk_ModernWeaponManager::NetworkMeleeChargeRPCReceived(Zerk_PlayerBehaviour& pb, int id,
                                                             int slot) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkMeleeChargeRPCReceived(pb, rd, id, slot);
    });
}

void Zerk_ModernWeaponManager::NetworkGrenadePullPinRPCReceived(Zerk_PlayerBehaviour& pb) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkGrenadePullPinRPCReceived(pb, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkGrenadeThrowRPCReceived(Zerk_PlayerBehaviour& pb) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkGrenadeThrowRPCReceived(pb, rd);
    });
}

void Zerk_ModernWeaponManager::OnControllerColliderHitRelay(
    Zerk_PlayerBehaviour& pb, const Physics::ControllerHit& hit) const {
    relayLocal(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.OnControllerColliderHitCallback(pb, rd, hit);
    });
}

void Zerk_ModernWeaponManager::FallDownEffect(Zerk_PlayerBehaviour& pb,
                                              bool wasFallDamageApplied) const {
    if (pb.isBot)
        return;
    relayLocal(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.FallDownEffect(pb, rd, wasFallDamageApplied);
    });
}

void Zerk_ModernWeaponManager::FirstThirdPersonChanged(
    Zerk_PlayerBehaviour& pb, Zerk_GameInformation::Perspective perspective) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (WeaponReference* w = d ? activeWeapon(*d) : nullptr)
        w->behaviour->FirstThirdPersonChanged(pb, perspective, w->runtimeData.get());
}

void Zerk_ModernWeaponManager::OnAnimatorIKCallback(Zerk_PlayerBehaviour& pb,
                                                    Animator* animator) const {
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (!d || !animator)
        return;
    const float dt = static_cast<float>(pb.time().delta());
    float target = 0;
    float rate = 20;
    if (WeaponReference* w = activeWeapon(*d)) {
        const WeaponIKValues ik = w->behaviour->GetIK(pb, *animator, w->runtimeData.get());
        if (ik.leftHandIK) {
            const Transform& hand = ik.leftHandIK->transform();
            animator->setIKPosition(IKGoal::LeftHand, hand.position());
            animator->setIKRotation(IKGoal::LeftHand, hand.rotation());
            if (!d->switchInProgress && ik.canUseIK) {
                target = 1;
                rate = 3;
            }
        }
    }
    d->leftHandIKWeight = glm::mix(d->leftHandIKWeight, target, glm::min(dt * rate, 1.0f));
    animator->setIKPositionWeight(IKGoal::LeftHand, d->leftHandIKWeight);
    animator->setIKRotationWeight(IKGoal::LeftHand, d->leftHandIKWeight);
}

// ---- queries

int Zerk_ModernWeaponManager::WeaponState(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 0,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.WeaponState(pb, rd); });
}

bool Zerk_ModernWeaponManager::ForceIntoFirstPerson(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, false, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        return w.ForceIntoFirstPerson(pb, rd);
    });
}

float Zerk_ModernWeaponManager::AimInTime(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 0.5f,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.AimInTime(pb, rd); });
}

int Zerk_ModernWeaponManager::WeaponType(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 0,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.GetWeaponType(pb, rd); });
}

bool Zerk_ModernWeaponManager::IsAiming(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, false,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.IsWeaponAiming(pb, rd); });
}

float Zerk_ModernWeaponManager::CurrentMovementMultiplier(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 1.0f, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        return w.SpeedMultiplier(pb, rd);
    });
}

float Zerk_ModernWeaponManager::CurrentSensitivity(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 1.0f,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.Sensitivity(pb, rd); });
}

bool Zerk_ModernWeaponManager::CanRun(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    return !d || allowSwitchingWhileRunning || !d->switchInProgress;
}

std::optional<WeaponIndex>
Zerk_ModernWeaponManager::GetCurrentlySelectedWeapon(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    return d ? std::optional<WeaponIndex>(d->currentWeapon) : std::nullopt;
}

std::optional<WeaponIndex>
Zerk_ModernWeaponManager::GetCurrentlyDesiredWeapon(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    return d ? std::optional<WeaponIndex>(d->desiredWeapon) : std::nullopt;
}

// ---- pickup, replace and drop

void Zerk_ModernWeaponManager::pickupRay(Zerk_PlayerBehaviour& pb, Controller& d) const {
    Zerk_WeaponHUD* hud = weaponHud(pb);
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
    d.lastDropWeapon = pb.input.dropWeapon;
    if (press && runningAllows(pb, allowSwitchingWhileRunning))
        pickup(pb, d, *drop);
}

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
    const bool sceneOwned = !dropView || dropView->info().roomObject;
    const Zerk_GameInformation* game = pb.gameInformation.get();
    if (!sceneOwned || (game && game->enableDropWeaponOnSceneSpawnedWeapons))
        DropWeapon(pb, target, drop.object());
    if (NetworkView* view = pb.view())
        view->rpc("ReplaceWeapon", Net::RpcTarget::AllBuffered,
                  {Net::IntArray{target[0], target[1]}, int32_t{drop.weaponID},
                   int32_t{drop.bulletsLeft}, int32_t{drop.bulletsLeftToReload},
                   Net::IntArray(drop.attachments.begin(), drop.attachments.end())});
    if (drop.rendererRoot)
        drop.rendererRoot->setActive(false);
    if (dropView) {
        if (sceneOwned)
            dropView->rpc("PickedUp", Net::RpcTarget::MasterClient, {});
        else
            dropView->rpc("PickedUp", Net::RpcTarget::Player, {}, dropView->info().owner);
    }
}

void Zerk_ModernWeaponManager::NetworkReplaceWeapon(Zerk_PlayerBehaviour& pb,
                                                    const Net::IntArray& slot, int weapon,
                                                    int bulletsLeft, int bulletsLeftToReload,
                                                    const Net::IntArray& attachments) const {
    const bool validAttachments =
        std::all_of(attachments.begin(), attachments.end(), [](int32_t a) { return a >= 0; });
    if (slot.size() != 2 || !weaponOf(pb, weapon) || !validAttachments) {
        pb.log().warning("[Weapon Manager] Dropping \"ReplaceWeapon\" on {}: weapon {} or its "
                         "slot or attachments do not exist",
                         pb.name(), weapon);
        return;
    }
    const WeaponIndex index{slot[0], slot[1]};
    const std::vector<int> chosen(attachments.begin(), attachments.end());
    if (auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get())) {
        if (!d->weaponAt(index)) {
            pb.log().warning("[Weapon Manager] Dropping \"ReplaceWeapon\" on {}: no weapon at "
                             "({}, {})",
                             pb.name(), index[0], index[1]);
            return;
        }
        replaceOwned(pb, *d, index, weapon, bulletsLeft, bulletsLeftToReload, chosen);
        return;
    }
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(
            NetworkReplaceWeaponWait(Ref<Zerk_PlayerBehaviour>(pb), *this, index, weapon, chosen));
}

void Zerk_ModernWeaponManager::replaceOwned(Zerk_PlayerBehaviour& pb, Controller& d,
                                            const WeaponIndex& slot, int weapon, int bulletsLeft,
                                            int bulletsLeftToReload,
                                            const std::vector<int>& attachments) const {
    WeaponReference& old = *d.weaponAt(slot);
    destroyInstantiated(pb, old);
    hideCrosshair(pb);
    const Zerk_WeaponBase& replacement = *weaponOf(pb, weapon);
    replacement.SetupValues(weapon);
    WeaponReference fresh;
    fresh.behaviour = &replacement;
    fresh.attachments = attachments;
    fresh.runtimeData = replacement.SetupFirstPerson(pb, attachments);
    if (auto* data = runtimeDataAs<WeaponRuntimeData>(fresh.runtimeData.get()))
        data->setAmmo(bulletsLeft, bulletsLeftToReload);
    old = std::move(fresh);
    replacement.SetupThirdPerson(pb, gunOrNone(replacement), old.runtimeData.get(), attachments);
    if (d.hasWeaponInHand && slot == d.currentWeapon) {
        replacement.DrawWeapon(pb, old.runtimeData.get());
        d.switchPhase = 1;
        d.switchInProgress = true;
        d.switchNextEnd = now(pb) + replacement.drawTime;
    }
}

Routine Zerk_ModernWeaponManager::NetworkReplaceWeaponWait(Ref<Zerk_PlayerBehaviour> pb,
                                                           const Zerk_ModernWeaponManager& manager,
                                                           WeaponIndex slot, int weapon,
                                                           std::vector<int> attachments) {
    // A buffered call may arrive before this copy has set its weapons up; it never outlives the
    // player.
    while (pb && !pb->customWeaponManagerData)
        co_await nextFrame();
    if (!pb)
        co_return;
    auto* d = runtimeDataAs<Others>(pb->customWeaponManagerData.get());
    if (!d)
        co_return;
    if (!d->weaponAt(slot)) {
        pb->log().warning(
            "[Weapon Manager] Dropping \"ReplaceWeapon\" on {}: no weapon at ({}, {})", pb->name(),
            slot[0], slot[1]);
        co_return;
    }
    manager.replaceOthers(*pb, *d, slot, weapon, attachments);
}

void Zerk_ModernWeaponManager::replaceOthers(Zerk_PlayerBehaviour& pb, Others& d,
                                             const WeaponIndex& slot, int weapon,
                                             const std::vector<int>& attachments) const {
    WeaponReference& old = *d.weaponAt(slot);
    destroyInstantiated(pb, old);
    const Zerk_WeaponBase& replacement = *weaponOf(pb, weapon);
    replacement.SetupValues(weapon);
    old = buildWeapon(pb, replacement, attachments, false);
    if (d.hasWeaponInHand && slot == d.currentWeapon)
        replacement.DrawWeaponOthers(pb, old.runtimeData.get());
}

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
    dropAt(pb, index, camera.position() + pb.random().insideUnitSphere(), camera.rotation(), true);
}

namespace {

// A dropped weapon gets the dead player's push once the frame's physics has taken it in.
Routine pushDrop(Ref<SceneObject> drop, glm::vec3 force) {
    co_await endOfFrame();
    if (!drop)
        co_return;
    if (auto* body = drop->getComponent<Physics::Rigidbody>())
        body->addForce(force);
}

} // namespace

void Zerk_ModernWeaponManager::dropAt(Zerk_PlayerBehaviour& pb, const WeaponIndex& index,
                                      const glm::vec3& position, const glm::quat& rotation,
                                      bool dead) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    const Zerk_GameModeBase* mode = gameModeOf(pb);
    if (!d || !mode || !mode->CanDropWeapons(*pb.main))
        return;
    WeaponReference* w = d->weaponAt(index);
    if (!w || (dead && !w->behaviour->dropTemplate))
        return;
    auto* data = runtimeDataAs<WeaponRuntimeData>(w->runtimeData.get());
    std::optional<DropAmmo> ammo = data ? data->dropAmmo() : std::nullopt;
    NetworkObjects* network = NetworkObjects::of(pb.runtime());
    if (!ammo || !dropTemplate || !network)
        return;
    Net::ValueList values{int32_t{weaponIdOf(pb, w->behaviour)}, int32_t{ammo->bulletsLeft},
                          int32_t{ammo->bulletsLeftToReload},
                          static_cast<int32_t>(w->attachments.size())};
    for (int a : w->attachments)
        values.emplace_back(int32_t{a});
    SceneObject* drop =
        network->instantiate(dropTemplate->name(), position, rotation, 0, std::move(values));
    if (!drop || !dead)
        return;
    if (auto* body = drop->getComponent<Physics::Rigidbody>())
        if (pb.cc)
            body->setVelocity(pb.cc->velocity());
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
            if (slot.isInjectedFromPlugin)
                continue;
            for (int i = 0; i < static_cast<int>(slot.weaponsInSlot.size()); ++i)
                DropWeaponDead(pb, {s, i});
        }
    }
}

} // namespace Zerk
