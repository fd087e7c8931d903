/*
 * Builds WAV files byte by byte in memory and checks what the reader and the clip library make of
 * them. The small writers append little-endian fields to a byte vector, and the tests pass the
 * result straight to readWav or write it to a temporary directory for ClipLibrary::load. Malformed
 * input must come back as an exact error text, not as a clip. The last test loads the sounds in
 * the source tree instead.
 */
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/WavReader.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Copies exactly four characters and no terminator, so a shorter name needs its padding space, as
// in "fmt ".
void tag(std::vector<uint8_t>& out, const char* t) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(t[i]));
}

// A WAV file with the given format and data bytes.
std::vector<uint8_t> wav(uint16_t channels, uint16_t bits, const std::vector<uint8_t>& data,
                         uint32_t rate = 22050) {
    std::vector<uint8_t> out;
    tag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus the data.
    put32(out, static_cast<uint32_t>(36 + data.size()));
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    put32(out, rate * channels * bits / 8);
    put16(out, static_cast<uint16_t>(channels * bits / 8));
    put16(out, bits);
    tag(out, "data");
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(Wav, ReadsSixteenAndEightBitPcm) {
    // Each pair is low byte first: 00 80 is 0x8000, or -32768, and ff 7f is 32767. Four samples
    // over two channels make two frames.
    WavRead a = readWav(wav(2, 16, {0x01, 0x00, 0xff, 0xff, 0x00, 0x80, 0xff, 0x7f}), "a");
    ASSERT_TRUE(a) << a.error;
    EXPECT_EQ(a.clip.channels, 2);
    EXPECT_EQ(a.clip.sampleRate, 22050);
    EXPECT_EQ(a.clip.samples, (std::vector<int16_t>{1, -1, -32768, 32767}));
    EXPECT_EQ(a.clip.frames(), 2u);

    // 8-bit samples are unsigned around 128 and scale by 256: 0xff gives (255 - 128) * 256 =
    // 32512.
    WavRead b = readWav(wav(1, 8, {0x80, 0xff, 0x00}), "b");
    ASSERT_TRUE(b) << b.error;
    EXPECT_EQ(b.clip.samples, (std::vector<int16_t>{0, 127 * 256, -32768}));
}

TEST(Wav, RefusesMalformedFilesSayingWhy) {
    // The header still announces 4 data bytes after the last one is cut off.
    std::vector<uint8_t> truncated = wav(1, 16, {1, 0, 2, 0});
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> noFmt = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> noData = wav(1, 16, {});
    noData.resize(noData.size() - 8); // drop the data chunk's header

    struct Case {
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // Each entry should trip one check only: three bytes are a whole 24-bit mono frame, so just
    // the depth is refused, while six bytes are one and a half stereo frames.
    const std::vector<Case> cases = {
        {{'O', 'g', 'g', 'S'}, "not a WAV file (no RIFF WAVE header)"},
        {truncated, "truncated \"data\" chunk (4 bytes announced, 3 there)"},
        {noFmt, "no fmt chunk"},
        {noData, "no data chunk"},
        {wav(1, 24, {0, 0, 0}), "24-bit samples; only 8 and 16 are read"},
        {wav(0, 16, {0, 0}), "0 channels; only mono and stereo are read"},
        {wav(1, 16, {0, 0}, 0), "sample rate 0 Hz"},
        {wav(2, 16, {0, 0, 0, 0, 0, 0}), "data chunk of 6 bytes is not a whole number of 4-byte "
                                         "frames"},
        {wav(1, 16, {}), "no samples"},
    };
    for (const Case& c : cases) {
        WavRead r = readWav(c.bytes, "x");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(ClipLibrary, LoadsByPathNameAndLeavesBadFilesOut) {
    Testing::TempDir dir;
    std::filesystem::create_directories(dir / "voice");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // library loads them.
    const auto write = [](const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    write(dir / "voice" / "spotted.wav", wav(1, 16, {0, 0, 0, 0}));
    write(dir / "broken.wav", {'R', 'I', 'F', 'F'});
    write(dir / "notes.txt", {'x'});

    Log log;
    log.setConsole(false);
    // Must exist before the load to catch what it logs.
    LogCapture logs(log);
    ClipLibrary library = ClipLibrary::load(dir.path(), log);
    // The text file counts neither as a clip nor as an error.
    EXPECT_EQ(library.size(), 1u);
    ASSERT_TRUE(library.find("voice/spotted"));
    EXPECT_EQ(library.find("voice/spotted")->frames(), 2u);
    ASSERT_EQ(library.errors.size(), 1u);
    EXPECT_EQ(library.errors[0],
              (dir / "broken.wav").string() + ": not a WAV file (no RIFF WAVE header)");
    EXPECT_TRUE(logs.contains("broken.wav: not a WAV file"));
}

// The committed sounds are all readable and cover what the game plays.
TEST(ClipLibrary, ContentSoundsAreComplete) {
    Log log;
    log.setConsole(false);
    ClipLibrary library = ClipLibrary::load(Testing::sourceDir() / "content/sounds", log);
    EXPECT_TRUE(library.errors.empty());
    for (const char* name :
         {"gunshot_pistol", "gunshot_rifle", "gunshot_smg", "gunshot_shotgun", "gunshot_sniper",
          "reload", "footstep_concrete", "footstep_metal", "footstep_wood", "footstep_grass",
          "footstep_water", "jump", "land", "hitmarker", "ui_click", "voice/enemy_spotted"})
        EXPECT_TRUE(library.find(name)) << name;
}

} // namespace
} // namespace Zerk
