#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Zerk {

class Log;

// Where a recorder's samples come from: a microphone, or a WAV file standing in for one.
// Samples are mono at kVoiceSampleRate.
class VoiceInput {
public:
    virtual ~VoiceInput() = default;
    // Appends what was captured over the last `seconds` of the game's clock (a microphone hands
    // over whatever it has; a file, exactly that much of itself).
    virtual void pull(double seconds, std::vector<int16_t>& into) = 0;
    // The device went away: the recorder needs a restart.
    virtual bool failed() const { return false; }
    virtual std::string name() const = 0;
};

// A WAV file as the microphone: it plays once, from the first pull, then is silent. Read at
// open (8/16-bit PCM, mono or stereo, any rate), mixed to mono and resampled.
class WavVoiceInput : public VoiceInput {
public:
    // Null with `error` naming the file and what is wrong.
    static std::unique_ptr<WavVoiceInput> open(const std::filesystem::path& file,
                                               std::string& error);
    explicit WavVoiceInput(std::vector<int16_t> samples, std::string name)
        : samples_(std::move(samples)), name_(std::move(name)) {}

    void pull(double seconds, std::vector<int16_t>& into) override;
    std::string name() const override { return name_; }
    // The file's samples at the voice rate.
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    std::vector<int16_t> samples_;
    std::string name_;
    size_t position_ = 0;
    double owed_ = 0; // fractions of a sample carried between pulls
};

// Mono 16-bit samples at one rate to another, by linear interpolation.
std::vector<int16_t> resampleMono(const std::vector<int16_t>& in, int fromRate, int toRate);

// The environment variable that names a WAV file to stand in for the microphone.
inline constexpr const char* kVoiceInputEnvironment = "ZERK_VOICE_INPUT";

// What a recorder listens to: `wavFile` when one is given, else the microphone of that name
// (empty: the default one) through OpenAL capture. Null when neither opens; the log says why.
std::unique_ptr<VoiceInput> openVoiceInput(Log& log, const std::string& microphone,
                                           const std::filesystem::path& wavFile);

} // namespace Zerk
