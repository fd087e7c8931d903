/*
 * Turns the bytes of a WAV file into a clip of 16-bit samples, or into a text saying why it
 * cannot. One pass over the chunks finds the format and the samples, in either order; only then is
 * the format checked and the data converted. Every announced size is compared with the bytes that
 * are left before a chunk's body is read. Both functions report failure in the result's `error`,
 * with the clip's name still set.
 */
#include "platform/audio/WavReader.h"

#include <fstream>
#include <iterator>
#include <optional>

#include <fmt/format.h>

namespace Zerk {

namespace {

// Also keeps the rate well inside int, which the clip stores it in.
constexpr int kMaxSampleRate = 384000;

uint32_t le32(const uint8_t* p) {
    // Put together byte by byte, so the result depends on neither the host's byte order nor the
    // alignment of p. Each byte is widened first, so that shifting by 24 cannot reach a sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool tagIs(const uint8_t* p, const char* tag) {
    return std::equal(p, p + 4, tag);
}

struct Format {
    uint16_t encoding = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Empty when the format is one we read.
std::string checkFormat(const Format& f) {
    if (f.encoding != 1)
        return fmt::format("encoding {}; only PCM (1) is read", f.encoding);
    if (f.channels != 1 && f.channels != 2)
        return fmt::format("{} channels; only mono and stereo are read", f.channels);
    if (f.bits != 8 && f.bits != 16)
        return fmt::format("{}-bit samples; only 8 and 16 are read", f.bits);
    if (f.sampleRate == 0 || f.sampleRate > kMaxSampleRate)
        return fmt::format("sample rate {} Hz", f.sampleRate);
    // A frame holds one sample per channel: 2 channels of 16 bits make 4 bytes. The checks above
    // leave only 1, 2 or 4 as valid sizes.
    if (f.blockAlign != f.channels * (f.bits / 8))
        return fmt::format("block size {} does not match {} channels of {} bits", f.blockAlign,
                           f.channels, f.bits);
    return {};
}

} // namespace

WavRead readWav(std::span<const uint8_t> bytes, std::string name) {
    WavRead out;
    out.clip.name = std::move(name);
    // Moves the result out, so it may be called only as the function returns.
    const auto fail = [&out](std::string why) {
        out.error = std::move(why);
        return std::move(out);
    };
    if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
        return fail("not a WAV file (no RIFF WAVE header)");

    // Some writers leave the RIFF size at 0 or too large: the chunks themselves are checked.
    std::optional<Format> format;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t at = 12;
    // A chunk header takes 8 bytes; fewer than that at the end are ignored.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = le32(chunk + 4);
        // The loop condition keeps this from wrapping below zero.
        const size_t left = bytes.size() - at - 8;
        if (size > left) {
            const std::string tag(reinterpret_cast<const char*>(chunk), 4);
            return fail(fmt::format("truncated \"{}\" chunk ({} bytes announced, {} there)", tag,
                                    size, left));
        }
        const uint8_t* body = chunk + 8;
        if (tagIs(chunk, "fmt ")) {
            // The fields read below end at byte 16; a longer chunk's extra bytes are skipped.
            if (size < 16)
                return fail(fmt::format("fmt chunk of {} bytes is too short", size));
            format = Format{le16(body), le16(body + 2), le32(body + 4), le16(body + 12),
                            le16(body + 14)};
        } else if (tagIs(chunk, "data") && !haveData) {
            // A view into `bytes`, not a copy. Further data chunks are passed over, while a later
            // fmt chunk replaces the earlier one.
            data = std::span<const uint8_t>(body, size);
            haveData = true;
        }
        // A chunk of 5 bytes takes 8 + 5 + 1 = 14. If the last padding byte is absent, `at` passes
        // the end and the loop simply stops.
        at += 8 + size + (size & 1); // chunks are padded to even sizes
    }
    if (!format)
        return fail("no fmt chunk");
    if (!haveData)
        return fail("no data chunk");
    // Must come before the division below: it rules out a block size of 0.
    if (std::string why = checkFormat(*format); !why.empty())
        return fail(why);
    if (data.empty())
        return fail("no samples");
    if (data.size() % format->blockAlign != 0)
        return fail(fmt::format("data chunk of {} bytes is not a whole number of {}-byte frames",
                                data.size(), format->blockAlign));

    AudioClip& clip = out.clip;
    clip.channels = format->channels;
    clip.sampleRate = static_cast<int>(format->sampleRate);
    if (format->bits == 16) {
        clip.samples.resize(data.size() / 2);
        // Each pair of bytes is read as unsigned and then taken as signed: FF FF gives 65535,
        // which becomes -1.
        for (size_t i = 0; i < clip.samples.size(); ++i)
            clip.samples[i] = static_cast<int16_t>(le16(data.data() + 2 * i));
    } else {
        clip.samples.resize(data.size());
        // Silence moves from 128 to 0 and the range is widened: 0 becomes -32768 and 255 becomes
        // 32512.
        for (size_t i = 0; i < data.size(); ++i) // 8-bit WAV samples are unsigned
            clip.samples[i] = static_cast<int16_t>((int(data[i]) - 128) * 256);
    }
    return out;
}

WavRead loadWav(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        WavRead out;
        out.clip.name = std::move(name);
        out.error = file.string() + ": cannot be read";
        return out;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    WavRead read = readWav(bytes, std::move(name));
    // readWav knows only the bytes, so the path is put in front here.
    if (!read)
        read.error = file.string() + ": " + read.error;
    return read;
}

} // namespace Zerk
