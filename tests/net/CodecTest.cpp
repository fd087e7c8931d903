/*
 * Checks the wire codec in both directions: values survive encode followed by decode, bad input
 * fails with a reason, and the writer enforces limits of the same kind as the reader. The protocol
 * test puts two typed messages into one datagram and walks it frame by frame, giving each frame's
 * fields to a reader of its own. It all runs on byte buffers in memory, so no link, client or
 * server takes part.
 */
#include "platform/net/wire/Codec.h"

#include "platform/net/wire/Protocol.h"

#include <limits>

#include <gtest/gtest.h>

using namespace Zerk::Net;

namespace {

// Edge cases sit among the plain values: the empty value, the smallest int32, an empty string and
// an empty int array. The nested table holds a table with byte keys, so both key kinds and
// recursion are covered.
Value everyType() {
    Table byteKeys{{uint8_t{0}, Value(true)}, {uint8_t{4}, Value("knife")}};
    Table nested{{"team", Value(int32_t{1})}, {"bot", Value(false)}, {"inner", Value(byteKeys)}};
    return Value(ValueList{Value(), Value(int32_t{-7}), Value(std::numeric_limits<int32_t>::min()),
                           Value(true), Value(1.5f), Value(uint8_t{255}), Value(-2.25), Value(""),
                           Value("Zerk_Player"), Value(IntArray{1, -2, 3}), Value(IntArray{}),
                           Value(nested), Value(Vec3{1, 2, 3}), Value(Quat{0, 0.7f, 0, 0.7f}),
                           Value(Bytes{0, 1, 254})});
}

} // namespace

TEST(Codec, RoundTripsEveryValueType) {
    Value original = everyType();
    Bytes wire = encode(original);
    ASSERT_FALSE(wire.empty());
    Value decoded;
    std::string error;
    ASSERT_TRUE(decode(wire, decoded, Limits{}, &error)) << error;
    EXPECT_EQ(decoded, original);
    // Little-endian, tagged: an int is its tag then four bytes, low byte first.
    EXPECT_EQ(encode(Value(int32_t{0x01020304})), (Bytes{1, 4, 3, 2, 1}));
}

TEST(Codec, TableKeepsByteAndStringKeysApartAndMergesByKey) {
    Table t{{"0", Value(int32_t{1})}, {uint8_t{0}, Value(int32_t{2})}};
    EXPECT_EQ(t.size(), 2u);
    // Merging an empty value removes its key: the string "0" goes, while the byte key 0 keeps its
    // 2 and "kills" is added.
    t.merge(Table{{"0", Value()}, {"kills", Value(int32_t{3})}});
    EXPECT_EQ(t.find("0"), nullptr);
    EXPECT_EQ(*t.find(uint8_t{0})->asInt(), 2);
    EXPECT_EQ(*t.find("kills")->asInt(), 3);
}

TEST(Codec, RefusesHostileInputWithAReason) {
    Limits small;
    small.maxStringBytes = 8;
    small.maxElements = 4;
    small.maxDepth = 2;
    struct Case {
        const char* name;
        Bytes wire;
        const char* reason;
    };
    // Each wire starts with a type tag, and strings and arrays follow it with a two-byte count,
    // low byte first. {5, 9, 0} claims a 9-byte string against the limit of 8, while {5, 5, 0,
    // 'a'} is within the limit but has one byte of its five.
    const Case cases[] = {
        {"empty", {}, "missing value tag"},
        {"unknown tag", {99}, "unknown value tag 99"},
        {"truncated int", {1, 1, 2}, "truncated int"},
        {"bool other than 0 or 1", {2, 7}, "bool holds 7"},
        {"string longer than the limit", {5, 9, 0}, "exceeds the limit"},
        {"string longer than the data", {5, 5, 0, 'a'}, "fewer follow"},
        {"int array claiming 65535 elements", {6, 0xff, 0xff}, "exceeds the limit"},
        {"int array claiming more than follows", {6, 3, 0, 1, 0, 0, 0}, "only 4 bytes follow"},
        {"object array nested too deep", {7, 1, 0, 7, 1, 0, 7, 1, 0, 0}, "nesting deeper"},
        {"table key of another type", {8, 1, 0, 1, 0, 0, 0, 0, 0}, "table key has type tag 1"},
        {"byte array longer than the data", {11, 200, 0, 1}, "fewer follow"},
        {"bytes left after the value", {0, 0}, "left over"},
    };
    for (const Case& c : cases) {
        Value v;
        std::string error;
        EXPECT_FALSE(decode(c.wire, v, small, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(Codec, WriterRefusesWhatTheReaderWould) {
    Limits small;
    small.maxElements = 2;
    small.maxDepth = 1;
    small.maxStringBytes = 3;
    Bytes out;
    ByteWriter w(out);
    std::string error;
    EXPECT_FALSE(encodeValue(w, Value(IntArray{1, 2, 3}), small, &error));
    // A list inside a list is two levels deep against a maxDepth of 1.
    EXPECT_FALSE(encodeValue(w, Value(ValueList{Value(ValueList{})}), small, &error));
    EXPECT_FALSE(encodeValue(w, Value("long"), small, &error));
    EXPECT_NE(error.find("string of 4 bytes"), std::string::npos);
}

TEST(Protocol, FramesSplitAndABrokenFrameStopsTheWalk) {
    Bytes datagram;
    { MessageWriter(datagram, 7).i32(42).str("hello"); }
    { MessageWriter(datagram, 8).b(true); }
    FrameIterator frames(datagram);
    uint8_t op;
    std::span<const uint8_t> fields;
    ASSERT_TRUE(frames.next(op, fields));
    EXPECT_EQ(op, 7);
    MessageReader in(fields, Limits{});
    EXPECT_EQ(in.i32(), 42);
    EXPECT_EQ(in.str(), "hello");
    EXPECT_TRUE(in.ok());
    ASSERT_TRUE(frames.next(op, fields));
    // The second frame holds a bool, so reading an int fails this reader but leaves the frame walk
    // untouched.
    MessageReader wrongType(fields, Limits{});
    wrongType.i32();
    EXPECT_FALSE(wrongType.ok());
    EXPECT_EQ(wrongType.error(), "expected int, got bool");
    EXPECT_FALSE(frames.next(op, fields));
    EXPECT_FALSE(frames.broken());

    datagram.push_back(50); // a length that runs past the end
    datagram.push_back(0);
    // next returns false both at a clean end and at a bad length; only broken tells them apart.
    // The two good frames still come out first.
    FrameIterator broken(datagram);
    while (broken.next(op, fields)) {
    }
    EXPECT_TRUE(broken.broken());
}
