/*
 * Plays scripted touches, virtual buttons and keys through Input and compares what it reports
 * frame by frame. The first argument of a script call is the frame it belongs to, where the first
 * step() is frame 1. A test writes its whole script first, then steps and records the state after
 * each frame, because states such as Began or a button's down flag last for one frame.
 */
#include "InputFixture.h"
#include "platform/input/VirtualButton.h"

#include <string>
#include <vector>

namespace Zerk {
namespace {

using Testing::InputTest;

// "id:phase" for each touch of the current list, in index order.
std::vector<std::string> list(const Input& in) {
    // The phase is cast to an index into this array, so the order here must follow the values of
    // the phase enum.
    static const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::vector<std::string> out;
    for (const Touch& t : in.touches())
        out.push_back(std::to_string(t.fingerId) + ":" + phases[static_cast<int>(t.phase)]);
    return out;
}

using Lists = std::vector<std::vector<std::string>>;

// Finger 10 lifts in frame 3 but keeps index 0 for that frame. In frame 4 it is gone, so finger 11
// moves from index 1 to 0 and finger 12 from 2 to 1.
TEST_F(InputTest, EndedTouchShowsOnceThenLaterIndicesShiftDown) {
    script->touchDown(1, 10, {100, 100})
        .touchDown(1, 11, {600, 100})
        .touchDown(2, 12, {700, 300})
        .touchUp(3, 10, {100, 100})
        .touchMove(4, 12, {710, 290});
    Lists seen;
    for (int i = 0; i < 4; ++i) {
        step();
        seen.push_back(list(*input));
    }
    EXPECT_EQ(seen, (Lists{{"10:Began", "11:Began"},
                           {"10:Stationary", "11:Stationary", "12:Began"},
                           {"10:Ended", "11:Stationary", "12:Stationary"},
                           {"11:Stationary", "12:Moved"}}));
    // (710, 290) minus (700, 300) gives (10, -10).
    EXPECT_EQ(input->touch(1).deltaPosition, glm::vec2(10, -10));
    EXPECT_THROW(input->touch(2), std::out_of_range);
}

TEST_F(InputTest, TouchDownAndUpBetweenFramesBeginsThenEnds) {
    // All three events fall in frame 1, yet the touch must be seen to begin, so its end is held
    // back until frame 2 and the list is empty in frame 3.
    script->touchDown(1, 5, {10, 10}).touchMove(1, 5, {20, 10}).touchUp(1, 5, {30, 10});
    Lists seen;
    for (int i = 0; i < 3; ++i) {
        step();
        seen.push_back(list(*input));
    }
    EXPECT_EQ(seen, (Lists{{"5:Began"}, {"5:Ended"}, {}}));
}

TEST_F(InputTest, ReusedFingerIdIsANewTouch) {
    // The id is lifted and put down again within frame 2, so for that frame the list holds two
    // entries with id 7, the old touch before the new one.
    script->touchDown(1, 7, {10, 10}).touchUp(2, 7, {10, 10}).touchDown(2, 7, {50, 50});
    step();
    step();
    EXPECT_EQ(list(*input), (std::vector<std::string>{"7:Ended", "7:Began"}));
    step();
    EXPECT_EQ(list(*input), (std::vector<std::string>{"7:Stationary"}));
    EXPECT_EQ(input->touch(0).position, glm::vec2(50, 50));
}

class VirtualButtons : public InputTest {
protected:
    VirtualButtons() {
        SceneObject& controls = runtime.createObject("Touch controls");
        fire = &controls.addComponent<VirtualButton>();
        fire->buttonName = "Fire";
        fire->anchorMin = {0.8f, 0.0f};
        fire->anchorMax = {1.0f, 0.2f}; // x 800..1000, y 0..100 on the 1000 x 500 screen
        fire->setEnabled(false);
        fire->setEnabled(true); // registers with its name set
    }
    VirtualButton* fire = nullptr;
};

// Each pair is held, then went down this frame. Finger 1 starts inside the area and stays bound to
// it at (500, 300) until it lifts in frame 4. Finger 2 lands at x 500, left of the area's edge at
// 800, and presses nothing.
TEST_F(VirtualButtons, FingerHoldsTheButtonItWentDownOnUntilItLifts) {
    script->touchDown(1, 1, {900, 50})
        .touchMove(3, 1, {500, 300}) // slides off: still held
        .touchUp(4, 1, {500, 300})
        .touchDown(5, 2, {500, 50}); // outside
    std::vector<std::vector<bool>> seen;
    for (int i = 0; i < 5; ++i) {
        step();
        seen.push_back({input->virtualButton("Fire"), input->virtualButtonDown("Fire")});
    }
    EXPECT_EQ(seen,
              (std::vector<std::vector<bool>>{
                  {true, true}, {true, false}, {true, false}, {false, false}, {false, false}}));
}

TEST_F(VirtualButtons, HiddenControlsTakeNoTouches) {
    fire->object().setActive(false);
    script->touchDown(1, 1, {900, 50});
    step();
    EXPECT_FALSE(input->virtualButton("Fire"));
    EXPECT_EQ(input->touchCount(), 1) << "the finger is still a touch";
}

// No VirtualButton carries the name "Switch" here; code alone presses it. Press and release share
// frame 1, and the press must still be visible for that whole frame.
TEST_F(VirtualButtons, CodePressIsPressedForOneFrame) {
    script->pressVirtual(1, "Switch").releaseVirtual(1, "Switch");
    step();
    EXPECT_TRUE(input->virtualButtonDown("Switch"));
    step();
    EXPECT_FALSE(input->virtualButtonDown("Switch"));
    EXPECT_FALSE(input->virtualButton("Switch"));
}

TEST_F(VirtualButtons, UnknownAreaNameIsLogged) {
    LogCapture logs(runtime.log());
    auto& stray = runtime.createObject("Stray").addComponent<VirtualButton>();
    stray.buttonName = "Jmup";
    // The name is set after the component was added, so it is switched off and on to register
    // under "Jmup", which is when the message is logged.
    stray.setEnabled(false);
    stray.setEnabled(true);
    EXPECT_TRUE(logs.contains("No virtual button named \"Jmup\""));
}

// In frame 3 the lifted finger no longer counts as held, although an ended touch is still listed
// for that frame. The pressed flags are true just in frames 1 and 4, when the finger and the mouse
// button go down.
TEST_F(InputTest, AnyKeyCountsFingersAndButtons) {
    script->touchDown(1, 1, {10, 10}).touchUp(3, 1, {10, 10}).press(4, Key::Mouse0);
    std::vector<bool> held, pressed;
    for (int i = 0; i < 4; ++i) {
        step();
        held.push_back(input->anyKey());
        pressed.push_back(input->anyKeyDown());
    }
    EXPECT_EQ(held, (std::vector<bool>{true, true, false, true}))
        << "a lifted finger is no longer held";
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, false, true}));
}

} // namespace
} // namespace Zerk
