/*
 * Ties the content name of the loadout menu to its class and base, with the owner as its authored
 * field.
 */
#include "progression/ProgressionTypes.h"

#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "progression/Zerk_LoadoutDefault.h"

namespace Zerk {

void registerProgressionTypes(TypeRegistry& r) {
    r.component<Zerk_LoadoutDefault, Zerk_LoadoutBase>("Zerk_LoadoutDefault")
        .field("mainIngame", &Zerk_LoadoutDefault::mainIngame);
}

} // namespace Zerk
