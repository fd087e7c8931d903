#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace Zerk {

// Reads RIFF WAVE files of 8- or 16-bit PCM, mono or stereo. Nothing in a file is trusted: every
// chunk length is checked against what is there, and a file that is not such a WAV is refused
// with what is wrong ("truncated fmt chunk", "24-bit samples; only 8 and 16 are read").
struct WavRead {
    AudioClip clip;
    // Empty when the clip was read.
    std::string error;

    explicit operator bool() const { return error.empty(); }
};

WavRead readWav(std::span<const uint8_t> bytes, std::string name);
// The error names the file.
WavRead loadWav(const std::filesystem::path& file, std::string name);

} // namespace Zerk
