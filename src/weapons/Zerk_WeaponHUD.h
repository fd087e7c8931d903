#pragma once

#include <string>

namespace Zerk {

class Zerk_PlayerBehaviour;
struct WeaponManagerRuntimeDataBase;

// The weapon side of the local player's HUD: the crosshair, the pickup and interaction prompts
// and the list of carried and quick-use weapons. The player HUD implements it beside
// Zerk_PlayerHUDBase; the weapon manager finds it on the match controller's HUD.
class Zerk_WeaponHUD {
public:
    virtual ~Zerk_WeaponHUD() = default;
    // 0 hides the crosshair.
    virtual void DisplayCrosshair(float size) = 0;
    virtual void DisplayWeaponPickup(bool show, int weaponId) = 0;
    virtual void DisplayInteraction(bool show, const std::string& text) = 0;
    virtual void DisplayWeaponsAndQuickUses(Zerk_PlayerBehaviour& pb,
                                            const WeaponManagerRuntimeDataBase& weapons) = 0;
};

} // namespace Zerk
