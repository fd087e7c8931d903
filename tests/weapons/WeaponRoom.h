/*
 * Gives weapon tests a room of N connected clients, each with its own runtime, a silent audio
 * device and a kill log. SetUp builds the harness, installs audio, creates the room on client 0,
 * joins the others and loads the scene. Tests then call spawn(), which returns once every client
 * has the player ready, fire with shoot() and compare what the clients hold through playerOf(),
 * health() and effects(). withImpacts() is optional and belongs after the spawns.
 */
#pragma once

#include "RoomPlayers.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/physics/PhysicsContentTypes.h"
#include "player/PlayerModuleTypes.h"
#include "player/PlayerTypes.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_Vitals.h"
#include "support/KillLog.h"
#include "support/Must.h"
#include "support/RoomHarness.h"
#include "voice/VoiceTypes.h"
#include "weapons/WeaponTypes.h"
#include "weapons/WeaponVisualTypes.h"

#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// N clients of one room on a scene of the weapons' test content (tests/weapons/content), each
// with a speaker that records what it plays and a log of the kills it hears.
template <int N>
class WeaponRoom : public ::testing::Test {
protected:
    static constexpr int kClients = N;

    // A derived fixture overrides this to run on another scene of the same content.
    virtual std::string sceneName() const { return "Range"; }

    void SetUp() override {
        RoomHarness::Options o;
        o.clients = kClients;
        o.content = RoomHarness::Options::sourceDir() / "tests/weapons/content";
        // The component types have to be known before the scene and the player are loaded from
        // content.
        o.registerTypes = [](TypeRegistry& r) {
            registerAudioTypes(r);
            registerPhysicsTypes(r);
            registerPlayerTypes(r);
            registerPlayerModuleTypes(r);
            registerWeaponTypes(r);
            registerWeaponVisualTypes(r);
            registerVoiceGameTypes(r);
        };
        room = std::make_unique<RoomHarness>(std::move(o));
        for (int i = 0; i < kClients; ++i) {
            auto device = std::make_unique<NullAudioDevice>();
            // The plain pointer is taken before the device moves into Audio, which owns it from
            // then on. It is valid only as long as that service lives.
            speakers[i] = device.get();
            room->runtime(i).setService(
                std::make_unique<Audio>(room->runtime(i), &clips, std::move(device)));
        }
        // Client 0 must create the room before the others can join it. A failed assertion leaves
        // SetUp at once, so later steps can rely on the earlier ones.
        ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties()));
        for (int i = 1; i < kClients; ++i)
            ASSERT_TRUE(room->join(i));
        room->loadScene(sceneName());
        for (int i = 0; i < kClients; ++i)
            room->net(i).addCallbackTarget(&kills[i]);
    }
    // The kill logs are declared after the room and so are destroyed before it. They are removed
    // here so that the room does not hold pointers to dead logs.
    void TearDown() override {
        if (!room)
            return; // the set-up failed
        for (int i = 0; i < kClients; ++i)
            room->net(i).removeCallbackTarget(&kills[i]);
    }

    // Client `client`'s own player at `at` (turned by `rotation`), in control, holding `weapon`,
    // seen by every client.
    Zerk_PlayerBehaviour& spawn(int client, glm::vec3 at, int weapon,
                                glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        SpawnData data;
        data.team = 0;
        // One weapon in slot 0, without attachments.
        data.weapons = {{0, weapon, {}}};
        SceneObject* o = NetworkObjects::of(room->runtime(client))
                             ->instantiate("Player", at, rotation, 0, writeSpawnData(data));
        EXPECT_NE(o, nullptr);
        auto* pb = o->getComponent<Zerk_PlayerBehaviour>();
        pb->TakeControl();
        ZerkScreen::of(room->runtime(client)).lockCursor = true;
        // Steps until the other clients have a copy that is set up and the owner is in control
        // with a weapon in hand. The owner's own entity is left out of the copy check.
        EXPECT_TRUE(room->stepUntil([&] {
            for (int i = 0; i < kClients; ++i)
                if (const auto* copy = playerOf(i, client);
                    i != client && (!copy || !copy->syncSetup))
                    return false;
            auto* weapons =
                runtimeDataAs<WeaponManagerRuntimeDataBase>(pb->customWeaponManagerData.get());
            return pb->isController && weapons && weapons->weaponInHand();
        }));
        return *pb;
    }
    // Client `client`'s copy of the player of client `owner`.
    Zerk_PlayerBehaviour* playerOf(int client, int owner) const {
        return entityOf(*room, client, owner);
    }
    static float health(Zerk_PlayerBehaviour& pb) {
        return must(runtimeDataAs<VitalsRuntimeData>(pb.customVitalsData.get()), "vitals")
            .hitPoints;
    }
    // A match controller on every client (it never starts) that plays hits through the test
    // database's impact processor, for every player entity there.
    void withImpacts() {
        const auto* impacts = room->content().asset<Zerk_ImpactParticleProcessor>("impacts");
        ASSERT_NE(impacts, nullptr);
        for (int c = 0; c < kClients; ++c) {
            SceneObject& match = room->runtime(c).createObject("Match");
            // Switched off before the component is added, which is what keeps the match controller
            // from starting.
            match.setActive(false);
            auto& main = match.addComponent<Zerk_IngameMain>();
            main.impactProcessor = AssetRef<Zerk_ImpactParticleProcessor>(impacts);
            // Only players that exist now are linked, so one spawned later has no impact processor
            // from here.
            for (auto* pb : room->runtime(c).findObjectsOfType<Zerk_PlayerBehaviour>())
                pb->main = Ref<Zerk_IngameMain>(&main);
        }
    }
    // Counts root objects with exactly this name in the client's active scene; children are not
    // searched.
    size_t effects(int client, std::string_view name) const {
        size_t n = 0;
        for (SceneObject* o : room->runtime(client).activeScene().rootObjects())
            n += o->name() == name ? 1 : 0;
        return n;
    }
    // The button is down for one step, which makes one press. The 15 steps after it give the
    // shot's messages time to reach the other clients.
    void shoot(Zerk_PlayerBehaviour& shooter) {
        shooter.input.lmb = true;
        room->step();
        shooter.input.lmb = false;
        room->step(15);
    }

    // Declared before the room because the Audio services in it use the library, and members are
    // destroyed in reverse order.
    ClipLibrary clips = ClipLibrary::load(RoomHarness::Options::sourceDir() / "content/sounds",
                                          *std::make_unique<Log>("clips"));
    std::unique_ptr<RoomHarness> room;
    NullAudioDevice* speakers[kClients] = {};
    KillLog kills[kClients];
};

} // namespace Zerk::Testing
