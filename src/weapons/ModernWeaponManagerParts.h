#pragma once

// What the files of the weapon manager share; only they include this.

#include "contracts/WeaponRecords.h"
#include "weapons/WeaponManagerRuntimeData.h"

#include <vector>

namespace Zerk {

class Zerk_PlayerBehaviour;
class Zerk_WeaponBase;
class Zerk_WeaponHUD;

namespace WeaponManagerParts {

using Controller = WeaponManagerControllerRuntimeData;
using Others = WeaponManagerControllerOthersRuntimeData;
using Base = WeaponManagerRuntimeDataBase;

double now(const Zerk_PlayerBehaviour& pb);

const Zerk_WeaponBase* weaponOf(const Zerk_PlayerBehaviour& pb, int id);

// The local player's weapon HUD; none for a bot or outside a match.
Zerk_WeaponHUD* weaponHud(Zerk_PlayerBehaviour& pb);

void hideCrosshair(Zerk_PlayerBehaviour& pb);

// The third-person set-up is handed the weapon itself when it is a gun, else none.
const Zerk_WeaponBase* gunOrNone(const Zerk_WeaponBase& weapon);

WeaponReference buildWeapon(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon,
                            const std::vector<int>& attachments, bool firstPerson);

// Destroys the objects the weapon's set-up made (a weapon dropped, replaced or set up anew).
void destroyInstantiated(Zerk_PlayerBehaviour& pb, WeaponReference& ref);

} // namespace WeaponManagerParts

} // namespace Zerk
