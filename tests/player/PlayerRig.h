/*
 * Builds one player on a floor without a room and steps it at a fixed rate, so that movement,
 * look, vitals and spawn protection can be tested alone. A test points `vitals` and `protection`
 * at its modules, calls spawn(), scripts input with hold() and advances time with seconds() or
 * until(). On each runtime step the driver component lets the script write the player's input and
 * then hands the player to its modules one after another.
 */
#pragma once

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameSettings.h"
#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/Zerk_BasicMouseLook.h"
#include "player/Zerk_Movement_BootsOnGround.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_SpawnProtectionDefault.h"
#include "player/Zerk_Vitals.h"
#include "support/Must.h"
#include "support/RoomHarness.h"

#include <functional>

#include <gtest/gtest.h>

namespace Zerk::Testing {

constexpr double kFrame = 1.0 / 50.0;

// Runs a player's modules each frame in the entity's order, with the input a test scripts. The
// entity itself stays idle (it has no room), so the rig plays the simulating client.
class ModuleDriver : public Cloneable<ModuleDriver> {
public:
    Zerk_PlayerBehaviour* pb = nullptr;
    std::function<void(Zerk_PlayerInput&)> script;

protected:
    void update() override {
        // The script writes before any module reads, so scripted input acts in the same frame.
        if (script)
            script(pb->input);
        // Modules are optional: a test may clear a reference, as the spotting tests do with
        // `looking`, and that step is then skipped.
        if (pb->movement)
            pb->movement->CalculateMovementUpdate(*pb);
        if (pb->looking)
            pb->looking->CalculateLookUpdate(*pb);
        if (pb->vitalsManager)
            pb->vitalsManager->CustomUpdate(*pb);
        if (pb->spawnProtection)
            pb->spawnProtection->CustomUpdate(*pb);
    }
};

// One player on a floor at y = 0, on the fixed 50 Hz clock: the entity with its character
// controller, look transform, camera and shake transforms, and the real modules.
class PlayerRig : public ::testing::Test {
protected:
    PlayerRig() {
        rt.log().setConsole(false);
        ZerkScreen::of(rt).lockCursor = true;
        Zerk_GameSettings::of(rt).isCrouchToggle = false;
        auto device = std::make_unique<NullAudioDevice>();
        // Taken before the move below, since the Audio service then owns the device; the pointer
        // is good only while that service lives.
        speakers = device.get();
        rt.setService(std::make_unique<Audio>(rt, &clips, std::move(device)));
        SceneObject& floor = rt.createObject("Floor");
        // The box is 1 high, so a centre at -0.5 puts its top face at y = 0.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<Physics::BoxCollider>().setSize({2000, 1, 2000});
    }

    // The player standing at `at`; the modules the test set up are attached.
    Zerk_PlayerBehaviour& spawn(glm::vec3 at = glm::vec3(0)) {
        // `vitals` and `protection` are read during this call and must be set before it. A second
        // call moves `pb` and `driver` to the new player, while the earlier one stays in the scene
        // and shares the same module objects.
        SceneObject& o = rt.createObject("Player");
        o.transform().setPosition(at);
        o.addComponent<NetworkView>();
        Zerk_PlayerBehaviour& p = o.addComponent<Zerk_PlayerBehaviour>();
        auto& cc = o.addComponent<Physics::CharacterController>();
        p.movementSoundSource = Ref<AudioSource>(&o.addComponent<AudioSource>());
        cc.setHeight(movement.standHeight);
        cc.setRadius(0.4f);
        // A centre at half the height puts the lower end of the controller at the object's origin,
        // so `at` is where the feet are.
        cc.setCenter({0, movement.standHeight / 2, 0});
        SceneObject& look = rt.createObject("Look", &o);
        look.transform().setLocalPosition(movement.camPosStand);
        // The transforms nest as Look, FallDown, HitReactions, Camera. A turn of one carries those
        // below it, so each effect has a transform of its own and does not overwrite another.
        SceneObject& fall = rt.createObject("FallDown", &look);
        SceneObject& hit = rt.createObject("HitReactions", &fall);
        SceneObject& camera = rt.createObject("Camera", &hit);
        p.cc = Ref<Physics::CharacterController>(&cc);
        p.mouseLookObject = Ref<SceneObject>(&look);
        p.playerCameraFallDownTransform = Ref<SceneObject>(&fall);
        p.playerCameraHitReactionsTransform = Ref<SceneObject>(&hit);
        p.playerCameraTransform = Ref<SceneObject>(&camera);
        p.gameInformation = AssetRef<Zerk_GameInformation>(&game);
        p.movement = AssetRef<Zerk_MovementBase>(&movement);
        p.looking = AssetRef<Zerk_MouseLookBase>(&look_);
        p.vitalsManager = AssetRef<Zerk_VitalsBase>(vitals);
        if (protection)
            p.spawnProtection = AssetRef<Zerk_SpawnProtectionBase>(protection);
        p.isController = true;
        // Setup comes after the controller, the camera chain and the module references are in
        // place, so the module receives a fully wired player.
        if (vitals)
            vitals->Setup(p);
        if (protection)
            protection->CustomStart(p);
        driver = &o.addComponent<ModuleDriver>();
        driver->pb = &p;
        pb = &p;
        return p;
    }

    void seconds(double s) {
        // Rounds to the nearest whole step: 4.9 s gives 245 and 0.1 s gives 5. Without the added
        // half, a quotient just under a whole number would lose a step.
        const int frames = static_cast<int>(s / kFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            rt.step(kFrame);
    }
    // Steps (at least once) until the condition holds, at most `limit` seconds; the seconds it
    // took.
    double until(const std::function<bool()>& condition, double limit = 60) {
        // A condition that already holds still costs one step of 0.02 s. The loop also ends when
        // time runs out, so a caller has to check the condition itself afterwards.
        double t = 0;
        do {
            rt.step(kFrame);
            t += kFrame;
        } while (!condition() && t < limit);
        return t;
    }
    // The script runs every frame until another replaces it. It is stored in the newest player's
    // driver, so spawn() must come first, and a newly spawned player starts without one.
    void hold(std::function<void(Zerk_PlayerInput&)> script) { driver->script = std::move(script); }
    BootsOnGroundRuntimeData& moving() {
        return must(runtimeDataAs<BootsOnGroundRuntimeData>(pb->customMovementData.get()),
                    "the movement data");
    }

    // Has to stay ahead of `logs` and `clips`: both are initialized from its log, and members are
    // built in the order they are declared.
    Runtime rt{RuntimeOptions{.name = "p1game"}};
    LogCapture logs{rt.log()};
    ClipLibrary clips =
        ClipLibrary::load(RoomHarness::Options::sourceDir() / "content/sounds", rt.log());
    NullAudioDevice* speakers = nullptr;
    Zerk_GameInformation game;
    Zerk_Movement_BootsOnGround movement;
    Zerk_BasicMouseLook look_;
    Zerk_VitalsBase* vitals = nullptr;
    Zerk_SpawnProtectionBase* protection = nullptr;
    Zerk_PlayerBehaviour* pb = nullptr;
    ModuleDriver* driver = nullptr;
};

} // namespace Zerk::Testing
