#pragma once

#include "platform/net/wire/Value.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Zerk::Net {

// Appends bits to a byte buffer, least significant bit first. The state codec packs quantized
// fields at their declared widths, so a flag costs one bit and a position a few bytes.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out), start_(out.size()) {}

    // The low `count` bits of `value` (count <= 32).
    void bits(uint32_t value, int count);
    void bit(bool value) { bits(value ? 1u : 0u, 1); }
    // Elias gamma code of n >= 1: small numbers (counts, lengths, id steps) cost few bits.
    void gamma(uint32_t n);
    // Whole bytes, copied at once when the stream is on a byte boundary.
    void bytes(std::span<const uint8_t> data);
    // Appends the first `count` bits another writer produced.
    void append(std::span<const uint8_t> data, size_t count);
    size_t bitCount() const { return bits_; }

private:
    Bytes& out_;
    size_t start_;
    size_t bits_ = 0;
};

// Bounds-checked reads of what BitWriter wrote. A read past the end sets failed() and yields
// zero; callers check failed() once after a group of reads.
class BitReader {
public:
    BitReader(std::span<const uint8_t> data, size_t bitCount) : data_(data), end_(bitCount) {}
    explicit BitReader(std::span<const uint8_t> data) : BitReader(data, data.size() * 8) {}

    uint32_t bits(int count);
    bool bit() { return bits(1) != 0; }
    // Fills `out` with the next bytes (zeros and failed() when there are not that many).
    void bytes(std::span<uint8_t> out);
    // A gamma code; zero (and failed()) for a malformed one.
    uint32_t gamma();
    // A reader of the next `count` bits; the rest of this reader continues after them.
    BitReader sub(size_t count);

    size_t position() const { return pos_; }
    size_t remaining() const { return end_ - pos_; }
    bool atEnd() const { return pos_ == end_; }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

private:
    BitReader(std::span<const uint8_t> data, size_t begin, size_t end)
        : data_(data), pos_(begin), end_(end) {}

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    size_t end_;
    bool failed_ = false;
};

// Every field of a state passes through these two: they are inline and move whole runs of bits.
inline void BitWriter::bits(uint32_t value, int count) {
    uint64_t v = count < 32 ? value & ((uint64_t{1} << count) - 1) : value;
    while (count > 0) {
        const int used = static_cast<int>(bits_ % 8);
        if (used == 0)
            out_.push_back(0);
        const int take = std::min(8 - used, count);
        out_[start_ + bits_ / 8] |= static_cast<uint8_t>((v & ((1u << take) - 1)) << used);
        v >>= take;
        count -= take;
        bits_ += static_cast<size_t>(take);
    }
}

inline uint32_t BitReader::bits(int count) {
    if (failed_ || remaining() < static_cast<size_t>(count)) {
        failed_ = true;
        pos_ = end_;
        return 0;
    }
    uint32_t v = 0;
    for (int got = 0; got < count;) {
        const int used = static_cast<int>(pos_ % 8);
        const int take = std::min(8 - used, count - got);
        v |= ((static_cast<uint32_t>(data_[pos_ / 8]) >> used) & ((1u << take) - 1)) << got;
        got += take;
        pos_ += static_cast<size_t>(take);
    }
    return v;
}

// Signed differences as small unsigned numbers: 0, -1, 1, -2, 2 ... become 0, 1, 2, 3, 4 ...
inline uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
inline int64_t unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

} // namespace Zerk::Net
