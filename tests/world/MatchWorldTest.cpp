#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_SceneSyncer.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "player/Zerk_BasicMouseLook.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "player/Zerk_ThirdPersonModernPlayerModel.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "support/GameRoom.h"
#include "support/Must.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

constexpr int kFramesPerSecond = 50;
// The maps in the order of their index in the modes' map lists.
constexpr const char* kMaps[] = {"Greybox", "Yard", "Depot"};

bool isUnder(const SceneObject& o, const std::string& rootName) {
    const SceneObject* at = &o;
    while (at->transform().parent())
        at = &at->transform().parent()->object();
    return at->name() == rootName;
}

// The game's own content and types: two clients in a Team Deathmatch room on one of the maps,
// client 0 the master.
class MatchWorld : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        room = gameRoomHarness();
        // Team Deathmatch
        ASSERT_TRUE(openGameRoom(*room, {.gameMode = 1, .map = GetParam()}, scene()));
    }

    // No client logged an error.
    void TearDown() override {
        if (room)
            expectNoClientErrors(*room);
    }

    std::string scene() const { return kMaps[GetParam()]; }
    Zerk_IngameMain& main(int client) const {
        return *room->runtime(client).activeScene().findObjectOfType<Zerk_IngameMain>();
    }
    Zerk_PlayerBehaviour* playerOf(int client, int owner) const {
        return entityOf(*room, client, owner);
    }
    // Client 0 joins team one and spawns at one of its points; true once client 1 has its copy.
    bool spawnOnTeamOne() {
        if (!pickTeam(*room, 0, "ts_teamOne"))
            return false;
        return room->stepUntil([&] {
            Zerk_PlayerBehaviour* me = playerOf(0, 0);
            return me && me->isController && playerOf(1, 0);
        });
    }

    // A limb of the body the entity shows (Body > limb).
    static const SceneObject& limbOf(const Zerk_PlayerBehaviour& pb, const std::string& name) {
        const SceneObject& body = pb.thirdPersonPlayerModel->object().child(0);
        for (size_t i = 0; i < body.childCount(); ++i)
            if (body.child(i).name() == name)
                return body.child(i);
        throw std::runtime_error("no limb " + name);
    }

    std::unique_ptr<RoomHarness> room;
};

TEST_P(MatchWorld, APlayerSpawnsLandsOnTheFloorAndWalksWhileTheOtherClientFollows) {
    ASSERT_TRUE(spawnOnTeamOne());
    Zerk_PlayerBehaviour& me = *playerOf(0, 0);
    ASSERT_TRUE(me.cc);
    EXPECT_EQ(me.myTeam, 0);
    // A second on the floor: grounded, feet on it, not sinking.
    room->step(kFramesPerSecond);
    ASSERT_TRUE(me.thirdPersonPlayerModel);
    // Its own first-person view sees only the shadow of its body; the other client sees it.
    auto* body = me.thirdPersonPlayerModel->getComponentInChildren<ModelRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->shadowMode, ShadowMode::ShadowsOnly);
    EXPECT_EQ(
        playerOf(1, 0)->thirdPersonPlayerModel->getComponentInChildren<ModelRenderer>()->shadowMode,
        ShadowMode::On);
    EXPECT_TRUE(me.cc->isGrounded());
    const glm::vec3 landed = me.object().transform().position();
    EXPECT_NEAR(landed.y, 0, 0.1f);
    room->step(kFramesPerSecond);
    EXPECT_NEAR(me.object().transform().position().y, landed.y, 0.01f);

    // The warm-up holds everyone in place; play begins after it.
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    const glm::vec3 forward = me.object().transform().forward();
    const glm::vec3 stood = me.object().transform().position();
    room->runtime(0).service<Input>()->pressKey(Key::W);
    // While it walks, the copy swings its legs: over a few frames the left one turns to and fro.
    const SceneObject& leg = limbOf(*playerOf(1, 0), "Leg Left");
    float widest = 0;
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
        room->step();
        widest = std::max(widest, angle(leg.transform().localRotation(), glm::quat(1, 0, 0, 0)));
    }
    EXPECT_GT(widest, 10.0f);
    room->runtime(0).service<Input>()->releaseKey(Key::W);
    const glm::vec3 walked = me.object().transform().position() - stood;
    EXPECT_GT(glm::dot(walked, forward), 2.0f);
    EXPECT_NEAR(me.object().transform().position().y, 0, 0.1f);

    // The remote copy comes to rest where the player stopped.
    room->step(kFramesPerSecond / 2);
    const glm::vec3 seen = playerOf(1, 0)->object().transform().position();
    EXPECT_LT(glm::distance(seen, me.object().transform().position()), 0.3f);
}

TEST_P(MatchWorld, TheHeadgearShownIsTheOneChosenAndChoicesBeyondTheModelAreWarnedAbout) {
    ASSERT_TRUE(spawnOnTeamOne());
    room->step(kFramesPerSecond / 2);
    Zerk_PlayerBehaviour& copy = *playerOf(1, 0);
    Zerk_ThirdPersonPlayerModel& model = *copy.thirdPersonPlayerModel;
    const auto* helmet = limbOf(copy, "Helmet").getComponent<ModelRenderer>();
    const auto* cap = limbOf(copy, "Cap").getComponent<ModelRenderer>();
    struct Case {
        std::vector<int> chosen;
        bool helmetShown;
        size_t warnings;
    };
    // Unchosen, the helmet; a choice the slot lacks and entries beyond the slots change nothing.
    const Case cases[] = {{{}, true, 0}, {{1}, false, 0}, {{7}, false, 1}, {{0, 1, 1}, true, 2}};
    for (const Case& c : cases) {
        room->logs(1).clear();
        model.SetCustomizations(c.chosen, copy);
        EXPECT_EQ(helmet->enabled(), c.helmetShown) << c.chosen.size();
        EXPECT_EQ(cap->enabled(), !c.helmetShown) << c.chosen.size();
        EXPECT_EQ(room->logs(1).entries().size(), c.warnings) << c.chosen.size();
    }
}

TEST_P(MatchWorld, TheBodyShowsShotsAndReloadsAndGoesBackToHoldingItsWeaponWhenAborted) {
    ASSERT_TRUE(spawnOnTeamOne());
    room->step(kFramesPerSecond / 2);
    Zerk_PlayerBehaviour& copy = *playerOf(1, 0);
    Zerk_ThirdPersonPlayerModel& model = *copy.thirdPersonPlayerModel;
    const Transform& right = limbOf(copy, "Arm Right").transform();
    const Transform& left = limbOf(copy, "Arm Left").transform();
    const glm::quat rightHold = right.localRotation();
    const glm::quat leftHold = left.localRotation();
    room->logs(1).clear();

    // A shot kicks the arms up and they come back.
    model.PlayWeaponFireAnimation("Rifle");
    room->step(2);
    EXPECT_GT(angle(right.localRotation(), rightHold), 3.0f);
    room->step(kFramesPerSecond / 2);
    EXPECT_LT(angle(right.localRotation(), rightHold), 0.5f);

    // A reload takes the left hand down to the magazine, until it is aborted.
    model.PlayWeaponReloadAnimation("Rifle");
    room->step(kFramesPerSecond / 2);
    EXPECT_GT(angle(left.localRotation(), leftHold), 20.0f);
    model.AbortWeaponAnimations();
    room->step(kFramesPerSecond / 5);
    EXPECT_LT(angle(left.localRotation(), leftHold), 0.5f);

    // Every request of the weapons names something the body has: nothing is warned about.
    model.SetAnimType("Rifle", false);
    model.PlayMeleeAnimation(0, 2);
    model.PlayGrenadeAnimation(1);
    model.PlayWeaponFireAnimation("Pistol");
    room->step(kFramesPerSecond);
    for (const LogEntry& e : room->logs(1).entries())
        EXPECT_LT(e.level, LogLevel::Warning) << e.text;
}

TEST_P(MatchWorld, ShotsFindTheMapFromTheSpawnCameraAndAPlayerByItsHitZones) {
    // Before anyone spawns the view is the spawn camera's, and it looks at the map.
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(0).isActive("ts_root"); }));
    Scene& scene0 = room->runtime(0).activeScene();
    const Transform& spawnCamera = main(0).spawnCameraPosition->transform();
    auto view =
        Physics::World::of(scene0).raycast(spawnCamera.position(), spawnCamera.forward(), 200);
    ASSERT_TRUE(view);
    EXPECT_TRUE(isUnder(view->object(), "Level")) << view->object().name();

    // On the other client, a shot on the weapon layers at the player's chest and head hits the
    // zones that scale its damage, not the capsule that moves it.
    ASSERT_TRUE(spawnOnTeamOne());
    room->step(kFramesPerSecond);
    Zerk_PlayerBehaviour& copy = *playerOf(1, 0);
    Scene& scene1 = room->runtime(1).activeScene();
    const Transform& body = copy.object().transform();
    struct Zone {
        glm::vec3 at;   // in the player's own space
        glm::vec3 from; // where the shot comes from, in the same space
        float multiplier;
    };
    // The arms hold the weapon before the chest: the body is shot from behind, the left arm from
    // the left.
    const glm::vec3 arm =
        body.inverseTransformPoint(limbOf(copy, "Arm Left").child(0).transform().position());
    for (Zone z :
         {Zone{{0, 1.15f, 0}, {0, 0, -1.5f}, 1.0f}, Zone{{0, 1.64f, 0}, {0, 0, 1.5f}, 2.0f},
          Zone{{0.11f, 0.4f, 0}, {0, 0, 1.5f}, 0.75f}, Zone{arm, {-1.5f, 0, 0}, 0.8f}}) {
        const glm::vec3 target = body.transformPoint(z.at);
        const glm::vec3 from = target + body.transformDirection(z.from);
        auto hit =
            Physics::World::of(scene1).raycast(from, target - from, 10, copy.weaponHitLayers);
        ASSERT_TRUE(hit) << z.at.y;
        auto* zone = hit->object().getComponent<Zerk_PlayerDamageMultiplier>();
        ASSERT_NE(zone, nullptr) << hit->object().name();
        EXPECT_FLOAT_EQ(zone->damageMultiplier, z.multiplier) << hit->object().name();
    }
}

TEST_P(MatchWorld, AShotPlayerFallsAsARagdollOnEveryClientWatchedByItsOwnerUntilItIsGone) {
    ASSERT_TRUE(spawnOnTeamOne());
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    // Spawn protection runs out over the first ten seconds of play. Then client 1 shoots its copy
    // of the player in the chest from the front, hard enough to kill.
    room->step(11 * kFramesPerSecond);
    // The body is watched until it goes: the respawn panel would bring the player back before.
    main(0).autoSpawnSystem = {};
    const glm::vec3 eyes = playerOf(0, 0)->playerCameraTransform->transform().position();
    Zerk_PlayerBehaviour& copy = *playerOf(1, 0);
    const LayerMask copyLayers = copy.weaponHitLayers;
    const Transform& body = copy.object().transform();
    const glm::vec3 chest = body.transformPoint({0, 1.2f, 0});
    // Hits as hard as the weapon's authored maximum allows, as many as a kill takes.
    const Zerk_WeaponBase& gun = *copy.gameInformation->allWeapons[1];
    const float hit = gun.MaxDamagePerHit();
    ASSERT_GT(hit, 0);
    room->giveLife(false, room->actor(1)); // a shooter in play, as if client 1 had spawned
    for (float dealt = 0; dealt < 1000; dealt += hit)
        copy.LocalDamage(hit, 1, chest + body.forward() * 5.0f, -body.forward(),
                         gun.MaxRagdollForce(), chest, 1, false, room->actor(1));
    ASSERT_TRUE(room->stepUntil([&] { return !playerOf(0, 0) && !playerOf(1, 0); }));

    for (int client = 0; client < 2; ++client) {
        SceneObject* model = room->runtime(client).activeScene().find("Soldier Blue");
        ASSERT_NE(model, nullptr) << "client " << client;
        EXPECT_EQ(model->transform().parent(), nullptr);
        for (auto* zone : model->getComponentsInChildren<Zerk_PlayerDamageMultiplier>()) {
            const auto* collider = zone->object().getComponent<Physics::Collider>();
            ASSERT_NE(collider, nullptr) << zone->object().name();
            EXPECT_FALSE(collider->isTrigger()) << zone->object().name();
            EXPECT_EQ(zone->object().layer(), 11) << zone->object().name();
        }
    }
    // Pushed backwards at the chest, it topples onto the floor and lies there, above it.
    room->step(3 * kFramesPerSecond);
    for (int client = 0; client < 2; ++client) {
        const Transform& fallen =
            room->runtime(client).activeScene().find("Soldier Blue")->child(0).transform();
        EXPECT_LT(glm::dot(fallen.up(), glm::vec3(0, 1, 0)), 0.5f) << "client " << client;
        EXPECT_LT(fallen.position().y, 0.5f) << "client " << client;
        EXPECT_GT(fallen.position().y, 0.0f) << "client " << client;
    }
    // Shots pass over the dead: straight down onto the body they find the floor.
    const glm::vec3 lyingAt =
        room->runtime(1).activeScene().find("Soldier Blue")->child(0).transform().position();
    auto shot = Physics::World::of(room->runtime(1).activeScene())
                    .raycast(lyingAt + glm::vec3(0, 3, 0), {0, -1, 0}, 10, copyLayers);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(isUnder(shot->object(), "Level")) << shot->object().name();
    // The dead player's view stays where its eyes were and turns to watch the body.
    const Transform& camera = main(0).mainCamera->transform();
    EXPECT_EQ(camera.parent(), nullptr);
    EXPECT_LT(glm::distance(camera.position(), eyes), 0.01f);
    const glm::vec3 lying =
        room->runtime(0).activeScene().find("Soldier Blue")->child(0).transform().position();
    EXPECT_GT(glm::dot(camera.forward(), glm::normalize(lying - eyes)), 0.95f);
    EXPECT_TRUE(main(0).isCameraFovOverridden);
    ASSERT_TRUE(room->stepUntil(
        [&] {
            return !room->runtime(0).activeScene().find("Soldier Blue") &&
                   !room->runtime(1).activeScene().find("Soldier Blue");
        },
        31 * kFramesPerSecond));
    // With the body gone, the view is the spawn camera's again.
    EXPECT_EQ(main(0).activeCameraTransform(), main(0).spawnCameraPosition.get());
    EXPECT_FALSE(main(0).isCameraFovOverridden);
}

// A player who dies sees the respawn countdown and is back on a spawn point when it runs out.
TEST_P(MatchWorld, ADeadPlayerRespawnsWhenTheCountdownRunsOut) {
    ASSERT_TRUE(spawnOnTeamOne());
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    playerOf(0, 0)->Die(-3);
    ASSERT_TRUE(room->stepUntil(
        [&] { return room->ui(0).text("autoSpawn_text").starts_with("Auto respawn in "); }));
    ASSERT_TRUE(room->stepUntil([&] { return playerOf(0, 0) != nullptr; }, 7 * kFramesPerSecond));
    EXPECT_FALSE(room->ui(0).isActive("autoSpawn_root"));
}

// Deaths in quick succession leave no more bodies than the model's limit on either client: the
// oldest go first, the newest lies where it fell.
TEST_P(MatchWorld, RagdollsBeyondTheLimitGoOldestFirst) {
    ASSERT_TRUE(spawnOnTeamOne());
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    const auto& player = must(playerOf(0, 0), "client 0's player");
    const int limit = must(must(player.thirdPersonPlayerModel.get(), "its model")
                               .getComponent<Zerk_ThirdPersonModernPlayerModel>(),
                           "its modern model")
                          .ragdollLimit;
    ASSERT_GT(limit, 0);
    Input& keys = *room->runtime(0).service<Input>();
    double lastDeath = 0;
    for (int death = 0; death < limit + 4; ++death) {
        ASSERT_TRUE(room->stepUntil([&] { return playerOf(0, 0) && playerOf(1, 0); }));
        playerOf(0, 0)->Die(-3);
        lastDeath = room->runtime(0).time().now();
        ASSERT_TRUE(room->stepUntil([&] { return !playerOf(0, 0) && !playerOf(1, 0); }));
        keys.pressKey(Key::F);
        room->step();
        keys.releaseKey(Key::F);
        for (int client = 0; client < 2; ++client)
            EXPECT_LE(room->runtime(client).findObjectsOfType<Zerk_Ragdoll>().size(),
                      static_cast<size_t>(limit))
                << "client " << client << " after death " << death;
    }
    room->step(2);
    const auto lying = room->runtime(0).findObjectsOfType<Zerk_Ragdoll>();
    EXPECT_EQ(lying.size(), static_cast<size_t>(limit));
    EXPECT_TRUE(std::any_of(lying.begin(), lying.end(), [&](const Zerk_Ragdoll* r) {
        return r->since >= lastDeath - 0.1;
    })) << "the newest body went";
}

TEST_P(MatchWorld, EveryRampAndFlightOfStepsLeadsOntoWhatItClimbsTo) {
    struct Climb {
        const char* name;
        glm::vec3 from;
        float yaw; // 0 north, 90 east
        float top;
    };
    const std::vector<Climb> everyMap[] = {
        {{"west ramp", {-15, 0, -7}, 0, 2}, {"east steps", {15, 0, 2}, 180, 1.2f}},
        {{"container ramp", {-14, 0, -14.5f}, 0, 2.6f},
         {"walkway steps", {5.5f, 0, 14}, 90, 1.35f}},
        {{"dock ramp", {-19, 0, 10.5f}, 0, 1.2f}}};
    const std::vector<Climb>& climbs = everyMap[GetParam()];
    ASSERT_TRUE(spawnOnTeamOne());
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    Zerk_PlayerBehaviour& me = *playerOf(0, 0);
    auto* look = runtimeDataAs<BasicMouseLookRuntimeData>(me.customMouseLookData.get());
    ASSERT_NE(look, nullptr);
    Input& keys = *room->runtime(0).service<Input>();
    for (const Climb& c : climbs) {
        me.object().transform().setPosition(c.from);
        look->mouseX = c.yaw;
        room->step(kFramesPerSecond / 2);
        keys.pressKey(Key::W);
        const bool up =
            room->stepUntil([&] { return me.object().transform().position().y > c.top - 0.05f; },
                            5 * kFramesPerSecond);
        room->step(kFramesPerSecond / 2);
        keys.releaseKey(Key::W);
        room->step(kFramesPerSecond / 2);
        EXPECT_TRUE(up) << c.name;
        EXPECT_NEAR(me.object().transform().position().y, c.top, 0.1f) << c.name;
    }
}

// The yard's pool.
using YardWorld = MatchWorld;

TEST_P(YardWorld, APlayerWhoDropsIntoThePoolSwimsAndWalksOutUpItsRamp) {
    ASSERT_TRUE(spawnOnTeamOne());
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    Zerk_PlayerBehaviour& me = *playerOf(0, 0);
    const float standing = me.cc->height();
    // Into the water at the foot of the ramp up to the north rim, facing it.
    me.object().transform().setPosition({-10.25f, 0.2f, -9});
    auto* look = runtimeDataAs<BasicMouseLookRuntimeData>(me.customMouseLookData.get());
    ASSERT_NE(look, nullptr);
    look->mouseX = 0;
    room->step(kFramesPerSecond);
    EXPECT_LT(me.cc->height(), standing); // the swimming shape
    EXPECT_LT(me.object().transform().position().y, -0.3f);

    room->runtime(0).service<Input>()->pressKey(Key::W);
    ASSERT_TRUE(room->stepUntil([&] { return me.object().transform().position().z > -5; },
                                10 * kFramesPerSecond));
    room->runtime(0).service<Input>()->releaseKey(Key::W);
    room->step(kFramesPerSecond);
    EXPECT_FLOAT_EQ(me.cc->height(), standing);
    EXPECT_NEAR(me.object().transform().position().y, 0, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Yard, YardWorld, ::testing::Values(1));

INSTANTIATE_TEST_SUITE_P(EveryMap, MatchWorld, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(kMaps[p.param]);
                         });

} // namespace
} // namespace Zerk::Testing
