#pragma once

#include "platform/voice/VoiceFormat.h"

#include <cstdint>
#include <span>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace Zerk {

// One speaker's Opus encoder at the voice format (VoiceFormat.h), tuned for speech.
class VoiceEncoder {
public:
    VoiceEncoder();
    ~VoiceEncoder();
    VoiceEncoder(const VoiceEncoder&) = delete;
    VoiceEncoder& operator=(const VoiceEncoder&) = delete;

    // One frame of kVoiceFrameSamples samples; empty when the encoder failed.
    std::vector<uint8_t> encode(std::span<const int16_t> frame);

private:
    OpusEncoder* encoder_ = nullptr;
};

// One remote speaker's Opus decoder. Nothing in a packet is trusted: a packet that is not
// exactly one frame of the voice format is refused before it reaches the decoder.
class VoiceDecoder {
public:
    VoiceDecoder();
    ~VoiceDecoder();
    VoiceDecoder(const VoiceDecoder&) = delete;
    VoiceDecoder& operator=(const VoiceDecoder&) = delete;

    // True when `packet` parses as one 20 ms Opus frame (its table of contents and lengths).
    static bool wellFormed(std::span<const uint8_t> packet);
    // Decodes one packet into `out` (kVoiceFrameSamples); false when it does not decode.
    bool decode(std::span<const uint8_t> packet, std::span<int16_t> out);
    // A frame that never came: Opus conceals it from what it heard before.
    void conceal(std::span<int16_t> out);

private:
    OpusDecoder* decoder_ = nullptr;
};

} // namespace Zerk
