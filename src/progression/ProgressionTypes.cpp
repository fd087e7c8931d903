#include "progression/ProgressionTypes.h"

#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "progression/Zerk_LevelingPrefs.h"
#include "progression/Zerk_LoadoutDefault.h"

namespace Zerk {

void registerProgressionTypes(TypeRegistry& r) {
    using L = Zerk_LevelingPrefs;
    r.asset<L, Zerk_LevelingBase>("Zerk_LevelingPrefs")
        .field("maxLevel", &L::maxLevel)
        .field("xpNeededForLevelTwo", &L::xpNeededForLevelTwo)
        .field("xpNeededForMaxLevel", &L::xpNeededForMaxLevel);
    r.component<Zerk_LoadoutDefault, Zerk_LoadoutBase>("Zerk_LoadoutDefault")
        .field("mainIngame", &Zerk_LoadoutDefault::mainIngame);
}

} // namespace Zerk
