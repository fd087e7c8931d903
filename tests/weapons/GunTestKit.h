#pragma once

#include "WeaponTestKit.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/render/Camera.h"
#include "support/Must.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/Zerk_ModernWeaponScript.h"

namespace Zerk::Testing {

// Keeps what the gun last showed on the HUD.
class GunHud : public Cloneable<GunHud, Zerk_PlayerHUDBase> {
public:
    int bulletsLeft = -1, bulletsLeftToReload = -1;
    bool scope = false;
    int hitmarkers = 0, protectedHitmarkers = 0;

    void SetVisibility(bool) override {}
    void SetWaitingStatus(bool) override {}
    void DisplayHitmarker() override { ++hitmarkers; }
    void DisplayHitmarkerSpawnProtected() override { ++protectedHitmarkers; }
    void DisplayAmmo(int left, int toReload, bool) override {
        bulletsLeft = left;
        bulletsLeftToReload = toReload;
    }
    void DisplaySniperScope(bool display) override { scope = display; }
};

// One gun (`gun`, 30 rounds, 600 RPM) in the hand of a player simulated here, drawn and ready;
// the trigger is the input's lmb.
class GunFixture : public WeaponFixture {
protected:
    using FireMode = Zerk_ModernWeaponScript::FireMode;
    using ReloadMode = Zerk_ModernWeaponScript::ReloadMode;

    void arm(FireMode mode) {
        gun.weaponName = "gun";
        gun.fireMode = mode;
        gun.RPM = 600; // 0.1 s between shots
        gun.bulletsPerMag = 30;
        gun.drawTime = 0;
        game.allWeapons.emplace_back(&gun);
        manager.SetupManager(player(), spawnData({{0, 0}}));
        frame(2);
    }
    // A match controller (never started) with a HUD and a main camera for the gun to drive.
    GunHud& withHud() {
        SceneObject& match = rt.createObject("Match");
        match.setActive(false);
        auto& main = match.addComponent<Zerk_IngameMain>();
        main.hud = Ref<Zerk_PlayerHUDBase>(&match.addComponent<GunHud>());
        main.mainCamera = Ref<Camera>(&rt.createObject("Camera").addComponent<Camera>());
        player().main = Ref<Zerk_IngameMain>(&main);
        return static_cast<GunHud&>(*main.hud);
    }
    WeaponControllerRuntimeData& data() {
        return must(runtimeDataAs<WeaponControllerRuntimeData>(hand().runtimeData.get()),
                    "the gun's data");
    }
    // Holds a button for `seconds`, then lets go for a frame.
    void hold(bool Zerk_PlayerInput::*button, double seconds) {
        player().input.*button = true;
        frame(framesFor(seconds));
        player().input.*button = false;
        frame();
    }
    void hold(double seconds) { hold(&Zerk_PlayerInput::lmb, seconds); }
    // One-frame presses of a button, `apart` seconds apart.
    void pressFor(bool Zerk_PlayerInput::*button, int times, double apart) {
        for (int i = 0; i < times; ++i) {
            player().input.*button = true;
            frame();
            player().input.*button = false;
            frame(framesFor(apart) - 1);
        }
    }
    void pressFor(int times, double apart) { pressFor(&Zerk_PlayerInput::lmb, times, apart); }

    Zerk_ModernWeaponScript gun;
};

} // namespace Zerk::Testing
