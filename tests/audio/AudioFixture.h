#pragma once

#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Runtime.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// A silent clip of `seconds` at 1000 samples per second.
inline AudioClip silence(std::string name, double seconds) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = 1000;
    clip.samples.assign(static_cast<size_t>(seconds * 1000), 0);
    return clip;
}

// A runtime whose Audio plays into a NullAudioDevice, with the clips "shot" (0.5 s) and "click"
// (0.2 s), stepped 0.1 s a frame.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        runtime.log().setConsole(false);
        clips.add(silence("shot", 0.5));
        clips.add(silence("click", 0.2));
        auto nullDevice = std::make_unique<NullAudioDevice>();
        device = nullDevice.get();
        audio =
            &runtime.setService(std::make_unique<Audio>(runtime, &clips, std::move(nullDevice)));
    }

    AudioSource& source(const std::string& clip, glm::vec3 at = glm::vec3(0)) {
        SceneObject& o = runtime.createObject("Speaker");
        o.transform().setPosition(at);
        auto& s = o.addComponent<AudioSource>();
        s.clip = {clip};
        return s;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime.step(0.1);
    }

    ClipLibrary clips;
    Runtime runtime;
    NullAudioDevice* device = nullptr;
    Audio* audio = nullptr;
};

} // namespace Zerk::Testing
