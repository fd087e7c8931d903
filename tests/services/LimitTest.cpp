/*
 * Tests the two limiters that make a client leave the room: one for a high ping, one for idleness.
 * Most tests start a room with a limit set, let frames pass and collect the warning panel's texts
 * until the client is gone. Time is counted in harness frames, 50 to the second, so the expected
 * moments can be worked out exactly. The last test drives an idle limiter by hand instead of the
 * one the match controller runs.
 */
#include "ArenaFixture.h"
#include "match/Zerk_AfkLimitSimple.h"
#include "match/Zerk_LimitWarningUI.h"

#include <string>
#include <vector>

namespace Zerk::Testing {

class LimitTest : public ArenaFixture {
protected:
    // Steps until the client leaves the room (at most `seconds`), collecting every new text of
    // the warning panel with its time.
    struct Warning {
        std::string text;
        double at = 0;
    };
    std::vector<Warning> warningsUntilGone(int client, const std::string& panel, double seconds) {
        std::vector<Warning> seen;
        const int frames = static_cast<int>(seconds * kFramesPerSecond);
        // Leaving the room ends the loop early; the frame limit keeps a limiter that never acts
        // from hanging the test.
        for (int f = 0; f < frames && room->net(client).inRoom(); ++f) {
            room->step();
            const std::string text = room->ui(client).text(panel);
            // The panel keeps its text over many frames, so only a change from the last one stored
            // counts as a new warning.
            if (!text.empty() && (seen.empty() || seen.back().text != text))
                seen.push_back({text, room->runtime(client).time().now()});
        }
        return seen;
    }

    double now(int client) const { return room->runtime(client).time().now(); }
};

TEST_F(LimitTest, AClientOverThePingLimitIsWarnedThreeTimesThenLeaves) {
    RoomHarness::Options slow;
    // 60 ms each way make a round trip of about 120 ms, which the check below confirms as at least
    // 100.
    slow.toServer.delayMs = 60;
    slow.toClient.delayMs = 60;
    start(1, {.ping = 1}, slow);
    ASSERT_GE(room->net(0).ping(), 100);
    const auto warnings = warningsUntilGone(0, "pingWarning_text", 10);
    EXPECT_FALSE(room->net(0).inRoom());
    ASSERT_EQ(warnings.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(warnings[static_cast<size_t>(i)].text.rfind(
                      "Warning #" + std::to_string(i + 1) + ": Your ping ", 0),
                  0u);
    EXPECT_NE(warnings[0].text.find("ms is too high. Try to reduce it or you will be kicked!"),
              std::string::npos);
    EXPECT_EQ(room->logs(0).count("[Ping Limit] Ping"), 1u);
    EXPECT_TRUE(
        room->stepUntil([&] { return room->runtime(0).activeScene().name() == "MainMenu"; }));
}

TEST_F(LimitTest, AnIdleClientIsWarnedThenLeavesAfterTheLimit) {
    start(2, {.afk = 1}); // 6 seconds, a warning every 2
    const double started = now(1);
    const auto warnings = warningsUntilGone(1, "afkWarning_text", 10);
    // Warnings fall at 2 and 4 seconds, with 6 - 2 = 4 and 6 - 4 = 2 seconds left. At 6 seconds
    // the client leaves, so there is no third.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].text,
              "Warning #1: You have been afk for 2 seconds. You will be kicked in: 4 seconds");
    EXPECT_EQ(warnings[1].text,
              "Warning #2: You have been afk for 4 seconds. You will be kicked in: 2 seconds");
    EXPECT_FALSE(room->net(1).isConnected());
    // The tolerance of 0.1 seconds is five frames.
    EXPECT_NEAR(now(1) - started, 6, 0.1);
}

TEST_F(LimitTest, KeysAndTouchesResetTheIdleTime) {
    start(1, {.afk = 1});
    // Five seconds stay under the limit of six. Two such stretches with a key press between them
    // would pass it if the press did not reset the time.
    room->step(5 * kFramesPerSecond);
    input(0).pressKey(Key::W);
    room->step();
    input(0).releaseKey(Key::W);
    room->step(5 * kFramesPerSecond);
    // A finger resting on the screen (a thumb on the stick) is input as long as it rests.
    input(0).touchDown(1, {100, 100});
    // Ten seconds with no new event exceed the limit, so only the resting finger keeps the client
    // in the room.
    room->step(10 * kFramesPerSecond);
    input(0).touchUp(1, {100, 100});
    EXPECT_TRUE(room->net(0).inRoom());
    // The warning count starts again after the input.
    const auto warnings = warningsUntilGone(0, "afkWarning_text", 10);
    ASSERT_FALSE(warnings.empty());
    // Only the last text is checked: a count carried over from the earlier idle stretches would
    // end above 2.
    EXPECT_EQ(warnings.back().text.rfind("Warning #2:", 0), 0u);
    EXPECT_FALSE(room->net(0).inRoom());
}

TEST_F(LimitTest, ALimitOfZeroLeavesTheLimitersOff) {
    RoomHarness::Options slow;
    slow.toServer.delayMs = 60;
    slow.toClient.delayMs = 60;
    start(1, {.ping = 0, .afk = 0}, slow);
    // The delay and the idle time here would each trip a limiter that was on, as the tests above
    // show.
    room->step(30 * kFramesPerSecond);
    EXPECT_TRUE(room->net(0).inRoom());
    EXPECT_FALSE(main(0).isPingLimiterEnabled);
    EXPECT_FALSE(main(0).isAfkLimiterEnabled);
    EXPECT_EQ(room->ui(0).text("pingWarning_text"), "");
}

TEST_F(LimitTest, WithoutAWarningIntervalTheIdleLimitStillHolds) {
    start(1);
    Zerk_AfkLimitSimple silent;
    silent.warningEverySeconds = 0;
    silent.StartRelay(main(0), true, 2);
    EXPECT_EQ(room->logs(0).count("[Afk Limit] warningEverySeconds is 0"), 1u);
    bool warned = false;
    // Three seconds of frames bound the wait. The relay is updated by hand before each frame,
    // since this limiter is a local object.
    for (int f = 0; f < 3 * kFramesPerSecond && room->net(0).inRoom(); ++f) {
        silent.UpdateRelay(main(0));
        warned = warned || !room->ui(0).text("afkWarning_text").empty();
        room->step();
    }
    EXPECT_FALSE(warned);
    EXPECT_FALSE(room->net(0).inRoom());
}

} // namespace Zerk::Testing
