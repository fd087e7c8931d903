// The widget drawer's handling of one frame's input, without a window: Dear ImGui's frame runs on
// its own font atlas and nothing is rendered.
#include "platform/render/UiDrawer.h"

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiInput.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

namespace Zerk {
namespace {

constexpr glm::vec2 kWindow{1920, 1080};

class DrawerFrame : public ::testing::Test {
protected:
    DrawerFrame() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {kWindow.x, kWindow.y};
        io.IniFilename = nullptr; // no imgui.ini left in the working folder
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        runtime.log().setConsole(false);
        runtime.createObject("EventSystem").addComponent<UiInput>();
        canvas.addComponent<Canvas>();
        canvas.addComponent<UiRaycaster>();
    }
    ~DrawerFrame() override { ImGui::DestroyContext(); }

    // A widget of 400 x 80 canvas units, `y` above the canvas's centre, that catches the pointer.
    SceneObject& widget(const std::string& name, float y) {
        SceneObject& o = runtime.createObject(name, &canvas);
        auto& rect = o.addComponent<RectTransform>();
        rect.setSize({400, 80});
        rect.setAnchoredPosition({0, y});
        o.addComponent<Image>();
        return o;
    }

    // The middle of a widget in the window, once a frame has placed it.
    glm::vec2 middleOf(const SceneObject& o) const {
        const ScreenBox box = screenBox(o, kWindow);
        return (box.min + box.max) * 0.5f;
    }

    void frame(const UiFrameInput& input) {
        ImGui::NewFrame();
        drawer.draw(runtime, kWindow, input);
        ImGui::EndFrame();
    }

    Runtime runtime;
    SceneObject& canvas = runtime.createObject("Canvas");
    UiDrawer drawer{UiFonts{}};
};

UiFrameInput pressAt(glm::vec2 at, std::string typed = {}) {
    UiFrameInput in;
    in.pointer = in.pressAt = at;
    in.pressed = true;
    in.typed = std::move(typed);
    return in;
}

// A name typed and "Log in" clicked in the same frame: the click sees the whole name, and the
// text after a backspace, as a person typed it before clicking.
TEST_F(DrawerFrame, KeysTypedInAFrameReachTheWidgetsBeforeItsPress) {
    SceneObject& nameObject = widget("Name", 100);
    auto& name = nameObject.addComponent<InputField>();
    SceneObject& logInObject = widget("LogIn", -100);
    std::vector<std::string> loggedInAs;
    logInObject.addComponent<Button>().onClick.subscribe(
        [&] { loggedInAs.push_back(name.text()); });

    frame({}); // lays the widgets out
    frame(pressAt(middleOf(nameObject)));
    ASSERT_TRUE(name.isFocused()) << "a press on the field gives it the keyboard";
    frame(pressAt(middleOf(logInObject), "Windx\by"));
    EXPECT_EQ(loggedInAs, std::vector<std::string>{"Windy"});
}

} // namespace
} // namespace Zerk
