#include "platform/net/wire/BitStream.h"

#include <bit>

namespace Zerk::Net {

void BitWriter::bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++bits_) {
        if (bits_ % 8 == 0)
            out_.push_back(0);
        if ((value >> i) & 1u)
            out_[start_ + bits_ / 8] |= static_cast<uint8_t>(1u << (bits_ % 8));
    }
}

void BitWriter::gamma(uint32_t n) {
    const int width = std::bit_width(n); // n >= 1
    bits(0, width - 1);
    for (int i = width - 1; i >= 0; --i)
        bit(((n >> i) & 1u) != 0);
}

void BitWriter::append(std::span<const uint8_t> data, size_t count) {
    for (size_t i = 0; i < count; ++i)
        bit(((data[i / 8] >> (i % 8)) & 1u) != 0);
}

uint32_t BitReader::bits(int count) {
    if (failed_ || remaining() < static_cast<size_t>(count)) {
        failed_ = true;
        pos_ = end_;
        return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++pos_)
        if ((data_[pos_ / 8] >> (pos_ % 8)) & 1u)
            v |= 1u << i;
    return v;
}

uint32_t BitReader::gamma() {
    int zeros = 0;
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
    pos_ += count;
    return r;
}

} // namespace Zerk::Net
