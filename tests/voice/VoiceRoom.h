#pragma once

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/voice/VoiceFormat.h"
#include "platform/voice/VoiceInput.h"
#include "platform/voice/VoiceService.h"
#include "platform/voice/VoiceSpeaker.h"
#include "support/GameRoom.h"
#include "support/Must.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace Zerk::Testing {

// The spoken line every voice test sends: a WAV file standing in for player A's microphone.
inline std::filesystem::path spokenLine() {
    return RoomHarness::Options::sourceDir() / "content" / "sounds" / "voice" / "need_backup.wav";
}

// The line as the recorder reads it (mono at the voice rate).
inline std::vector<int16_t> spokenSamples() {
    std::string error;
    auto wav = WavVoiceInput::open(spokenLine(), error);
    return wav ? wav->samples() : std::vector<int16_t>{};
}

// The best normalised correlation of `heard` against `said`, over delays of up to `maxLag`
// samples of `heard` behind `said`: 1 for the same waveform, about 0 for unrelated sound.
inline double correlation(const std::vector<int16_t>& said, const std::vector<int16_t>& heard,
                          size_t maxLag) {
    double best = 0;
    for (size_t lag = 0; lag <= maxLag && lag < heard.size(); ++lag) {
        const size_t n = std::min(said.size(), heard.size() - lag);
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < n; ++i) {
            const double x = said[i], y = heard[i + lag];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        if (xx > 0 && yy > 0)
            best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

// Three clients in one room over the in-memory link, each with a recording null audio device and
// the voice service; client 0 (A) speaks from the WAV file.
class VoiceRoom {
public:
    // `regions`: the tokens the service serves (empty: its default).
    explicit VoiceRoom(std::vector<std::string> regions = {}) : room(harness(std::move(regions))) {
        for (int i = 0; i < 3; ++i) {
            auto device = std::make_unique<NullAudioDevice>();
            devices.push_back(device.get());
            runtime(i).setService(std::make_unique<Audio>(runtime(i), nullptr, std::move(device)));
            runtime(i).setService(std::make_unique<VoiceService>(
                runtime(i), room->net(i), i == 0 ? spokenLine() : std::filesystem::path(), i == 0));
        }
    }
    ~VoiceRoom() { room.reset(); }

    Runtime& runtime(int i) const { return room->runtime(i); }
    VoiceService& voice(int i) const { return *VoiceService::of(runtime(i)); }
    VoiceRecorder& recorder() const {
        return must(voice(0).primaryRecorder(), "client 0's voice recorder");
    }

    // Every client joins the room; each gets a speaker object for every other player (unless the
    // clients kept theirs from an earlier room).
    bool open(bool speakers = true) {
        if (!room->createRoom(0, RoomHarness::roomProperties()) || !room->join(1) || !room->join(2))
            return false;
        for (int i = 0; i < 3 && speakers; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != j)
                    speaker(i, room->actor(j));
        return true;
    }

    VoiceSpeaker& speaker(int client, int32_t actor) {
        SceneObject& o = runtime(client).createObject("Voice " + std::to_string(actor));
        auto& source = o.addComponent<AudioSource>();
        source.spatialBlend = 0;
        auto& s = o.addComponent<VoiceSpeaker>();
        s.actor = actor;
        return s;
    }

    // What client `i` heard of `actor`: every sample of the streams named for that actor.
    std::vector<int16_t> heard(int i, int32_t actor) const {
        std::vector<int16_t> all;
        for (const auto& p : devices[i]->played())
            if (p.clip == "Voice " + std::to_string(actor))
                all.insert(all.end(), p.streamed.begin(), p.streamed.end());
        return all;
    }

    // A speaks the line from its start on `group`, with voice detection.
    void speak(uint8_t group) {
        recorder().setInterestGroup(group);
        recorder().setVoiceDetection(true);
        recorder().setTransmitEnabled(true);
        recorder().restartRecording();
    }

    std::unique_ptr<RoomHarness> room;
    std::vector<NullAudioDevice*> devices;

private:
    static std::unique_ptr<RoomHarness> harness(std::vector<std::string> regions) {
        RoomHarness::Options o;
        o.clients = 3;
        o.registerAllTypes = registerAllContentTypes;
        o.regions = std::move(regions);
        return std::make_unique<RoomHarness>(std::move(o));
    }
};

} // namespace Zerk::Testing
