/*
 * Plays sources through Audio into the recording device of the fixture, then checks which voices
 * started, with what gain and position, and when they ended. A call on a source starts or stops
 * voices; runtime steps of 0.1 s age them and refresh their mix. The device lists voices in the
 * order they started, so the tests find a voice by its index in played(). The rolloff table calls
 * the gain function directly, without a runtime.
 */
#include "AudioFixture.h"
#include "platform/core/Transform.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace Zerk {
namespace {

using Testing::AudioTest;

TEST_F(AudioTest, DeviceRecordsWhatWasPlayed) {
    AudioSource& s = source("shot");
    // A blend of 0 is flat sound, so the gain is the volume alone, whatever the distance.
    s.spatialBlend = 0;
    s.volume = 0.8f;
    s.play();
    s.playOneShot(AudioClipRef{"click"}, 0.5f);
    audio->playClipAtPoint({"click"}, {0, 0, 4});
    ASSERT_EQ(device->played().size(), 3u);
    EXPECT_EQ(device->played()[0].clip, "shot");
    EXPECT_FLOAT_EQ(device->played()[0].started.gain, 0.8f);
    EXPECT_FLOAT_EQ(device->played()[1].started.gain, 0.4f) << "volume times the one-shot's scale";
    EXPECT_FLOAT_EQ(device->played()[2].started.gain, 0.25f) << "1 / distance beyond 1 unit";
    // The test adds no listener, and the point arrives unchanged.
    EXPECT_EQ(device->played()[2].started.position, glm::vec3(0, 0, 4));
    EXPECT_EQ(device->count("click"), 2u);
}

TEST_F(AudioTest, IsPlayingWhileAnySoundOfTheSourcePlays) {
    AudioSource& s = source("shot");
    std::vector<bool> seen;
    s.playOneShot(AudioClipRef{"click"}); // 0.2 s
    seen.push_back(s.isPlaying());
    step(2);
    seen.push_back(s.isPlaying());
    s.play(); // 0.5 s
    s.playOneShot(AudioClipRef{"click"});
    // 0.4 s on, the click has run out and the shot has 0.1 s left, so the source still counts as
    // playing.
    step(4);
    seen.push_back(s.isPlaying());
    step();
    seen.push_back(s.isPlaying());
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(device->playing(), 0u) << "every ended voice is stopped on the device";
}

TEST_F(AudioTest, PlayRestartsTheClipButLeavesOneShots) {
    AudioSource& s = source("shot");
    s.play();
    s.playOneShot(AudioClipRef{"shot"});
    step(3);
    s.play(); // restart: 0.5 s from now
    // Now at 0.7 s: the one-shot ended at 0.5 s, while the clip restarted at 0.3 s lasts until 0.8
    // s.
    step(4);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio->voiceCount(), 1u) << "the first one-shot ran out on its own time";
    EXPECT_TRUE(device->played()[0].stopped) << "the restarted voice";
}

TEST_F(AudioTest, StopEndsOneShotsTooAndLoopsPlayOn) {
    AudioSource& s = source("click");
    s.loop = true;
    s.play();
    s.playOneShot(AudioClipRef{"shot"});
    step(10);
    EXPECT_TRUE(s.isPlaying()) << "the loop is still going after 1 s";
    EXPECT_EQ(audio->voiceCount(), 1u) << "one-shots never loop";
    s.stop();
    // Checked without a step in between: stop() takes effect at once.
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device->playing(), 0u);
}

TEST_F(AudioTest, DisabledOrDestroyedSourcesFallSilent) {
    AudioSource& a = source("shot");
    AudioSource& b = source("shot");
    a.play();
    b.play();
    a.object().setActive(false);
    EXPECT_FALSE(a.isPlaying());
    a.play();
    EXPECT_FALSE(a.isPlaying()) << "an inactive source plays nothing";
    runtime.destroy(b.object());
    // Deactivating silenced the first source at once; the destroyed one is checked after a step.
    step();
    EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(AudioTest, PitchSetsHowLongASoundPlays) {
    AudioSource& s = source("shot");
    s.pitch = 2;
    s.play();
    // At pitch 2 the clip lasts 0.5 / 2 = 0.25 s, so it still plays at 0.2 s and is over at 0.3 s.
    step(2);
    EXPECT_TRUE(s.isPlaying());
    step();
    EXPECT_FALSE(s.isPlaying()) << "0.5 s at double speed is over after 0.3 s";
}

TEST_F(AudioTest, UnknownClipIsLoggedOnceAndPlaysNothing) {
    LogCapture logs(runtime.log());
    AudioSource& s = source("gunshot_nope");
    s.play();
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(logs.count("No sound named \"gunshot_nope\""), 1u);
}

TEST_F(AudioTest, ResetStopsEverySoundAndKeepsTheNewConfig) {
    AudioSource& s = source("shot");
    s.play();
    // Starts from the current settings, so the speaker mode is the one field that changes.
    AudioConfig config = audio->audioConfig();
    config.speakerMode = SpeakerMode::Mode5point1;
    EXPECT_TRUE(audio->resetAudio(config));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device->playing(), 0u);
    EXPECT_EQ(audio->audioConfig(), config);
    ASSERT_EQ(device->resets.size(), 1u);
    EXPECT_EQ(device->resets[0].speakerMode, SpeakerMode::Mode5point1);
}

struct RolloffCase {
    RolloffMode mode;
    float distance;
    float gain;
};

TEST(Rolloff, GainOverDistance) {
    // Falls from 1 at 0 to 0 at 1. Custom rolloff reads it at distance / max, so 5 of 10 gives the
    // midpoint, 0.5.
    const Curve ease = Curve::easeInOut(0, 1, 1, 0);
    // Logarithmic is min / distance with the distance held between min and max: 2 / 4 = 0.5, and
    // 40 counts as 10, giving 0.2. Linear is (max - distance) / (max - min): (10 - 6) / 8 = 0.5. A
    // NaN distance must give full gain, not a NaN.
    const std::vector<RolloffCase> cases = {
        {RolloffMode::Logarithmic, 1, 1},     {RolloffMode::Logarithmic, 4, 0.5f},
        {RolloffMode::Logarithmic, 10, 0.2f}, {RolloffMode::Logarithmic, 40, 0.2f},
        {RolloffMode::Linear, 2, 1},          {RolloffMode::Linear, 6, 0.5f},
        {RolloffMode::Linear, 12, 0},         {RolloffMode::Custom, 0, 1},
        {RolloffMode::Custom, 5, 0.5f},       {RolloffMode::Custom, 10, 0},
        {RolloffMode::Logarithmic, NAN, 1},
    };
    for (const RolloffCase& c : cases) // min 2, max 10
        EXPECT_NEAR(rolloffGain(c.mode, 2, 10, ease, c.distance), c.gain, 1e-5)
            << "mode " << static_cast<int>(c.mode) << " at " << c.distance;
}

TEST_F(AudioTest, MixIsRelativeToTheListener) {
    SceneObject& ears = runtime.createObject("Camera");
    ears.addComponent<AudioListener>();
    ears.transform().setPosition({1, 0, 0});
    ears.transform().setEulerAngles({0, 90, 0}); // facing +X
    AudioSource& s = source("shot", {4, 0, 0});
    s.rolloffMode = RolloffMode::Linear;
    s.minDistance = 1;
    s.maxDistance = 5;
    s.play();
    const VoiceMix& m = device->played()[0].started;
    // The source is 3 units away, so linear rolloff gives (5 - 3) / (5 - 1) = 0.5.
    EXPECT_NEAR(m.gain, 0.5f, 1e-5);
    EXPECT_NEAR(m.position.x, 0, 1e-5);
    EXPECT_NEAR(m.position.z, 3, 1e-5) << "straight ahead";

    s.spatialBlend = 0.5f;
    audio->setMasterVolume(0.5f);
    // A playing voice takes up the new blend and master volume on the next step; that mix is in
    // last, while started keeps the first one.
    step();
    const VoiceMix& half = device->played()[0].last;
    EXPECT_NEAR(half.gain, 0.375f, 1e-5) << "master 0.5 x (half flat + half attenuated)";
    EXPECT_NEAR(half.position.z, 1.5f, 1e-5) << "pulled halfway into the head";

    s.transform().setPosition({1, 0, -2}); // behind the listener's right... his right is -Z
    step();
    // The source is 2 units to the listener's right, and the blend of 0.5 halves that to 1.
    EXPECT_NEAR(device->played()[0].last.position.x, 1.0f, 1e-5);
}

} // namespace
} // namespace Zerk
