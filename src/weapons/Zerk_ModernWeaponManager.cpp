/*
 * Keeps the weapons a player carries, from spawn data to the weapon in hand. Setup builds slots of
 * weapons and stores them as the player's manager data, in a Controller for a copy simulated here
 * and in another type for a remote one. Each frame of a simulated copy turns key edges into a
 * desired weapon or quick use, then advances either the quick use or the switch by one step. Input
 * and plugin calls change only the desired state, and the steps act on it. Setup has to run first,
 * since the updates return early without that data.
 */
#include "weapons/Zerk_ModernWeaponManager.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "player/WeaponInjectionSlots.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "weapons/ModernWeaponManagerParts.h"
#include "weapons/SpawnWeapons.h"
#include "weapons/WeaponRuntimeData.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponHUD.h"

#include <algorithm>

namespace Zerk {

using namespace WeaponManagerParts;

namespace WeaponManagerParts {

double now(const Zerk_PlayerBehaviour& pb) {
    return pb.time().now();
}

// Weapon ids are indexes into the game's allWeapons. The result is null without game information,
// for an id out of range and for an entry that is empty, so callers test it before use.
const Zerk_WeaponBase* weaponOf(const Zerk_PlayerBehaviour& pb, int id) {
    const Zerk_GameInformation* game = pb.gameInformation.get();
    if (!game || id < 0 || static_cast<size_t>(id) >= game->allWeapons.size())
        return nullptr;
    return game->allWeapons[static_cast<size_t>(id)].get();
}

// The local player's weapon HUD; none for a bot or outside a match.
Zerk_WeaponHUD* weaponHud(Zerk_PlayerBehaviour& pb) {
    // Only bots and a missing match are ruled out here. Whether pb is the player this HUD belongs
    // to is for the caller to know, as setup does by asking for Role::Local first.
    if (pb.isBot || !pb.main)
        return nullptr;
    // A missing HUD or one of another type gives null as well, so every use sits behind a null
    // test.
    return dynamic_cast<Zerk_WeaponHUD*>(pb.main->hud.get());
}

void hideCrosshair(Zerk_PlayerBehaviour& pb) {
    if (Zerk_WeaponHUD* hud = weaponHud(pb))
        hud->DisplayCrosshair(0);
}

// The third-person set-up is handed the weapon itself when it is a gun, else none.
const Zerk_WeaponBase* gunOrNone(const Zerk_WeaponBase& weapon) {
    // A knife such as Zerk_ModernMeleeScript is no Zerk_ModernWeaponScript, so the cast gives null
    // for it.
    return dynamic_cast<const Zerk_ModernWeaponScript*>(&weapon);
}

// Pairs the shared weapon object with runtime data made for this one player. Weapon methods are
// const and get that data passed in, which lets many players use the same weapon object.
WeaponReference buildWeapon(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon,
                            const std::vector<int>& attachments, bool firstPerson) {
    WeaponReference ref;
    ref.behaviour = &weapon;
    ref.attachments = attachments;
    if (firstPerson) {
        // The first-person set-up comes first because it creates the runtime data that the
        // third-person set-up is then handed.
        ref.runtimeData = weapon.SetupFirstPerson(pb, attachments);
        weapon.SetupThirdPerson(pb, gunOrNone(weapon), ref.runtimeData.get(), attachments);
    } else {
        ref.runtimeData = weapon.SetupThirdPersonOthers(pb, gunOrNone(weapon), attachments);
    }
    return ref;
}

// Destroys the scene objects a weapon has spawned, skipping references that are already empty. The
// list itself keeps its entries, so this belongs right before the runtime data is dropped, as in
// setup.
void destroyInstantiated(Zerk_PlayerBehaviour& pb, WeaponReference& ref) {
    auto* data = runtimeDataAs<WeaponRuntimeData>(ref.runtimeData.get());
    if (!data)
        return;
    for (Ref<SceneObject>& o : data->instantiatedObjects)
        if (o)
            pb.runtime().destroy(*o);
}

} // namespace WeaponManagerParts

namespace {

// A press edge of weapon key `inputId`: its state changed since last seen (which is stored) and
// it is now down. Keys beyond the input record or the remembered states do not exist.
bool keyPressEdge(const Zerk_PlayerBehaviour& pb, Controller& d, int inputId) {
    const auto& uses = pb.input.weaponSlotUses;
    const auto i = static_cast<size_t>(inputId);
    if (inputId < 0 || i >= uses.size() || i >= d.lastInputIDs.size() ||
        uses[i] == d.lastInputIDs[i])
        return false;
    // The new state is stored for a release too, otherwise the next press would look unchanged. A
    // key read as up, down, down, up over four frames gives an edge only on the second. Storing
    // also uses the edge up: a second slot asking for the same key in that frame gets false.
    d.lastInputIDs[i] = uses[i];
    return uses[i];
}

} // namespace

// ---- set-up

WeaponReference* WeaponManagerRuntimeDataBase::weaponAt(const WeaponIndex& index) {
    // An index is {slot, weapon within the slot}. Both parts are checked against the current
    // sizes, and an entry without a behaviour counts as no weapon, so a non-null result can be
    // used without testing its behaviour.
    if (index[0] < 0 || static_cast<size_t>(index[0]) >= weaponsInUse.size())
        return nullptr;
    auto& slot = weaponsInUse[static_cast<size_t>(index[0])].weaponsInSlot;
    if (index[1] < 0 || static_cast<size_t>(index[1]) >= slot.size())
        return nullptr;
    WeaponReference& ref = slot[static_cast<size_t>(index[1])];
    return ref.behaviour ? &ref : nullptr;
}

const WeaponReference* WeaponManagerRuntimeDataBase::weaponAt(const WeaponIndex& index) const {
    // Casting const away is sound here because the other overload only reads, and the result is
    // handed out as const again.
    return const_cast<WeaponManagerRuntimeDataBase*>(this)->weaponAt(index);
}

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

// Shared by all three roles. Local and Bot take the first-person path with a Controller, Others
// the third-person one, and everything after that fills the common base through d.
void Zerk_ModernWeaponManager::setup(Zerk_PlayerBehaviour& pb, const Net::ValueList& data,
                                     Role role) const {
    const bool firstPerson = role != Role::Others;
    // A bot whose driver changes (a new master client) is set up anew for its new role.
    if (auto* before = runtimeDataAs<Base>(pb.customWeaponManagerData.get()))
        for (WeaponSlotReference& slot : before->weaponsInUse)
            for (WeaponReference& weapon : slot.weaponsInSlot)
                destroyInstantiated(pb, weapon);
    Base* d = nullptr;
    if (firstPerson) {
        auto controller = std::make_unique<Controller>();
        // The remembered states get the size of the input record and start as up, so a key already
        // held at set-up counts as a press on the first poll.
        controller->lastInputIDs.assign(pb.input.weaponSlotUses.size(), false);
        // The raw pointer is taken before the move and stays valid, since moving a unique_ptr does
        // not move the object it owns.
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
    // Injected slots follow the highest slot in use. With spawn weapons in slots 0 and 2 and one
    // injection the size is 2 + 1 + 1 = 4, and the injected slot is index 3. Without spawn weapons
    // slot 0 still exists, but empty.
    d->weaponsInUse.resize(static_cast<size_t>(highestSlot) + 1 + injections.size());
    for (const LoadoutWeapon& w : spawn.weapons) {
        // The id is one of the game's (readSpawnWeapons); its entry may still be empty.
        const Zerk_WeaponBase* weapon = weaponOf(pb, w.weaponID);
        // A skipped weapon leaves its slot in place, so slot indexes still line up with
        // slotConfiguration. Later weapons of the same slot do move up by one.
        if (!weapon) {
            pb.log().warning("[Weapon Manager] Skipping spawn weapon {}: the game has no weapon "
                             "under that id",
                             w.weaponID);
            continue;
        }
        // Tells the weapon its id before anything is built from it; the knife, for one, keeps it
        // as gameGunID. Injected weapons come as objects rather than ids and go without this call.
        weapon->SetupValues(w.weaponID);
        d->weaponsInUse[static_cast<size_t>(w.goesToSlot)].weaponsInSlot.push_back(
            buildWeapon(pb, *weapon, w.attachments, firstPerson));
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
        // The draw was started just above, so the switch begins at phase 1 with its end already
        // set: drawn at time 10 with a drawTime of 0.5, it ends at 10.5. While the switch is in
        // progress quickUseKeys does nothing.
        d->switchPhase = 1;
        d->switchInProgress = true;
        d->switchNextEnd = now(pb) + w.behaviour->drawTime;
        break;
    }
}

// Null for a slot past the configured ones or past the player's own. An injected slot can still
// have an index within slotConfiguration, which is why the key loops test isInjectedFromPlugin
// separately.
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

// ---- the frame: keys, then the switch and quick use (Zerk_ModernWeaponManagerHands.cpp)

void Zerk_ModernWeaponManager::CustomUpdate(Zerk_PlayerBehaviour& pb) const {
    // Only a Controller passes, so the data of a remote copy ends the update here.
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (!d)
        return;
    // A bot has no screen to lock, so canControlPlayer alone decides for it.
    if ((ZerkScreen::isLocked(pb.runtime()) || pb.isBot) && pb.canControlPlayer) {
        // The lock set by PluginSelectWeapon stops slot keys and the wheel, which slotKeys calls,
        // but leaves quick use and pickups working.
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

    // Quick use and switch exclude each other: the switch makes no progress until the quick use is
    // over. A quick use started by quickUseKeys above has its end time set to now, so its first
    // step runs in this same frame.
    if (d->quickUseInProgress) {
        if (now(pb) >= d->quickUseOverAt)
            quickUseStep(pb, *d, Copy::Simulated);
    } else {
        switchStep(pb, *d, Copy::Simulated);
    }

    if (Zerk_WeaponHUD* hud = weaponHud(pb))
        hud->DisplayWeaponsAndQuickUses(pb, *d);
}

bool Zerk_ModernWeaponManager::runningAllows(Zerk_PlayerBehaviour& pb,
                                             bool allowWhileRunning) const {
    // Running is what the input asks for this frame: the movement decides the same from it.
    return allowWhileRunning || !pb.input.sprint;
}

// Picks the desired weapon from the slot keys, and falls through to the wheel when no key selected
// one. During a quick use the keys are not even polled, so one pressed then and still held
// afterwards counts as a press.
void Zerk_ModernWeaponManager::slotKeys(Zerk_PlayerBehaviour& pb, Controller& d) const {
    if (d.quickUseInProgress)
        return;
    for (int i = 0; i < static_cast<int>(d.weaponsInUse.size()); ++i) {
        const WeaponManagerSlot* config = configOf(d, i);
        if (!config || d.weaponsInUse[static_cast<size_t>(i)].isInjectedFromPlugin ||
            !config->enableEquipping || config->equippingInputID < 0)
            continue;
        // The edge is read before the running test so that a press made while sprinting is used
        // up. In the other order it would take effect as soon as the sprint ends.
        if (!keyPressEdge(pb, d, config->equippingInputID) ||
            !runningAllows(pb, allowSwitchingWhileRunning))
            continue;
        const auto& weapons = d.weaponsInUse[static_cast<size_t>(i)].weaponsInSlot;
        if (weapons.empty())
            continue;
        int candidate = 0;
        // Pressing the key of the slot already desired steps through its weapons: with two weapons
        // and index 1 desired, (1 + 1) % 2 gives 0. Any other slot starts at its first weapon.
        if (i == d.desiredWeapon[0])
            candidate = (d.desiredWeapon[1] + 1) % static_cast<int>(weapons.size());
        const WeaponReference* w = d.weaponAt({i, candidate});
        if (w && w->behaviour->CanBeSelected(pb, w->runtimeData.get())) {
            d.desiredWeapon = {i, candidate};
            return;
        }
    }
    scrollSlots(pb, d);
}

// The wheel: the nearest slot in its direction, wrapping around, whose first weapon a slot key
// could select.
void Zerk_ModernWeaponManager::scrollSlots(Zerk_PlayerBehaviour& pb, Controller& d) const {
    const int step = pb.input.weaponScroll;
    const int count = static_cast<int>(d.weaponsInUse.size());
    if (step == 0 || count == 0 || !runningAllows(pb, allowSwitchingWhileRunning))
        return;
    for (int k = 1; k < count; ++k) {
        // The extra + count keeps the index positive, as % in C++ can give a negative result. From
        // slot 0 of 4 with a step of -1, -1 % 4 is -1, and (-1 + 4) % 4 is 3.
        const int i = ((d.desiredWeapon[0] + step * k) % count + count) % count;
        const WeaponManagerSlot* config = configOf(d, i);
        if (!config || d.weaponsInUse[static_cast<size_t>(i)].isInjectedFromPlugin ||
            !config->enableEquipping || config->equippingInputID < 0)
            continue;
        const WeaponReference* w = d.weaponAt({i, 0});
        if (w && w->behaviour->CanBeSelected(pb, w->runtimeData.get())) {
            d.desiredWeapon = {i, 0};
            return;
        }
    }
}

void Zerk_ModernWeaponManager::quickUseKeys(Zerk_PlayerBehaviour& pb, Controller& d) const {
    // A quick use starts only from a settled weapon, with no switch wanted or under way.
    if (d.currentWeapon != d.desiredWeapon || d.quickUseInProgress || d.switchInProgress)
        return;
    for (int i = 0; i < static_cast<int>(d.weaponsInUse.size()); ++i) {
        const WeaponManagerSlot* config = configOf(d, i);
        WeaponSlotReference& slot = d.weaponsInUse[static_cast<size_t>(i)];
        if (!config || slot.isInjectedFromPlugin || !config->enableQuickUse ||
            slot.weaponsInSlot.empty())
            continue;
        // The iteration key is read first, so pressing both keys in one frame uses the newly
        // chosen weapon. It wraps around, from index 2 of 3 back to 0, and works while running
        // too.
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
            // An end time of now makes the first step due at once.
            d.quickUseOverAt = now(pb);
            return;
        }
    }
}

// Judges weapons by CanBeSelected alone, without the slot configuration or the injected flag. The
// result is empty, and an error logged, when no weapon can be selected.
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
    // Current and desired are both set, so the former weapon is no longer the current one. As the
    // two now match, the switch is marked as in progress by hand, at phase 0 and with an end time
    // of 0 that has already passed. Without a replacement the function returned before changing
    // anything.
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
    // The index is checked before anything is stored, so a failed call leaves both the desired
    // weapon and the lock as they were.
    if (!d->weaponAt({slot, id})) {
        pb.log().warning("[Weapon Manager] There is no weapon {} in slot {} to select", id, slot);
        return;
    }
    // Only the wish is recorded; the switch itself happens in a later update. The lock lasts until
    // a call with locked false or a new setup.
    d->desiredWeapon = {slot, id};
    d->isDesiredWeaponLocked = locked;
}

void Zerk_ModernWeaponManager::CustomUpdateOthers(Zerk_PlayerBehaviour& pb) const {
    // Reading the data as the common base lets this accept a Controller as well as remote data.
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (!d)
        return;
    if (d->quickUseInProgress) {
        if (now(pb) < d->quickUseOverAt)
            return;
        // Data of a copy this client simulates runs that copy's quick use (its keys, its HUD).
        quickUseStep(pb, *d, dynamic_cast<Controller*>(d) ? Copy::Simulated : Copy::Remote);
        return;
    }
    // With no quick use running the state goes back to 0, so the next one starts from its first
    // step.
    d->quickUseState = 0;
    switchStep(pb, *d, Copy::Remote);
}
} // namespace Zerk
