/*
 * Multi-bit operations built on the inline bits(), which carries the position on both sides; a
 * reader that has failed stays failed and yields zeros.
 */
#include "platform/net/wire/BitStream.h"

#include <algorithm>
#include <bit>

namespace Zerk::Net {

void BitWriter::gamma(uint32_t n) {
    const int width = std::bit_width(n); // n >= 1
    // The zeros tell the reader how many bits follow the leading one: 5 (101) goes out as 00101.
    bits(0, width - 1);
    for (int i = width - 1; i >= 0; --i)
        bit(((n >> i) & 1u) != 0);
}

void BitWriter::bytes(std::span<const uint8_t> data) {
    if (bits_ % 8 != 0) {
        for (uint8_t b : data)
            bits(b, 8);
        return;
    }
    // On a boundary the last byte is full, so bits() will open a fresh one after these.
    out_.insert(out_.end(), data.begin(), data.end());
    bits_ += data.size() * 8;
}

void BitWriter::append(std::span<const uint8_t> data, size_t count) {
    bytes(data.first(count / 8));
    // 13 bits are one whole byte, then the low 5 bits of the next.
    if (count % 8)
        bits(data[count / 8], static_cast<int>(count % 8));
}

void BitReader::bytes(std::span<uint8_t> out) {
    if (failed_ || remaining() / 8 < out.size()) {
        failed_ = true;
        pos_ = end_;
        std::fill(out.begin(), out.end(), uint8_t{0});
        return;
    }
    if (pos_ % 8 == 0) {
        std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_ / 8), out.size(), out.begin());
        pos_ += out.size() * 8;
        return;
    }
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(bits(8));
}

uint32_t BitReader::gamma() {
    int zeros = 0;
    // A 32-bit number needs at most 31 zeros, so a longer run is malformed.
    while (!failed_ && !bit())
        if (++zeros > 31)
            fail();
    if (failed_)
        return 0;
    uint32_t n = 1;
    for (int i = 0; i < zeros; ++i)
        n = (n << 1) | (bit() ? 1u : 0u);
    return failed_ ? 0 : n;
}

BitReader BitReader::sub(size_t count) {
    if (failed_ || remaining() < count) {
        failed_ = true;
        pos_ = end_;
        BitReader none(data_, 0, 0);
        none.fail();
        return none;
    }
    BitReader r(data_, pos_, pos_ + count);
    // Skips the whole block, however little of it the sub-reader consumes.
    pos_ += count;
    return r;
}

} // namespace Zerk::Net
