#pragma once

#include "weapons/WeaponRuntimeData.h"

#include <limits>

namespace Zerk {

// A gun carried by the player simulated on this client: the ammunition it owns and the state of
// its trigger.
struct WeaponControllerRuntimeData : WeaponRuntimeData {
    bool isFiring = false;
    double lastFire = -std::numeric_limits<double>::infinity();
    int bulletsLeft = 0;
    int bulletsLeftToReload = 0;
    double lastRun = -std::numeric_limits<double>::infinity();
    bool isReloading = false;
    bool isAiming = false;
    float aimingProgress = 0;
    // 0 none, 1 after a normal shot, 2 after the last cartridge of the magazine.
    int boltActionState = 0;
    double boltActionTime = 0;
    float sprayPatternState = 0;
    bool lastLmb = false;

    std::optional<DropAmmo> dropAmmo() const override {
        return DropAmmo{bulletsLeft, bulletsLeftToReload};
    }
    void setAmmo(int left, int toReload) override {
        bulletsLeft = left;
        bulletsLeftToReload = toReload;
    }
};

// The same gun on a remote copy: only what its replay needs.
struct WeaponControllerOthersRuntimeData : WeaponRuntimeData {
    bool isFiring = false;
    double lastFire = -std::numeric_limits<double>::infinity();
    int boltActionState = 0;
    double boltActionTime = 0;
};

} // namespace Zerk
