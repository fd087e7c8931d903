#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Zerk {

// One remote speaker's frames, reordered by sequence number and released one per 20 ms of
// playback. A talk spurt starts playing once `depth` frames wait (or the first has waited that
// long, for a spurt shorter than that); a frame missing while later ones wait is reported lost
// (the decoder conceals it); an empty buffer ends the spurt. Frames whose turn has passed, and
// repeats, are dropped; the buffer never holds more than kCapacity frames.
class JitterBuffer {
public:
    static constexpr size_t kCapacity = 16; // 320 ms
    static constexpr int kDefaultDepth = 2; // 40 ms

    explicit JitterBuffer(int depth = kDefaultDepth) : depth_(depth < 1 ? 1 : depth) {}

    enum class Push { Accepted, Late, Repeat, Full };
    Push push(uint16_t sequence, std::vector<uint8_t> packet);

    enum class Kind { Nothing, Packet, Lost };
    struct Out {
        Kind kind = Kind::Nothing;
        std::vector<uint8_t> packet;
    };
    // The frame due now; call once per 20 ms of playback.
    Out pop();

    bool playing() const { return playing_; }
    size_t size() const { return frames_.size(); }

private:
    // Sequence numbers wrap; a frame is "before" another within half the range.
    static int32_t distance(uint16_t from, uint16_t to) {
        return static_cast<int16_t>(static_cast<uint16_t>(to - from));
    }

    int depth_;
    std::map<int64_t, std::vector<uint8_t>> frames_; // by unwrapped sequence
    bool started_ = false; // a sequence has been seen: unwrapping has a base
    uint16_t base_ = 0;    // the last sequence seen, for unwrapping
    int64_t baseUnwrapped_ = 0;
    bool playing_ = false;
    // The frame due when playing; anything before it has had its turn.
    int64_t next_ = INT64_MIN;
    int waited_ = 0; // pops since the first frame of a spurt came
};

} // namespace Zerk
