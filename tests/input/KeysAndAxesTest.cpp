/*
 * Checks how scripted key, mouse and controller events become the per-frame state that game code
 * reads from Input, and how binding tables are loaded and checked. The fixture tests queue events
 * by frame number, counted from 1, then step the runtime 0.1 s at a time and read keys, buttons
 * and axes after each step. The later tests need no scripted back end: they check key names, run
 * the real bindings file through the content builder and feed broken tables to the validation.
 */
#include "InputFixture.h"
#include "platform/content/ContentBuilder.h"
#include "platform/content/TypeRegistry.h"
#include "support/TempDir.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Zerk {
namespace {

using Testing::InputTest;

// What one key reads after one step: held for the state, down and up for the change that happened
// in that frame.
struct Frame {
    bool held, down, up;
};

// Steps before it samples, so entry 0 is the script's frame 1. It moves the runtime on by the
// given number of frames, and a later call would carry on from there.
std::vector<Frame> keyFrames(Input& in, Runtime& rt, Key key, int frames) {
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
        rt.step(0.1);
        out.push_back({in.key(key), in.keyDown(key), in.keyUp(key)});
    }
    return out;
}

// The size check is fatal and leaves this helper at once, so the loop cannot index past the end of
// a shorter list. Frames are printed from 1 to match the script.
void expectFrames(const std::vector<Frame>& got, const std::vector<Frame>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].held, want[i].held) << "held, frame " << i + 1;
        EXPECT_EQ(got[i].down, want[i].down) << "pressed, frame " << i + 1;
        EXPECT_EQ(got[i].up, want[i].up) << "released, frame " << i + 1;
    }
}

TEST_F(InputTest, PressedAndReleasedLastOneFrameEach) {
    // Pressed on frame 2 and released on frame 4: held reads true on frames 2 and 3, down only on
    // 2, up only on 4.
    script->hold(Key::Space, 2, 4);
    expectFrames(keyFrames(*input, runtime, Key::Space, 5), {{false, false, false},
                                                             {true, true, false},
                                                             {true, false, false},
                                                             {false, false, true},
                                                             {false, false, false}});
}

TEST_F(InputTest, TapBetweenTwoFramesIsHeldForOneFrameThenReleased) {
    // Both events fall in frame 2, yet the release is reported on frame 3. If they cancelled out,
    // code that polls once a frame would miss the tap.
    script->press(2, Key::R).release(2, Key::R);
    expectFrames(
        keyFrames(*input, runtime, Key::R, 4),
        {{false, false, false}, {true, true, false}, {false, false, true}, {false, false, false}});
}

TEST_F(InputTest, MouseButtonsAreKeysToo) {
    script->press(1, Key::Mouse1);
    step();
    EXPECT_TRUE(input->mouseButton(1)) << "Mouse1 is the right button";
    EXPECT_TRUE(input->mouseButtonDown(1));
    EXPECT_FALSE(input->mouseButton(0));
}

TEST_F(InputTest, NamedButtonIsHeldWhileAnyOfItsKeysIs) {
    // The two keys overlap: C is down on frames 1 and 2, LeftControl on 2 and 3. The button is
    // therefore held through frame 3, with one press on frame 1 and one release on frame 4.
    script->press(1, Key::C)
        .press(2, Key::LeftControl)
        .release(3, Key::C)
        .release(4, Key::LeftControl);
    std::vector<std::vector<bool>> seen;
    for (int i = 0; i < 4; ++i) {
        step();
        seen.push_back(
            {input->button("Crouch"), input->buttonDown("Crouch"), input->buttonUp("Crouch")});
    }
    EXPECT_EQ(
        seen,
        (std::vector<std::vector<bool>>{
            {true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}}))
        << "a second key adds no press, the first key's release no release";
}

TEST_F(InputTest, KeyAxisGlidesAndSnapsOnReversal) {
    // sensitivity and gravity 3 per second, 0.1 s frames
    script->hold(Key::D, 1, 3).hold(Key::A, 3, 4);
    std::vector<float> value, raw;
    for (int i = 0; i < 6; ++i) {
        step();
        value.push_back(input->axis("Horizontal"));
        raw.push_back(input->axisRaw("Horizontal"));
    }
    // Each frame moves the value by 3 x 0.1 = 0.3. On frame 3 the reversal drops the 0.6 to zero
    // before stepping, giving -0.3 rather than 0.3; on frame 4 gravity brings it back to 0. The
    // raw value skips the glide and jumps straight to 1, -1 or 0.
    const std::vector<float> wantValue{0.3f, 0.6f, -0.3f, 0.0f, 0.0f, 0.0f};
    const std::vector<float> wantRaw{1, 1, -1, 0, 0, 0};
    for (size_t i = 0; i < value.size(); ++i) {
        EXPECT_NEAR(value[i], wantValue[i], 1e-5) << "frame " << i + 1;
        EXPECT_EQ(raw[i], wantRaw[i]) << "frame " << i + 1;
    }
}

TEST_F(InputTest, ReleasedKeyAxisGlidesBackToRest) {
    // Four held frames would add up to 1.2, so the value is capped at 1. The release on frame 5
    // then takes off one step of 0.3, while the raw value is 0 at once.
    script->hold(Key::D, 1, 5);
    for (int i = 0; i < 4; ++i)
        step();
    ASSERT_NEAR(input->axis("Horizontal"), 1.0f, 1e-5);
    step();
    EXPECT_NEAR(input->axis("Horizontal"), 0.7f, 1e-5) << "not at rest at once";
    EXPECT_EQ(input->axisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, StickOverridesKeysOutsideItsDeadZone) {
    input->setControllerAxis(0, ControllerAxis::LeftX, 0.1f); // inside the 0.2 dead zone
    step();
    EXPECT_EQ(input->axis("Horizontal"), 0.0f);
    // The range beyond the dead zone is stretched back to 0..1: (0.6 - 0.2) / (1 - 0.2) = 0.5,
    // with the stick's sign kept. It arrives in one frame, without the glide of a key.
    input->setControllerAxis(0, ControllerAxis::LeftX, -0.6f);
    step();
    EXPECT_NEAR(input->axis("Horizontal"), -0.5f, 1e-5) << "rescaled past the dead zone";
    input->removeController(0);
    step();
    EXPECT_EQ(input->axis("Horizontal"), 0.0f) << "a pad that goes away rests";
}

TEST_F(InputTest, MouseAxisIsThisFramesMovementUpPositive) {
    // Moves within one frame add up: y is 10 + 2 = 12, halved by the sensitivity to 6, while
    // mouseDelta stays unscaled.
    script->moveMouse(1, {3, 10}).moveMouse(1, {1, 2});
    step();
    EXPECT_NEAR(input->axisRaw("Mouse Y"), 6.0f, 1e-5) << "both moves, times 0.5";
    EXPECT_EQ(input->mouseDelta(), glm::vec2(4, 12));
    step();
    EXPECT_EQ(input->axisRaw("Mouse Y"), 0.0f) << "no movement, no delta";
}

TEST_F(InputTest, UnknownNamesReadAsRestAndAreLoggedOnce) {
    // Must exist before the first read, since a repeated lookup of the same bad name logs nothing
    // more.
    LogCapture logs(runtime.log());
    step();
    EXPECT_EQ(input->axis("Horizonal"), 0.0f);
    EXPECT_EQ(input->axis("Horizonal"), 0.0f);
    EXPECT_FALSE(input->button("Jump"));
    EXPECT_EQ(logs.count("No axis named \"Horizonal\""), 1u);
    EXPECT_EQ(logs.count("No button named \"Jump\""), 1u);
}

TEST_F(InputTest, LostFocusReleasesEverything) {
    // The script never releases W itself, so the release seen on frame 3 comes from releaseAll. It
    // still counts as an ordinary release, with keyUp true in that same frame.
    script->press(1, Key::W).at(3, [](Input& in) { in.releaseAll(); });
    step();
    step();
    ASSERT_TRUE(input->key(Key::W));
    step();
    EXPECT_FALSE(input->key(Key::W));
    EXPECT_TRUE(input->keyUp(Key::W));
}

TEST_F(InputTest, CursorLockReachesTheBackEnd) {
    EXPECT_FALSE(input->cursorLocked());
    input->setCursorLocked(true);
    // Repeats the state already set, so it must not reach the back end; the leading false in the
    // list below was sent when the fixture attached it.
    input->setCursorLocked(true);
    EXPECT_TRUE(input->cursorLocked());
    input->setCursorLocked(false);
    EXPECT_FALSE(input->cursorLocked());
    EXPECT_EQ(script->cursorLocks(), (std::vector<bool>{false, true, false}))
        << "the state on attach, then each change once";
}

TEST(KeyNames, EveryNameReadsBackAsItsKey) {
    // A round trip alone would still pass if two names were swapped, as both directions would
    // agree, hence the fixed pairs after the loop.
    for (size_t i = 1; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        EXPECT_EQ(parseKey(keyName(key)), key) << keyName(key);
    }
    // Spot checks that the names line up with the keys they stand for.
    EXPECT_EQ(keyName(Key::Space), "Space");
    EXPECT_EQ(keyName(Key::Mouse1), "Mouse1");
    EXPECT_EQ(keyName(Key::PadRightTrigger), "PadRightTrigger");
    EXPECT_EQ(parseKey("return"), Key::Return) << "names are read in any case";
    // "None" is not accepted as a key name, whereas a mouse button number without a key gives
    // Key::None instead of an empty optional.
    EXPECT_EQ(parseKey("None"), std::nullopt);
    EXPECT_EQ(mouseKey(5), Key::None);
}

// The content's table must carry every name the game reads.
TEST(BindingTable, ContentHasEveryNameTheGameReads) {
    TypeRegistry registry;
    // The builder resolves each asset's "type" through the registry, so the input types have to be
    // registered before anything is built.
    registerInputTypes(registry);
    std::ifstream file(Testing::sourceDir() / "content/input/bindings.json");
    std::stringstream text;
    text << file.rdbuf();
    ContentBuilder builder(registry);
    builder.add("input/bindings.json", text.str(), "content/input/bindings.json");
    std::unique_ptr<Content> content = builder.build();
    ASSERT_TRUE(content) << (builder.errors().empty() ? "" : builder.errors()[0].text());
    const InputBindings* table = content->asset<InputBindings>("input");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->problems().empty());

    Runtime runtime;
    runtime.log().setConsole(false);
    // The reads below ignore their results, because an unknown name just reads as rest. The log is
    // what gives it away, and each captured entry becomes a failure carrying its text.
    LogCapture logs(runtime.log(), LogLevel::Warning);
    // Works on a pointer into the content, which is declared earlier and so is destroyed after the
    // input.
    Input input(runtime, table);
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        input.axis(axis);
    for (const char* button :
         {"Crouch", "Sprint", "Lean Left", "Lean Right", "Change Perspective", "Flashlight",
          "Laser", "Push To Talk", "Voice Chat Global", "Voice Chat Team"})
        input.button(button);
    // Virtual buttons have their own list in the table, so "Crouch" must be present both here and
    // among the key-bound buttons.
    for (const char* v : {"Crouch", "Jump", "Fire", "Use", "Aim", "Reload", "Switch", "Pause"})
        input.virtualButton(v);
    for (const LogEntry& e : logs.entries())
        ADD_FAILURE() << e.text;
}

TEST(BindingTable, RefusesUnknownKeysAndReportsDuplicates) {
    TypeRegistry registry;
    registerInputTypes(registry);
    ContentBuilder builder(registry);
    builder.add("input.json",
                R"({"type": "InputBindings", "id": "input",
                    "buttons": [{"name": "Jump", "keys": ["Spcae"]}]})",
                "content/input.json");
    EXPECT_FALSE(builder.build());
    // One bad key gives one error, which names the file, the path to the value inside the JSON and
    // the closest known name.
    ASSERT_EQ(builder.errors().size(), 1u);
    EXPECT_EQ(builder.errors()[0].text(), "content/input.json: /buttons/0/keys/0: no key named "
                                          "\"Spcae\" (did you mean \"Space\"?)");

    // Filled in by hand, so problems() is tested without the builder. A dead zone of 1 is refused
    // because it would leave no range to rescale: 1 - 1 = 0 as divisor. Problems come out as axes,
    // buttons, then virtual buttons, whatever order the table was filled in.
    InputBindings table;
    table.buttons = {{"Jump", {Key::Space}}, {"Jump", {Key::J}}};
    table.axes.resize(1);
    table.axes[0].name = "Vertical";
    table.axes[0].deadZone = 1;
    table.virtualButtons = {""};
    EXPECT_EQ(table.problems(),
              (std::vector<std::string>{"axis \"Vertical\" needs a dead zone in [0, 1)",
                                        "button \"Jump\" is defined twice",
                                        "a virtual button has no name"}));
}

} // namespace
} // namespace Zerk
