// The cost of the game's guns on the shooter's client, headless: one traced rifle shot through a
// thin penetrable wall into a player's hit zones, a shotgun shot of eight pellets into the same
// player, and a second of automatic fire on the fixed clock (trigger, shots, recoil, HUD-less
// frame work). Impacts are measured by bench_weaponfx.

#include "BenchContent.h"
#include "contracts/Zerk_GameInformation.h"
#include "match/SpawnData.h"
#include "match/ZerkScreen.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "player/Zerk_PlayerModules.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/WeaponManagerRuntimeData.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_PenetrateableObject.h"

#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace Zerk {
namespace {

constexpr double kFrame = 1.0 / 50.0;

struct Game {
    const Content* content = Bench::gameContent().content.get();
    const Zerk_GameInformation* database = content->asset<Zerk_GameInformation>("game");

    int weaponId(const char* id) const {
        for (size_t i = 0; i < database->allWeapons.size(); ++i)
            if (database->allWeapons[i]->id() == id)
                return static_cast<int>(i);
        throw std::runtime_error(std::string("no weapon ") + id);
    }
};

const Game& game() {
    static const Game g;
    return g;
}

// A shooter holding one of the game's guns, a thin wall 5 m ahead and a player of two hit zones
// behind it at 20 m.
struct Range {
    Runtime rt{RuntimeOptions{.name = "bench"}};
    Zerk_PlayerBehaviour* shooter = nullptr;
    const Zerk_ModernWeaponScript* gun = nullptr;
    WeaponControllerRuntimeData* data = nullptr;

    explicit Range(const char* weapon) {
        rt.log().setConsole(false);
        ZerkScreen::of(rt).lockCursor = true;
        const Game& g = game();
        SceneObject& o = rt.createObject("Shooter");
        shooter = &o.addComponent<Zerk_PlayerBehaviour>();
        shooter->gameInformation = AssetRef<Zerk_GameInformation>(g.database);
        shooter->weaponManager = AssetRef<Zerk_WeaponManagerBase>(
            g.content->asset<Zerk_WeaponManagerBase>("weaponManager"));
        shooter->playerCameraTransform = Ref<SceneObject>(rt.createObject("Camera", &o));
        shooter->input.weaponSlotUses.assign(5, false);
        SpawnData spawn;
        spawn.weapons = {{0, g.weaponId(weapon), {}}};
        shooter->weaponManager->SetupManager(*shooter, writeSpawnData(spawn));
        for (int i = 0; i < 50; ++i)
            step();
        auto* d =
            runtimeDataAs<WeaponManagerRuntimeDataBase>(shooter->customWeaponManagerData.get());
        const WeaponReference* hand = d ? d->weaponInHand() : nullptr;
        if (!hand)
            throw std::runtime_error(std::string("the shooter holds no ") + weapon);
        gun = dynamic_cast<const Zerk_ModernWeaponScript*>(hand->behaviour);
        data = runtimeDataAs<WeaponControllerRuntimeData>(hand->runtimeData.get());

        SceneObject& wall = rt.createObject("Wall");
        wall.transform().setPosition({0, 0, 5});
        wall.addComponent<Physics::BoxCollider>().setSize({4, 4, 0.1f});
        wall.addComponent<Zerk_PenetrateableObject>();
        SceneObject& victim = rt.createObject("Victim");
        victim.addComponent<Zerk_PlayerBehaviour>().gameInformation =
            AssetRef<Zerk_GameInformation>(g.database);
        for (float y : {0.0f, 0.6f}) {
            SceneObject& zone = rt.createObject("Zone", &victim);
            zone.transform().setLocalPosition({0, y, 20});
            zone.addComponent<Physics::BoxCollider>().setSize({0.6f, 0.6f, 0.4f});
            zone.addComponent<Zerk_PlayerDamageMultiplier>();
        }
        step();
    }
    void step() {
        rt.step(kFrame);
        shooter->weaponManager->CustomUpdate(*shooter);
    }
};

void BM_RifleShotThroughAWall(benchmark::State& state) {
    Range range("weapon_rifle");
    for (auto _ : state)
        range.gun->FireRaycast(*range.shooter, *range.data);
}
BENCHMARK(BM_RifleShotThroughAWall);

void BM_ShotgunPellets(benchmark::State& state) {
    Range range("weapon_shotgun");
    for (auto _ : state)
        for (int i = 0; i < range.gun->amountOfPellets; ++i)
            range.gun->FireRaycast(*range.shooter, *range.data);
}
BENCHMARK(BM_ShotgunPellets);

// Fifty frames of the trigger held on the rifle, with the magazine refilled between seconds.
void BM_SecondOfAutomaticFire(benchmark::State& state) {
    Range range("weapon_rifle");
    range.shooter->input.lmb = true;
    for (auto _ : state) {
        range.data->bulletsLeft = 30;
        for (int i = 0; i < 50; ++i)
            range.step();
    }
}
BENCHMARK(BM_SecondOfAutomaticFire)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Zerk
