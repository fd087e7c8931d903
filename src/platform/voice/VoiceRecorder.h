#pragma once

#include "platform/voice/VoiceCodec.h"
#include "platform/voice/VoiceInput.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zerk {

class Log;

// Voice activity: a frame is speech when its level is above kThreshold of full scale; speech
// goes on for kHangoverFrames after the last such frame, so that the ends of words and the
// pauses between them are sent.
class VoiceActivity {
public:
    static constexpr double kThreshold = 0.01; // -40 dBFS
    static constexpr int kHangoverFrames = 15; // 300 ms

    // The next frame; true while it counts as speech.
    bool step(std::span<const int16_t> frame);
    void reset() { left_ = 0; }

private:
    int left_ = 0;
};

// The local player's recorder: it reads its input, cuts 20 ms frames, decides frame by frame
// whether to send (transmission enabled, and voice detected when detection is on), encodes and
// hands each frame to the sender with its interest group.
class VoiceRecorder {
public:
    using Sender = std::function<void(uint8_t group, const std::vector<uint8_t>& frame)>;

    // `wavFile`, when not empty, stands in for every microphone.
    VoiceRecorder(Log& log, std::filesystem::path wavFile);

    void setVoiceDetection(bool on) { detection_ = on; }
    bool voiceDetection() const { return detection_; }
    void setTransmitEnabled(bool on) { transmitEnabled_ = on; }
    bool transmitEnabled() const { return transmitEnabled_; }
    // Frames are being sent: transmission is on and, with detection, voice is heard.
    bool isTransmitting() const { return transmitting_; }

    // The input went away (a microphone unplugged) or none could be opened.
    bool requiresRestart() const { return !input_ || input_->failed(); }
    // Opens the input again (a file starts over).
    void restartRecording();
    // The microphone by device name; empty is the default one. Changing it restarts recording.
    const std::string& microphone() const { return microphone_; }
    void setMicrophone(const std::string& name);
    bool hasInput() const { return input_ != nullptr; }

    // The group the local voice is sent to: 0 everyone, t + 1 team t.
    uint8_t interestGroup() const { return group_; }
    void setInterestGroup(uint8_t group) { group_ = group; }

    // Reads the input for `seconds` of the game's clock and sends what is due.
    void capture(double seconds, const Sender& send);
    uint64_t framesSent() const { return framesSent_; }

private:
    Log& log_;
    std::filesystem::path wavFile_;
    std::string microphone_;
    std::unique_ptr<VoiceInput> input_;
    VoiceEncoder encoder_;
    VoiceActivity activity_;
    std::vector<int16_t> pending_;
    bool detection_ = false;
    bool transmitEnabled_ = false;
    bool transmitting_ = false;
    uint8_t group_ = 0;
    uint16_t sequence_ = 0;
    uint64_t framesSent_ = 0;
};

} // namespace Zerk
