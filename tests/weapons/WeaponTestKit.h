/*
 * Puts one player with scripted weapons on a fixed 0.02 s clock, so that tests can time the weapon
 * manager's steps frame by frame. A test adds its weapons first, then calls SetupManager with
 * spawnData naming them by id, then runs frames with frame() or frameOthers() and reads back the
 * calls and the manager's runtime data. The weapons made by addWeapon write to the fixture's one
 * call list, which keeps the order of calls across weapons. WeaponFixture owns the runtime, the
 * game database, the manager and the weapons.
 */
#pragma once

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/SpawnData.h"
#include "match/ZerkScreen.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/Must.h"
#include "weapons/WeaponRuntimeData.h"
#include "weapons/Zerk_ModernWeaponManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Zerk::Testing {

constexpr double kFrame = 1.0 / 50.0;

struct TestWeaponData : WeaponRuntimeData {
    // Tells data made by SetupThirdPersonOthers from data made by SetupFirstPerson.
    bool others = false;
    // 7 and 21 are nonzero and differ, so ammo lost or swapped on the way through dropAmmo and
    // setAmmo shows up.
    int bulletsLeft = 7;
    int bulletsLeftToReload = 21;
    bool lastFiring = false;

    std::optional<DropAmmo> dropAmmo() const override {
        return DropAmmo{bulletsLeft, bulletsLeftToReload};
    }
    void setAmmo(int left, int toReload) override {
        bulletsLeft = left;
        bulletsLeftToReload = toReload;
    }
};

// A weapon that writes every call it gets into the test's call list as "<name> <call>", and
// takes part in the state stream with one bool, as a gun does.
class TestWeapon : public Zerk_WeaponBase {
public:
    // Has to be set before a recorded call reaches the weapon, since note() writes through it;
    // addWeapon does so.
    std::vector<std::string>* calls = nullptr;
    bool selectable = true;
    bool quickUse = false;
    bool skipsPutaway = false;
    float beginQuickUseTime = 0.2f;
    float endQuickUseTime = 0.3f;

    // A null result means there is no test data to work on: CanBeSelected and SupportsQuickUse
    // then say no, and the network calls do nothing.
    static TestWeaponData* data(RuntimeData* rd) { return runtimeDataAs<TestWeaponData>(rd); }
    // Const like the overrides that call it: the list is reached through a pointer, so adding to
    // it does not change the weapon.
    void note(const std::string& what) const { calls->push_back(weaponName + " " + what); }

    RuntimeDataSlot SetupFirstPerson(Zerk_PlayerBehaviour&,
                                     const std::vector<int>&) const override {
        return std::make_unique<TestWeaponData>();
    }
    RuntimeDataSlot SetupThirdPersonOthers(Zerk_PlayerBehaviour&, const Zerk_WeaponBase*,
                                           const std::vector<int>&) const override {
        auto d = std::make_unique<TestWeaponData>();
        d->others = true;
        return d;
    }
    bool CanBeSelected(Zerk_PlayerBehaviour&, RuntimeData* rd) const override {
        return data(rd) && selectable;
    }
    bool SupportsQuickUse(Zerk_PlayerBehaviour&, RuntimeData* rd) const override {
        return data(rd) && quickUse;
    }
    bool QuickUseSkipsPutaway(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        return skipsPutaway;
    }
    float BeginQuickUse(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("beginQuickUse");
        return beginQuickUseTime;
    }
    float EndQuickUse(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("endQuickUse");
        return endQuickUseTime;
    }
    void EndQuickUseAfter(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("endQuickUseAfter");
    }
    float BeginQuickUseOthers(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("beginQuickUseOthers");
        return beginQuickUseTime;
    }
    float EndQuickUseOthers(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("endQuickUseOthers");
        return endQuickUseTime;
    }
    void CalculateWeaponUpdate(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("update");
    }
    void CalculateWeaponUpdateOthers(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("updateOthers");
    }
    void DrawWeapon(Zerk_PlayerBehaviour&, RuntimeData*) const override { note("draw"); }
    void PutawayWeapon(Zerk_PlayerBehaviour&, RuntimeData*) const override { note("putaway"); }
    void PutawayWeaponHide(Zerk_PlayerBehaviour&, RuntimeData*) const override { note("hide"); }
    void DrawWeaponOthers(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("drawOthers");
    }
    void PutawayWeaponOthers(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("putawayOthers");
    }
    void PutawayWeaponHideOthers(Zerk_PlayerBehaviour&, RuntimeData*) const override {
        note("hideOthers");
    }
    void NetworkSemiRPCReceived(Zerk_PlayerBehaviour&, RuntimeData* rd) const override {
        if (data(rd))
            note("semi");
    }
    void OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream& stream, const Net::MessageInfo&,
                            RuntimeData* rd) const override {
        // Both directions handle exactly one bool, so the reading side stays in step with the
        // writing side; without data nothing is sent or read.
        TestWeaponData* d = data(rd);
        if (!d)
            return;
        if (stream.isWriting())
            stream.send(d->lastFiring);
        else
            d->lastFiring = stream.receive<bool>();
    }
};

// One player entity (no network view: the tests drive the manager directly) with a game database
// of test weapons, on a fixed clock.
class WeaponFixture : public ::testing::Test {
protected:
    WeaponFixture() {
        rt.log().setConsole(false);
        // Starts empty, so that the first addWeapon gets id 0.
        game.allWeapons.clear();
        manager.slotConfiguration = {slotWithKey(0), slotWithKey(1), slotWithKey(2)};
        // Slot keys are ignored while the cursor is free.
        ZerkScreen::of(rt).lockCursor = true;
    }

    static WeaponManagerSlot slotWithKey(int key) {
        WeaponManagerSlot s;
        s.equippingInputID = key;
        return s;
    }

    // The weapon's id is its position in allWeapons, 2 for the third one added. Each weapon lives
    // in its own allocation, so the reference returned and the pointer given to the database stay
    // valid as the vector grows.
    TestWeapon& addWeapon(const std::string& name, float drawTime = 0.5f,
                          float putawayTime = 0.4f) {
        auto w = std::make_unique<TestWeapon>();
        w->weaponName = name;
        w->drawTime = drawTime;
        w->putawayTime = putawayTime;
        w->calls = &calls;
        weapons.push_back(std::move(w));
        game.allWeapons.emplace_back(weapons.back().get());
        return *weapons.back();
    }

    // The spawn data of a loadout of (slot, weapon id) pairs.
    static Net::ValueList spawnData(const std::vector<std::pair<int, int>>& loadout) {
        SpawnData spawn;
        for (auto [slot, id] : loadout)
            spawn.weapons.push_back({slot, id, {}});
        return writeSpawnData(spawn);
    }

    // Created on first use and the same entity from then on. Its input has six key entries, so
    // press() takes 0 to 5.
    Zerk_PlayerBehaviour& player() {
        if (!pb) {
            SceneObject& o = rt.createObject("Player");
            pb = &static_cast<Zerk_PlayerBehaviour&>(
                o.addComponent(std::make_unique<Zerk_PlayerBehaviour>()));
            pb->gameInformation = AssetRef<Zerk_GameInformation>(&game);
            pb->weaponManager = AssetRef<Zerk_WeaponManagerBase>(&manager);
            pb->input.weaponSlotUses.assign(6, false);
        }
        return *pb;
    }

    // One frame of the simulating client, then the manager's update.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so the manager's update sees the new time.
            rt.step(kFrame);
            manager.CustomUpdate(player());
        }
    }
    void frameOthers(int n = 1) {
        for (int i = 0; i < n; ++i) {
            rt.step(kFrame);
            manager.CustomUpdateOthers(player());
        }
    }
    // Frames for `seconds` of game time (rounded up to whole frames).
    int framesFor(double seconds) const { return static_cast<int>(seconds / kFrame + 0.999); }

    // Holds the key for exactly one frame. It is up again before the next frame, so two presses in
    // a row need no release between them.
    void press(int key) {
        player().input.weaponSlotUses[static_cast<size_t>(key)] = true;
        frame();
        player().input.weaponSlotUses[static_cast<size_t>(key)] = false;
    }

    // The manager's data of the player simulated here / of either copy, and the weapon in its
    // hand; a test that finds none fails (must).
    WeaponManagerControllerRuntimeData& local() {
        return must(runtimeDataAs<WeaponManagerControllerRuntimeData>(
                        player().customWeaponManagerData.get()),
                    "the weapon manager's data of the player simulated here");
    }
    // Casts to the common base, so it serves either copy, where local() takes only the
    // controller's data.
    WeaponManagerRuntimeDataBase& anyData() {
        return must(
            runtimeDataAs<WeaponManagerRuntimeDataBase>(player().customWeaponManagerData.get()),
            "the weapon manager's data");
    }
    WeaponReference& hand() { return must(local().weaponInHand(), "a weapon in hand"); }
    WeaponReference& anyHand() { return must(anyData().weaponInHand(), "a weapon in hand"); }
    // The calls since the last look, then forgets them.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    Runtime rt;
    Zerk_GameInformation game;
    Zerk_ModernWeaponManager manager;
    // In step with game.allWeapons, so weapons[id] is the weapon with that id.
    std::vector<std::unique_ptr<TestWeapon>> weapons;
    std::vector<std::string> calls;
    // Not owned: the component belongs to its scene object in rt. Null until player() is first
    // called.
    Zerk_PlayerBehaviour* pb = nullptr;
};

} // namespace Zerk::Testing
