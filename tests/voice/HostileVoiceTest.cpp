#include "VoiceRoom.h"
#include "platform/voice/VoiceCodec.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// Lines of client `i`'s log about dropped voice frames from `actor`.
size_t dropLines(VoiceRoom& v, int i, int32_t actor) {
    return v.room->logs(i).count("voice frame from actor " + std::to_string(actor) + ":");
}

class HostileVoice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v.open()); }
    int32_t actor(int i) const { return v.room->actor(i); }
    VoiceRoom v;
};

// C (client 2) sends what no honest recorder sends, while A talks to B: B keeps hearing A, hears
// nothing of C, and says so once.
TEST_F(HostileVoice, GarbageAndOversizedFramesChangeNothingAndAreLoggedOnce) {
    v.speak(0);
    v.room->step(10);
    struct Case {
        const char* what;
        Net::Bytes frame;
    };
    const Case cases[] = {
        {"random bytes", Net::Bytes{7, 0, 0xFF, 0x13, 0x37, 0x42, 0x99, 0x01}},
        {"a header and nothing", Net::Bytes{1, 0}},
        // Opus allows one frame of 60 ms (configuration 11); the voice format does not.
        {"an Opus packet of 60 ms", Net::Bytes{3, 0, 11 << 3, 0x01, 0x02}},
        {"a frame of 2000 bytes", Net::Bytes(2000, 0x55)},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(v.room->net(2).sendVoice(0, c.frame)) << c.what;
    // What a relay would hand over if it passed anything: a 1 MB frame.
    v.voice(1).onVoiceFrame(actor(2), 0, Net::Bytes(1024 * 1024, 0xAB));
    v.room->step(20);

    EXPECT_TRUE(v.heard(1, actor(2)).empty());
    EXPECT_FALSE(v.voice(1).isSpeaking(actor(2)));
    EXPECT_EQ(dropLines(v, 1, actor(2)), 1u) << "one line per sender per second";
    EXPECT_GT(v.voice(1).dropped(VoiceDrop::Undecodable), 0u);
    EXPECT_EQ(v.voice(1).dropped(VoiceDrop::Oversized), 1u) << "the room service relays none";
    // A is still heard.
    EXPECT_TRUE(v.room->stepUntil([&] { return !v.heard(1, actor(0)).empty(); }, 50));
    // A second later the next bad frame is worth a line again.
    v.room->step(50);
    v.room->net(2).sendVoice(0, cases[0].frame);
    v.room->step(3);
    EXPECT_EQ(dropLines(v, 1, actor(2)), 2u);
}

// A flood of well-formed frames: only what a talking player sends in the burst allowance plays.
TEST_F(HostileVoice, AFloodIsCutToTheRateOfOneTalkingPlayer) {
    VoiceEncoder encoder;
    const std::vector<int16_t> tone = [] {
        std::vector<int16_t> t(kVoiceFrameSamples);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
        return t;
    }();
    const std::vector<uint8_t> packet = encoder.encode(tone);
    ASSERT_FALSE(packet.empty());
    for (uint16_t seq = 0; seq < 500; ++seq)
        v.room->net(2).sendVoice(0, packVoiceFrame(seq, packet));
    v.room->step(3);
    const uint64_t flood = v.voice(1).dropped(VoiceDrop::Flood);
    EXPECT_GE(flood, 500u - static_cast<uint64_t>(VoiceService::kFloodBurstFrames) - 5);
    EXPECT_EQ(dropLines(v, 1, actor(2)), 1u);
    // What got through plays at the speaking rate and no faster.
    v.room->step(100);
    EXPECT_LE(v.heard(1, actor(2)).size(),
              (static_cast<size_t>(VoiceService::kFloodBurstFrames) + 10) * kVoiceFrameSamples);
}

// Frames from a sender that is not in the room, or from a player without a voice object here.
TEST_F(HostileVoice, FramesFromUnknownSendersAreDropped) {
    VoiceEncoder encoder;
    const std::vector<uint8_t> packet = encoder.encode(std::vector<int16_t>(kVoiceFrameSamples));
    v.voice(1).onVoiceFrame(999, 0, packVoiceFrame(0, packet));
    EXPECT_EQ(v.voice(1).dropped(VoiceDrop::UnknownSender), 1u);
    v.room->step(5);
    EXPECT_TRUE(v.heard(1, 999).empty());
}

} // namespace
} // namespace Zerk::Testing
