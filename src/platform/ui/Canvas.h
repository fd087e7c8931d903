#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace Zerk {

class TypeRegistry;

enum class CanvasSpace { Screen, World };

// The root of a widget tree. Its size is in canvas units; rectangles directly below it measure
// themselves against it, centred on the canvas object. A screen canvas covers the window, a world
// canvas is a flat panel placed by its transform.
class Canvas : public Cloneable<Canvas> {
public:
    CanvasSpace space = CanvasSpace::Screen;

    glm::vec2 size() const { return size_; }
    // Rectangles below keep their anchored positions, so edge-anchored widgets follow the edges.
    void setSize(glm::vec2 size);

    friend void registerUiTypes(TypeRegistry& registry);

private:
    glm::vec2 size_{1920, 1080};
};

// Lets the input dispatcher reach the widgets of the canvas it sits on. A canvas without one (or
// with a disabled one) is display only.
class UiRaycaster : public Cloneable<UiRaycaster> {};

} // namespace Zerk
