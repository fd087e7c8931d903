#include "MatchRoomFixture.h"
#include "contracts/NetworkKeys.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <regex>

namespace Zerk::Testing {
namespace {

// Client 0 plays alone on the arena; its player spawns, then dies.
class AutoRespawnTest : public MatchRoomFixture {
protected:
    void SetUp() override {
        start(1);
        joinTeam(0, 0);
        ASSERT_TRUE(room->stepUntil([&] { return me() && me()->isController; }));
        me()->Suicide();
        ASSERT_TRUE(room->stepUntil([&] { return !me(); }));
        room->step(); // the entity's clean-up runs at the end of the frame
    }
    Zerk_PlayerBehaviour* me() const { return human(0, room->actor(0)); }
    // Something that counts as another player's entity, standing at `at`: the spawn point's
    // distance check refuses the point while it is near.
    Transform& blocker(glm::vec3 at) {
        SceneObject& o = room->runtime(0).createObject("blocker");
        o.setLayer(kPlayerLayer);
        o.transform().setPosition(at);
        o.addComponent<Physics::SphereCollider>().setRadius(0.4f);
        o.addComponent<M2Blocker>().myTeam = 1;
        return o.transform();
    }
    bool panelOpen() const { return room->ui(0).isActive("respawn"); }
    void tap(Key key) {
        Input& input = *room->runtime(0).service<Input>();
        input.pressKey(key);
        room->step();
        input.releaseKey(key);
        room->step();
    }
};

TEST_F(AutoRespawnTest, TheCountdownRunsDownAndSpawnsThePlayerWhenItEnds) {
    ASSERT_TRUE(panelOpen());
    room->step(50);
    const std::string text = room->ui(0).text("remaining");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, std::regex(R"(Auto respawn in (\d+\.\d\d) seconds)")))
        << text;
    EXPECT_NEAR(std::stod(m[1]), 5.0, 0.05);

    int frames = 0;
    ASSERT_TRUE(room->stepUntil([&] { return ++frames && me(); }, 400));
    EXPECT_NEAR(frames, 250, 3); // the remaining five seconds
    EXPECT_FALSE(panelOpen());
    room->step(2);
    EXPECT_TRUE(me()->isController);
}

TEST_F(AutoRespawnTest, FSpawnsAtOnceWhileTheCountdownRuns) {
    room->step(10);
    tap(Key::F);
    EXPECT_NE(me(), nullptr);
    EXPECT_FALSE(panelOpen());
}

TEST_F(AutoRespawnTest, ThePauseMenuCancelsTheCountdownAndFThenDoesNothing) {
    tap(Key::Escape);
    EXPECT_TRUE(room->ui(0).isActive("pm_root"));
    EXPECT_FALSE(panelOpen());
    room->step(400);
    EXPECT_EQ(me(), nullptr);
    tap(Key::F);
    EXPECT_EQ(me(), nullptr);

    ASSERT_TRUE(room->press(0, "pm_resume"));
    room->step();
    EXPECT_NE(me(), nullptr);
    expectNoErrors();
}

// Someone standing on the only spawn point keeps the spawn from happening: the panel stays and
// the player comes back as soon as the point is free, without a detour through the pause menu.
TEST_F(AutoRespawnTest, ATakenSpawnPointDelaysTheRespawnButNeverCancelsIt) {
    Transform& other = blocker({2, 0, 0});
    room->step(400); // well past the countdown
    EXPECT_EQ(me(), nullptr);
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(room->ui(0).text("remaining"), "Waiting for a free spawn point");
    other.setPosition({40, 0, 0});
    ASSERT_TRUE(room->stepUntil([&] { return me() != nullptr; }, 10));
    EXPECT_FALSE(panelOpen());
}

// A thousand deaths on the fixed clock, every tenth with the spawn point taken for a while: each
// one ends with the player alive again.
TEST_F(AutoRespawnTest, AThousandDeathsAllEndInARespawn) {
    Transform& other = blocker({40, 0, 0});
    for (int death = 0; death < 1000; ++death) {
        if (death > 0) {
            ASSERT_TRUE(room->stepUntil([&] { return me()->isController; }, 10));
            me()->Suicide();
            ASSERT_TRUE(room->stepUntil([&] { return !me(); }, 10)) << "death " << death;
            room->step();
        }
        const bool taken = death % 10 == 0;
        if (taken)
            other.setPosition({2, 0, 0});
        tap(Key::F);
        if (taken) {
            room->step(3);
            EXPECT_EQ(me(), nullptr) << "spawned on a taken point at death " << death;
            other.setPosition({40, 0, 0});
        }
        ASSERT_TRUE(room->stepUntil([&] { return me() != nullptr; }, 20))
            << "still dead after death " << death;
    }
    EXPECT_FALSE(panelOpen());
}

// The end of the match ends the countdown: the victory screen takes everyone off their team,
// and no respawn text stays over it and the map vote.
TEST_F(AutoRespawnTest, TheEndOfTheMatchClosesThePanel) {
    ASSERT_TRUE(panelOpen());
    room->net(0).setLocalPlayerProperties({{PlayerKeys::team, int32_t{2}}});
    room->step(2);
    EXPECT_FALSE(panelOpen());
    room->step(400);
    EXPECT_EQ(me(), nullptr);
}

} // namespace
} // namespace Zerk::Testing
