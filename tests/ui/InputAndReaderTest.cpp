/*
 * Exercises pointer presses, keyboard focus, hover events and name-based lookup on one canvas.
 * Widgets are built under the fixture's canvas, then driven through a UiInput component or a
 * UiReader, and the results are read back from captured lists, counters or the widgets themselves.
 * Steps inside a test build on one another: the selection, the hovered object and the click counts
 * carry over, so the order of the calls matters.
 */
#include "UiFixture.h"
#include "platform/core/Template.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiReader.h"

#include <string>
#include <vector>

namespace Zerk {
namespace {

using Testing::UiTest;

class Dispatcher : public UiTest {
protected:
    // The base fixture is constructed first, so the runtime already exists when this initialiser
    // creates the object that carries the dispatcher.
    Dispatcher() : input(runtime.createObject("EventSystem").addComponent<UiInput>()) {}

    // The label sits on a child while the Button sits on the named object itself, so a press that
    // lands on the text has to climb one level to be handled.
    Button& button(const std::string& name, SceneObject& parent, std::string label) {
        SceneObject& o = widget(name, parent);
        widget("Text", o).addComponent<Text>().setText(std::move(label));
        return o.addComponent<Button>();
    }

    UiInput& input;
};

TEST_F(Dispatcher, ButtonClosuresKeepWhatTheyCaptured) {
    SceneObject& list = widget("Votes");
    std::vector<int> picked;
    // The index is captured by value, so each listener keeps its own number after the loop ends;
    // the list is captured by reference because all three write to it.
    for (int i = 0; i < 3; ++i)
        button("Choice" + std::to_string(i), list, "Map " + std::to_string(i))
            .onClick.subscribe([&picked, i] { picked.push_back(i); });

    UiReader reader(runtime);
    EXPECT_TRUE(reader.click("Votes/Choice2"));
    // The path begins at Choice0, not at Votes, so a lookup need not start from the top widget.
    EXPECT_TRUE(input.press(reader.get("Choice0/Text")))
        << "a press on the label reaches the button";
    // Entries follow the order of the presses, 2 and then 0, not the order in which the buttons
    // were made.
    EXPECT_EQ(picked, (std::vector<int>{2, 0}));
    EXPECT_EQ(reader.text("Votes/Choice1"), "Map 1");

    // Only the parent is switched off; its buttons count as inactive through it, and a click on
    // one returns false without running the listener.
    list.setActive(false);
    EXPECT_FALSE(reader.isActive("Choice1"));
    EXPECT_FALSE(reader.click("Choice1")) << "hidden buttons do not click";
    EXPECT_EQ(picked.size(), 2u);
}

TEST_F(Dispatcher, PressesNeedAnEnabledDispatcherAndRaycaster) {
    int clicks = 0;
    Button& send = button("Send", canvasObject, "Send");
    send.onClick.subscribe([&] { ++clicks; });

    input.setEnabled(false); // while a map loads
    EXPECT_FALSE(input.press(send.object()));
    input.setEnabled(true);
    EXPECT_TRUE(input.press(send.object()));

    // Each part is switched back on before the next goes off, so a refused press can be put down
    // to that one part.
    canvasObject.getComponent<UiRaycaster>()->setEnabled(false);
    EXPECT_FALSE(input.press(send.object()));
    canvasObject.getComponent<UiRaycaster>()->setEnabled(true);
    canvas().setEnabled(false);
    EXPECT_FALSE(input.press(send.object()));
    canvas().setEnabled(true);
    // Of the four presses so far, only the second found dispatcher, raycaster and canvas all
    // enabled.
    EXPECT_EQ(clicks, 1);

    // A locked button swallows the press instead of passing it to the panel's button below.
    Button& inner = button("Inner", send.object(), "x");
    inner.interactable = false;
    EXPECT_FALSE(input.press(inner.object()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Dispatcher, SelectionMovesKeyboardFocus) {
    auto& field = widget("ChatInput").addComponent<InputField>();
    // Activating the field makes it the dispatcher's selected object, and focus follows from that
    // selection.
    field.activate();
    EXPECT_EQ(input.selected(), &field.object());
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(input.focusedField(), &field);

    input.clearSelection(); // the chat sends its line
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(input.focusedField(), nullptr);
    // Without focus the typed character is dropped, so the text stays empty.
    field.type("x");
    EXPECT_EQ(field.text(), "");

    EXPECT_TRUE(input.press(field.object()));
    EXPECT_TRUE(field.isFocused());
    // The field is never told to let go: it loses focus because the selection moves to another
    // object.
    button("Ok", canvasObject, "OK").select(); // the error panel selects its button
    EXPECT_FALSE(field.isFocused());
}

TEST_F(Dispatcher, PointerEnterAndExitAlongTheHierarchy) {
    std::vector<std::string> seen;
    // The parameter is itself a reference, so capturing it by reference binds the listeners to the
    // scene object, which outlives this call.
    auto track = [&](SceneObject& o) {
        auto& events = o.addComponent<PointerEvents>();
        events.onPointerEnter.subscribe([&seen, &o] { seen.push_back("enter " + o.name()); });
        events.onPointerExit.subscribe([&seen, &o] { seen.push_back("exit " + o.name()); });
    };
    SceneObject& row0 = widget("Row0");
    SceneObject& row1 = widget("Row1");
    SceneObject& icon = widget("Icon", row0);
    track(row0);
    track(row1);
    track(icon);

    // Coming from nowhere, the pointer enters the outermost object first: Row0, then Icon.
    input.pointerOver(&icon);
    // Row0 is an ancestor of Icon, so this move yields just "exit Icon"; the row is neither left
    // nor entered again.
    input.pointerOver(&row0); // still inside row 0
    input.pointerOver(&row1);
    // With the dispatcher disabled, moving to nothing reports no exit, which is why the expected
    // list ends with "enter Row1".
    input.setEnabled(false);
    input.pointerOver(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Row0", "enter Icon", "exit Icon", "exit Row0",
                                              "enter Row1"}));
}

TEST_F(Dispatcher, ReaderSeesWhatThePlayerSees) {
    // The team refusal: a text whose colour alpha fades out.
    SceneObject& root = widget("ts_root");
    auto& refusal = widget("CantJoin", root).addComponent<Text>();
    refusal.setText("Could not join team");
    UiReader reader(runtime);
    EXPECT_TRUE(reader.isShown("ts_root/CantJoin"));

    refusal.color.a = 0;
    EXPECT_FALSE(reader.isShown("CantJoin"));
    // A partly faded text still counts as shown, so alpha is raised again to leave the disabled
    // component as the sole reason for the next result.
    refusal.color.a = 0.4f;
    refusal.setEnabled(false);
    EXPECT_FALSE(reader.isShown("CantJoin"));
    refusal.setEnabled(true);
    root.setActive(false);
    EXPECT_FALSE(reader.isShown("CantJoin"));
    EXPECT_EQ(reader.text("CantJoin"), "Could not join team") << "still readable while hidden";
}

TEST_F(Dispatcher, ReaderNamesWhatIsMissing) {
    UiReader reader(runtime);
    // The message is inspected as well as the type, so the error is caught by hand; FAIL ends the
    // test if nothing was thrown.
    try {
        reader.text("ts_root/Team1");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"ts_root/Team1\""), std::string::npos) << e.what();
    }
    widget("ts_root");
    // The object now exists but has no Button, which throws, whereas a hidden button merely makes
    // click return false.
    EXPECT_THROW(reader.click("ts_root"), Error) << "no button there";
    // For a path that leads nowhere, find gives null where text throws.
    EXPECT_EQ(reader.find("ts_root/Team1"), nullptr);
}

TEST_F(Dispatcher, InstancesOfATemplateAreWiredToThemselves) {
    Template row("Row");
    row.root().addComponent<RectTransform>();
    auto& dropdown = row.root().addComponent<Dropdown>();
    SceneObject& label = row.root().createChild("Label");
    // This reference points at the template's own Label. An instance must have it redirected to
    // its own copy of the child, or changing one row would write into the template's caption.
    dropdown.captionText = label.addComponent<Text>();
    dropdown.addOptions({"Knife", "Pistol"});
    auto& toggle = row.root().addComponent<Toggle>();
    SceneObject& check = row.root().createChild("Check");
    toggle.checkmark = check.addComponent<Image>();
    int templateNotices = 0;
    dropdown.onValueChanged.subscribe([&](int) { ++templateNotices; });

    SceneObject& a = runtime.instantiate(row, &canvasObject);
    SceneObject& b = runtime.instantiate(row, &canvasObject);
    auto& da = *a.getComponent<Dropdown>();
    // Index 1 is "Pistol". The change must reach a's caption alone: the template's listener stays
    // silent and b keeps "Knife", the option at index 0.
    da.setValue(1);
    EXPECT_EQ(templateNotices, 0) << "listeners stay with the widget they were bound to";
    EXPECT_EQ(da.captionText.get(), a.getComponentInChildren<Text>());
    EXPECT_EQ(da.captionText->text(), "Pistol");
    EXPECT_EQ(b.getComponentInChildren<Text>()->text(), "Knife");

    // The checkmark follows the same rule as the caption: turning a on enables a's Image, while
    // b's stays disabled.
    a.getComponent<Toggle>()->setIsOn(true);
    EXPECT_TRUE(a.getComponentInChildren<Image>()->enabled());
    EXPECT_FALSE(b.getComponentInChildren<Image>()->enabled()) << "instance b shows its own state";
}

} // namespace
} // namespace Zerk
