#pragma once

#include "platform/content/Color.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct ImFont;
struct ImFontAtlas;
struct ImDrawList;

namespace Zerk {

class Canvas;
class Dropdown;
class Image;
class Runtime;
class SceneObject;
class Selectable;
class SpriteTextures;
class Text;

// The pointer and keyboard as the widgets see them in one frame, in window pixels from the top-left
// corner. The window fills it from its events; tests may too.
struct UiFrameInput {
    // Where the pointer is at the end of the frame.
    glm::vec2 pointer{-1, -1};
    // The primary button went down during the frame / is held at its end.
    bool pressed = false;
    bool down = false;
    // Where the first press of the frame went down: a press is the widget's under it, even when
    // the pointer moved on before the frame ended.
    glm::vec2 pressAt{-1, -1};
    // Wheel notches, positive away from the player.
    float wheel = 0;
    // Typed text in UTF-8, with InputField's key codes (backspace, select all) where those keys
    // came.
    std::string typed;
};

// Where a widget's rectangle lies in a window of `windowSize` pixels, from its top-left corner,
// once the widget's screen canvas has been drawn there (and so has the window's shape). Empty
// (min = max = 0) for an object without a rectangle on a canvas.
struct ScreenBox {
    glm::vec2 min{0}, max{0};
};
ScreenBox screenBox(const SceneObject& widget, glm::vec2 windowSize);

// The widgets' font baked at two sizes. A text is drawn from the large one from `largeFrom`
// pixels up, so that titles stay sharp and small labels are not shrunk from a large picture.
struct UiFonts {
    ImFont* small = nullptr;
    ImFont* large = nullptr; // none: the small one serves every size
    float largeFrom = 0;
};

// The font file the window draws the widgets with unless given another.
std::string defaultUiFontFile();

// Bakes the widgets' font from `fontFile` into `atlas`; no fonts where the file cannot be read.
UiFonts addUiFonts(ImFontAtlas& atlas, const std::string& fontFile);

// Breaks texts into lines as the drawer does, with a font of its own: it measures texts against
// their boxes without a window (content checks). Throws Error when the font cannot be read.
class UiTextMeasure {
public:
    explicit UiTextMeasure(const std::string& fontFile = defaultUiFontFile());
    ~UiTextMeasure();

    // The lines `text` takes in a box `width` canvas units wide.
    int lineCount(const Text& text, float width) const;

private:
    std::unique_ptr<ImFontAtlas> atlas_;
    UiFonts fonts_;
};

// Draws the screen canvases of a runtime with Dear ImGui, between its NewFrame and Render, and
// turns the pointer and keyboard into the widgets' own operations: a press goes through the
// scene's input dispatcher (so a click runs exactly what UiReader::click runs), sliders and scroll
// bars follow a drag, choice lists open a list of their options, and typing reaches the focused
// input field. Each screen canvas keeps its authored size as a reference: it is resized to the
// window's shape and scaled so that the reference fits, so anchored widgets follow the edges.
class UiDrawer {
public:
    // Without sprites, images draw as their colour.
    explicit UiDrawer(UiFonts fonts, SpriteTextures* sprites = nullptr)
        : fonts_(fonts), sprites_(sprites) {}

    void draw(Runtime& runtime, glm::vec2 windowSize, const UiFrameInput& input);

private:
    struct Hit {
        glm::vec2 min, max;
        SceneObject* object;
    };
    struct CanvasPlacement {
        glm::vec2 size;
        float scale;
        glm::vec2 offset; // of the canvas's top-left corner on the screen
    };

    void drawScreenEffects(Runtime& runtime, glm::vec2 windowSize);
    void drawCanvas(Canvas& canvas, glm::vec2 windowSize);
    void drawObject(SceneObject& object, const Canvas& canvas, const CanvasPlacement& space,
                    bool raycast);
    void pushClip(glm::vec2 min, glm::vec2 max);
    void popClip();
    void addHit(glm::vec2 min, glm::vec2 max, SceneObject& object);
    // An image's colour on a control: lighter under the pointer, faded when it cannot be used.
    Color controlTint(const SceneObject& object, Color color) const;
    void drawImage(const Image& image, glm::vec2 min, glm::vec2 max, Color tint);
    void drawText(const Text& text, glm::vec2 min, glm::vec2 max, float scale);
    // Returns whether the frame's press went to the open list.
    bool drawDropdownList(const UiFrameInput& input);
    void handlePointer(Runtime& runtime, const UiFrameInput& input, bool pressTaken);
    void handleKeyboard(Runtime& runtime, const UiFrameInput& input);

    UiFonts fonts_;
    SpriteTextures* sprites_;
    ImDrawList* list_ = nullptr;
    std::unordered_map<int64_t, glm::vec2> referenceSizes_;
    std::vector<Hit> hits_;
    const SceneObject* hovered_ = nullptr;               // for the current draw only
    std::vector<std::pair<glm::vec2, glm::vec2>> clips_; // the scroll windows drawn into, nested
    Ref<Selectable> dragging_;
    Ref<Dropdown> openDropdown_;
    glm::vec2 dropdownMin_{0}, dropdownMax_{0};
    float dropdownScale_ = 1;
};

} // namespace Zerk
