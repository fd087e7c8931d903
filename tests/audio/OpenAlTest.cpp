#include "AudioFixture.h"
#include "platform/audio/OpenAlDevice.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

// OpenAL Soft's own silent output unless the machine says otherwise, so the real OpenAL code
// runs on any machine; skipped where no OpenAL device opens at all.
TEST(OpenAl, PlaysAndStopsVoices) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log log;
    log.setConsole(false);
    std::string error;
    std::unique_ptr<OpenAlDevice> device = OpenAlDevice::open(log, error);
    if (!device)
        GTEST_SKIP() << "no OpenAL device: " << error;

    const AudioClip clip = Testing::silence("long", 2);
    VoiceMix mix;
    mix.position = {1, 0, 3};
    device->start(1, clip, mix);
    device->start(2, clip, mix);
    EXPECT_EQ(device->playingVoices(), 2u);
    mix.gain = 0.5f;
    device->update(1, mix);
    device->stop(1);
    EXPECT_EQ(device->playingVoices(), 1u);
    device->start(3, clip, mix); // reuses the stopped voice's source
    EXPECT_EQ(device->playingVoices(), 2u);

    device->stop(2);
    device->stop(3);
    AudioConfig config;
    config.sampleRate = 44100;
    EXPECT_TRUE(device->reset(config));
    device->start(4, clip, mix);
    EXPECT_EQ(device->playingVoices(), 1u) << "plays on after a reset";
}

} // namespace
} // namespace Zerk
