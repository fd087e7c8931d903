/*
 * Drives the options page through its widgets and checks what each change does to the audio
 * output, the graphics settings, the player's settings and the preference store. In the menu tests
 * startMenu() must run before openPage(), because the page is reached from the logged-in menu. A
 * restart is played by dropping the room and calling startMenu() again: the preference file lies
 * in the fixture's directory, so the second program reads what the first one stored. The last test
 * reaches the same page from a match's pause menu and leaves `device` null.
 */
#include "ProgressionRoom.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "progression/Zerk_OptionsMenu.h"

namespace Zerk::Testing {
namespace {

class Options : public ProgressionRoom {
protected:
    // The menu scene with an audio output that records what it is given, logged in.
    void startMenu() {
        open(1, {"Ann"});
        Runtime& rt = room->runtime(0);
        // The raw pointer is taken before the device moves into Audio, which owns it from then on.
        // Audio is set before the scene loads, because starting the menu already applies the
        // stored options to the output.
        auto output = std::make_unique<NullAudioDevice>();
        output->microphoneNames = {"Desk mic", "Headset"};
        device = output.get();
        rt.setService(std::make_unique<Audio>(rt, nullptr, std::move(output)));
        room->loadScene(0, "MainMenu");
        room->step(2);
        room->ui(0).widget<InputField>("loginName").setText("Ann");
        ASSERT_TRUE(room->press(0, "loginButton"));
        room->step(2);
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void openPage() {
        ASSERT_TRUE(room->press(0, "navigationBar/navOptions"));
        room->step();
        ASSERT_TRUE(room->ui(0).isActive("optionsRoot"));
    }
    // `row` is the tab and the row's name: "Graphics/Shadows" gives
    // "optionsRoot/Graphics/Shadows/Choice".
    Dropdown& choice(const std::string& row) {
        return room->ui(0).widget<Dropdown>("optionsRoot/" + row + "/Choice");
    }
    Toggle& toggle(const std::string& row) {
        return room->ui(0).widget<Toggle>("optionsRoot/" + row + "/Switch");
    }
    Slider& slider(const std::string& row) {
        return room->ui(0).widget<Slider>("optionsRoot/" + row + "/Slider");
    }
    // Looked up on each call, so after a restart it gives the new room's service.
    Audio& audio() { return must(room->runtime(0).service<Audio>(), "the audio service"); }

    // Owned by the room's Audio. It dangles after room.reset() until startMenu() sets it again.
    NullAudioDevice* device = nullptr;
};

// A first start shows the defaults; nothing is stored until the player changes something.
TEST_F(Options, AFirstStartShowsTheDefaults) {
    startMenu();
    openPage();
    // A dropdown's value is the index in its list, not the setting itself.
    EXPECT_EQ(choice("Graphics/Anisotropic filtering").value(), 2);
    EXPECT_EQ(choice("Graphics/Texture quality").value(), 0);
    EXPECT_TRUE(toggle("Graphics/Vertical sync").isOn());
    EXPECT_EQ(choice("Graphics/Shadows").value(), 2);
    EXPECT_EQ(choice("Graphics/Shadow quality").value(), 3);
    EXPECT_EQ(slider("Graphics/Shadow distance").value(), 50);
    EXPECT_EQ(choice("Graphics/Shadow projection").value(), 1);
    EXPECT_EQ(choice("Graphics/Shadow mask").value(), 1);
    EXPECT_EQ(choice("Graphics/Shadow cascades").value(), 2);
    EXPECT_EQ(slider("Graphics/Level of detail").value(), 1);
    EXPECT_TRUE(toggle("Graphics/Soft particles").isOn());
    EXPECT_TRUE(toggle("Graphics/Reflection probes").isOn());
    EXPECT_EQ(slider("Play/Volume").value(), 100);
    EXPECT_EQ(choice("Play/Speakers").value(), 1);
    EXPECT_EQ(choice("Play/Voice chat").value(), 0);
    EXPECT_EQ(choice("Play/Microphone").optionText(1), "Headset");
    EXPECT_FLOAT_EQ(slider("Play/Look sensitivity").value(), 1);
    EXPECT_FLOAT_EQ(slider("Play/Aiming sensitivity").value(), 0.8f);
    EXPECT_FLOAT_EQ(slider("Play/Scope sensitivity").value(), 0.2f);
    EXPECT_TRUE(toggle("Play/Aim toggles").isOn());
    EXPECT_TRUE(toggle("Play/Crouch toggles").isOn());
    EXPECT_TRUE(toggle("Play/Touch: shoot on aim").isOn());
    EXPECT_EQ(slider("Play/Field of View").value(), 60);
    EXPECT_EQ(room->ui(0).text("optionsRoot/Play/Field of View/Name"), "Field of View: 60\u00b0 ");
    EXPECT_EQ(choice("Graphics/Resolution").optionText(0), "1920x1080@60Hz");
    EXPECT_TRUE(device->resets.empty()) << "stereo is what the output has";
    // Applying and showing the defaults must not write them to the store.
    EXPECT_FALSE(prefs(0).hasKey("optionsVolume"));
    ASSERT_TRUE(room->press(0, "optionsRoot/Back"));
    EXPECT_FALSE(room->ui(0).isActive("optionsRoot"));
}

// Each change takes effect at once (the screen, the audio output, the player's settings) and is
// what the program started again begins with; stored indices outside their lists are brought
// inside with one line.
TEST_F(Options, AChangeTakesEffectAtOnceAndHoldsAfterARestart) {
    startMenu();
    openPage();
    slider("Play/Volume").setValue(40);
    // The slider runs in percent and the master volume in fractions: 40 becomes 0.4.
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.4f);
    toggle("Graphics/Full screen").setIsOn(true);
    EXPECT_TRUE(graphics(room->runtime(0)).fullScreen());
    choice("Play/Speakers").setValue(4);
    // The start made no reset, so the single one here comes from this choice.
    ASSERT_EQ(device->resets.size(), 1u);
    EXPECT_EQ(device->resets[0].speakerMode, SpeakerMode::Mode5point1);
    choice("Play/Voice chat").setValue(1);
    // The fraction tells the label from the setting: the label rounds 75.4 to 75, while baseFov
    // keeps 75.4.
    slider("Play/Field of View").setValue(75.4f);
    EXPECT_EQ(room->ui(0).text("optionsRoot/Play/Field of View/Name"), "Field of View: 75\u00b0 ");
    choice("Graphics/Shadow cascades").setValue(1);
    const Zerk_GameSettings& settings = Zerk_GameSettings::of(room->runtime(0));
    EXPECT_EQ(settings.voiceChatTransmitMode, VoiceTransmitMode::Detection);
    EXPECT_FLOAT_EQ(settings.baseFov, 75.4f);
    // Index 1 stands for 2 cascades. The numbers differ, so storing the count in place of the
    // index would fail the next check.
    EXPECT_EQ(graphics(room->runtime(0)).quality().shadowCascades, 2);
    EXPECT_EQ(prefs(0).getInt("optionsShadowCascades", -1), 1) << "the list index";
    EXPECT_FLOAT_EQ(prefs(0).getFloat("optionsVolume", -1), 40);
    // Written past the page and after the last change, so that nothing on the page replaces it
    // before the restart. The 7 comes back as 2 below.
    prefs(0).setInt("optionsAnisotropicFiltering", 7);

    room.reset();
    startMenu();
    Runtime& rt = room->runtime(0);
    // These checks come before openPage() on purpose: starting the menu alone has to apply the
    // stored options.
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.4f);
    EXPECT_TRUE(graphics(rt).fullScreen());
    // This is the new room's device with an empty record; the stored 5.1 mode differs from its
    // stereo and costs one reset.
    ASSERT_EQ(device->resets.size(), 1u);
    EXPECT_EQ(device->resets[0].speakerMode, SpeakerMode::Mode5point1);
    EXPECT_EQ(Zerk_GameSettings::of(rt).voiceChatTransmitMode, VoiceTransmitMode::Detection);
    EXPECT_FLOAT_EQ(Zerk_GameSettings::of(rt).baseFov, 75.4f);
    EXPECT_EQ(graphics(rt).quality().anisotropicFiltering, 2);
    openPage();
    EXPECT_EQ(slider("Play/Volume").value(), 40);
    EXPECT_EQ(choice("Graphics/Anisotropic filtering").value(), 2);
    EXPECT_EQ(room->ui(0).text("optionsRoot/Play/Field of View/Name"), "Field of View: 75\u00b0 ");
    // Counts entries of the new room only; each match adds 1, as the comparison converts to 0 or
    // 1.
    size_t lines = 0;
    for (const LogEntry& e : room->logs(0).entries())
        lines += e.text.find("optionsAnisotropicFiltering holds 7") != std::string::npos;
    EXPECT_EQ(lines, 2u) << "once when the menu starts, once when the page opens";
}

// In a match the pause menu's Options button shows the page in place of its buttons; Back and
// closing the pause menu both take it away.
TEST_F(Options, ThePauseMenuShowsThePage) {
    open(1, {"Ann"});
    playTeamDeathmatch();
    auto& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    main.SetPauseMenuState(true, false);
    room->step();
    ASSERT_TRUE(room->press(0, "pm_optionsButton"));
    room->step();
    EXPECT_TRUE(room->ui(0).isActive("optionsRoot"));
    EXPECT_FALSE(room->ui(0).isActive("pm_main"));
    ASSERT_TRUE(room->press(0, "optionsRoot/Back"));
    EXPECT_TRUE(room->ui(0).isActive("pm_main"));
    // Opened a second time so that closing the pause menu, not Back, is what hides the page. No
    // step follows the close: the page must be gone at once.
    ASSERT_TRUE(room->press(0, "pm_optionsButton"));
    main.SetPauseMenuState(false, false);
    EXPECT_FALSE(room->ui(0).isActive("optionsRoot"));
}

} // namespace
} // namespace Zerk::Testing
