#pragma once

#include "contracts/Loadout.h"
#include "platform/net/wire/Value.h"

#include <cstddef>
#include <vector>

namespace Zerk {

class Log;

// The weapon part of a player's spawn instantiation data: element 1 counts the weapon tables
// that follow, each {"slot", "id", "attachments"?}. The data comes from another client, so every
// table is checked on its own: a count beyond the data is cut to what is there, and a table of
// the wrong shape, with a weapon id outside `weaponCount` or a slot outside `slotCount`, is
// skipped with one log line. The rest of the loadout still arrives.
struct SpawnWeapons {
    // The count element 1 announced (cut to the data's length).
    int announced = 0;
    std::vector<LoadoutWeapon> weapons;
};

SpawnWeapons readSpawnWeapons(const Net::ValueList& data, size_t weaponCount, size_t slotCount,
                              Log& log);

} // namespace Zerk
