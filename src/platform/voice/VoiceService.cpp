/*
 * Ties voice chat to the frame loop and the network client. The recorder's frames are sent in the
 * Serialize phase; incoming frames pass a chain of checks into a jitter buffer per actor, and the
 * ReceiveNetwork phase drains each buffer in 20 ms steps, decodes and queues the sound on that
 * actor's speaker. A stream holds an actor's buffer, decoder and flood allowance, and is discarded
 * on a mute, a leave or the loss of the actor's last speaker.
 */
#include "platform/voice/VoiceService.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/voice/VoiceSpeaker.h"

#include <algorithm>
#include <array>

namespace Zerk {

namespace {

// Indexed by the VoiceDrop value, so the order here must follow the enumerators.
constexpr const char* kDropReasons[kVoiceDropKinds] = {"not from a player here",
                                                       "muted",
                                                       "larger than one Opus frame",
                                                       "not one 20 ms Opus frame",
                                                       "more frames than a talking player sends",
                                                       "too late to play"};

constexpr double kFrameSeconds = kVoiceFrameMs / 1000.0;

} // namespace

VoiceService::VoiceService(Runtime& runtime, Net::Client& client, std::filesystem::path wavFile,
                           bool record)
    : runtime_(runtime), client_(client) {
    if (record)
        recorder_.emplace(runtime_.log(), std::move(wavFile));
    client_.addCallbackTarget(this);
    // Captured frames go out with this frame's messages; received ones play after delivery.
    captureHook_ = runtime_.hooks(FramePhase::Serialize).subscribe([this] { capture(); });
    playoutHook_ = runtime_.hooks(FramePhase::ReceiveNetwork).subscribe([this] { playout(); });
}

// The hooks and the callback registration point to this object, so all three must be gone before
// its members are.
VoiceService::~VoiceService() {
    runtime_.hooks(FramePhase::Serialize).unsubscribe(captureHook_);
    runtime_.hooks(FramePhase::ReceiveNetwork).unsubscribe(playoutHook_);
    client_.removeCallbackTarget(this);
}

VoiceService* VoiceService::of(Runtime& runtime) {
    return runtime.service<VoiceService>();
}

void VoiceService::changeGroups(const std::vector<uint8_t>& remove,
                                const std::vector<uint8_t>& add) {
    client_.setInterestGroups(remove, add);
}

// Muting also discards the buffered frames and decoder state, so nothing still waiting there plays
// later. After an unmute the next frame starts a new stream.
void VoiceService::setMuted(int32_t actor, bool muted) {
    if (muted) {
        muted_.insert(actor);
        streams_.erase(actor);
    } else {
        muted_.erase(actor);
    }
}

bool VoiceService::isSpeaking(int32_t actor) const {
    if (actor == client_.localActorNumber())
        return recorder_ && recorder_->isTransmitting();
    const VoiceSpeaker* s = speakerOf(actor);
    return s && s->isPlaying();
}

void VoiceService::addSpeaker(VoiceSpeaker& speaker) {
    speakers_.emplace_back(speaker);
}

void VoiceService::removeSpeaker(VoiceSpeaker& speaker) {
    const Ref<VoiceSpeaker> ref(speaker);
    // References whose target is gone are swept out as well. The stream stays when another speaker
    // has the same actor number, since that one can take over the playback.
    std::erase_if(speakers_, [&](const Ref<VoiceSpeaker>& s) { return s == ref || !s; });
    if (!speakerOf(speaker.actor))
        streams_.erase(speaker.actor);
}

VoiceSpeaker* VoiceService::speakerOf(int32_t actor) const {
    for (const Ref<VoiceSpeaker>& s : speakers_)
        if (VoiceSpeaker* speaker = s.get(); speaker && speaker->actor == actor)
            return speaker;
    return nullptr;
}

// Every drop counts in the statistics, but the log gets at most one line a second per sender,
// whatever the reasons.
void VoiceService::drop(int32_t sender, VoiceDrop why, const std::string& detail) {
    ++stats_.dropped[static_cast<size_t>(why)];
    const double now = runtime_.time().realTime();
    auto [it, first] = lastLogged_.try_emplace(sender, now);
    if (!first && now - it->second < 1.0)
        return;
    it->second = now;
    // Muting is the listener's own choice: worth a line for whoever debugs, not a warning.
    runtime_.log().write(why == VoiceDrop::Muted ? LogLevel::Debug : LogLevel::Warning,
                         fmt::format("[Voice] Dropped a voice frame from actor {}: {}{}", sender,
                                     kDropReasons[static_cast<size_t>(why)], detail));
}

void VoiceService::onVoiceFrame(int32_t sender, uint8_t, const Net::Bytes& bytes) {
    ++stats_.framesReceived;
    const Net::Room* room = client_.room();
    VoiceSpeaker* speaker = speakerOf(sender);
    if (!room || !room->findPlayer(sender) || sender == client_.localActorNumber() || !speaker)
        return drop(sender, VoiceDrop::UnknownSender, "");
    if (isMuted(sender))
        return drop(sender, VoiceDrop::Muted, "");
    if (bytes.size() > kVoiceMaxFrameBytes)
        return drop(sender, VoiceDrop::Oversized, fmt::format(" ({} bytes)", bytes.size()));
    std::unique_ptr<Stream>& stream = streams_[sender];
    const double now = runtime_.time().realTime();
    if (!stream) {
        stream = std::make_unique<Stream>();
        stream->refilled = now;
    }
    // A token bucket: a frame costs one token and 50 come back per second, up to
    // kFloodBurstFrames, so 0.1 s adds 5. The token is paid before the packet is parsed, so
    // malformed frames use up the allowance too.
    stream->tokens = std::min(kFloodBurstFrames,
                              stream->tokens + (now - stream->refilled) * kVoiceFramesPerSecond);
    stream->refilled = now;
    if (stream->tokens < 1)
        return drop(sender, VoiceDrop::Flood, "");
    stream->tokens -= 1;
    const std::optional<VoiceFrame> frame = unpackVoiceFrame(bytes);
    if (!frame || !VoiceDecoder::wellFormed(frame->packet))
        return drop(sender, VoiceDrop::Undecodable, "");
    // Late frames, repeats and a full buffer all count as Late here, without a log line.
    if (stream->buffer.push(frame->sequence, {frame->packet.begin(), frame->packet.end()}) !=
        JitterBuffer::Push::Accepted)
        ++stats_.dropped[static_cast<size_t>(VoiceDrop::Late)];
}

// A mute is of the player behind an actor number in this room: the number goes with the player
// (the next room numbers its players afresh).
void VoiceService::onPlayerLeftRoom(const Net::Player& player) {
    streams_.erase(player.actorNumber);
    lastLogged_.erase(player.actorNumber);
    muted_.erase(player.actorNumber);
}

void VoiceService::onLeftRoom(Net::DisconnectCause) {
    forgetRoom();
}

// A lost or ended connection leaves the room as well, without a leave of its own.
void VoiceService::onDisconnected(Net::DisconnectCause) {
    forgetRoom();
}

void VoiceService::forgetRoom() {
    streams_.clear();
    lastLogged_.clear();
    muted_.clear();
}

void VoiceService::capture() {
    if (!recorder_)
        return;
    const double dt = runtime_.time().unscaledDelta();
    if (!client_.inRoom())
        return;
    recorder_->capture(dt, [this](uint8_t group, const std::vector<uint8_t>& frame) {
        if (client_.sendVoice(group, frame)) {
            ++stats_.framesSent;
            stats_.bytesSent += frame.size();
        }
    });
}

void VoiceService::playout() {
    Audio* audio = runtime_.service<Audio>();
    const double dt = runtime_.time().unscaledDelta();
    std::array<int16_t, kVoiceFrameSamples> pcm{};
    for (auto& [actor, stream] : streams_) {
        VoiceSpeaker* speaker = speakerOf(actor);
        AudioSource* source = speaker ? speaker->source() : nullptr;
        // Elapsed time is saved as credit and each 20 ms of it buys one pop: 50 ms, if the cap
        // allows it, gives two frames and leaves 10 ms. The cap limits the burst after a long
        // stall.
        stream->clock = std::min(stream->clock + dt, kMaxFramesPerStep * kFrameSeconds);
        for (; stream->clock >= kFrameSeconds - 1e-9; stream->clock -= kFrameSeconds) {
            JitterBuffer::Out out = stream->buffer.pop();
            if (out.kind == JitterBuffer::Kind::Nothing) {
                // Idle time is not saved up; otherwise the first frames of the next spurt would be
                // popped in a burst.
                stream->clock = 0;
                break;
            }
            if (out.kind == JitterBuffer::Kind::Packet && stream->decoder.decode(out.packet, pcm)) {
                ++stats_.framesPlayed;
            } else {
                // A packet that fails to decode counts as dropped and as concealed, since its 20
                // ms still have to be filled. drop() leaves streams_ alone, so this loop may call
                // it.
                if (out.kind == JitterBuffer::Kind::Packet)
                    drop(actor, VoiceDrop::Undecodable, "");
                stream->decoder.conceal(pcm);
                ++stats_.framesConcealed;
            }
            // Frames are popped and decoded even with nowhere to play them, so the buffer and
            // decoder keep pace with the sender.
            if (audio && source)
                audio->queueStream(*source, kVoiceSampleRate, pcm);
        }
    }
}

} // namespace Zerk
