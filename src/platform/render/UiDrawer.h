#pragma once

#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <unordered_map>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace Zerk {

class Canvas;
class Dropdown;
class Runtime;
class SceneObject;
class Selectable;

// Draws the screen canvases of a runtime with Dear ImGui, between its NewFrame and Render, and
// turns the pointer and keyboard into the widgets' own operations: a press goes through the
// scene's input dispatcher (so a click runs exactly what UiReader::click runs), sliders and scroll
// bars follow a drag, choice lists open a list of their options, and typing reaches the focused
// input field. Each screen canvas keeps its authored size as a reference: it is resized to the
// window's shape and scaled so that the reference fits, so anchored widgets follow the edges.
class UiDrawer {
public:
    explicit UiDrawer(ImFont* font) : font_(font) {}

    void draw(Runtime& runtime, glm::vec2 windowSize);

    // What the pointer is over after the last draw (null: nothing of a raycast canvas).
    SceneObject* hovered() const { return hovered_.get(); }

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
    void drawText(SceneObject& object, glm::vec2 min, glm::vec2 max, float scale);
    void drawDropdownList();
    void handlePointer(Runtime& runtime);
    void handleKeyboard(Runtime& runtime);

    ImFont* font_;
    ImDrawList* list_ = nullptr;
    std::unordered_map<int64_t, glm::vec2> referenceSizes_;
    std::vector<Hit> hits_;
    Ref<SceneObject> hovered_;
    Ref<Selectable> dragging_;
    Ref<Dropdown> openDropdown_;
    glm::vec2 dropdownMin_{0}, dropdownMax_{0};
    float dropdownScale_ = 1;
};

} // namespace Zerk
