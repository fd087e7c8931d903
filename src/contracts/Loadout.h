#pragma once

#include <string>
#include <vector>

namespace Zerk {

// One weapon a player spawns with.
struct LoadoutWeapon {
    // The weapon-manager slot: an index of allWeaponCategories.
    int goesToSlot = 0;
    // Index into allWeapons.
    int weaponID = 0;
    // One chosen attachment per attachment slot of the weapon.
    std::vector<int> attachments;
};

// What a player or bot spawns with. It never travels as an object: the spawn instantiation data
// is built from it (see SpawnData.h).
struct Loadout {
    std::vector<LoadoutWeapon> loadoutWeapons;
    int teamOnePlayerModelID = 0;
    std::vector<int> teamOnePlayerModelCustomizations;
    int teamTwoPlayerModelID = 0;
    std::vector<int> teamTwoPlayerModelCustomizations;
};

// One candidate of map voting: a map of a game mode's map list.
struct MapGameModeCombo {
    int map = 0;
    int gameMode = 0;
    bool operator==(const MapGameModeCombo&) const = default;
};

// A third-person animation set, picked by a weapon's thirdPersonAnimType.
struct AnimatorSetInformation {
    std::string prefix;
    int type = 0;
};

// An item that unlocks at a level, as the level-up message shows it.
struct UnlockInformation {
    std::string name;
    std::string img;
};

} // namespace Zerk
