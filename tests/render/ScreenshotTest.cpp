/*
 * Covers the screenshot writer and the small checks on window options and sprite names. Pictures
 * are written into a temporary folder and decoded again with stb_image, or refused with an error
 * text, where an empty string means success. The other tests call pure functions with tables of
 * accepted and refused input.
 */
#include "platform/render/Screenshot.h"

#include "platform/render/RunWindowed.h"
#include "platform/render/SpriteTextures.h"
#include "platform/render/Window.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace Zerk {
namespace {

TEST(Screenshot, PngHoldsThePixelsTopRowFirst) {
    Testing::TempDir dir;
    Pixels p;
    p.width = 3;
    p.height = 2;
    // 3 × 2 pixels of 3 bytes make 18, the top row being red, green and blue.
    p.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const auto file = dir / "shots/deep/frame.png";
    ASSERT_EQ(writePng(file, p), "") << "folders are made";

    int w = 0, h = 0, channels = 0;
    unsigned char* back = stbi_load(file.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 18), p.rgb);
    stbi_image_free(back);
    // The temporary name must be gone once the picture has its final one.
    EXPECT_FALSE(std::filesystem::exists(dir / "shots/deep/frame.png.partial"));
}

TEST(Screenshot, FailuresSayWhatWasWrongAndLeaveNothingBehind) {
    Testing::TempDir dir;
    Pixels empty;
    EXPECT_EQ(writePng(dir / "a.png", empty), "the picture is empty");
    // 4 × 4 pixels need 48 bytes; with 10, encoding would read past the buffer.
    Pixels shortRows;
    shortRows.width = 4;
    shortRows.height = 4;
    shortRows.rgb.resize(10);
    EXPECT_EQ(writePng(dir / "b.png", shortRows), "the picture is empty");

    Pixels one;
    one.width = one.height = 1;
    one.rgb = {1, 2, 3};
    std::filesystem::create_directories(dir / "taken.png"); // a folder where the file should go
    const std::string error = writePng(dir / "taken.png", one);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.png.partial"));
}

// The whole string has to match: a sign, a space, a capital X or a third number refuses it. 16384
// is accepted as a side, 99999 is not.
TEST(WindowOptions, WindowSizesParseOnlyAsWidthByHeight) {
    EXPECT_EQ(parseWindowSize("1280x720"), glm::ivec2(1280, 720));
    EXPECT_EQ(parseWindowSize("1x16384"), glm::ivec2(1, 16384));
    for (const char* bad : {"", "1280", "1280x", "x720", "0x720", "1280x0", "-1x5", "12 80x720",
                            "1280x720x3", "1280X720", "99999x720", "1280x720 "})
        EXPECT_FALSE(parseWindowSize(bad)) << "'" << bad << "'";
}

// A window asked bigger than the screen shrinks to fit, keeping its shape.
TEST(WindowOptions, AWindowTooBigForTheScreenIsFittedToIt) {
    struct Case {
        glm::ivec2 asked, screen, opened;
    };
    // The tighter side sets the scale for both: 1920x1080 on 1024x768 shrinks by 1024/1920, giving
    // 1024x576, and 1000x3000 shrinks by 1080/3000 to 360x1080.
    for (const Case& c :
         {Case{{1280, 720}, {1920, 1080}, {1280, 720}},
          Case{{1920, 1080}, {1920, 1080}, {1920, 1080}},
          Case{{1920, 1080}, {1280, 720}, {1280, 720}},
          Case{{1920, 1080}, {1024, 768}, {1024, 576}},
          Case{{1000, 3000}, {1920, 1080}, {360, 1080}}, Case{{8000, 10}, {800, 600}, {800, 1}}})
        EXPECT_EQ(fitWindowSize(c.asked, c.screen), c.opened)
            << c.asked.x << "x" << c.asked.y << " on " << c.screen.x << "x" << c.screen.y;
}

// Spaces, dashes and dots inside a name are fine. Empty, "." and ".." path segments, a leading
// slash, backslashes, colons and control characters are refused.
TEST(SpriteNames, OnlyPlainRelativeNamesReachTheFolder) {
    for (const char* good : {"flag", "icons/flag", "rank 12", "maps/dust-2.night"})
        EXPECT_TRUE(isSpriteName(good)) << good;
    for (const char* bad : {"", "/etc/passwd", "../secret", "icons/../../x", "icons//flag",
                            "icons/", "./flag", "a\\b", "flag\n", "c:flag"})
        EXPECT_FALSE(isSpriteName(bad)) << bad;
}

} // namespace
} // namespace Zerk
