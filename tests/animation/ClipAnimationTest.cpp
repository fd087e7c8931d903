/*
 * Drives the clips of one "Pistol" object through play, cross-fade, speed and rewind, then
 * compares the pose that slide() gives with values worked out by hand. Clip time advances through
 * steps(), 0.125 s a step at speed 1. Fire takes z from 0 to -1 over 1 s and Aim holds y at 1, so
 * the two axes show how much of each clip is in the pose.
 */
#include "AnimationFixture.h"

#include <gmock/gmock.h>

namespace Zerk::Testing {
namespace {

using ::testing::FloatEq;

class ClipAnimationTest : public AnimationTest {
protected:
    ClipAnimationTest() : pistol(make("Pistol")), clips(*pistol.getComponent<ClipAnimation>()) {}

    // Declared before clips: members initialize in declaration order, and clips is looked up on
    // pistol.
    SceneObject& pistol;
    ClipAnimation& clips;
};

TEST_F(ClipAnimationTest, PlayRunsOneClipToItsEndAndStopsTheOthers) {
    EXPECT_FALSE(clips.isPlaying());
    EXPECT_TRUE(clips.hasClip("Fire"));
    EXPECT_EQ(clips.length("Fire"), 1);
    EXPECT_EQ(clips.length("Turn"), 2);
    ASSERT_TRUE(clips.play("Fire"));
    steps(4);
    EXPECT_TRUE(clips.isPlaying("Fire"));
    EXPECT_THAT(slide(pistol).z, FloatEq(-0.5f));

    clips.play("Aim");
    EXPECT_FALSE(clips.isPlaying("Fire"));
    steps(1);
    // z is back at 0, so the stopped Fire leaves nothing in the pose.
    EXPECT_EQ(slide(pistol), glm::vec3(0, 1, 0));

    // A clip that does not loop stops at its end and keeps its last pose; played again, it
    // starts over.
    clips.play("Fire");
    steps(8);
    EXPECT_FALSE(clips.isPlaying());
    EXPECT_THAT(slide(pistol).z, FloatEq(-1));
    clips.play("Fire");
    steps(2);
    EXPECT_THAT(slide(pistol).z, FloatEq(-0.25f));
    clips.stop();
    EXPECT_FALSE(clips.isPlaying());
}

TEST_F(ClipAnimationTest, LoopSpeedAndRewind) {
    clips.setLoop("Fire", true);
    clips.setSpeed("Fire", 2);
    clips.play("Fire");
    steps(5); // 1.25 s of clip time
    EXPECT_TRUE(clips.isPlaying("Fire"));
    // The play time does not wrap: 5 x 0.125 s x speed 2 = 1.25 s, while the pose is that of 0.25
    // s into the second round.
    EXPECT_THAT(clips.playTime("Fire"), FloatEq(1.25f));
    EXPECT_THAT(slide(pistol).z, FloatEq(-0.25f));
    clips.rewind("Fire");
    steps(1);
    EXPECT_THAT(clips.playTime("Fire"), FloatEq(0.25f));
}

TEST_F(ClipAnimationTest, CrossFadeBlendsOverSecondsThenStopsWhatFadedOut) {
    clips.play("Aim");
    steps(1);
    clips.crossFade("Fire", 0.5f);
    steps(2);
    EXPECT_THAT(clips.weight("Fire"), FloatEq(0.5f));
    EXPECT_THAT(clips.weight("Aim"), FloatEq(0.5f));
    EXPECT_THAT(slide(pistol).y, FloatEq(0.5f));
    EXPECT_THAT(slide(pistol).z, FloatEq(-0.125f)); // Fire 0.25 s in, at half weight
    steps(2);
    EXPECT_FALSE(clips.isPlaying("Aim"));
    EXPECT_TRUE(clips.isPlaying("Fire"));
    EXPECT_THAT(slide(pistol).y, FloatEq(0));
    // Cross-fading to the clip that plays does not restart it.
    clips.crossFade("Fire", 0.5f);
    // The fifth step since Fire began, 5 x 0.125 s = 0.625 s; a restart would give 0.125 s.
    steps(1);
    EXPECT_THAT(clips.playTime("Fire"), FloatEq(0.625f));
}

TEST_F(ClipAnimationTest, UnknownClipsAreLoggedOnce) {
    LogCapture logs(runtime.log());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(clips.play("Reload"));
        clips.crossFade("Reload", 0.3f);
        EXPECT_EQ(clips.length("Reload"), 0);
        EXPECT_FALSE(clips.isPlaying("Reload"));
    }
    EXPECT_FALSE(clips.hasClip("Reload"));
    EXPECT_EQ(logs.count("\"Pistol\" has no clip \"Reload\""), 1u);
    // One entry in total, so crossFade and length add no message of their own.
    EXPECT_EQ(logs.entries().size(), 1u);
}

} // namespace
} // namespace Zerk::Testing
