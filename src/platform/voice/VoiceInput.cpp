/*
 * Voice samples come from an OpenAL capture device or from a WAV file converted up front to mono
 * at the voice rate. openVoiceInput picks one of them and hands over ownership, or returns null
 * with the reason logged. After that callers only pull: the device gives whatever it has buffered
 * and ignores the elapsed time, while the file turns elapsed time into an exact sample count.
 */
#include "platform/voice/VoiceInput.h"

#include "platform/audio/WavReader.h"
#include "platform/core/Log.h"
#include "platform/voice/VoiceFormat.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>

namespace Zerk {

namespace {

// The default (or a named) capture device through OpenAL, at the voice rate.
class OpenAlCaptureInput : public VoiceInput {
public:
    static std::unique_ptr<OpenAlCaptureInput> open(const std::string& microphone,
                                                    std::string& error) {
        // Half a second of room: a frame that stalls that long loses the oldest samples.
        ALCdevice* device =
            alcCaptureOpenDevice(microphone.empty() ? nullptr : microphone.c_str(),
                                 kVoiceSampleRate, AL_FORMAT_MONO16, kVoiceSampleRate / 2);
        if (!device) {
            error =
                microphone.empty() ? "no microphone" : "no microphone named \"" + microphone + "\"";
            return nullptr;
        }
        // Capture starts at once, so samples gather before the first pull. The returned object
        // owns the device and closes it in its destructor.
        alcCaptureStart(device);
        const ALCchar* name = alcGetString(device, ALC_CAPTURE_DEVICE_SPECIFIER);
        return std::unique_ptr<OpenAlCaptureInput>(
            new OpenAlCaptureInput(device, name ? name : "microphone"));
    }
    ~OpenAlCaptureInput() override {
        alcCaptureStop(device_);
        alcCaptureCloseDevice(device_);
    }

    void pull(double, std::vector<int16_t>& into) override {
        ALCint available = 0;
        alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &available);
        // alcGetError also clears the error, so the failure is kept in a flag. The flag is never
        // set back: only a newly opened input recovers.
        if (alcGetError(device_) != ALC_NO_ERROR) {
            failed_ = true;
            return;
        }
        if (available <= 0)
            return;
        const size_t at = into.size();
        into.resize(at + static_cast<size_t>(available));
        alcCaptureSamples(device_, into.data() + at, available);
    }
    bool failed() const override { return failed_; }
    std::string name() const override { return name_; }

private:
    OpenAlCaptureInput(ALCdevice* device, std::string name)
        : device_(device), name_(std::move(name)) {}
    ALCdevice* device_;
    std::string name_;
    bool failed_ = false;
};

} // namespace

// Each output sample falls between two input samples and is weighted by its distance from them;
// past the last one, that sample is repeated. From 8000 to 16000 Hz, {0, 100} is read at 0, 0.5, 1
// and 1.5 and gives {0, 50, 100, 100}. Rates of zero or less return the input unchanged.
std::vector<int16_t> resampleMono(const std::vector<int16_t>& in, int fromRate, int toRate) {
    if (fromRate == toRate || in.empty() || fromRate <= 0 || toRate <= 0)
        return in;
    const auto n = static_cast<size_t>(static_cast<double>(in.size()) * toRate / fromRate);
    std::vector<int16_t> out(n);
    const double step = static_cast<double>(fromRate) / toRate;
    for (size_t i = 0; i < n; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto j = static_cast<size_t>(at);
        const double f = at - static_cast<double>(j);
        const double a = in[std::min(j, in.size() - 1)];
        const double b = in[std::min(j + 1, in.size() - 1)];
        out[i] = static_cast<int16_t>(std::lround(a + (b - a) * f));
    }
    return out;
}

std::unique_ptr<WavVoiceInput> WavVoiceInput::open(const std::filesystem::path& file,
                                                   std::string& error) {
    WavRead read = loadWav(file, file.filename().string());
    if (!read) {
        error = read.error;
        return nullptr;
    }
    const AudioClip& clip = read.clip;
    std::vector<int16_t> mono(clip.frames());
    for (size_t i = 0; i < mono.size(); ++i) {
        // The channels are summed in an int, since two loud 16-bit samples overflow int16_t; their
        // average fits again.
        int sum = 0;
        for (int c = 0; c < clip.channels; ++c)
            sum += clip.samples[i * static_cast<size_t>(clip.channels) + static_cast<size_t>(c)];
        mono[i] = static_cast<int16_t>(sum / clip.channels);
    }
    return std::make_unique<WavVoiceInput>(resampleMono(mono, clip.sampleRate, kVoiceSampleRate),
                                           file.string());
}

void WavVoiceInput::pull(double seconds, std::vector<int16_t>& into) {
    if (!(seconds > 0))
        return;
    // Only whole samples are handed over: 1/60 s is 266.67 samples, so the first pull gives 266
    // and the next, with 0.67 carried over, 267.
    owed_ += seconds * kVoiceSampleRate;
    const auto n = static_cast<size_t>(owed_);
    owed_ -= static_cast<double>(n);
    const size_t from = std::min(position_, samples_.size());
    const size_t to = std::min(position_ + n, samples_.size());
    into.insert(into.end(), samples_.begin() + static_cast<std::ptrdiff_t>(from),
                samples_.begin() + static_cast<std::ptrdiff_t>(to));
    // What the file cannot supply is filled with zeros, so a pull adds n samples even past the
    // end.
    into.resize(into.size() + (n - (to - from)), 0);
    position_ += n;
}

std::unique_ptr<VoiceInput> openVoiceInput(Log& log, const std::string& microphone,
                                           const std::filesystem::path& wavFile) {
    std::string error;
    if (!wavFile.empty()) {
        if (auto wav = WavVoiceInput::open(wavFile, error)) {
            log.info("[Voice] Voice input from the file {}", wavFile.string());
            return wav;
        }
        // A file that fails to open does not fall back to the microphone.
        log.error("[Voice] Voice input: {}", error);
        return nullptr;
    }
    if (auto mic = OpenAlCaptureInput::open(microphone, error)) {
        log.info("[Voice] Microphone: {}", mic->name());
        return mic;
    }
    log.info("[Voice] {}; voice chat only listens", error);
    return nullptr;
}

} // namespace Zerk
