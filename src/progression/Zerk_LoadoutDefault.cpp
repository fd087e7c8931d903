/*
 * Keeps the player's weapon and model choices for several classes, shows them in a menu and stores
 * them in the preferences. Initialize runs once: it fills the classes with defaults, builds the
 * rows, loads what was stored and swaps out locked weapons. A dropdown change goes through its
 * row's handler into the current loadout, and refreshRows carries the loadout back into the rows.
 * Within a stored loadout, entry i belongs to weapon category i, which the rows, the loading and
 * the saving rely on. Open checks the locks again, and Close saves.
 */
#include "progression/Zerk_LoadoutDefault.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefsExtended.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

#include <fmt/format.h>

namespace Zerk {

namespace {

// The class index counts from 0, so the first class has keys such as loadout_0_amountOfWeapons. A
// changed format would leave loadouts stored earlier unread.
std::string loadoutKey(int i, std::string_view rest) {
    return fmt::format("loadout_{}_{}", i, rest);
}

// Weapon 2 of class 1 is stored under loadout_1_weapon_2, and its attachments under the same key
// followed by _attachments.
std::string weaponKey(int i, size_t j) {
    return loadoutKey(i, fmt::format("weapon_{}", j));
}

void setActive(const Ref<SceneObject>& o, bool on) {
    if (o)
        o->setActive(on);
}

} // namespace

// Points the row's references at the copied objects when the row is cloned. dropdownLocalToGlobal
// holds plain weapon indices and needs no remapping.
void Zerk_LoadoutWeaponCategory::remapRefs(const RefRemap& remap) {
    remap(weaponCategoryName);
    remap(weaponsInDropdown);
    remap(currentWeaponImage);
    remap(statsRoot);
    remap(statsDamageFill);
    remap(statsFireRateFill);
    remap(statsRecoilFill);
    remap(statsReachFill);
}

void Zerk_LoadoutPlayerModelCategory::remapRefs(const RefRemap& remap) {
    remap(teamText);
    remap(dropdown);
}

// The two row templates and gameInformation are not remapped, so a copy goes on using the same
// ones. A new reference to an object inside the menu has to be added here.
void Zerk_LoadoutDefault::remapRefs(const RefRemap& remap) {
    remap(mainIngame);
    remap(root);
    remap(weaponCategoriesRoot);
    remap(playerModelSelectionRoot);
    remap(className);
    for (auto& row : weaponCategories)
        remap(row);
    for (auto& row : playerModelSelectionCategories)
        remap(row);
}

// When mainIngame is set its answer counts, even if that is null; gameInformation serves a menu
// used without a match controller.
const Zerk_GameInformation* Zerk_LoadoutDefault::game() const {
    if (mainIngame)
        return mainIngame->game();
    return gameInformation.get();
}

PrefStore* Zerk_LoadoutDefault::prefs() const {
    return runtime().service<PrefStore>();
}

// A weapon ID is an index into allWeapons. Null covers an ID outside the list, such as the -1 of
// an empty slot, and an entry that holds no weapon.
const Zerk_WeaponBase* Zerk_LoadoutDefault::weaponAt(int id) const {
    const Zerk_GameInformation* g = game();
    if (!g || id < 0 || static_cast<size_t>(id) >= g->allWeapons.size())
        return nullptr;
    return g->allWeapons[static_cast<size_t>(id)].get();
}

// A weapon that does not exist counts as locked. Once weaponAt has found one, game() cannot be
// null, so it is dereferenced without a test.
bool Zerk_LoadoutDefault::unlocked(int id) const {
    const Zerk_WeaponBase* w = weaponAt(id);
    return w && w->IsWeaponUnlocked(*game(), runtime());
}

// Needs game() to be set. The result is either below 0 or the ID of an existing weapon, so callers
// can store it unchecked.
int Zerk_LoadoutDefault::defaultWeapon(size_t slot) {
    const Zerk_GameInformation& g = *game();
    // A category beyond the end of the default list is treated like one whose default is -1.
    const int id = slot < g.defaultWeaponsInSlot.size() ? g.defaultWeaponsInSlot[slot] : -1;
    // Below 0: the category starts empty.
    if (id < 0 || weaponAt(id))
        return id;
    // Grown on demand, so that a wrong default is logged once per category however often it is
    // asked for: slot 2 on an empty list makes three entries.
    if (reportedDefault_.size() <= slot)
        reportedDefault_.resize(slot + 1);
    if (!reportedDefault_[slot]) {
        reportedDefault_[slot] = true;
        log().error("[Loadout] The default weapon {} of category {} is not in the game "
                    "information's weapons; the category stays empty.",
                    id, slot);
    }
    return -1;
}

Loadout Zerk_LoadoutDefault::defaultLoadout() {
    Loadout loadout;
    // One entry per category, in order and also for empty ones, so that an entry's index equals
    // its slot.
    for (size_t slot = 0; slot < game()->allWeaponCategories.size(); ++slot)
        loadout.loadoutWeapons.push_back({static_cast<int>(slot), defaultWeapon(slot), {}});
    return loadout;
}

// Changes whenever weapons or models are added or removed, so that loadouts stored for another
// database are not read as this one's.
int Zerk_LoadoutDefault::storeControl() const {
    const Zerk_GameInformation& g = *game();
    return static_cast<int>(g.allWeapons.size() + g.allTeamOnePlayerModels.size() +
                            g.allTeamTwoPlayerModels.size());
}

void Zerk_LoadoutDefault::Initialize() {
    if (wasInitialized_)
        return;
    // Set before the work starts, so a call that comes back here during it returns at once.
    wasInitialized_ = true;
    isOpen = false;
    setActive(root, false);
    currentLoadout = 0;
    // loaded_ stays false on this path, which makes Save refuse to write.
    if (!game()) {
        log().error("[Loadout] No game information; the loadout stays empty.");
        return;
    }
    // The order matters: Load writes over entries that the defaults must have created, and the
    // lock check ends by refreshing rows that buildRows must have made.
    for (Loadout& l : allLoadouts)
        l = defaultLoadout();
    buildRows();
    Load();
    CheckIfGunsAreUnlocked();
}

Loadout Zerk_LoadoutDefault::GetCurrentLoadout() {
    Initialize();
    // A copy, so that dropping the empty slots leaves the stored loadout with one entry per
    // category. In the result an entry's index no longer tells its slot; goesToSlot does.
    Loadout loadout = allLoadouts[static_cast<size_t>(currentLoadout)];
    // An empty category spawns without a weapon in that slot.
    std::erase_if(loadout.loadoutWeapons, [](const LoadoutWeapon& w) { return w.weaponID < 0; });
    return loadout;
}

// Expects default loadouts in place and game() set. What cannot be used is skipped entry by entry
// and leaves the default there. Every way out sets loaded_, so that Save may write from then on.
void Zerk_LoadoutDefault::Load() {
    PrefStore* store = prefs();
    const Zerk_GameInformation& g = *game();
    const size_t categories = g.allWeaponCategories.size();
    // Save writes this key along with the loadouts, so without it there is nothing to read.
    if (!store || !store->hasKey("control")) {
        loaded_ = true;
        return;
    }
    if (store->getInt("control", 0) != storeControl()) {
        log().info("[Loadout] The stored loadouts were made for other weapons or models; the "
                   "defaults are used.");
        loaded_ = true;
        return;
    }
    PrefsExtended typed(*store);
    for (int i = 0; i < kLoadouts; ++i) {
        Loadout& loadout = allLoadouts[static_cast<size_t>(i)];
        // A missing count is read as one weapon per category. With 3 categories a stored 5 is cut
        // to 3 and a negative count to 0, which keeps j inside loadoutWeapons.
        const int stored =
            store->getInt(loadoutKey(i, "amountOfWeapons"), static_cast<int>(categories));
        // Only the categories this database has can be read.
        const size_t n = static_cast<size_t>(std::clamp(stored, 0, static_cast<int>(categories)));
        for (size_t j = 0; j < n; ++j) {
            const std::string key = weaponKey(i, j);
            if (!store->hasKey(key))
                continue;
            const int id = store->getInt(key, -1);
            const Zerk_WeaponBase* w = weaponAt(id);
            // An ID can be in range and still name a weapon of another category, for instance
            // after the list was reordered, so the type is compared too.
            if (!w || w->weaponType != g.allWeaponCategories[j]) {
                log().warning("[Loadout] {} does not name a {} weapon of this game; the slot "
                              "keeps its default.",
                              key, g.allWeaponCategories[j]);
                continue;
            }
            // Being unlocked is tested again here, since the store alone does not prove that the
            // player has reached the level.
            if (!unlocked(id)) {
                log().warning("[Loadout] {}: {} is locked until level {}; the slot keeps its "
                              "default.",
                              key, w->weaponName, w->levelToUnlockAt);
                continue;
            }
            const std::string attachments = key + "_attachments";
            // Replaces the whole entry, so a weapon stored without attachments does not inherit
            // any.
            loadout.loadoutWeapons[j] = {static_cast<int>(j), id,
                                         store->hasKey(attachments) ? typed.GetIntArray(attachments)
                                                                    : std::vector<int>{}};
        }
        // A missing key reads as model 0. With an empty model list even 0 is out of range, so the
        // warning appears and 0 is still returned: a model ID of 0 does not prove that a model
        // exists.
        const auto model = [&](const char* name, size_t count) {
            const std::string key = loadoutKey(i, name);
            const int id = store->getInt(key, 0);
            if (id >= 0 && static_cast<size_t>(id) < count)
                return id;
            log().warning("[Loadout] {} holds {}, which is no player model of this game; model 0 "
                          "is used.",
                          key, id);
            return 0;
        };
        loadout.teamOnePlayerModelID = model("playerModelTeamOne", g.allTeamOnePlayerModels.size());
        loadout.teamTwoPlayerModelID = model("playerModelTeamTwo", g.allTeamTwoPlayerModels.size());
        // The models have no customization slots yet: every stored choice list is empty.
        loadout.teamOnePlayerModelCustomizations.clear();
        loadout.teamTwoPlayerModelCustomizations.clear();
    }
    log().info("[Loadout] Loaded!");
    loaded_ = true;
}

bool Zerk_LoadoutDefault::Save() {
    PrefStore* store = prefs();
    // Before Load has run the classes may hold bare defaults, and writing those would replace the
    // player's stored choices.
    if (!loaded_ || !store || !game())
        return false;
    PrefsExtended typed(*store);
    // The values are written as one group, because the control number, the counts and the weapons
    // only make sense together. The callback's result tells the store whether the group succeeded.
    const bool saved = store->writeTogether([&] {
        bool ok = store->setInt("control", storeControl());
        for (int i = 0; i < kLoadouts; ++i) {
            const Loadout& l = allLoadouts[static_cast<size_t>(i)];
            // The && chain stops at the first failed write, and ok keeps the later classes from
            // being tried.
            ok = ok &&
                 store->setInt(loadoutKey(i, "amountOfWeapons"),
                               static_cast<int>(l.loadoutWeapons.size())) &&
                 store->setInt(loadoutKey(i, "playerModelTeamOne"), l.teamOnePlayerModelID) &&
                 typed.SetIntArray(loadoutKey(i, "playerModelTeamOneCustomization"),
                                   l.teamOnePlayerModelCustomizations) &&
                 store->setInt(loadoutKey(i, "playerModelTeamTwo"), l.teamTwoPlayerModelID) &&
                 typed.SetIntArray(loadoutKey(i, "playerModelTeamTwoCustomization"),
                                   l.teamTwoPlayerModelCustomizations);
            for (size_t j = 0; ok && j < l.loadoutWeapons.size(); ++j)
                ok = store->setInt(weaponKey(i, j), l.loadoutWeapons[j].weaponID) &&
                     typed.SetIntArray(weaponKey(i, j) + "_attachments",
                                       l.loadoutWeapons[j].attachments);
        }
        return ok;
    });
    if (saved)
        log().info("[Loadout] Saved!");
    else
        log().error("[Loadout] Could not store the loadouts; the stored ones are unchanged.");
    return saved;
}

// Replaces locked weapons in all classes, not just the current one, and then refreshes the rows
// even if nothing changed, because Open relies on it to bring the menu up to date.
void Zerk_LoadoutDefault::CheckIfGunsAreUnlocked() {
    if (!game())
        return;
    for (int i = 0; i < kLoadouts; ++i)
        for (LoadoutWeapon& w : allLoadouts[static_cast<size_t>(i)].loadoutWeapons) {
            // Empty slots are skipped, which also keeps -1 away from the weapon lookup in the log
            // line below.
            if (w.weaponID < 0 || unlocked(w.weaponID))
                continue;
            const int fallback = defaultWeapon(static_cast<size_t>(w.goesToSlot));
            log().info("[Loadout] Class {}: {} is locked; the slot's default is used.", i + 1,
                       weaponAt(w.weaponID)->weaponName);
            // The attachments go with the weapon they were chosen for.
            w = {w.goesToSlot, fallback, {}};
        }
    refreshRows();
}

// ---- screens

void Zerk_LoadoutDefault::buildRows() {
    const Zerk_GameInformation& g = *game();
    if (weaponCategoriesRoot && weaponCategoriesTemplate) {
        for (size_t c = 0; c < g.allWeaponCategories.size(); ++c) {
            SceneObject& o =
                runtime().instantiate(*weaponCategoriesTemplate, weaponCategoriesRoot.get());
            auto* row = o.getComponent<Zerk_LoadoutWeaponCategory>();
            // Stops at the first row without the component, as the others come from the same
            // template. The later loops test the number of rows, so a short list is allowed.
            if (!row) {
                log().error("[Loadout] The category row template has no "
                            "Zerk_LoadoutWeaponCategory.");
                break;
            }
            if (row->weaponCategoryName)
                row->weaponCategoryName->setText(g.allWeaponCategories[c]);
            // Added even when the row has no dropdown, so that a row's index stays equal to its
            // category's.
            weaponCategories.emplace_back(row);
            if (row->weaponsInDropdown) {
                // The subscription holds a Ref and tests it, so a notification that arrives after
                // the menu is gone does nothing.
                Ref<Zerk_LoadoutDefault> self(this);
                const int slot = static_cast<int>(c);
                row->weaponsInDropdown->onValueChanged.subscribe([self, slot](int) {
                    if (self)
                        self->WeaponCategoryDropdownChanged(slot);
                });
            }
        }
    }
    // Gives each row the global weapon index behind each dropdown option. If weapons 0 and 2 are
    // rifles and 1 is a pistol, the rifle row gets {0, 2}, and its option 1 means weapon 2. Empty
    // weapon entries are left out, and refreshRows depends on that.
    for (size_t w = 0; w < g.allWeapons.size(); ++w) {
        const Zerk_WeaponBase* weapon = g.allWeapons[w].get();
        if (!weapon)
            continue;
        const auto c = std::find(g.allWeaponCategories.begin(), g.allWeaponCategories.end(),
                                 weapon->weaponType);
        if (c == g.allWeaponCategories.end()) {
            log().error("Weapon with invalid weapon category: {}", weapon->id());
            continue;
        }
        const size_t slot = static_cast<size_t>(c - g.allWeaponCategories.begin());
        // A category without a row is passed over; its weapons are simply not offered in the menu.
        if (slot < weaponCategories.size() && weaponCategories[slot])
            weaponCategories[slot]->dropdownLocalToGlobal.push_back(static_cast<int>(w));
    }
    if (playerModelSelectionRoot && playerModelSelectionTemplate) {
        for (int t = 0; t < 2; ++t) {
            SceneObject& o = runtime().instantiate(*playerModelSelectionTemplate,
                                                   playerModelSelectionRoot.get());
            auto* row = o.getComponent<Zerk_LoadoutPlayerModelCategory>();
            if (!row)
                break;
            if (row->teamText)
                row->teamText->setText(fmt::format("Team {}", t));
            if (row->dropdown) {
                row->dropdown->clearOptions();
                std::vector<std::string> names;
                // An empty model entry still gets an option, with a blank name. The dropdown's
                // value is used directly as the model ID, so the options must line up with the
                // model list.
                for (const auto& m : t == 0 ? g.allTeamOnePlayerModels : g.allTeamTwoPlayerModels)
                    names.push_back(m ? m->id() : "");
                row->dropdown->addOptions(names);
                Ref<Zerk_LoadoutDefault> self(this);
                row->dropdown->onValueChanged.subscribe([self, t](int) {
                    if (self)
                        self->PlayerModelCategoryDropdownChanged(t);
                });
            }
            playerModelSelectionCategories.emplace_back(row);
        }
    }
}

// Sets every row from the current loadout, without firing the rows' notifications. The option
// texts are made again each time, since a weapon unlocks as the player levels up.
void Zerk_LoadoutDefault::refreshRows() {
    if (!game())
        return;
    const Loadout& l = allLoadouts[static_cast<size_t>(currentLoadout)];
    // Makes the dropdown handlers return early while the lists are rebuilt, so a half-filled list
    // cannot write into the loadout. There is no way out between here and the line that sets it
    // back; a new early return would leave the dropdowns dead.
    updateDropdowns = false;
    for (size_t c = 0; c < weaponCategories.size(); ++c) {
        Zerk_LoadoutWeaponCategory* row = weaponCategories[c].get();
        if (!row || !row->weaponsInDropdown)
            continue;
        std::vector<std::string> texts;
        for (int id : row->dropdownLocalToGlobal) {
            // Dereferenced without a test because buildRows put only indices of existing weapons
            // into this list.
            const Zerk_WeaponBase& w = *weaponAt(id);
            texts.push_back(unlocked(id) ? w.weaponName
                                         : fmt::format("<color=#800000ff>{} [{}]</color>",
                                                       w.weaponName, w.levelToUnlockAt));
        }
        Dropdown& list = *row->weaponsInDropdown;
        list.clearOptions();
        list.addOptions(texts);
        const int id = c < l.loadoutWeapons.size() ? l.loadoutWeapons[c].weaponID : -1;
        // Translates the global weapon index back to the option's position: with {0, 2} weapon 2
        // is option 1. A weapon that is not in the list shows option 0.
        const auto at =
            std::find(row->dropdownLocalToGlobal.begin(), row->dropdownLocalToGlobal.end(), id);
        list.setValueWithoutNotify(at == row->dropdownLocalToGlobal.end()
                                       ? 0
                                       : static_cast<int>(at - row->dropdownLocalToGlobal.begin()));
        list.refreshShownValue();
    }
    // Indexed by row: 0 is team one, 1 is team two.
    const int models[2] = {l.teamOnePlayerModelID, l.teamTwoPlayerModelID};
    for (size_t t = 0; t < playerModelSelectionCategories.size() && t < 2; ++t)
        if (auto* row = playerModelSelectionCategories[t].get(); row && row->dropdown) {
            row->dropdown->setValueWithoutNotify(models[t]);
            row->dropdown->refreshShownValue();
        }
    if (className)
        className->setText(fmt::format("Class {}", currentLoadout + 1));
    updateDropdowns = true;
    redrawStats();
}

// Each bar is the weapon's value over the highest of that value among all weapons.
void Zerk_LoadoutDefault::redrawStats() {
    const Zerk_GameInformation& g = *game();
    // Starting at 0.1 keeps the divisions below away from zero when no weapon reports a value.
    WeaponStats highest{0.1f, 0.1f, 0.1f, 0.1f};
    for (const auto& w : g.allWeapons)
        if (w && w->SupportsStats()) {
            const WeaponStats s = w->GetStats();
            highest = {std::max(highest.damage, s.damage), std::max(highest.fireRate, s.fireRate),
                       std::max(highest.recoil, s.recoil), std::max(highest.reach, s.reach)};
        }
    const Loadout& l = allLoadouts[static_cast<size_t>(currentLoadout)];
    for (size_t c = 0; c < weaponCategories.size(); ++c) {
        Zerk_LoadoutWeaponCategory* row = weaponCategories[c].get();
        if (!row)
            continue;
        const Zerk_WeaponBase* w =
            c < l.loadoutWeapons.size() ? weaponAt(l.loadoutWeapons[c].weaponID) : nullptr;
        if (row->currentWeaponImage && w)
            row->currentWeaponImage->sprite = w->weaponPicture;
        // An empty category, or a weapon without stats, hides the bars instead of showing old
        // ones.
        const bool stats = w && w->SupportsStats();
        setActive(row->statsRoot, stats);
        if (!stats)
            continue;
        const WeaponStats s = w->GetStats();
        // With a highest damage of 60, a weapon of 30 fills its bar to 0.5. The references are
        // held by pointer, so the loop can test each one and skip a bar the row does not have.
        const std::pair<const Ref<Image>*, float> fills[] = {
            {&row->statsDamageFill, s.damage / highest.damage},
            {&row->statsFireRateFill, s.fireRate / highest.fireRate},
            {&row->statsRecoilFill, s.recoil / highest.recoil},
            {&row->statsReachFill, s.reach / highest.reach}};
        for (const auto& [fill, amount] : fills)
            if (*fill)
                (*fill)->setFillAmount(amount);
    }
}

void Zerk_LoadoutDefault::ChangeClass(int newClass) {
    // An index out of range is ignored, which keeps currentLoadout a valid index into allLoadouts
    // wherever it is used.
    if (newClass < 0 || newClass >= kLoadouts)
        return;
    currentLoadout = newClass;
    refreshRows();
}

void Zerk_LoadoutDefault::SetWeaponInSlot(int slot, int id) {
    Loadout& l = allLoadouts[static_cast<size_t>(currentLoadout)];
    if (slot < 0 || static_cast<size_t>(slot) >= l.loadoutWeapons.size())
        return;
    // unlocked also refuses an ID that names no weapon. The attachments start empty, since the
    // former ones belonged to the slot's previous choice.
    if (unlocked(id))
        l.loadoutWeapons[static_cast<size_t>(slot)] = {slot, id, {}};
    // A locked choice jumps back to the slot's weapon.
    refreshRows();
}

void Zerk_LoadoutDefault::WeaponCategoryDropdownChanged(int slot) {
    if (!updateDropdowns || slot < 0 || static_cast<size_t>(slot) >= weaponCategories.size())
        return;
    const Zerk_LoadoutWeaponCategory* row = weaponCategories[static_cast<size_t>(slot)].get();
    if (!row || !row->weaponsInDropdown)
        return;
    // The value is a position in this row's list, not a weapon ID, and has to go through
    // dropdownLocalToGlobal first.
    const int at = row->weaponsInDropdown->value();
    if (at >= 0 && static_cast<size_t>(at) < row->dropdownLocalToGlobal.size())
        SetWeaponInSlot(slot, row->dropdownLocalToGlobal[static_cast<size_t>(at)]);
}

void Zerk_LoadoutDefault::PlayerModelCategoryDropdownChanged(int team) {
    if (!updateDropdowns || team < 0 ||
        static_cast<size_t>(team) >= playerModelSelectionCategories.size())
        return;
    const Zerk_LoadoutPlayerModelCategory* row =
        playerModelSelectionCategories[static_cast<size_t>(team)].get();
    if (!row || !row->dropdown)
        return;
    // The option's position is stored as the model ID without a translation, because the options
    // were made from the full model list. The customizations are cleared with the model they
    // belonged to.
    Loadout& l = allLoadouts[static_cast<size_t>(currentLoadout)];
    (team == 0 ? l.teamOnePlayerModelID : l.teamTwoPlayerModelID) = row->dropdown->value();
    (team == 0 ? l.teamOnePlayerModelCustomizations : l.teamTwoPlayerModelCustomizations).clear();
    playerModelCurrentTeamDisplayed = team;
}

void Zerk_LoadoutDefault::TeamChanged(int newTeam) {
    // Team 0 stays 0, and every other number counts as the second team.
    playerModelCurrentTeamDisplayed = newTeam == 0 ? 0 : 1;
}

void Zerk_LoadoutDefault::Open() {
    // Makes the menu usable even if nothing initialized it before; later calls return at once.
    Initialize();
    if (!root)
        return;
    isOpen = true;
    // The screen covers the match's UI rather than hiding it: that UI's object also carries the
    // input dispatcher every canvas's clicks go through.
    root->setActive(true);
    // Checked on each opening because the player's level, and with it what is unlocked, may have
    // changed since the last one.
    CheckIfGunsAreUnlocked();
    ZerkScreen::setLockCursor(runtime(), false);
}

void Zerk_LoadoutDefault::Close() {
    // Closing a menu that is not open writes nothing to the store.
    if (!isOpen)
        return;
    isOpen = false;
    setActive(root, false);
    // The one place in this code that saves: choices made in the menu stay in memory until it
    // closes.
    Save();
}

void Zerk_LoadoutButton::onCreate() {
    Button* button = getComponent<Button>();
    if (!button) {
        log().error("[Loadout] {} has a loadout button binding but no Button.", name());
        return;
    }
    // Held as a Ref and tested on each click, together with the loadout it points to, so a click
    // does nothing once either is gone.
    Ref<Zerk_LoadoutButton> self(this);
    button->onClick.subscribe([self] {
        if (self && self->loadout)
            self->Perform(*self->loadout);
    });
}

// argument matters for ChangeClass alone, as a class index from 0; ChangeClass itself ignores one
// that is out of range.
void Zerk_LoadoutButton::Perform(Zerk_LoadoutDefault& menu) const {
    switch (action) {
    case Action::ChangeClass:
        return menu.ChangeClass(argument);
    case Action::Close:
        return menu.Close();
    }
}

void Zerk_LoadoutButton::remapRefs(const RefRemap& remap) {
    remap(loadout);
}

} // namespace Zerk
