#include "platform/core/Base64.h"

#include <gtest/gtest.h>

using namespace Zerk;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(Base64, MatchesTheReferenceVectorsBothWays) {
    // The vectors of the RFC: every padding length.
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(encodeBase64(bytesOf(plain)), encoded) << plain;
        const auto decoded = decodeBase64(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, bytesOf(plain)) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValueThroughTheStandardAlphabet) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::string text = encodeBase64(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(decodeBase64(text), all);
    EXPECT_EQ(encodeBase64(std::vector<std::uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, RefusesEverythingButTheCanonicalForm) {
    for (std::string_view bad : {
             "Zg=",        // length not a multiple of four
             "Zg",         // padding left out
             "Z===",       // three padding characters
             "====",       // padding only
             "Zh==",       // filler bits set: a second spelling of "f"
             "Zm9=",       // the same with one padding character
             "Zg==Zg==",   // padding before the end
             "=Zg=",       // padding first
             "Zm9v\n",     // line break
             "Zm 9",       // blank
             "Zm9-",       // the URL-safe alphabet
             "Zm9_",       //
             "Zm9\xC3\xA9" // a byte outside ASCII
         })
        EXPECT_FALSE(decodeBase64(bad)) << bad;
}
