/*
 * Packs, encodes and decodes voice frames through libopus. The sender encodes 320 samples and then
 * puts the sequence number in front; the receiver splits the two again and checks the packet
 * before decoding it. If the library cannot create a coder, its handle stays null, and encode,
 * decode and conceal then give an empty packet, false or silence instead of calling Opus.
 */
#include "platform/voice/VoiceCodec.h"

#include <algorithm>

#include <opus.h>

namespace Zerk {

std::vector<uint8_t> packVoiceFrame(uint16_t sequence, std::span<const uint8_t> packet) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kVoiceHeaderBytes + packet.size());
    bytes.push_back(static_cast<uint8_t>(sequence & 0xFF));
    bytes.push_back(static_cast<uint8_t>(sequence >> 8));
    bytes.insert(bytes.end(), packet.begin(), packet.end());
    return bytes;
}

// The returned packet is a view into `bytes`, so it is valid only as long as the caller keeps
// those bytes.
std::optional<VoiceFrame> unpackVoiceFrame(std::span<const uint8_t> bytes) {
    if (bytes.size() <= kVoiceHeaderBytes)
        return std::nullopt;
    VoiceFrame f;
    f.sequence = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    f.packet = bytes.subspan(kVoiceHeaderBytes);
    return f;
}

VoiceEncoder::VoiceEncoder() {
    int error = 0;
    encoder_ = opus_encoder_create(kVoiceSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) {
        encoder_ = nullptr;
        return;
    }
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(kVoiceBitrate));
    opus_encoder_ctl(encoder_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    opus_encoder_ctl(encoder_, OPUS_SET_COMPLEXITY(5));
}

VoiceEncoder::~VoiceEncoder() {
    if (encoder_)
        opus_encoder_destroy(encoder_);
}

std::vector<uint8_t> VoiceEncoder::encode(std::span<const int16_t> frame) {
    // Opus reads kVoiceFrameSamples samples whatever the span holds, so a shorter span would be
    // read past its end.
    if (!encoder_ || frame.size() != static_cast<size_t>(kVoiceFrameSamples))
        return {};
    std::vector<uint8_t> packet(kOpusMaxPacketBytes);
    const opus_int32 n = opus_encode(encoder_, frame.data(), kVoiceFrameSamples, packet.data(),
                                     static_cast<opus_int32>(packet.size()));
    if (n <= 0)
        return {};
    packet.resize(static_cast<size_t>(n));
    return packet;
}

VoiceDecoder::VoiceDecoder() {
    int error = 0;
    decoder_ = opus_decoder_create(kVoiceSampleRate, 1, &error);
    if (error != OPUS_OK)
        decoder_ = nullptr;
}

VoiceDecoder::~VoiceDecoder() {
    if (decoder_)
        opus_decoder_destroy(decoder_);
}

bool VoiceDecoder::wellFormed(std::span<const uint8_t> packet) {
    if (packet.empty() || packet.size() > kOpusMaxPacketBytes)
        return false;
    const auto size = static_cast<opus_int32>(packet.size());
    if (opus_packet_get_nb_samples(packet.data(), size, kVoiceSampleRate) != kVoiceFrameSamples)
        return false;
    // The frame lengths inside must add up to what is there.
    const unsigned char* frames[48];
    // An Opus packet holds at most 48 frames (120 ms at 2.5 ms each), so the parser cannot overrun
    // these arrays.
    opus_int16 sizes[48];
    unsigned char toc = 0;
    return opus_packet_parse(packet.data(), size, &toc, frames, sizes, nullptr) > 0;
}

bool VoiceDecoder::decode(std::span<const uint8_t> packet, std::span<int16_t> out) {
    if (!decoder_ || out.size() < static_cast<size_t>(kVoiceFrameSamples) || !wellFormed(packet))
        return false;
    const int n = opus_decode(decoder_, packet.data(), static_cast<opus_int32>(packet.size()),
                              out.data(), kVoiceFrameSamples, 0);
    return n == kVoiceFrameSamples;
}

void VoiceDecoder::conceal(std::span<int16_t> out) {
    // A null packet tells Opus to make up one frame from its state. With no decoder, a short `out`
    // or an error, the whole span becomes zeros, so the caller always has something to play.
    const bool concealed =
        decoder_ && out.size() >= static_cast<size_t>(kVoiceFrameSamples) &&
        opus_decode(decoder_, nullptr, 0, out.data(), kVoiceFrameSamples, 0) == kVoiceFrameSamples;
    if (!concealed)
        std::fill(out.begin(), out.end(), int16_t{0});
}

} // namespace Zerk
