#pragma once

#include "contracts/Zerk_LoadoutBase.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"

#include <array>
#include <string>
#include <vector>

namespace Zerk {

class Button;
class Dropdown;
class Image;
class PrefStore;
class SceneObject;
class Text;
class Zerk_GameInformation;
class Zerk_IngameMain;
class Zerk_WeaponBase;

// One row of the weapon selection: a weapon category (one weapon slot).
class Zerk_LoadoutWeaponCategory : public Cloneable<Zerk_LoadoutWeaponCategory> {
public:
    Ref<Text> weaponCategoryName;
    Ref<Dropdown> weaponsInDropdown;
    Ref<Image> currentWeaponImage;
    Ref<SceneObject> statsRoot;
    Ref<Image> statsDamageFill;
    Ref<Image> statsFireRateFill;
    Ref<Image> statsRecoilFill;
    Ref<Image> statsReachFill;
    // For each position of the choice list, the weapon id it stands for.
    std::vector<int> dropdownLocalToGlobal;

    void remapRefs(const RefRemap& remap) override;
};

// One row of the model selection: a team's player model.
class Zerk_LoadoutPlayerModelCategory : public Cloneable<Zerk_LoadoutPlayerModelCategory> {
public:
    Ref<Text> teamText;
    Ref<Dropdown> dropdown;

    void remapRefs(const RefRemap& remap) override;
};

// The loadout menu: five loadouts (classes), each one weapon per category of the game database
// and a player model per team, stored in the preference store under "loadout_" keys when the menu
// closes and read back at the next start. Locked weapons cannot be chosen; a stored weapon that is
// locked, unknown or of another category gives way to the category's default.
class Zerk_LoadoutDefault : public Cloneable<Zerk_LoadoutDefault, Zerk_LoadoutBase> {
public:
    static constexpr int kLoadouts = 5;

    // The owner in a match; the game database comes from it, else from gameInformation (the
    // menu scene).
    Ref<Zerk_IngameMain> mainIngame;
    AssetRef<Zerk_GameInformation> gameInformation;

    // The screens. Without them the menu still keeps, stores and hands out loadouts.
    Ref<SceneObject> root;
    Ref<SceneObject> weaponCategoriesRoot;
    TemplateRef weaponCategoriesTemplate;
    Ref<SceneObject> playerModelSelectionRoot;
    TemplateRef playerModelSelectionTemplate;
    // "Class N" of the loadout shown.
    Ref<Text> className;

    std::array<Loadout, kLoadouts> allLoadouts;
    int currentLoadout = 0;
    int playerModelCurrentTeamDisplayed = 0;
    bool updateDropdowns = true;
    std::vector<Ref<Zerk_LoadoutWeaponCategory>> weaponCategories;
    std::vector<Ref<Zerk_LoadoutPlayerModelCategory>> playerModelSelectionCategories;

    Loadout GetCurrentLoadout() override;
    void Initialize() override;
    void Open() override;
    bool HasMenu() const override { return static_cast<bool>(root); }
    void ForceClose() override { Close(); }
    void TeamChanged(int newTeam) override;

    void Close();
    void ChangeClass(int newClass);
    // Puts weapon `id` into `slot` of the current loadout; a locked weapon is refused and the
    // row's choice goes back to the slot's weapon.
    void SetWeaponInSlot(int slot, int id);
    void WeaponCategoryDropdownChanged(int slot);
    void PlayerModelCategoryDropdownChanged(int team);
    // Replaces every locked weapon of every loadout by its slot's default, one log line each.
    void CheckIfGunsAreUnlocked();

    void Load();
    // False (and logged) when the store refused a value.
    bool Save();

    void remapRefs(const RefRemap& remap) override;

private:
    const Zerk_GameInformation* game() const;
    PrefStore* prefs() const;
    bool unlocked(int id) const;
    const Zerk_WeaponBase* weaponAt(int id) const;
    // The slot's default weapon id, or -1 (the slot stays empty) with an error logged once.
    int defaultWeapon(size_t slot);
    Loadout defaultLoadout();
    int storeControl() const;
    void buildRows();
    void refreshRows();
    void redrawStats();

    bool wasInitialized_ = false;
    bool loaded_ = false;
    std::vector<bool> reportedDefault_;
};

// A button of the loadout menu: a class ("Class N"), or closing the menu.
class Zerk_LoadoutButton : public Cloneable<Zerk_LoadoutButton> {
public:
    enum class Action { ChangeClass, Close };
    Ref<Zerk_LoadoutDefault> loadout;
    Action action = Action::Close;
    int argument = 0;

    void Perform(Zerk_LoadoutDefault& menu) const;
    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
};

} // namespace Zerk
