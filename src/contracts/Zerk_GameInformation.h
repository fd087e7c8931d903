#pragma once

#include "contracts/Loadout.h"
#include "contracts/Zerk_GameSettings.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/TemplateRef.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Zerk_GameModeBase;
class Zerk_LevelingBase;
class Zerk_MapInformation;
class Zerk_PlayerModelInformation;
class Zerk_Plugin;
namespace Net {
class FieldTable;
}
class Zerk_RegionInformation;
class Zerk_WeaponBase;

// The game database: everything a match is built from. Indices into its arrays are what travels
// over the network (game mode, map, weapon id, player model id), so the order of every array is
// part of the contract between clients of one build.
class Zerk_GameInformation : public ModuleAsset {
public:
    enum class PerspectiveMode { FirstPersonOnly = 0, ThirdPersonOnly = 1, Both = 2 };
    enum class Perspective { FirstPerson = 0, ThirdPerson = 1 };
    enum class ThirdPersonAiming { OverShoulder = 0, GoIntoFirstPerson = 1 };

    std::string gameVersion = "1";
    int sendRate = 40;
    std::string defaultRegion = "eu";
    std::vector<AssetRef<Zerk_RegionInformation>> allRegions;
    std::vector<AssetRef<Zerk_GameModeBase>> allGameModes;
    std::vector<std::string> allWeaponCategories{"Primary", "Secondary", "Melee", "Lethal",
                                                 "NonLethal"};
    std::vector<int> defaultWeaponsInSlot{0, 0, 0, 0, 0};
    std::vector<AssetRef<Zerk_WeaponBase>> allWeapons;
    std::vector<AssetRef<Zerk_PlayerModelInformation>> allTeamOnePlayerModels;
    std::vector<AssetRef<Zerk_PlayerModelInformation>> allTeamTwoPlayerModels;
    std::vector<AnimatorSetInformation> allAnimatorAnimationSets;
    bool enableTouchscreenInput = false;
    PerspectiveMode perspectiveMode = PerspectiveMode::FirstPersonOnly;
    Perspective defaultPerspective = Perspective::FirstPerson;
    ThirdPersonAiming thirdPersonAiming = ThirdPersonAiming::OverShoulder;
    bool thirdPersonCameraShooting = false;
    bool enableDropWeaponOnSceneSpawnedWeapons = false;
    bool enableAutoReload = false;
    bool debugEnableUnlimitedBullets = false;
    bool debugEnableUnlimitedReloads = false;
    AssetRef<Zerk_LevelingBase> leveling;
    TemplateRef mainCameraOverride;
    std::vector<AssetRef<Zerk_Plugin>> plugins;
    int pointsPerKill = 100;

    // The position of `activeScene` in the map list of the first game mode that lists it (the
    // lobby lists in Lobby mode, the traditional ones otherwise), or -1.
    int GetCurrentLevel(std::string_view activeScene, ZerkNetworkingMode mode) const;
    // The first map of that walk whose scene is `scene`, or null.
    const Zerk_MapInformation* GetMapInformationFromSceneName(std::string_view scene,
                                                              ZerkNetworkingMode mode) const;
    // Every weapon that unlocks at `lvl`, in allWeapons order.
    std::vector<UnlockInformation> GetUnlockedItemsAtLevel(int lvl) const;

    // The declaration of state section `id` by the first plugin that writes it, or null.
    const Net::FieldTable* pluginStateFields(uint8_t id) const;

    // Calls `f` with each plugin the database names, skipping empty entries.
    template <class F>
    void eachPlugin(F&& f) const {
        for (const auto& plugin : plugins)
            if (plugin)
                f(*plugin);
    }
};

} // namespace Zerk
