#include "VoiceRoom.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// Decoded speech against its source. Opus at 16 kbit/s keeps the waveform of voiced speech, so
// the line A said and what B heard line up with a correlation well above 0.5 once the delay is
// found; unrelated audio, silence or a stream of concealment noise lands near 0, and a wrong
// frame order or a dropped half of the frames halves it. 0.5 tells "the line arrived whole"
// from each of those faults.
constexpr double kSameLine = 0.5;
constexpr size_t kMaxDelaySamples = kVoiceSampleRate / 4;

class VoiceChat : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v.open()); }

    int32_t actor(int i) const { return v.room->actor(i); }
    // Steps until client `i` hears A; the game time that took, or a negative one.
    double untilHeard(int i, int maxFrames = 50) {
        const double start = v.runtime(i).time().now();
        if (!v.room->stepUntil([&] { return !v.heard(i, actor(0)).empty(); }, maxFrames))
            return -1;
        return v.runtime(i).time().now() - start;
    }
    void speakWholeLine() { v.room->step(static_cast<int>(v.recorder().hasInput() ? 150 : 0)); }

    VoiceRoom v;
};

TEST_F(VoiceChat, TeamVoiceReachesTheTeamOnlyAndDecodesToTheLineSaid) {
    // A and B on team 0 (group 1), C on team 1 (group 2).
    v.voice(1).changeGroups({2}, {1});
    v.voice(2).changeGroups({1}, {2});
    v.room->step(5);
    v.speak(1);
    const double delay = untilHeard(1);
    ASSERT_GE(delay, 0) << "B never heard A";
    EXPECT_LE(delay, 0.2);
    EXPECT_TRUE(v.voice(1).isSpeaking(actor(0)));
    speakWholeLine();
    EXPECT_FALSE(v.voice(1).isSpeaking(actor(0)));

    const std::vector<int16_t> said = spokenSamples();
    const double c = correlation(said, v.heard(1, actor(0)), kMaxDelaySamples);
    std::printf("[voice] first sound after %.0f ms of game time; correlation %.3f\n", delay * 1000,
                c);
    EXPECT_GT(c, kSameLine);
    // The threshold tells lines apart: another spoken line does not reach it.
    std::string error;
    auto other = WavVoiceInput::open(spokenLine().parent_path() / "enemy_spotted.wav", error);
    ASSERT_TRUE(other) << error;
    EXPECT_LT(correlation(other->samples(), v.heard(1, actor(0)), kMaxDelaySamples), kSameLine);
    EXPECT_TRUE(v.heard(2, actor(0)).empty()) << "C on the other team heard team voice";
}

TEST_F(VoiceChat, GlobalVoiceReachesEveryTeam) {
    v.voice(1).changeGroups({2}, {1});
    v.voice(2).changeGroups({1}, {2});
    v.room->step(5);
    v.speak(0);
    ASSERT_GE(untilHeard(2), 0);
    speakWholeLine();
    EXPECT_GT(correlation(spokenSamples(), v.heard(2, actor(0)), kMaxDelaySamples), kSameLine);
    EXPECT_GT(correlation(spokenSamples(), v.heard(1, actor(0)), kMaxDelaySamples), kSameLine);
}

TEST_F(VoiceChat, AMutedPlayerIsHeardByNobodyWhoMutedIt) {
    v.voice(1).setMuted(actor(0), true);
    v.speak(0);
    ASSERT_GE(untilHeard(2), 0);
    speakWholeLine();
    EXPECT_TRUE(v.heard(1, actor(0)).empty());
    EXPECT_GT(v.voice(1).dropped(VoiceDrop::Muted), 0u);
    EXPECT_FALSE(v.voice(1).isSpeaking(actor(0)));

    // Unmuted, the next line is heard again.
    v.voice(1).setMuted(actor(0), false);
    v.speak(0);
    ASSERT_GE(untilHeard(1), 0);
}

// Voice rides the one connection to the service: after every client changed region (a new
// connection, a new room with the same actor numbers), team voice reaches the team again and a
// mute made in the old room does not silence whoever has that number now.
TEST(VoiceAfterRegionChange, TheNewRoomHearsItsTeamAndOldMutesAreGone) {
    VoiceRoom v({"eu", "us"});
    ASSERT_TRUE(v.open());
    v.voice(1).setMuted(v.room->actor(0), true);
    for (int i = 0; i < 3; ++i)
        v.room->net(i).disconnect();
    ASSERT_TRUE(v.room->stepUntil([&] {
        return !v.room->net(0).isConnected() && !v.room->net(1).isConnected() &&
               !v.room->net(2).isConnected();
    }));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(v.room->net(i).connectToRegion("us"));
    ASSERT_TRUE(v.room->stepUntil([&] {
        return v.room->net(0).isConnectedAndReady() && v.room->net(1).isConnectedAndReady() &&
               v.room->net(2).isConnectedAndReady();
    }));
    ASSERT_TRUE(v.open(false));
    ASSERT_EQ(v.room->net(0).region(), "us");
    const int32_t a = v.room->actor(0);
    EXPECT_FALSE(v.voice(1).isMuted(a)) << "a mute of the old room carried over";
    v.voice(1).changeGroups({2}, {1});
    v.voice(2).changeGroups({1}, {2});
    v.room->step(5);
    const size_t before = v.heard(1, a).size();
    v.speak(1);
    ASSERT_TRUE(v.room->stepUntil([&] { return v.heard(1, a).size() > before; }, 50))
        << "B never heard A in the new region";
    v.room->step(150);
    std::vector<int16_t> heard = v.heard(1, a);
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_GT(correlation(spokenSamples(), heard, kMaxDelaySamples), kSameLine);
    EXPECT_TRUE(v.heard(2, a).empty()) << "C on the other team heard team voice";
}

TEST_F(VoiceChat, TransmitModesDecideWhatIsSent) {
    // Push to talk released, then held: frames only while held.
    v.recorder().setVoiceDetection(false);
    v.recorder().setTransmitEnabled(false);
    v.recorder().restartRecording();
    v.room->step(20);
    EXPECT_EQ(v.voice(0).stats().framesSent, 0u);
    EXPECT_FALSE(v.voice(0).isSpeaking(actor(0)));
    v.recorder().setTransmitEnabled(true);
    v.room->step(10);
    EXPECT_GE(v.voice(0).stats().framesSent, 9u);
    EXPECT_TRUE(v.voice(0).isSpeaking(actor(0)));

    // Detection: the line is sent, the silence after it is not (past the hang-over).
    v.speak(0);
    speakWholeLine();
    const uint64_t afterLine = v.voice(0).stats().framesSent;
    v.room->step(50);
    EXPECT_EQ(v.voice(0).stats().framesSent, afterLine);
    EXPECT_FALSE(v.recorder().isTransmitting());
}

} // namespace
} // namespace Zerk::Testing
