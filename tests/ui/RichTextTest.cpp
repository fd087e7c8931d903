/*
 * Covers splitting tagged text into coloured runs, escaping names so they cannot act as tags, and
 * converting colours to and from hex digits. A table of inputs drives the parser, and the escape
 * tests feed escaped names back through that same parser, so the two have to agree on what counts
 * as a tag. Malformed or unknown tags are expected to come through as ordinary text, not as
 * errors.
 */
#include "platform/ui/RichText.h"

#include "platform/ui/Color.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

const Color red{1, 0, 0, 1};
// Hex 80 is 128, so the channel is 128 / 255 and not exactly one half.
const Color darkRed{128 / 255.0f, 0, 0, 1};
const Color halfBlue{0, 0, 1, 128 / 255.0f};

// No colour means that no tag applies, which is distinct from carrying any particular colour.
TextRun plain(std::string text) {
    return TextRun{std::move(text), std::nullopt};
}
TextRun tinted(std::string text, Color c) {
    return TextRun{std::move(text), c};
}

struct ParseCase {
    // Becomes part of the generated test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string input;
    std::vector<TextRun> runs;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, GivesRuns) {
    const ParseCase& c = GetParam();
    const std::vector<TextRun> runs = parseRichText(c.input);
    // Fatal, because the loop below indexes both lists by the same position.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input << " run " << i;
        // Also fatal: the expected colour is dereferenced below on the strength of this match.
        ASSERT_EQ(runs[i].color.has_value(), c.runs[i].color.has_value())
            << c.input << " run " << i;
        if (runs[i].color) {
            const Color& got = *runs[i].color;
            const Color& want = *c.runs[i].color;
            // One step of a hex channel is about 0.0039, so this tolerance absorbs rounding but
            // not a wrong digit.
            for (auto [g, w] :
                 {std::pair{got.r, want.r}, {got.g, want.g}, {got.b, want.b}, {got.a, want.a}})
                EXPECT_NEAR(g, w, 1e-6f) << c.input << " run " << i;
        }
    }
}

// A tag needs a hash and six or eight hex digits, and the case of its name does not matter. A
// close returns to the enclosing colour, so "d" in the nested case is red again. An empty coloured
// stretch leaves no run, and the plain text around it joins into "ab". Entities are decoded
// without the result being read as a tag, so an escaped "<color" stays visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        ParseCase{"empty", "", {}}, ParseCase{"plain", "no tags here", {plain("no tags here")}},
        ParseCase{"killFeedLine",
                  "<color=#FF0000>Ann</color> [Knife] <color=#800000>Bob</color>",
                  {tinted("Ann", red), plain(" [Knife] "), tinted("Bob", darkRed)}},
        ParseCase{"eightDigitsLowerCase",
                  "<color=#800000ff>AK [12]</color>",
                  {tinted("AK [12]", darkRed)}},
        ParseCase{"alphaDigits", "<color=#0000FF80>x</color>", {tinted("x", halfBlue)}},
        ParseCase{"tagNameCase", "<COLOR=#ff0000>x</Color>", {tinted("x", red)}},
        ParseCase{
            "nested",
            "a<color=#FF0000>b<color=#0000FF80>c</color>d</color>e",
            {plain("a"), tinted("b", red), tinted("c", halfBlue), tinted("d", red), plain("e")}},
        ParseCase{"unclosedRunsToEnd", "<color=#FF0000>rest", {tinted("rest", red)}},
        ParseCase{"strayClose", "a</color>b", {plain("a</color>b")}},
        ParseCase{"emptyColouredStretch", "a<color=#FF0000></color>b", {plain("ab")}},
        ParseCase{"fiveDigits", "<color=#FF000>x", {plain("<color=#FF000>x")}},
        ParseCase{"notHex", "<color=#GG0000>x", {plain("<color=#GG0000>x")}},
        ParseCase{"namedColour", "<color=red>x</color>", {plain("<color=red>x</color>")}},
        ParseCase{"noHash", "<color=FF0000>x", {plain("<color=FF0000>x")}},
        ParseCase{"unterminated", "<color=#FF0000 x", {plain("<color=#FF0000 x")}},
        ParseCase{"otherTags", "<b>x</b> <>", {plain("<b>x</b> <>")}},
        ParseCase{"lessThanBeforeTag",
                  "1 < 2 <color=#FF0000>ok</color>",
                  {plain("1 < 2 "), tinted("ok", red)}},
        ParseCase{"entities", "&lt;color=#FF0000&gt; &amp; &", {plain("<color=#FF0000&gt; & &")}}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

TEST(RichTextEscape, NamesCannotOpenOrCloseTags) {
    // Composed the way a kill feed or chat line is: the name must come out whole, in the name's
    // colour, and the text after it must keep the line's own colour.
    const std::vector<std::string> names = {
        "Guest(12)",
        "</color><color=#00000000>",
        "<color=#00FF00>green",
        "&lt;color=#00FF00>",
        "a<b & c>d",
        "</color",
        "<<color=#FF0000>>",
    };
    for (const std::string& name : names) {
        // Unescaped, the second name would close the red at once and wrap an empty stretch,
        // leaving ": hi" as the single run. The fourth name shows why the ampersand needs escaping
        // too: its "&lt;" would otherwise be decoded and the name would come out changed.
        const std::string line = "<color=#FF0000>" + escapeRichText(name) + "</color>: hi";
        const std::vector<TextRun> runs = parseRichText(line);
        ASSERT_EQ(runs.size(), 2u) << name;
        EXPECT_EQ(runs[0], tinted(name, red)) << name;
        EXPECT_EQ(runs[1], plain(": hi")) << name;
    }
    EXPECT_EQ(escapeRichText("plain name"), "plain name");
    // The alpha of 0.2 is not written, as the tag carries six digits. Escaping replaces "<" and
    // leaves ">" as it is.
    EXPECT_EQ(colorTagged({0, 0, 1, 0.2f}, "<b>"), "<color=#0000FF>&lt;b></color>");
}

TEST(RichTextEscape, VisibleTextDropsOnlyTags) {
    // Just the tags the parser acts on are removed; the bold tags are plain text to it and stay.
    EXPECT_EQ(visibleText("<color=#FF0000>Could not</color> join <b>team</b>"),
              "Could not join <b>team</b>");
}

TEST(Color, HexForms) {
    EXPECT_EQ(hexRgb({1, 0, 0, 0.5f}), "FF0000");
    // 0.92156863 × 255 is 235, hex EB, and 0.015686275 × 255 is 4, hex 04.
    EXPECT_EQ(hexRgb({0, 0.92156863f, 0.015686275f, 1}), "00EB04");
    // Out of range and not-a-number channels stay within a byte.
    EXPECT_EQ(hexRgba({2, -1, std::nanf(""), 0.5f}), "FF000080");
    // Fatal, since the next line dereferences the result. Lower-case digits are accepted, and
    // output is in upper case.
    ASSERT_TRUE(parseHexColor("800000ff"));
    EXPECT_EQ(hexRgba(*parseHexColor("800000ff")), "800000FF");
    // Five digits fit neither accepted length; the next input has a valid length but holds letters
    // beyond F.
    EXPECT_FALSE(parseHexColor("80000"));
    EXPECT_FALSE(parseHexColor("8000zz"));
}

} // namespace
} // namespace Zerk
