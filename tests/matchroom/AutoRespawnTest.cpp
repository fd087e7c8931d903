#include "MatchRoomFixture.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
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

} // namespace
} // namespace Zerk::Testing
