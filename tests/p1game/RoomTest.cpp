/*
 * Runs two clients in one room and checks what the player of client 0 causes on both of them:
 * movement, sounds and the kill event. SetUp builds the room, gives each runtime a recording audio
 * device, and puts a floor and a kill listener on each side. A test then calls spawn, which relies
 * on that setup, drives the player through client 0's keys, and advances the room with step or
 * stepUntil. Results are read from client 1's copy of the player, the speakers and the kill logs.
 */
#include "match/MatchEvents.h"
#include "match/NetworkKeys.h"
#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/PlayerModuleTypes.h"
#include "player/PlayerTypes.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/RoomHarness.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// Every kill event a client receives.
class KillLog : public Net::ClientListener {
public:
    void onEvent(uint8_t code, const Net::Value& content, int32_t) override {
        // Other event codes are ignored, and a kill event that cannot be read adds nothing, so it
        // shows up in a test as a missing entry.
        if (code == EventCodes::kill)
            if (auto e = readKillEvent(content))
                kills.push_back(*e);
    }
    std::vector<KillEvent> kills;
};

// Two clients in a room on a floor; client 0's player is spawned and controlled from its keys.
class PlayerRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        RoomHarness::Options o;
        o.content = RoomHarness::Options::sourceDir() / "tests/p1game/content";
        o.registerTypes = [](TypeRegistry& r) {
            registerAudioTypes(r);
            registerPlayerTypes(r);
            registerPlayerModuleTypes(r);
        };
        room = std::make_unique<RoomHarness>(std::move(o));
        for (int i = 0; i < 2; ++i) {
            auto device = std::make_unique<NullAudioDevice>();
            // The raw pointer has to be taken before the device moves into Audio, which owns it
            // from then on. It is valid only while that runtime keeps the service.
            speakers[i] = device.get();
            room->runtime(i).setService(
                std::make_unique<Audio>(room->runtime(i), &clips, std::move(device)));
        }
        ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties()));
        ASSERT_TRUE(room->join(1));
        room->loadScene("Pool");
        for (int i = 0; i < 2; ++i) {
            // Each runtime has its own scene, so each needs its own collider for the floor.
            SceneObject* floor = room->runtime(i).activeScene().find("Floor");
            ASSERT_NE(floor, nullptr);
            floor->addComponent<Physics::BoxCollider>().setSize({200, 1, 200});
            room->net(i).addCallbackTarget(&killLogs[i]);
        }
    }
    // The listeners were registered by address, and killLogs is destroyed before room because it
    // is declared after it. Removing them here keeps the room from holding pointers to dead
    // objects.
    void TearDown() override {
        for (int i = 0; i < 2; ++i)
            room->net(i).removeCallbackTarget(&killLogs[i]);
    }

    // Client 0's own player at `at`, in control; and its copy on client 1.
    Zerk_PlayerBehaviour& spawn(glm::vec3 at) {
        SpawnData data;
        data.team = 0;
        SceneObject* o =
            NetworkObjects::of(room->runtime(0))
                ->instantiate("Player", at, glm::quat(1, 0, 0, 0), 0, writeSpawnData(data));
        EXPECT_NE(o, nullptr);
        auto& cc = o->addComponent<Physics::CharacterController>();
        // A height of 1.8 around a center at 0.9 puts the feet at the object's origin: 0.9 - 1.8 /
        // 2 = 0.
        cc.setHeight(1.8f);
        cc.setCenter({0, 0.9f, 0});
        auto* pb = o->getComponent<Zerk_PlayerBehaviour>();
        pb->cc = Ref<Physics::CharacterController>(&cc);
        pb->TakeControl();
        // Waits for both control and the copy, so that tests can use copy() right after spawn
        // without a null check.
        EXPECT_TRUE(room->stepUntil([&] { return pb->isController && copy() != nullptr; }));
        return *pb;
    }
    // Returns the first player found on client 1, or null when there is none. That is enough
    // because each test spawns a single player.
    Zerk_PlayerBehaviour* copy() const {
        for (auto* pb : room->runtime(1).findObjectsOfType<Zerk_PlayerBehaviour>())
            return pb;
        return nullptr;
    }
    Input& keys() { return *room->runtime(0).service<Input>(); }

    // Both Audio services keep using this library by pointer, so it is declared before room and
    // outlives it.
    ClipLibrary clips = ClipLibrary::load(RoomHarness::Options::sourceDir() / "content/sounds",
                                          *std::make_unique<Log>("clips"));
    std::unique_ptr<RoomHarness> room;
    NullAudioDevice* speakers[2] = {};
    KillLog killLogs[2];
};

TEST_F(PlayerRoomTest, APlayerWalkingOnOneClientIsSeenWalkingOnTheOther) {
    Zerk_PlayerBehaviour& me = spawn({0, 0, 0});
    room->step(20);
    const float start = copy()->object().transform().position().z;
    keys().pressKey(Key::W);
    // W stays down for the rest of the test, so the player is still walking when the two positions
    // are compared. The tolerance of 1.5 leaves room for the copy's lag.
    room->step(100);
    const float walked = me.object().transform().position().z;
    EXPECT_GT(walked, 8);
    // The copy follows (a little behind, interpolated).
    room->step(25);
    EXPECT_GT(copy()->object().transform().position().z - start, 8);
    EXPECT_NEAR(copy()->object().transform().position().z, me.object().transform().position().z,
                1.5);
}

TEST_F(PlayerRoomTest, AJumpIsHeardOnEveryClientAndItsLandingToo) {
    spawn({0, 0, 0});
    room->step(20);
    keys().pressKey(Key::Space);
    room->step(3);
    keys().releaseKey(Key::Space);
    // Waits on the remote client, within 200 steps, then requires exactly one jump and one landing
    // on both sides.
    ASSERT_TRUE(room->stepUntil([&] { return speakers[1]->count("land") == 1; }, 200));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(speakers[i]->count("jump"), 1u) << "client " << i;
        EXPECT_EQ(speakers[i]->count("land"), 1u) << "client " << i;
    }
}

TEST_F(PlayerRoomTest, ASoundCallFromAnotherClientIsDropped) {
    spawn({0, 0, 0});
    room->step(5);
    // The call goes out through client 1's view of a player that client 0 controls. Its first
    // argument, 1, selects the jump sound, so a call that got through would raise the "jump"
    // counts.
    copy()->view()->rpc("MovementPlaySound", Net::RpcTarget::All,
                        {int32_t{1}, int32_t{0}, int32_t{0}});
    room->step(10);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(speakers[i]->count("jump"), 0u) << "client " << i;
}

TEST_F(PlayerRoomTest, AFatalFallKillsWithCauseMinusTwoAndTheVictimAsItsOwnKiller) {
    spawn({0, 40, 0});
    ASSERT_TRUE(room->stepUntil([&] { return !killLogs[1].kills.empty(); }, 300));
    // A reference into the vector: it is used before the next step, because another kill could
    // make the vector reallocate.
    const KillEvent& e = killLogs[1].kills[0];
    EXPECT_EQ(e.killer, room->actor(0));
    EXPECT_EQ(e.victim, room->actor(0));
    // std::get throws if the cause holds another type, so this checks the type as well as the
    // value.
    EXPECT_EQ(std::get<int>(e.cause), -2);
    room->step(5);
    // The dead player's object must also be gone from client 1 within five steps.
    EXPECT_EQ(copy(), nullptr);
}

} // namespace
} // namespace Zerk::Testing
