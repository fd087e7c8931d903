/*
 * Turns a Value into tagged little-endian bytes and back, applying Limits in both directions.
 * Encoder and Decoder each recurse through value(): one tag byte, then a payload whose shape the
 * tag decides, with object arrays and tables calling value() again one level deeper. ByteWriter
 * only appends, while ByteReader keeps a position and a sticky failure flag that Decoder tests
 * after its reads. encodeValue and decodeValue handle one value inside a longer stream; encode and
 * decode handle a buffer holding exactly one.
 */
#include "platform/net/wire/Codec.h"

#include <bit>
#include <cstring>

#include <fmt/format.h>

namespace Zerk::Net {

void ByteWriter::u16(uint16_t v) {
    // Low byte first: 0x1234 goes out as 34 12.
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        u8(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(float v) {
    u32(std::bit_cast<uint32_t>(v));
}

void ByteWriter::f64(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    // Low half first, the order in which ByteReader::f64 reads the halves back.
    u32(static_cast<uint32_t>(bits));
    u32(static_cast<uint32_t>(bits >> 32));
}

void ByteWriter::str(std::string_view s) {
    // The prefix is 16 bits wide, so s must hold at most 65535 bytes. Encoder::string checks
    // maxStringBytes before it calls this.
    u16(static_cast<uint16_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

// Failure is sticky: after one short read each later read fails too, even a smaller one that would
// fit, and pos_ stays where it was. That is what lets a group of reads be checked once at its end.
// Comparing n with remaining() also avoids the overflow that pos_ + n could have for a huge n.
bool ByteReader::need(size_t n) {
    if (failed_ || remaining() < n) {
        failed_ = true;
        return false;
    }
    return true;
}

uint8_t ByteReader::u8() {
    return need(1) ? data_[pos_++] : 0;
}

uint16_t ByteReader::u16() {
    if (!need(2))
        return 0;
    // Both bytes promote to int before the shift, so no bits are lost: 34 12 gives 0x34 | 0x1200 =
    // 0x1234.
    uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t ByteReader::u32() {
    if (!need(4))
        return 0;
    uint32_t v = 0;
    // The cast inside the loop comes before the shift because a promoted byte is a signed int, and
    // shifting it by 24 could reach the sign bit.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

float ByteReader::f32() {
    return std::bit_cast<float>(u32());
}

double ByteReader::f64() {
    // Two statements fix the order of the reads; inside one expression the compiler could call
    // them in either order and swap the halves.
    uint64_t lo = u32();
    uint64_t hi = u32();
    return std::bit_cast<double>(lo | (hi << 32));
}

std::span<const uint8_t> ByteReader::take(size_t n) {
    if (!need(n))
        return {};
    // The span points into the caller's buffer, so it is valid only while that buffer lives.
    // Decoder copies from it before returning.
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

namespace {

// Lives for one encodeValue call and only borrows what it refers to. On failure the bytes already
// appended stay in out, so undoing them is the caller's job: encode clears its buffer and
// MessageWriter::finish cuts back to the message's start.
struct Encoder {
    ByteWriter& out;
    const Limits& limits;
    std::string* error;

    // Returns false so that a check can report and leave in one statement. error may be null, as
    // it is when encode calls.
    bool fail(std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    }

    bool count(size_t n, const char* what) {
        if (n > limits.maxElements)
            return fail(fmt::format("{} of {} elements exceeds the limit of {}", what, n,
                                    limits.maxElements));
        // The cast keeps the whole count only while maxElements is at most 65535; the default is
        // 1024.
        out.u16(static_cast<uint16_t>(n));
        return true;
    }

    bool string(const std::string& s) {
        if (s.size() > limits.maxStringBytes)
            return fail(fmt::format("string of {} bytes exceeds the limit of {}", s.size(),
                                    limits.maxStringBytes));
        out.str(s);
        return true;
    }

    bool value(const Value& v, uint32_t depth) {
        // The tag goes out before the payload is checked, so a refused value still leaves its tag
        // behind in out.
        out.u8(static_cast<uint8_t>(v.type()));
        switch (v.type()) {
        case ValueType::Null:
            return true;
        case ValueType::Int:
            out.i32(held(v.asInt()));
            return true;
        case ValueType::Bool:
            out.u8(held(v.asBool()) ? 1 : 0);
            return true;
        case ValueType::Float:
            out.f32(held(v.asFloat()));
            return true;
        case ValueType::Byte:
            out.u8(held(v.asByte()));
            return true;
        case ValueType::Double:
            out.f64(held(v.asDouble()));
            return true;
        case ValueType::String:
            return string(held(v.asString()));
        case ValueType::Vec3: {
            const Vec3& p = held(v.asVec3());
            out.f32(p.x), out.f32(p.y), out.f32(p.z);
            return true;
        }
        case ValueType::Quat: {
            const Quat& q = held(v.asQuat());
            out.f32(q.x), out.f32(q.y), out.f32(q.z), out.f32(q.w);
            return true;
        }
        case ValueType::Bytes:
            if (held(v.asBytes()).size() > limits.maxByteArray)
                return fail(fmt::format("byte array of {} bytes exceeds the limit of {}",
                                        held(v.asBytes()).size(), limits.maxByteArray));
            // raw() writes no length of its own, so the 16-bit size has to precede it for
            // Decoder::byteArray to know where the bytes end.
            out.u16(static_cast<uint16_t>(held(v.asBytes()).size()));
            out.raw(held(v.asBytes()));
            return true;
        case ValueType::IntArray:
            if (!count(held(v.asIntArray()).size(), "int array"))
                return false;
            // The elements carry no tag, just four bytes each, which is why Decoder passes 4 to
            // its count() for this type.
            for (int32_t i : held(v.asIntArray()))
                out.i32(i);
            return true;
        case ValueType::ObjectArray:
            // depth is the number of containers around this one. With maxDepth 8 the outermost
            // array is at depth 0 and one at depth 8 is refused, while a plain value at depth 8
            // still passes. Decoder makes the same test.
            if (depth >= limits.maxDepth)
                return fail(fmt::format("nesting deeper than {}", limits.maxDepth));
            if (!count(held(v.asList()).size(), "object array"))
                return false;
            for (const Value& e : held(v.asList()))
                if (!value(e, depth + 1))
                    return false;
            return true;
        case ValueType::Table:
            if (depth >= limits.maxDepth)
                return fail(fmt::format("nesting deeper than {}", limits.maxDepth));
            if (!count(held(v.asTable()).size(), "table"))
                return false;
            // An entry is a key tag, the key and then a complete tagged value. Keys are written as
            // either String or Byte, the two key tags Decoder accepts.
            for (const auto& [key, e] : held(v.asTable())) {
                if (key.isString()) {
                    out.u8(static_cast<uint8_t>(ValueType::String));
                    if (!string(key.string()))
                        return false;
                } else {
                    out.u8(static_cast<uint8_t>(ValueType::Byte));
                    out.u8(key.byte());
                }
                if (!value(e, depth + 1))
                    return false;
            }
            return true;
        }
        return fail("unknown value type");
    }
};

// Mirrors Encoder case by case, so a change to one payload layout must be made in both. The
// innermost failure writes the error text; the enclosing levels just return false and leave it
// intact.
struct Decoder {
    ByteReader& in;
    const Limits& limits;
    std::string* error;

    bool fail(std::string why) {
        // The position is where reading stopped. A top-level string whose length is over the limit
        // is reported at byte 3: one tag byte and two length bytes have been consumed.
        if (error)
            *error = fmt::format("{} at byte {}", why, in.position());
        // Marks the reader as well, so a limit or tag error stops later reads just as a truncation
        // does.
        in.fail();
        return false;
    }

    // Reads an element count and checks it against the limit and against the bytes left, given
    // the smallest encoding one element can have, before anything is allocated for it.
    bool count(size_t& n, size_t minBytesEach, const char* what) {
        n = in.u16();
        if (in.failed())
            return fail(fmt::format("truncated {} length", what));
        if (n > limits.maxElements)
            return fail(fmt::format("{} of {} elements exceeds the limit of {}", what, n,
                                    limits.maxElements));
        // An int array claiming 100 elements needs 400 bytes and is refused when 399 remain. The
        // product cannot overflow, because n comes from 16 bits and the callers pass at most 4.
        if (n * minBytesEach > in.remaining())
            return fail(fmt::format("{} claims {} elements but only {} bytes follow", what, n,
                                    in.remaining()));
        return true;
    }

    // An empty span can mean failure or a valid array of length zero, so the caller must test
    // in.failed() and not the size.
    std::span<const uint8_t> byteArray() {
        size_t n = in.u16();
        if (in.failed()) {
            fail("truncated byte array length");
            return {};
        }
        if (n > limits.maxByteArray) {
            fail(fmt::format("byte array of {} bytes exceeds the limit of {}", n,
                             limits.maxByteArray));
            return {};
        }
        auto bytes = in.take(n);
        if (in.failed())
            fail(fmt::format("byte array claims {} bytes but fewer follow", n));
        return bytes;
    }

    bool string(std::string& s) {
        size_t n = in.u16();
        if (in.failed())
            return fail("truncated string length");
        if (n > limits.maxStringBytes)
            return fail(fmt::format("string of {} bytes exceeds the limit of {}", n,
                                    limits.maxStringBytes));
        auto bytes = in.take(n);
        if (in.failed())
            return fail(fmt::format("string claims {} bytes but fewer follow", n));
        s.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    }

    // Fixed-size types break out of the switch to the shared truncation check at the end, having
    // perhaps built out from zeros. Null and the variable-size types return directly, since they
    // have nothing left to check or have reported their own errors.
    bool value(Value& out, uint32_t depth) {
        uint8_t tag = in.u8();
        if (in.failed())
            return fail("missing value tag");
        switch (static_cast<ValueType>(tag)) {
        case ValueType::Null:
            out = Value();
            return true;
        case ValueType::Int:
            out = Value(in.i32());
            break;
        case ValueType::Bool: {
            uint8_t b = in.u8();
            // Values above 1 are refused, which leaves each bool a single encoding. A missing byte
            // falls through to the shared check.
            if (!in.failed() && b > 1)
                return fail(fmt::format("bool holds {}", b));
            out = Value(b == 1);
            break;
        }
        case ValueType::Float:
            out = Value(in.f32());
            break;
        case ValueType::Byte:
            out = Value(in.u8());
            break;
        case ValueType::Double:
            out = Value(in.f64());
            break;
        case ValueType::Vec3: {
            Vec3 p;
            // The comma operator runs left to right, so the components are consumed in the order
            // Encoder wrote them.
            p.x = in.f32(), p.y = in.f32(), p.z = in.f32();
            out = Value(p);
            break;
        }
        case ValueType::Quat: {
            Quat q;
            q.x = in.f32(), q.y = in.f32(), q.z = in.f32(), q.w = in.f32();
            out = Value(q);
            break;
        }
        case ValueType::String: {
            std::string s;
            if (!string(s))
                return false;
            out = Value(std::move(s));
            return true;
        }
        case ValueType::Bytes: {
            auto bytes = byteArray();
            if (in.failed())
                return false;
            out = Value(Bytes(bytes.begin(), bytes.end()));
            return true;
        }
        case ValueType::IntArray: {
            size_t n;
            if (!count(n, 4, "int array"))
                return false;
            IntArray a(n);
            for (auto& i : a)
                i = in.i32();
            out = Value(std::move(a));
            return true;
        }
        case ValueType::ObjectArray: {
            // Tested before the count is read and the list is allocated. It also bounds the
            // recursion, so stack use depends on maxDepth and not on the input.
            if (depth >= limits.maxDepth)
                return fail(fmt::format("nesting deeper than {}", limits.maxDepth));
            size_t n;
            // The smallest element is a Null, a lone tag byte.
            if (!count(n, 1, "object array"))
                return false;
            ValueList list(n);
            for (auto& e : list)
                if (!value(e, depth + 1))
                    return false;
            out = Value(std::move(list));
            return true;
        }
        case ValueType::Table: {
            if (depth >= limits.maxDepth)
                return fail(fmt::format("nesting deeper than {}", limits.maxDepth));
            size_t n;
            // The smallest entry takes three bytes: a key tag, a byte key and a Null tag. An empty
            // string key would already need four.
            if (!count(n, 3, "table"))
                return false;
            Table table;
            for (size_t i = 0; i < n; ++i) {
                uint8_t keyTag = in.u8();
                Value e;
                if (keyTag == static_cast<uint8_t>(ValueType::String)) {
                    std::string key;
                    if (!string(key) || !value(e, depth + 1))
                        return false;
                    table.set(std::move(key), std::move(e));
                } else if (keyTag == static_cast<uint8_t>(ValueType::Byte)) {
                    // No check is needed here: if this byte is missing, the sticky flag makes
                    // value() fail on its tag.
                    uint8_t key = in.u8();
                    if (!value(e, depth + 1))
                        return false;
                    table.set(key, std::move(e));
                } else {
                    return fail(fmt::format("table key has type tag {}", keyTag));
                }
            }
            out = Value(std::move(table));
            return true;
        }
        default:
            return fail(fmt::format("unknown value tag {}", tag));
        }
        // One test covers all reads of a fixed-size value. A Vec3 with 8 bytes left gets x and y,
        // reads z as zero and is refused here.
        if (in.failed())
            return fail(fmt::format("truncated {}", toString(static_cast<ValueType>(tag))));
        return true;
    }
};

} // namespace

bool encodeValue(ByteWriter& out, const Value& value, const Limits& limits, std::string* error) {
    return Encoder{out, limits, error}.value(value, 0);
}

bool decodeValue(ByteReader& in, Value& out, const Limits& limits, std::string* error) {
    return Decoder{in, limits, error}.value(out, 0);
}

// An empty result means failure, since a successful encoding holds at least its tag byte. The
// reason is dropped.
Bytes encode(const Value& value, const Limits& limits) {
    Bytes out;
    ByteWriter w(out);
    if (!encodeValue(w, value, limits, nullptr))
        out.clear();
    return out;
}

bool decode(std::span<const uint8_t> data, Value& out, const Limits& limits, std::string* error) {
    if (data.size() > limits.maxBytes) {
        if (error)
            *error = fmt::format("{} bytes exceed the limit of {}", data.size(), limits.maxBytes);
        return false;
    }
    ByteReader in(data);
    if (!decodeValue(in, out, limits, error))
        return false;
    // decodeValue accepts trailing bytes, because message fields sit back to back, so the
    // exactly-one-value rule is enforced here. By this point out already holds the decoded value.
    if (!in.atEnd()) {
        if (error)
            *error = fmt::format("{} bytes left over after the value", in.remaining());
        return false;
    }
    return true;
}

} // namespace Zerk::Net
