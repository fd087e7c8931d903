/*
 * Exercises the UI controls one by one through code, clicks and typed keys, and checks the value
 * each one holds, what it shows and whom it notifies. Where notifications matter, a subscriber
 * records them in order and the whole list is compared, so a surplus one fails as surely as a
 * missing one. Parts such as the checkmark, caption or text component are separate widgets that
 * each test attaches by hand before using the control. Within a test the steps build on each
 * other, so moving one changes what the later ones expect.
 */
#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <cmath>
#include <vector>

namespace Zerk {
namespace {

using Testing::UiTest;

class Controls : public UiTest {};

TEST_F(Controls, ToggleNotifiesOnlyOnChange) {
    SceneObject& o = widget("Vsync");
    auto& toggle = o.addComponent<Toggle>();
    toggle.checkmark = widget("Check", o).addComponent<Image>();
    std::vector<bool> seen;
    toggle.onValueChanged.subscribe([&](bool on) { seen.push_back(on); });

    toggle.setIsOn(false); // already off
    toggle.setIsOn(true);
    toggle.setIsOn(true);
    // Turns the toggle off silently so that the click turns it on again: the list gets a second
    // true with no false between them.
    toggle.setIsOnWithoutNotify(false);
    EXPECT_TRUE(toggle.click());
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(toggle.checkmark->enabled());

    toggle.interactable = false;
    EXPECT_FALSE(toggle.click()) << "the player cannot flip a locked toggle";
    toggle.setIsOn(false); // code still can
    EXPECT_EQ(seen.back(), false);
    EXPECT_FALSE(toggle.checkmark->enabled());
}

TEST_F(Controls, SliderNotifiesOnlyWhenTheConstrainedValueChanges) {
    auto& slider = widget("Fov").addComponent<Slider>();
    // The range is set before subscribing, because a range change that moves the value notifies as
    // well.
    slider.setMinValue(60);
    slider.setMaxValue(90);
    std::vector<float> seen;
    slider.onValueChanged.subscribe([&](float v) { seen.push_back(v); });

    // (value set, value afterwards)
    struct Step {
        float set;
        float after;
    };
    // The first 60 is already the value, and 95 is held to the 90 set just before, so both stay
    // silent. NaN leaves the value alone. Only 75.4, 90 and 60 are real changes.
    const Step steps[] = {{60, 60}, {75.4f, 75.4f},      {75.4f, 75.4f}, {500, 90},
                          {95, 90}, {std::nanf(""), 90}, {-1, 60}};
    for (const Step& s : steps) {
        slider.setValue(s.set);
        EXPECT_FLOAT_EQ(slider.value(), s.after) << "set " << s.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{75.4f, 90, 60}));

    seen.clear();
    slider.setValue(75.4f);
    slider.setWholeNumbers(true); // rounds the value it holds
    EXPECT_FLOAT_EQ(slider.value(), 75);
    slider.setValue(75.3f); // rounds to the same whole number
    slider.setMinValue(80); // the new range moves the value
    // From 60 the value goes to 75.4, is rounded to 75, ignores 75.3, and is pushed to 80 by the
    // new minimum. That is the low end of 80 to 90, hence a normalized value of 0.
    EXPECT_EQ(seen, (std::vector<float>{75.4f, 75, 80}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0);
}

TEST_F(Controls, DropdownKeepsItsChoiceInsideTheOptions) {
    SceneObject& o = widget("Weapons");
    auto& dropdown = o.addComponent<Dropdown>();
    dropdown.captionText = widget("Label", o).addComponent<Text>();
    std::vector<int> seen;
    dropdown.onValueChanged.subscribe([&](int v) { seen.push_back(v); });

    dropdown.setValue(3); // no options: stays 0
    dropdown.addOptions({"Knife", "<color=#800000ff>AK [12]</color>", "Pistol"});
    EXPECT_EQ(dropdown.captionText->text(), "Knife");
    dropdown.setValue(1);
    dropdown.setValue(1);
    // With three options 7 becomes the last index, 2, and -2 becomes 0; the repeated 1 adds
    // nothing to the list.
    dropdown.setValue(7);
    dropdown.setValue(-2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));

    dropdown.setValueWithoutNotify(1);
    // The silent setter still refreshes the caption. visible() leaves the colour tags out, while
    // optionText() returns the option as it was added.
    EXPECT_EQ(dropdown.captionText->visible(), "AK [12]");
    EXPECT_EQ(dropdown.optionText(1), "<color=#800000ff>AK [12]</color>");
    EXPECT_EQ(dropdown.optionText(3), "");
    EXPECT_EQ(dropdown.optionText(-1), "");

    dropdown.clearOptions(); // silently back to 0
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(dropdown.captionText->text(), "");
    // Still the three from before: neither the silent setter nor clearing the options notified,
    // though both changed the value.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Controls, InputFieldShowsTypedMarkupLiterally) {
    SceneObject& o = widget("Chat");
    auto& field = o.addComponent<InputField>();
    field.textComponent = widget("Text", o).addComponent<Text>();
    field.placeholder = widget("Placeholder", o).addComponent<Text>();
    field.placeholder->setText("Say to all");
    field.setText("");
    EXPECT_TRUE(field.placeholder->enabled());

    field.setText("<color=#FF0000>hi");
    // Text parsed as markup would lose its tag here, as the dropdown's caption does.
    EXPECT_EQ(field.textComponent->visible(), "<color=#FF0000>hi");
    EXPECT_FALSE(field.placeholder->enabled());

    field.contentType = InputContent::Password;
    field.setText("pässword");
    // One asterisk per character: the ä takes two bytes in UTF-8, so counting bytes would give
    // nine.
    EXPECT_EQ(field.textComponent->text(), "********");
}

TEST_F(Controls, InputFieldTypingNeedsFocusAndRespectsTheLimit) {
    auto& field = widget("Name").addComponent<InputField>();
    field.characterLimit = 4;
    field.type("ignored");
    EXPECT_EQ(field.text(), "");

    field.activate();
    ASSERT_TRUE(field.isFocused());
    field.type("ab");
    field.type("ü€x"); // cut by characters, not bytes
    // Two characters fit after "ab", so the x is dropped. The result is 4 characters but 7 bytes,
    // and backspace then takes the three bytes of € as one.
    EXPECT_EQ(field.text(), "abü€");
    field.backspace();
    EXPECT_EQ(field.text(), "abü");

    field.object().setActive(false);
    EXPECT_FALSE(field.isFocused());
}

// Ctrl+A in a field selects its whole text: the next key replaces or erases all of it, as a
// player swaps a default name for their own.
TEST_F(Controls, InputFieldSelectAllMakesTheNextKeyReplaceTheText) {
    SceneObject& o = widget("Name");
    auto& field = o.addComponent<InputField>();
    field.textComponent = widget("Text", o).addComponent<Text>();
    field.textComponent->richText = false; // as the menus author their fields
    const std::string all(1, InputField::kSelectAll), back(1, InputField::kBackspace);
    struct Case {
        std::string keys, text;
    };
    // Each case starts again from "Guest(732)". Only the first key after the selection replaces
    // the text, so "b" is appended to "A"; a backspace on an empty field does nothing. The case
    // that only selects must stay last, because the checks after the loop use its selection.
    for (const Case& c : {Case{all + back + "Ann", "Ann"}, Case{all + "Bo", "Bo"},
                          Case{all + "A" + "b", "Ab"}, Case{"!" + back + back, "Guest(732"},
                          Case{back + all + back + back, ""}, Case{all, "Guest(732)"}}) {
        field.setText("Guest(732)");
        field.activate();
        field.typeKeys(c.keys);
        EXPECT_EQ(field.text(), c.text) << "after the keys of " << c.text;
    }
    ASSERT_TRUE(field.allSelected());
    // The selection shows in a colour of its own, the text itself unchanged.
    ASSERT_EQ(field.textComponent->runs().size(), 1u);
    EXPECT_TRUE(field.textComponent->runs()[0].color.has_value());
    EXPECT_EQ(field.textComponent->visible(), "Guest(732)");

    field.deactivate(); // leaving the field drops the selection
    EXPECT_FALSE(field.textComponent->runs()[0].color.has_value());
    field.activate();
    field.typeKeys("!");
    // Focus alone does not bring the selection back, so the key is appended.
    EXPECT_EQ(field.text(), "Guest(732)!");

    field.setText("<color=#FF0000>x&amp;");
    EXPECT_EQ(field.textComponent->visible(), "<color=#FF0000>x&amp;");
    // The selection is drawn by colouring the text, which must not cause the tag or the entity in
    // it to be interpreted.
    field.selectAll();
    EXPECT_EQ(field.textComponent->visible(), "<color=#FF0000>x&amp;")
        << "selected markup stays text";
    field.deactivate();
    field.typeKeys(all + "ignored"); // without focus
    EXPECT_EQ(field.text(), "<color=#FF0000>x&amp;");
}

TEST_F(Controls, CanvasGroupsMultiplyAlphaAndLockControls) {
    SceneObject& chat = widget("Chat");
    auto& outer = chat.addComponent<CanvasGroup>();
    SceneObject& lines = widget("Lines", chat);
    auto& inner = lines.addComponent<CanvasGroup>();
    auto& line = widget("Line", lines).addComponent<Text>();
    line.color = {1, 1, 1, 0.5f};

    outer.setAlpha(0.5f);
    inner.setAlpha(2); // clamped to 1
    EXPECT_FLOAT_EQ(inner.alpha(), 1);
    // 0.5 from the outer group, 1 from the inner and 0.5 from the text's own colour multiply to
    // 0.25; groupAlpha() below leaves the text's own alpha out.
    EXPECT_FLOAT_EQ(line.drawnColor().a, 0.25f);

    inner.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(groupAlpha(line.object()), 0.25f);
    inner.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(groupAlpha(line.object()), 0.5f);
    inner.setEnabled(false); // a disabled group counts for nothing, not even as a barrier
    // The 0.5 is now the outer group's. A result of 1 would mean that the inner one still shut it
    // out, 0.25 that it still multiplied.
    EXPECT_FLOAT_EQ(groupAlpha(line.object()), 0.5f);
    inner.setAlpha(std::nanf(""));
    EXPECT_FLOAT_EQ(inner.alpha(), 0.5f);

    auto& button = widget("Send", lines).addComponent<Button>();
    int clicks = 0;
    button.onClick.subscribe([&] { ++clicks; });
    // The inner group is still disabled here, so its ignoreParentGroups does not keep the outer
    // lock from the button.
    outer.interactable = false;
    EXPECT_FALSE(button.click());
    outer.interactable = true;
    EXPECT_TRUE(button.click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ImageFillStaysInRange) {
    auto& image = widget("Stamina").addComponent<Image>();
    // One amount inside the range from 0 to 1, one above it and one below it.
    for (auto [set, after] : {std::pair{0.25f, 0.25f}, {1.5f, 1.0f}, {-3.0f, 0.0f}}) {
        image.setFillAmount(set);
        EXPECT_FLOAT_EQ(image.fillAmount(), after);
    }
    image.setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
}

} // namespace
} // namespace Zerk
