/*
 * Each capture call pulls new samples in behind those left from the last one and works through the
 * whole 320-sample frames. The activity detector sees every frame that is processed, even with
 * detection or transmission off, so its hangover is current when either is switched on. The
 * remainder, less than a frame, waits for the next call.
 */
#include "platform/voice/VoiceRecorder.h"

#include "platform/core/Log.h"
#include "platform/voice/VoiceFormat.h"

#include <cmath>

namespace Zerk {

bool VoiceActivity::step(std::span<const int16_t> frame) {
    double sum = 0;
    for (int16_t s : frame)
        sum += static_cast<double>(s) * s;
    const double rms = frame.empty() ? 0 : std::sqrt(sum / static_cast<double>(frame.size()));
    // The extra one is for this frame, which the decrement below uses up; 15 quiet frames after it
    // still count as speech.
    if (rms > kThreshold * 32768.0)
        left_ = kHangoverFrames + 1;
    if (left_ == 0)
        return false;
    --left_;
    return true;
}

VoiceRecorder::VoiceRecorder(Log& log, std::filesystem::path wavFile)
    : log_(log), wavFile_(std::move(wavFile)) {
    restartRecording();
}

void VoiceRecorder::restartRecording() {
    input_.reset();
    input_ = openVoiceInput(log_, microphone_, wavFile_);
    pending_.clear();
    activity_.reset();
    transmitting_ = false;
}

void VoiceRecorder::setMicrophone(const std::string& name) {
    if (name == microphone_ && input_)
        return;
    microphone_ = name;
    restartRecording();
}

void VoiceRecorder::capture(double seconds, const Sender& send) {
    if (!input_) {
        transmitting_ = false;
        return;
    }
    input_->pull(seconds, pending_);
    size_t used = 0;
    const auto frameSize = static_cast<size_t>(kVoiceFrameSamples);
    // A stalled frame hands over many frames at once: only the newest half second is kept.
    const size_t keep = frameSize * kVoiceFramesPerSecond / 2;
    // Whole frames are skipped, oldest first: with 10000 samples waiting and 8000 to keep, 2000 /
    // 320 gives 6 frames, so 1920 are skipped and 8080 remain.
    if (pending_.size() > keep + frameSize)
        used = (pending_.size() - keep) / frameSize * frameSize;
    for (; used + frameSize <= pending_.size(); used += frameSize) {
        const std::span<const int16_t> frame(pending_.data() + used, frameSize);
        const bool voiced = activity_.step(frame);
        transmitting_ = transmitEnabled_ && (!detection_ || voiced);
        if (!transmitting_)
            continue;
        const std::vector<uint8_t> packet = encoder_.encode(frame);
        if (packet.empty())
            continue;
        // The number advances only for frames handed to the sender, so a silence leaves no gap
        // that the receiver would take for loss.
        send(group_, packVoiceFrame(sequence_++, packet));
        ++framesSent_;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    if (!transmitEnabled_)
        transmitting_ = false;
}

} // namespace Zerk
