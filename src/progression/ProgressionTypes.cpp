/*
 * Tells the type registry which leveling, options and loadout classes can be authored, and under
 * which names. Each class is registered with its fields as pairs of a text name and a member
 * pointer, so data that names a field reaches the matching member. Members that code fills at run
 * time, such as the loadout rows and their index lists, are left out.
 */
#include "progression/ProgressionTypes.h"

#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "progression/Zerk_LevelingPrefs.h"
#include "progression/Zerk_LoadoutDefault.h"
#include "progression/Zerk_OptionsMenu.h"

namespace Zerk {

// The text names are separate from the C++ names: renaming a member leaves its text as it is,
// while changing the text cuts off data that uses the old name.
void registerProgressionTypes(TypeRegistry& r) {
    using L = Zerk_LevelingPrefs;
    // An asset, not a component: it holds the settings, while a player's progress is kept per
    // runtime. maxLevel has to be at least 3 for a level above 1 to be reached.
    r.asset<L, Zerk_LevelingBase>("Zerk_LevelingPrefs")
        .field("maxLevel", &L::maxLevel)
        .field("xpNeededForLevelTwo", &L::xpNeededForLevelTwo)
        .field("xpNeededForMaxLevel", &L::xpNeededForMaxLevel);
    using O = Zerk_OptionsMenu;
    r.component<O>("Zerk_OptionsMenu")
        .field("resolution", &O::resolution)
        .field("anisotropicFiltering", &O::anisotropicFiltering)
        .field("textureQuality", &O::textureQuality)
        .field("vSync", &O::vSync)
        .field("shadows", &O::shadows)
        .field("shadowQuality", &O::shadowQuality)
        .field("shadowDistance", &O::shadowDistance)
        .field("shadowProjectionMode", &O::shadowProjectionMode)
        .field("shadowmaskMode", &O::shadowmaskMode)
        .field("shadowCascades", &O::shadowCascades)
        .field("fullscreen", &O::fullscreen)
        .field("softParticles", &O::softParticles)
        .field("realtimeReflectionProbes", &O::realtimeReflectionProbes)
        .field("lodBias", &O::lodBias)
        .field("masterVolume", &O::masterVolume)
        .field("audioMode", &O::audioMode)
        .field("voiceChatMode", &O::voiceChatMode)
        .field("voiceChatDevices", &O::voiceChatDevices)
        .field("controlsHipSensitivity", &O::controlsHipSensitivity)
        .field("controlsAimSensitivity", &O::controlsAimSensitivity)
        .field("controlsScopeSensitivity", &O::controlsScopeSensitivity)
        .field("controlsAimingToggle", &O::controlsAimingToggle)
        .field("controlsCrouchToggle", &O::controlsCrouchToggle)
        .field("autoAimShoot", &O::autoAimShoot)
        .field("gameplayFieldOfView", &O::gameplayFieldOfView)
        .field("gameplayFieldOfViewText", &O::gameplayFieldOfViewText)
        .field("backTo", &O::backTo);
    using OB = Zerk_OptionsButton;
    r.component<OB>("Zerk_OptionsButton").field("options", &OB::options);
    using C = Zerk_LoadoutWeaponCategory;
    // The parts of one category row. buildRows fills dropdownLocalToGlobal on the created row, so
    // it is not a field here.
    r.component<C>("Zerk_LoadoutWeaponCategory")
        .field("weaponCategoryName", &C::weaponCategoryName)
        .field("weaponsInDropdown", &C::weaponsInDropdown)
        .field("currentWeaponImage", &C::currentWeaponImage)
        .field("statsRoot", &C::statsRoot)
        .field("statsDamageFill", &C::statsDamageFill)
        .field("statsFireRateFill", &C::statsFireRateFill)
        .field("statsRecoilFill", &C::statsRecoilFill)
        .field("statsReachFill", &C::statsReachFill);
    using P = Zerk_LoadoutPlayerModelCategory;
    r.component<P>("Zerk_LoadoutPlayerModelCategory")
        .field("teamText", &P::teamText)
        .field("dropdown", &P::dropdown);
    using D = Zerk_LoadoutDefault;
    // mainIngame and gameInformation are two sources for the same thing: the loadout takes the
    // match's game information when mainIngame is set, and the one named here otherwise.
    r.component<D, Zerk_LoadoutBase>("Zerk_LoadoutDefault")
        .field("mainIngame", &D::mainIngame)
        .field("gameInformation", &D::gameInformation)
        .field("root", &D::root)
        .field("weaponCategoriesRoot", &D::weaponCategoriesRoot)
        .field("weaponCategoriesTemplate", &D::weaponCategoriesTemplate)
        .field("playerModelSelectionRoot", &D::playerModelSelectionRoot)
        .field("playerModelSelectionTemplate", &D::playerModelSelectionTemplate)
        .field("className", &D::className);
    using B = Zerk_LoadoutButton;
    // Registered ahead of the component whose action field has this type.
    r.enumeration<B::Action>("LoadoutButtonAction", {{"ChangeClass", B::Action::ChangeClass},
                                                     {"Close", B::Action::Close}});
    // argument counts classes from 0, so 0 picks the one shown as Class 1; Close does not read it.
    r.component<B>("Zerk_LoadoutButton")
        .field("loadout", &B::loadout)
        .field("action", &B::action)
        .field("argument", &B::argument);
}

} // namespace Zerk
