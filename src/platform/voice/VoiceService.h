#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"
#include "platform/voice/JitterBuffer.h"
#include "platform/voice/VoiceCodec.h"
#include "platform/voice/VoiceRecorder.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Zerk {

class Runtime;
class VoiceSpeaker;

// Why a received voice frame was dropped.
enum class VoiceDrop {
    UnknownSender, // not a player of the room, or no voice object of that player here
    Muted,
    Oversized,   // larger than one Opus frame with its header
    Undecodable, // not one 20 ms Opus frame
    Flood,       // more frames than a talking player sends
    Late,        // its turn to play had passed, a repeat, or a full buffer
};
inline constexpr size_t kVoiceDropKinds = 6;

// The voice service of one runtime: the local recorder (the primary recorder) sending to the
// room service's interest groups, and every remote player's voice received, checked, buffered,
// decoded and played on that player's VoiceSpeaker.
//
// Every frame from another client is checked before it is kept: its sender must be a player of
// the room with a speaker here and not muted, its size within one Opus frame, its packet one
// well-formed 20 ms frame, and its rate within what a talking player sends (a burst of half a
// second). A dropped frame is logged once per sender per second at most. Decoding happens at
// playout, one frame per 20 ms per speaker and at most kMaxFramesPerStep a step, so neither a
// flood nor a stalled frame makes the game's frame wait.
class VoiceService : public Net::ClientListener {
public:
    static constexpr int kMaxFramesPerStep = 4;
    static constexpr double kFloodBurstFrames = kVoiceFramesPerSecond / 2.0;

    // `wavFile` stands in for the microphone when not empty; `record` false makes a service
    // that only listens (no primary recorder).
    VoiceService(Runtime& runtime, Net::Client& client, std::filesystem::path wavFile,
                 bool record = true);
    ~VoiceService() override;
    VoiceService(const VoiceService&) = delete;
    VoiceService& operator=(const VoiceService&) = delete;

    static VoiceService* of(Runtime& runtime);

    // Null while there is nothing to record from.
    VoiceRecorder* primaryRecorder() {
        return recorder_ && recorder_->hasInput() ? &*recorder_ : nullptr;
    }
    VoiceRecorder* recorder() { return recorder_ ? &*recorder_ : nullptr; }

    // Receive subscriptions; removal before addition, group 0 is always received.
    void changeGroups(const std::vector<uint8_t>& remove, const std::vector<uint8_t>& add);

    // Mute per player: a muted player's frames are dropped here.
    void setMuted(int32_t actor, bool muted);
    bool isMuted(int32_t actor) const { return muted_.contains(actor); }
    // The player's voice is heard now (the local player: is being sent).
    bool isSpeaking(int32_t actor) const;

    void addSpeaker(VoiceSpeaker& speaker);
    void removeSpeaker(VoiceSpeaker& speaker);

    struct Stats {
        uint64_t framesSent = 0;
        uint64_t bytesSent = 0; // voice frames with their 2-byte header
        uint64_t framesReceived = 0;
        uint64_t framesPlayed = 0;
        uint64_t framesConcealed = 0;
        uint64_t dropped[kVoiceDropKinds] = {};
    };
    const Stats& stats() const { return stats_; }
    uint64_t dropped(VoiceDrop why) const { return stats_.dropped[static_cast<size_t>(why)]; }

    // Net::ClientListener
    void onVoiceFrame(int32_t sender, uint8_t group, const Net::Bytes& frame) override;
    void onPlayerLeftRoom(const Net::Player& player) override;
    void onLeftRoom(Net::DisconnectCause) override;
    void onDisconnected(Net::DisconnectCause) override;

private:
    struct Stream {
        JitterBuffer buffer;
        VoiceDecoder decoder;
        double clock = 0; // playback time owed, seconds
        double tokens = kFloodBurstFrames;
        double refilled = 0; // when the tokens were last topped up
    };

    VoiceSpeaker* speakerOf(int32_t actor) const;
    void drop(int32_t sender, VoiceDrop why, const std::string& detail);
    // The room's streams and mutes go with it.
    void forgetRoom();
    void capture();
    void playout();

    Runtime& runtime_;
    Net::Client& client_;
    std::optional<VoiceRecorder> recorder_;
    std::vector<Ref<VoiceSpeaker>> speakers_;
    std::map<int32_t, std::unique_ptr<Stream>> streams_;
    std::set<int32_t> muted_;
    std::map<int32_t, double> lastLogged_; // by sender, real time
    Stats stats_;
    SubscriptionId captureHook_ = 0;
    SubscriptionId playoutHook_ = 0;
};

} // namespace Zerk
