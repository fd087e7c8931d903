#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zerk {

// A sound in memory: 16-bit samples, interleaved when there are two channels. Only mono clips
// are placed in 3D by the OpenAL device; stereo ones always play as they are.
struct AudioClip {
    std::string name;
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    // Seconds at pitch 1.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

} // namespace Zerk
