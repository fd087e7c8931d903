/*
 * Checks how PrefsExtended packs arrays, vectors, bools and longs into the strings and ints of a
 * PrefStore. Some tests write through PrefsExtended and inspect the raw value in the store, others
 * plant raw text in the store and read it through PrefsExtended, so an encoder and decoder that
 * are wrong in the same way still fail. The fixture gives a test its own store in a temporary
 * folder and captures its log, because the exact messages and their number are checked along with
 * the results. The last test builds a store that cannot open, to see what setters and getters do
 * then.
 */
#include "platform/prefs/PrefsExtended.h"

#include "support/TempDir.h"

#include <cstdint>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

using namespace Zerk;

namespace {

// The stored texts below were worked out by hand from the byte blocks in the comments, not with
// this code's encoder: they are the on-device format.
class PrefsExtendedTest : public ::testing::Test {
protected:
    PrefsExtendedTest() { log.setConsole(false); }

    // Number of log lines that are exactly `text`.
    size_t logged(std::string_view text) const {
        // The comparison is on the whole text, so a message with one extra word counts as 0.
        // Adding the bool adds 1 for a match.
        size_t n = 0;
        for (const LogEntry& e : capture.entries())
            n += e.text == text;
        return n;
    }

    // Declaration order matters from here on: members are built top to bottom and destroyed in
    // reverse. The store needs the folder and the log, the capture needs the log, and prefs needs
    // the store, so moving one above what it uses would hand it an unbuilt object.
    Testing::TempDir dir;
    Log log;
    LogCapture capture{log};
    PrefStore store{dir / "p/prefs.db", log};
    PrefsExtended prefs{store};
};

// Used by both the writing and the reading test. The components are exact in binary floating
// point, so they can be compared with ==.
const std::vector<glm::vec3> vectors3 = {{1, 2, 3}, {-1, 0, 0.5f}};

// Sets the members by name because glm's four-value constructor takes w first by default, while
// the stored order is x, y, z, w.
glm::quat quat(float x, float y, float z, float w) {
    glm::quat q;
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = w;
    return q;
}

} // namespace

TEST_F(PrefsExtendedTest, WritesEachArrayKindByteForByte) {
    // 01 | 01 00 00 00 | FF FF FF FF
    EXPECT_TRUE(prefs.SetIntArray("int", std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(store.getString("int"), "AQEAAAD/////");
    // 01 | FF FF FF 7F | 00 00 00 80
    prefs.SetIntArray("intLimits", std::vector<std::int32_t>{std::numeric_limits<int>::max(),
                                                             std::numeric_limits<int>::min()});
    EXPECT_EQ(store.getString("intLimits"), "Af///38AAACA");
    // 00 | 00 00 80 3F (1.0) | 00 00 20 C0 (-2.5)
    prefs.SetFloatArray("float", std::vector<float>{1.0f, -2.5f});
    EXPECT_EQ(store.getString("float"), "AAAAgD8AACDA");
    // 04 | 1.0 | 2.0 (00 00 00 40)
    prefs.SetVector2Array("v2", std::vector<glm::vec2>{{1, 2}});
    EXPECT_EQ(store.getString("v2"), "BAAAgD8AAABA");
    // 05 | 1.0 2.0 3.0 | -1.0 0.0 0.5
    prefs.SetVector3Array("v3", vectors3);
    // One type byte and two elements of 12 bytes make 25 bytes. That is one byte over a multiple
    // of three, hence the two padding signs.
    EXPECT_EQ(store.getString("v3"), "BQAAgD8AAABAAABAQAAAgL8AAAAAAAAAPw==");
    // 06 | x y z = 0 | w = 1.0
    prefs.SetQuaternionArray("q", std::vector<glm::quat>{quat(0, 0, 0, 1)});
    EXPECT_EQ(store.getString("q"), "BgAAAAAAAAAAAAAAAAAAgD8=");
    // 07 | r 1.0 | g 0 | b 0 | a 0.5
    prefs.SetColorArray("c", std::vector<glm::vec4>{{1, 0, 0, 0.5f}});
    EXPECT_EQ(store.getString("c"), "BwAAgD8AAAAAAAAAAAAAAD8=");
    // 02 | 0A 00 00 00 | 0D (bits 0, 2, 3) | 03 (bits 8, 9): 5 + 2 = 7 bytes for ten values
    prefs.SetBoolArray("b", {true, false, true, true, false, false, false, false, true, true});
    EXPECT_EQ(store.getString("b"), "AgoAAAANAw==");
    // Base64(03 02 01) + "|" + "abc"
    EXPECT_TRUE(prefs.SetStringArray("s", std::vector<std::string>{"ab", "c"}));
    // Only the header is Base64: the type byte 03, then one length byte per string (2 and 1). The
    // characters follow the bar as they are, with nothing between the strings.
    EXPECT_EQ(store.getString("s"), "AwIB|abc");
    EXPECT_EQ(capture.entries().size(), 0u);
}

TEST_F(PrefsExtendedTest, ReadsHandWrittenValuesOfEachKind) {
    // The values go in through the store itself, so this test passes or fails on the decoders
    // alone.
    store.setString("int", "AQEAAAD/////");
    store.setString("float", "AAAAgD8AACDA");
    store.setString("v2", "BAAAgD8AAABA");
    store.setString("v3", "BQAAgD8AAABAAABAQAAAgL8AAAAAAAAAPw==");
    store.setString("q", "BgAAAAAAAAAAAAAAAAAAgD8=");
    store.setString("c", "BwAAgD8AAAAAAAAAAAAAAD8=");
    store.setString("b", "AgoAAAANAw==");
    store.setString("s", "AwIB|abc");

    EXPECT_EQ(prefs.GetIntArray("int"), (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(prefs.GetFloatArray("float"), (std::vector<float>{1.0f, -2.5f}));
    EXPECT_EQ(prefs.GetVector2Array("v2"), (std::vector<glm::vec2>{{1, 2}}));
    EXPECT_EQ(prefs.GetVector3Array("v3"), vectors3);
    const std::vector<glm::quat> q = prefs.GetQuaternionArray("q");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].w, 1.0f);
    EXPECT_EQ(q[0].x, 0.0f);
    EXPECT_EQ(prefs.GetColorArray("c"), (std::vector<glm::vec4>{{1, 0, 0, 0.5f}}));
    EXPECT_EQ(prefs.GetBoolArray("b"),
              (std::vector<bool>{true, false, true, true, false, false, false, false, true, true}));
    EXPECT_EQ(prefs.GetStringArray("s"), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(capture.entries().size(), 0u);
}

TEST_F(PrefsExtendedTest, EmptyArraysAreTheTypeByteAlone) {
    // The bool array is the exception to the type byte alone: it keeps its four-byte count, so it
    // is 02 00 00 00 00. The string array keeps the bar after its header.
    const std::pair<const char*, const char*> expected[] = {
        {"int", "AQ=="}, {"float", "AA=="}, {"v3", "BQ=="}, {"b", "AgAAAAA="}, {"s", "Aw==|"}};
    prefs.SetIntArray("int", {});
    prefs.SetFloatArray("float", {});
    prefs.SetVector3Array("v3", {});
    prefs.SetBoolArray("b", {});
    prefs.SetStringArray("s", {});
    for (const auto& [key, text] : expected)
        EXPECT_EQ(store.getString(key), text) << key;

    // A stored empty array is not an absent key: the defaults do not replace it.
    EXPECT_TRUE(prefs.GetIntArray("int", 9, 3).empty());
    EXPECT_TRUE(prefs.GetFloatArray("float", 9, 3).empty());
    EXPECT_TRUE(prefs.GetVector3Array("v3", glm::vec3(9), 3).empty());
    EXPECT_TRUE(prefs.GetBoolArray("b", true, 3).empty());
    EXPECT_TRUE(prefs.GetStringArray("s", "x", 3).empty());
    EXPECT_EQ(capture.entries().size(), 0u);
}

TEST_F(PrefsExtendedTest, AbsentKeysGiveEmptyArraysOrTheDefaultFill) {
    EXPECT_TRUE(prefs.GetIntArray("none").empty());
    EXPECT_TRUE(prefs.GetStringArray("none").empty());
    // The same absent key is read as several types in turn. A getter that stored its default fill
    // would make the next one find an array of the wrong type, and the check for an empty log
    // would fail.
    EXPECT_EQ(prefs.GetIntArray("none", -1, 3), (std::vector<std::int32_t>{-1, -1, -1}));
    EXPECT_EQ(prefs.GetColorArray("none", glm::vec4(1), 2),
              (std::vector<glm::vec4>(2, glm::vec4(1))));
    EXPECT_EQ(prefs.GetBoolArray("none", true, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(prefs.GetStringArray("none", "x", 2), (std::vector<std::string>{"x", "x"}));
    prefs.SetIntArray("some", std::vector<std::int32_t>{5});
    // The default size applies to an absent key only: one stored element is not padded to three.
    EXPECT_EQ(prefs.GetIntArray("some", -1, 3), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(capture.entries().size(), 0u);
}

TEST_F(PrefsExtendedTest, RefusesAKeyOfAnotherArrayType) {
    prefs.SetIntArray("ints", std::vector<std::int32_t>{1, -1}); // 9 bytes
    prefs.SetBoolArray("bools", {true});
    prefs.SetStringArray("strings", std::vector<std::string>{"ab", "c"});

    // Int32 and Float elements are both four bytes, so the 8 data bytes would fit either. Only the
    // type byte tells them apart.
    EXPECT_TRUE(prefs.GetFloatArray("ints").empty());
    EXPECT_EQ(logged("ints is not a Float array"), 1u);
    // 8 data bytes are no whole number of 12-byte elements, yet the type is what is wrong.
    EXPECT_TRUE(prefs.GetVector3Array("ints").empty());
    EXPECT_EQ(logged("ints is not a Vector3 array"), 1u);
    EXPECT_TRUE(prefs.GetBoolArray("ints").empty());
    EXPECT_EQ(logged("ints is not a boolean array"), 1u);
    EXPECT_TRUE(prefs.GetStringArray("ints").empty());
    EXPECT_EQ(logged("ints is not a string array"), 1u);
    EXPECT_TRUE(prefs.GetIntArray("bools").empty());
    EXPECT_EQ(logged("bools is not a Int32 array"), 1u);
    // The stored text is "AwIB|abc", which is not Base64 as a whole because of the bar. The type
    // has to be found from the header first, or this would be reported as corrupt instead of as
    // the wrong type.
    EXPECT_TRUE(prefs.GetIntArray("strings").empty());
    EXPECT_EQ(logged("strings is not a Int32 array"), 1u);
    EXPECT_TRUE(prefs.GetColorArray("strings").empty());
    EXPECT_EQ(logged("strings is not a Color array"), 1u);
    EXPECT_EQ(capture.entries().size(), 7u);
}

TEST_F(PrefsExtendedTest, DamagedValuesAreReportedAndReadAsEmpty) {
    struct Case {
        const char* stored;
        const char* why;
    };
    // Takes the getter as a callable so that one check serves the int, bool and string tables. The
    // log is cleared after the value is planted, so the single message expected can only come from
    // this read.
    const auto expectCorrupt = [&](const Case& c, const auto& read) {
        store.setString("k", c.stored);
        capture.clear();
        EXPECT_TRUE(read().empty()) << c.why;
        EXPECT_EQ(logged("Corrupt preference file for k"), 1u) << c.why;
    };
    // The empty text is a present key with no type byte, so it is reported, unlike an absent key,
    // which reads as empty without a message.
    const Case ints[] = {
        {"AQEA", "01 01 00: half an element"},
        {"AQEAAAD////", "not Base64 (length)"},
        {"AQEAAAD/////\n", "not Base64 (line break)"},
        {"", "empty text"},
    };
    for (const Case& c : ints)
        expectCorrupt(c, [&] { return prefs.GetIntArray("k"); });
    // The count and the bytes behind it must agree. A count of 9 needs two bytes of bits, as does
    // 10, and both cases supply one.
    const Case bools[] = {
        {"AgkAAAAB", "count 9 with only 8 bits"},
        {"Av////8B", "count -1"},
        {"AgE=", "fewer than 5 bytes"},
        {"AgoAAAAN", "ten values, one byte of bits"},
    };
    for (const Case& c : bools)
        expectCorrupt(c, [&] { return prefs.GetBoolArray("k"); });
    // The lengths in the header must fit the text. In the first case 2 + 1 = 3 units are promised
    // and two are there.
    const Case strings[] = {
        {"AwIB|ab", "the text ends inside the second string"},
        {"AwIB", "no '|'"},
        {"AwI|abc", "header shorter than four characters"},
        {"|abc", "no header"},
        {"A@IB|abc", "header not Base64"},
        {"AwE=|\xF0\x9F\x98\x80", "length 1 would cut a character of two UTF-16 units in half"},
        {"AwE=|\xC3", "the text is not UTF-8"},
    };
    for (const Case& c : strings)
        expectCorrupt(c, [&] { return prefs.GetStringArray("k"); });

    // A key of the store's other kinds is no array either.
    store.setInt("k", 3);
    capture.clear();
    EXPECT_TRUE(prefs.GetIntArray("k").empty());
    EXPECT_EQ(logged("Corrupt preference file for k"), 1u);
}

TEST_F(PrefsExtendedTest, StringLengthsCountUtf16UnitsAsStoredListsDo) {
    // é is one unit, the emoji two (a surrogate pair), each CJK character one.
    const std::vector<std::string> names = {"\xC3\xA9", "\xF0\x9F\x98\x80",
                                            "\xE6\x97\xA5\xE6\x9C\xAC"};
    ASSERT_TRUE(prefs.SetStringArray("netFriends", names));
    // Base64(03 01 02 02)
    EXPECT_EQ(store.getString("netFriends"), "AwECAg==|" + names[0] + names[1] + names[2]);
    EXPECT_EQ(prefs.GetStringArray("netFriends"), names);

    // The limit is 255 units, however many bytes they take in UTF-8.
    const std::vector<std::string> longest = {std::string(255, 'a'), [] {
                                                  std::string s;
                                                  for (int i = 0; i < 255; ++i)
                                                      s += "\xC3\xA9";
                                                  return s;
                                              }()};
    ASSERT_TRUE(prefs.SetStringArray("long", longest));
    EXPECT_EQ(prefs.GetStringArray("long"), longest);

    // '|' and empty strings are plain content.
    const std::vector<std::string> bars = {"a|b", "", "|"};
    ASSERT_TRUE(prefs.SetStringArray("bars", bars));
    EXPECT_EQ(prefs.GetStringArray("bars"), bars);
    EXPECT_EQ(capture.entries().size(), 0u);
}

TEST_F(PrefsExtendedTest, ARefusedStringArrayLeavesTheStoredListInPlace) {
    const std::vector<std::string> before = {"ann", "bob"};
    prefs.SetStringArray("netFriends", before);

    // The first string is fine and the second is one unit too long. The whole array is refused, so
    // all strings must be checked before anything is written.
    EXPECT_FALSE(
        prefs.SetStringArray("netFriends", std::vector<std::string>{"cy", std::string(256, 'x')}));
    EXPECT_EQ(logged("Strings cannot be longer than 255 characters when setting netFriends"), 1u);
    // The byte FF cannot occur in UTF-8 at all.
    EXPECT_FALSE(prefs.SetStringArray("netFriends", std::vector<std::string>{"bad \xFF"}));
    EXPECT_EQ(logged("Strings must be UTF-8 text when setting netFriends"), 1u);
    EXPECT_EQ(prefs.GetStringArray("netFriends"), before);
}

TEST_F(PrefsExtendedTest, BoolsAreOneAndZeroAndOnlyOneIsTrue) {
    EXPECT_TRUE(prefs.SetBool("on", true));
    prefs.SetBool("off", false);
    EXPECT_EQ(store.getInt("on"), 1);
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(store.getInt("off", -1), 0);
    EXPECT_TRUE(prefs.GetBool("on"));
    EXPECT_FALSE(prefs.GetBool("off", true));
    // Planted through the store because SetBool writes only 1 and 0. The key is present, so even a
    // default of true does not apply.
    store.setInt("two", 2);
    EXPECT_FALSE(prefs.GetBool("two"));
    EXPECT_FALSE(prefs.GetBool("two", true));
    EXPECT_FALSE(prefs.GetBool("absent"));
    EXPECT_TRUE(prefs.GetBool("absent", true));
}

TEST_F(PrefsExtendedTest, LongsKeepAllSixtyFourBitsIncludingBit31OfTheLowHalf) {
    // A long is kept as two ints, so the values sit around the edges of the halves. For 0x80000000
    // the low int is negative; sign-extending it when joining the halves would give -2147483648
    // instead of 2147483648.
    const std::int64_t values[] = {0,
                                   1,
                                   -1,
                                   0x7FFFFFFF,
                                   0x80000000,
                                   0xFFFFFFFF,
                                   0x1'80000000,
                                   -0x80000000LL,
                                   0x12345678'9ABCDEF0,
                                   std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t v : values) {
        // The same key is overwritten in each round, so both halves must be written every time.
        // After -1 the high half is -1, and 0x7FFFFFFF reads back correctly only if it is set to 0
        // again.
        ASSERT_TRUE(prefs.SetLong("xp", v));
        EXPECT_EQ(prefs.GetLong("xp"), v) << v;
        EXPECT_EQ(prefs.GetLong("absent", v), v) << "as a default: " << v;
    }
    prefs.SetLong("split", 0x1'80000000);
    // The low half 80000000 is the smallest int when read as signed, and the high half is 1.
    EXPECT_EQ(store.getInt("split_lowBits"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.getInt("split_highBits"), 1);
    EXPECT_EQ(prefs.GetLong("absent"), 0);
}

TEST_F(PrefsExtendedTest, SingleValuesAreFloatArraysOfTheirComponents) {
    prefs.SetVector2("v2", {1, 2});
    // SetVector2Array stores the same two numbers as "BAAAgD8AAABA". Only the type byte differs,
    // 00 here and 04 there.
    EXPECT_EQ(store.getString("v2"), "AAAAgD8AAABA"); // a Float array: type byte 00
    prefs.SetVector3("v3", {1, 2, 3});
    prefs.SetQuaternion("q", quat(0.5f, -0.5f, 0.25f, 0.75f));
    // These decimals have no exact float form, but the four bytes of a float are stored unchanged,
    // so exact equality still holds.
    prefs.SetColor("c", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(prefs.GetVector2("v2"), glm::vec2(1, 2));
    EXPECT_EQ(prefs.GetVector3("v3"), glm::vec3(1, 2, 3));
    const glm::quat q = prefs.GetQuaternion("q");
    EXPECT_EQ(glm::vec4(q.x, q.y, q.z, q.w), glm::vec4(0.5f, -0.5f, 0.25f, 0.75f));
    EXPECT_EQ(prefs.GetColor("c"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));

    // Absent: the default, or the plain getter's value.
    EXPECT_EQ(prefs.GetVector3("none", glm::vec3(7)), glm::vec3(7));
    EXPECT_EQ(prefs.GetVector3("none"), glm::vec3(0));
    EXPECT_EQ(prefs.GetQuaternion("none").w, 1.0f);
    EXPECT_EQ(prefs.GetColor("none"), glm::vec4(0));

    // Too few components: the plain getter's value, not the caller's default.
    prefs.SetFloatArray("short", std::vector<float>{5, 6});
    EXPECT_EQ(prefs.GetVector3("short", glm::vec3(7)), glm::vec3(0));
    const glm::quat identity = prefs.GetQuaternion("short", quat(1, 1, 1, 1));
    EXPECT_EQ(glm::vec4(identity.x, identity.y, identity.z, identity.w), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(prefs.GetVector2("short"), glm::vec2(5, 6));
}

TEST_F(PrefsExtendedTest, ShowArrayTypeNamesWhatAKeyHolds) {
    prefs.SetIntArray("loadout_0_weapon_0_attachments", std::vector<std::int32_t>{0, 2});
    prefs.SetStringArray("netFriends", std::vector<std::string>{"ann"});
    // A single color is stored as a Float array, so Float is the type expected for it below.
    prefs.SetColor("tint", {});
    // Empty text gets no message from ShowArrayType, whereas GetIntArray reports it as corrupt.
    store.setString("blank", "");
    // Four characters are a valid Base64 length, so it is the characters that make this one
    // corrupt.
    store.setString("junk", "!!!!");
    store.setString("future", "CA=="); // type byte 8

    // Seven keys give five messages.
    for (const char* key : {"loadout_0_weapon_0_attachments", "netFriends", "tint", "blank",
                            "absent", "junk", "future"})
        prefs.ShowArrayType(key);
    EXPECT_EQ(logged("loadout_0_weapon_0_attachments is a Int32 array"), 1u);
    EXPECT_EQ(logged("netFriends is a String array"), 1u);
    EXPECT_EQ(logged("tint is a Float array"), 1u);
    EXPECT_EQ(logged("Corrupt preference file for junk"), 1u);
    EXPECT_EQ(logged("future holds an unknown array type 8"), 1u);
    EXPECT_EQ(capture.entries().size(), 5u) << "nothing for the blank and the absent key";
}

TEST(PrefsExtendedFailures, SettersReportAStoreThatRefusesTheValue) {
    Testing::TempDir dir;
    Log log;
    log.setConsole(false);
    // A plain file takes the place of the folder, so no store file can be created below it,
    // whatever rights the test runs with. The temporary stream closes at the end of the statement,
    // before the store tries the path.
    std::ofstream(dir / "blocked") << "a file where the profile folder should be";
    PrefStore store(dir / "blocked/prefs.db", log);
    // Stops here if the store did open, since the refusals below would then prove nothing.
    ASSERT_FALSE(store.isOpen());
    PrefsExtended prefs(store);
    EXPECT_FALSE(prefs.SetBool("b", true));
    EXPECT_FALSE(prefs.SetLong("l", 1));
    EXPECT_FALSE(prefs.SetVector3("v", {}));
    EXPECT_FALSE(prefs.SetIntArray("i", std::vector<std::int32_t>{1}));
    EXPECT_FALSE(prefs.SetBoolArray("b", {true}));
    EXPECT_FALSE(prefs.SetStringArray("s", std::vector<std::string>{"a"}));
    // With no open store a read acts as for an absent key and returns the default fill, here one
    // element of 4.
    EXPECT_EQ(prefs.GetIntArray("i", 4, 1), (std::vector<std::int32_t>{4}));
}
