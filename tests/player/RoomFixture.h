/*
 * Runs two networked clients side by side, so that a test can compare what a player does on its
 * own client with what the other one sees. SetUp() gives each client an audio device, opens the
 * room on client 0, joins client 1 and only then loads the scene. spawn() creates the player
 * through the network and waits for its copy; tests then act through keys() and read theCopy(),
 * `speakers` and `killLogs`.
 */
#pragma once

#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/PlayerModuleTypes.h"
#include "player/PlayerTypes.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/KillLog.h"
#include "support/Must.h"
#include "support/RoomHarness.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {

// Two clients in a room on a floor; client 0's player is spawned and controlled from its keys.
class PlayerRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        RoomHarness::Options o;
        o.content = RoomHarness::Options::sourceDir() / "tests/player/content";
        o.registerTypes = [](TypeRegistry& r) {
            registerAudioTypes(r);
            registerPlayerTypes(r);
            registerPlayerModuleTypes(r);
        };
        room = std::make_unique<RoomHarness>(std::move(o));
        for (int i = 0; i < 2; ++i) {
            auto device = std::make_unique<NullAudioDevice>();
            // Kept before the move, as the Audio service then owns the device.
            speakers[i] = device.get();
            room->runtime(i).setService(
                std::make_unique<Audio>(room->runtime(i), &clips, std::move(device)));
        }
        // The room must exist before client 1 can join it. A failed ASSERT in SetUp() also keeps
        // the test body from running.
        ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties()));
        ASSERT_TRUE(room->join(1));
        room->loadScene("Pool");
        for (int i = 0; i < 2; ++i) {
            SceneObject* floor = room->runtime(i).activeScene().find("Floor");
            ASSERT_NE(floor, nullptr);
            // Each client has its own scene objects, so each floor needs its own collider. The box
            // reaches 100 to either side of its object; the map-fall test spawns at x = 150 to be
            // beyond it.
            floor->addComponent<Physics::BoxCollider>().setSize({200, 1, 200});
            room->net(i).addCallbackTarget(&killLogs[i]);
        }
    }
    void TearDown() override {
        // `killLogs` is declared after `room` and so destroyed before it; without this the network
        // would be left with pointers to dead logs.
        for (int i = 0; i < 2; ++i)
            room->net(i).removeCallbackTarget(&killLogs[i]);
    }

    // Client 0's own player at `at`, in control; and its copy on client 1.
    // `input` replaces the template's input module when given.
    Zerk_PlayerBehaviour& spawn(glm::vec3 at, const Zerk_InputManagerBase* input = nullptr) {
        SpawnData data;
        data.team = 0;
        SceneObject* o =
            NetworkObjects::of(room->runtime(0))
                ->instantiate("Player", at, glm::quat(1, 0, 0, 0), 0, writeSpawnData(data));
        EXPECT_NE(o, nullptr);
        auto& cc = o->addComponent<Physics::CharacterController>();
        cc.setHeight(1.8f);
        cc.setCenter({0, 0.9f, 0});
        auto* pb = o->getComponent<Zerk_PlayerBehaviour>();
        pb->cc = Ref<Physics::CharacterController>(&cc);
        if (input)
            pb->inputManager = AssetRef<Zerk_InputManagerBase>(input);
        // Control is taken only once the controller and any replacement input module are attached.
        pb->TakeControl();
        EXPECT_TRUE(room->stepUntil([&] { return pb->isController && copy() != nullptr; }));
        return *pb;
    }
    Zerk_PlayerBehaviour* copy() const {
        // The first player found will do, as the tests keep one at a time. Null means that the
        // copy has not arrived yet or is already removed.
        for (auto* pb : room->runtime(1).findObjectsOfType<Zerk_PlayerBehaviour>())
            return pb;
        return nullptr;
    }
    Zerk_PlayerBehaviour& theCopy() const { return must(copy(), "the copy on client 1"); }
    Input& keys() { return *room->runtime(0).service<Input>(); }

    // Declared before `room`, so it outlives the Audio services that were given its address.
    ClipLibrary clips = ClipLibrary::load(RoomHarness::Options::sourceDir() / "content/sounds",
                                          *std::make_unique<Log>("clips"));
    std::unique_ptr<RoomHarness> room;
    NullAudioDevice* speakers[2] = {};
    KillLog killLogs[2];
};

} // namespace Zerk::Testing
