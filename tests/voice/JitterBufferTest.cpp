/*
 * Plays numbered frames through a JitterBuffer and checks what comes out and in what order. In
 * both tests a frame's only byte is the low byte of its sequence number, so the text from playOut
 * shows which frame came out at each pop.
 */
#include "platform/voice/JitterBuffer.h"

#include <string>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

// What the buffer plays, one pop per 20 ms: the packet's first byte, "lost" or "-".
std::string playOut(JitterBuffer& b, int pops) {
    std::string out;
    for (int i = 0; i < pops; ++i) {
        JitterBuffer::Out o = b.pop();
        out += o.kind == JitterBuffer::Kind::Packet ? std::to_string(o.packet.at(0))
               : o.kind == JitterBuffer::Kind::Lost ? std::string("lost")
                                                    : std::string("-");
        out += i + 1 < pops ? " " : "";
    }
    return out;
}

TEST(JitterBuffer, ReordersConcealsGapsAndDropsWhatCameTooLate) {
    struct Case {
        const char* what;
        std::vector<uint16_t> arrive; // sequence numbers, all before the first pop
        int pops;
        std::string played;
    };
    const Case cases[] = {
        {"in order", {1, 2, 3}, 4, "1 2 3 -"},
        {"reordered", {2, 1, 3}, 3, "1 2 3"},
        {"a gap is concealed", {1, 3}, 3, "1 lost 3"},
        {"a repeat plays once", {1, 1, 2}, 3, "1 2 -"},
        {"one frame waits for the depth, then plays", {5}, 3, "- 5 -"},
        {"sequence numbers wrap", {65535, 0}, 2, "255 0"},
    };
    for (const Case& c : cases) {
        JitterBuffer b(2);
        // The byte names the frame only modulo 256: 65535 is stored as 255, which is why the wrap
        // case expects "255 0".
        for (uint16_t s : c.arrive)
            b.push(s, {static_cast<uint8_t>(s & 0xFF)});
        EXPECT_EQ(playOut(b, c.pops), c.played) << c.what;
    }
}

TEST(JitterBuffer, AFrameWhoseTurnPassedIsLateAndTheBufferStaysBounded) {
    JitterBuffer b(1);
    b.push(10, {10});
    b.push(11, {11});
    EXPECT_EQ(playOut(b, 2), "10 11");
    EXPECT_EQ(b.push(10, {10}), JitterBuffer::Push::Late);
    // Nothing is popped while these 100 frames arrive, and their numbers jump from 11 to 100, so
    // only the buffer's own limit can keep its size down.
    for (uint16_t s = 100; s < 200; ++s)
        b.push(s, {static_cast<uint8_t>(s)});
    EXPECT_LE(b.size(), JitterBuffer::kCapacity);
}

} // namespace
} // namespace Zerk
