/*
 * Checks how raw input becomes the player's input record, first from keys and mouse, then from
 * touches and virtual buttons. The touch fixture swaps in a scripted backend and spawns the player
 * with a mobile input manager. Each test then changes the device state and steps the room, since
 * the record is filled during a step.
 */
#include "RoomFixture.h"
#include "contracts/Zerk_GameSettings.h"
#include "player/Zerk_InputManagers.h"

namespace Zerk::Testing {
namespace {

using InputTest = PlayerRoomTest;

TEST_F(InputTest, KeysAndMouseFillTheInputRecord) {
    Zerk_PlayerBehaviour& me = spawn({0, 0, 0});
    for (Key k : {Key::W, Key::D, Key::C, Key::LeftShift, Key::Space, Key::F, Key::Mouse0,
                  Key::Mouse1, Key::R, Key::Q, Key::E, Key::V, Key::L, Key::K, Key::Alpha2})
        keys().pressKey(k);
    keys().moveMouse({30, -10});
    room->step();
    const Zerk_PlayerInput& in = me.input;
    EXPECT_GT(in.ver, 0);
    EXPECT_GT(in.hor, 0);
    EXPECT_GT(in.mouseX, 0);
    EXPECT_LT(in.mouseY, 0);
    for (bool held : {in.crouch, in.sprint, in.jump, in.dropWeapon, in.lmb, in.rmb, in.reload,
                      in.leanLeft, in.leanRight, in.thirdPerson, in.flashlight, in.laser})
        EXPECT_TRUE(held);
    // Alpha2 asks for the second weapon slot, so only the second entry is set.
    EXPECT_EQ(in.weaponSlotUses, (std::vector<bool>{false, true}));
    keys().releaseAll();
    room->step(2);
    EXPECT_FALSE(me.input.jump || me.input.lmb || me.input.crouch);
    // Mouse movement counts for one step only and falls back to zero when the mouse rests.
    EXPECT_EQ(me.input.mouseX, 0);
}

class TouchTest : public PlayerRoomTest {
protected:
    void SetUp() override {
        PlayerRoomTest::SetUp();
        // The screen is 1280 wide, so its halves meet at x = 640: touches at 100 and 200 fall on
        // the left, 900 on the right.
        keys().setBackend(std::make_unique<ScriptedInput>(glm::ivec2(1280, 720)));
        Zerk_GameSettings::of(room->runtime(0)).isAutoShootToggle = false;
        // The two slot patterns that "Switch" steps through, starting with the first.
        mobile.weaponSelectStates = {{{true, false}}, {{false, true}}};
        pb = &spawn({0, 0, 0}, &mobile);
    }
    // Valid only once the player has been spawned with the mobile manager, because the result is
    // dereferenced unchecked.
    MobileInputData& touch() { return *runtimeDataAs<MobileInputData>(pb->inputManagerData.get()); }

    Zerk_MobileInputManager mobile;
    Zerk_PlayerBehaviour* pb = nullptr;
};

TEST_F(TouchTest, TheLastFingerDownOnAHalfTakesItAndRolesFollowTheListAsFingersLift) {
    keys().touchDown(1, {100, 100});
    keys().touchDown(2, {900, 100});
    room->step();
    // Roles hold positions in the touch list, not finger ids: finger 1 is at position 0 and finger
    // 2 at position 1.
    EXPECT_EQ(touch().moveTouch, 0);
    EXPECT_EQ(touch().lookTouch, 1);
    keys().touchDown(3, {200, 100});
    room->step();
    // Finger 3 landed on the left half as well and takes the move role from finger 1, which is
    // still down.
    EXPECT_EQ(touch().moveTouch, 2);
    // The first finger, which lost its role, lifts: the others move down one place.
    keys().touchUp(1, {100, 100});
    room->step(2);
    EXPECT_EQ(touch().moveTouch, 1);
    EXPECT_EQ(touch().lookTouch, 0);
    // Dragging 200 pixels up from where the finger landed gives forward movement, far enough to
    // sprint.
    keys().touchMove(3, {200, 300});
    room->step(10);
    EXPECT_GT(pb->input.ver, 0.5f);
    EXPECT_TRUE(pb->input.sprint);
    keys().touchMove(2, {960, 100});
    room->step();
    // The look finger moved from 900 to 960, and 60 pixels / 3 gives 20.
    EXPECT_NEAR(pb->input.mouseX, 60 / 3.0f, 0.01f);
}

TEST_F(TouchTest, ReleasingTheMoveThumbGlidesBackToRest) {
    keys().touchDown(1, {100, 100});
    room->step();
    keys().touchMove(1, {100, 160});
    room->step(30);
    const float full = pb->input.ver;
    ASSERT_GT(full, 0.9f);
    keys().touchUp(1, {100, 160});
    // Shortly after the lift the value has dropped but is still above half: it eases out instead
    // of jumping to zero.
    room->step(2);
    EXPECT_LT(pb->input.ver, full);
    EXPECT_GT(pb->input.ver, 0.5f);
    room->step(100);
    EXPECT_LT(pb->input.ver, 0.01f);
}

TEST_F(TouchTest, SwitchStepsThroughTheSlotPatternsAndButtonsHold) {
    EXPECT_EQ(pb->input.weaponSlotUses, (std::vector<bool>{true, false}));
    keys().pressVirtualButton("Switch");
    keys().pressVirtualButton("Fire");
    room->step();
    EXPECT_EQ(pb->input.weaponSlotUses, (std::vector<bool>{false, true}));
    EXPECT_TRUE(pb->input.lmb);
    // The button has to be released before it can be pressed anew. With two patterns, the second
    // press wraps round to the first.
    keys().releaseVirtualButton("Switch");
    room->step();
    keys().pressVirtualButton("Switch");
    room->step();
    EXPECT_EQ(pb->input.weaponSlotUses, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace Zerk::Testing
