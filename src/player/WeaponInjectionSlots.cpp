/*
 * Gathers extra weapon slots from plugins and the movement module, then tells each contributor
 * which slot number it received. The two steps are linked by position in the returned list, so it
 * must reach reportInjectedSlots in the order collectInjectedWeapons built it.
 */
#include "player/WeaponInjectionSlots.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_Plugin.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"

namespace Zerk {

std::vector<InjectedWeaponSlot> collectInjectedWeapons(Zerk_PlayerBehaviour& pb) {
    std::vector<const Zerk_WeaponInjection*> injectors;
    if (pb.gameInformation)
        pb.gameInformation->eachPlugin([&](const Zerk_Plugin& p) { injectors.push_back(&p); });
    if (pb.movement)
        injectors.push_back(pb.movement.get());
    std::vector<InjectedWeaponSlot> slots;
    for (const Zerk_WeaponInjection* injector : injectors) {
        WeaponsFromPlugin weapons = injector->WeaponsToInjectIntoWeaponManager(pb);
        // An empty answer takes no slot number, so later injectors move up and the empty one gets
        // no report.
        if (!weapons.weaponsInSlot.empty())
            slots.push_back({injector, std::move(weapons)});
    }
    return slots;
}

void reportInjectedSlots(Zerk_PlayerBehaviour& pb, const std::vector<InjectedWeaponSlot>& slots,
                         int firstSlot) {
    // With a first slot of 3, two entries are reported as 3 and 4.
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i].injector->ReportSlotOfInjectedWeapons(pb, firstSlot + static_cast<int>(i));
}

} // namespace Zerk
