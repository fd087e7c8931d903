#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Zerk {

// What voice chat sends: mono 16 kHz speech in 20 ms Opus frames at 16 kbit/s, 50 frames a
// second while a player talks. Each frame on the wire is a 2-byte little-endian sequence number
// followed by one Opus packet of exactly one 20 ms frame.
inline constexpr int kVoiceSampleRate = 16000;
inline constexpr int kVoiceFrameMs = 20;
inline constexpr int kVoiceFrameSamples = kVoiceSampleRate * kVoiceFrameMs / 1000;
inline constexpr int kVoiceFramesPerSecond = 1000 / kVoiceFrameMs;
inline constexpr int kVoiceBitrate = 16000;
// The largest packet Opus makes for one frame, and the largest voice frame an honest client
// sends with its header.
inline constexpr size_t kOpusMaxPacketBytes = 1275;
inline constexpr size_t kVoiceHeaderBytes = 2;
inline constexpr size_t kVoiceMaxFrameBytes = kVoiceHeaderBytes + kOpusMaxPacketBytes;

struct VoiceFrame {
    uint16_t sequence = 0;
    std::span<const uint8_t> packet;
};

std::vector<uint8_t> packVoiceFrame(uint16_t sequence, std::span<const uint8_t> packet);
// Null when the bytes cannot be a frame (shorter than the header or an empty packet); the size
// bound is the receiver's to check.
std::optional<VoiceFrame> unpackVoiceFrame(std::span<const uint8_t> bytes);

} // namespace Zerk
