/*
 * Loads widget templates from JSON written to a temporary directory and checks what the registered
 * UI types make of the fields. The path runs from files on disk through the type registry and the
 * content loader to an instance in a runtime, which a reader then inspects. The UI types must be
 * registered before loading, because the loader is handed the registry to interpret component
 * entries. One test covers values that are corrected on the way, the other a field that makes the
 * load fail.
 */
#include "platform/ui/UiTypes.h"

#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiReader.h"
#include "support/TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    // Missing parent folders are created first, since an output stream does not create them.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader reads it.
    std::ofstream(path) << text;
}

// A settings row as a designer writes it, with authored values outside their ranges.
constexpr const char* settingsRow = R"({
  "name": "SettingsRow",
  "components": [{"type": "RectTransform", "sizeDelta": [400, 40]}],
  "children": [
    {"name": "Reset", "components": [{"type": "RectTransform", "anchorMin": [1, 0],
                                      "anchorMax": [1, 0], "anchoredPosition": [-60, 30]}]},
    {"name": "Label", "components": [{"type": "Text", "text": "<color=#FF000080>FOV</color>",
                                      "color": "#FFFFFF", "fontSize": 18}]},
    {"name": "Fov", "components": [{"type": "Slider", "minValue": 60, "maxValue": 90,
                                    "wholeNumbers": true, "value": 120}]},
    {"name": "Vsync", "components": [{"type": "Toggle", "isOn": true, "checkmark": "check"}],
     "children": [{"name": "Check", "id": "check", "components": [{"type": "Image"}]}]},
    {"name": "Shadows", "components": [{"type": "Dropdown", "options": ["Off", "Hard", "Soft"],
                                        "value": 7, "captionText": "caption"}],
     "children": [{"name": "Caption", "id": "caption", "components": [{"type": "Text"}]}]}
  ]
})";

TEST(UiTypes, WidgetsLoadFromContent) {
    TypeRegistry registry;
    registerUiTypes(registry);
    Testing::TempDir dir;
    write(dir / "content/project.json", R"({"scenes": []})");
    write(dir / "content/templates/settings_row.json", settingsRow);

    Runtime runtime;
    runtime.log().setConsole(false);
    ContentLoad load = loadContent(dir / "content", registry, runtime.log());
    // Fatal, because the content is dereferenced next. The message is evaluated only on failure,
    // so front() is not called on an empty error list.
    ASSERT_TRUE(load) << load.errors.front().text();
    runtime.instantiate(*load.content->findTemplate("SettingsRow"));

    UiReader reader(runtime);
    // The authored text carries a colour tag; the reader gives back the visible part.
    EXPECT_EQ(reader.text("SettingsRow/Label"), "FOV");
    EXPECT_FLOAT_EQ(reader.widget<Slider>("Fov").value(), 90) << "brought into its range";
    // The id "check" in the JSON has to resolve to the Image on this instance's own child.
    EXPECT_TRUE(reader.widget<Toggle>("Vsync").checkmark.get() ==
                reader.get("Vsync/Check").getComponent<Graphic>());
    // The authored 7 is beyond the three options and ends up at the last index, 2.
    EXPECT_EQ(reader.widget<Dropdown>("Shadows").value(), 2);
    // The caption was authored without text, so "Soft" must have come from the dropdown's
    // corrected value.
    EXPECT_EQ(reader.text("Shadows/Caption"), "Soft");
    // Placed from the row's bottom-right corner: the row spans ±200 by ±20 around its centre.
    const glm::vec3 reset = reader.get("SettingsRow/Reset").transform().localPosition();
    // The anchor is the corner at 200, -20, which puts the widget at 140, 10.
    EXPECT_FLOAT_EQ(reset.x, 200 - 60);
    EXPECT_FLOAT_EQ(reset.y, -20 + 30);
}

TEST(UiTypes, BadWidgetFieldsAreRefused) {
    TypeRegistry registry;
    registerUiTypes(registry);
    Testing::TempDir dir;
    write(dir / "content/project.json", R"({"scenes": []})");
    write(dir / "content/templates/bad.json",
          R"({"name": "Bad", "components": [{"type": "Image", "imageType": "Sliced"}]})");
    Log log;
    log.setConsole(false);
    ContentLoad load = loadContent(dir / "content", registry, log);
    // Fatal, as the next check reads the first error and needs one to exist.
    ASSERT_FALSE(load);
    // The error has to name the field, so that whoever wrote the template can find it.
    EXPECT_NE(load.errors.front().text().find("imageType"), std::string::npos)
        << load.errors.front().text();
}

} // namespace
} // namespace Zerk
