#pragma once

#include "platform/net/wire/Value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Zerk::Net {

// Hard bounds on what one encoded value may hold. The decoder refuses anything beyond them before
// it allocates, so a hostile length can never make it reserve more than the bytes it was given.
struct Limits {
    uint32_t maxStringBytes = 4096;
    uint32_t maxElements = 1024;  // per int array, object array or table
    uint32_t maxByteArray = 8192; // bytes in one byte array (voice frames, state payloads)
    uint32_t maxDepth = 8;        // nesting of arrays and tables
    uint32_t maxBytes = 16384;    // one encoded message
};

// Little-endian appends to a growing buffer.
class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : out_(out) {}

    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v);
    void f64(double v);
    void raw(std::span<const uint8_t> bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    void str(std::string_view s);
    size_t size() const { return out_.size(); }
    Bytes& buffer() { return out_; }

private:
    Bytes& out_;
};

// Bounds-checked little-endian reads. A read past the end sets failed() and yields zero; callers
// check failed() once after a group of reads.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32();
    double f64();
    // A view of the next `n` bytes, or an empty span (and failed()) when fewer remain.
    std::span<const uint8_t> take(size_t n);

    size_t remaining() const { return data_.size() - pos_; }
    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ == data_.size(); }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

private:
    bool need(size_t n);

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Appends the tagged encoding of `value`. Returns false, with the reason in `error`, for a value
// the decoder on the other side would refuse (too long, too many elements, too deep).
bool encodeValue(ByteWriter& out, const Value& value, const Limits& limits, std::string* error);

// Reads one tagged value. On failure returns false with the reason (and the reader's position in
// it) in `error`; `out` is then unspecified but valid.
bool decodeValue(ByteReader& in, Value& out, const Limits& limits, std::string* error);

// Convenience for whole buffers holding exactly one value (tests, the fuzz target).
Bytes encode(const Value& value, const Limits& limits = {});
bool decode(std::span<const uint8_t> data, Value& out, const Limits& limits, std::string* error);

} // namespace Zerk::Net
