#pragma once

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// A runtime with one 1920 x 1080 screen canvas ("Canvas") that receives input.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        runtime.log().setConsole(false);
        canvasObject.addComponent<Canvas>();
        canvasObject.addComponent<UiRaycaster>();
    }

    Canvas& canvas() { return *canvasObject.getComponent<Canvas>(); }

    // A widget object with a rectangle of the given size, pinned to its parent's centre.
    SceneObject& widget(std::string name, SceneObject& parent, glm::vec2 size = {100, 20}) {
        SceneObject& o = runtime.createObject(std::move(name), &parent);
        o.addComponent<RectTransform>().setSize(size);
        return o;
    }
    SceneObject& widget(std::string name, glm::vec2 size = {100, 20}) {
        return widget(std::move(name), canvasObject, size);
    }

    Runtime runtime;
    SceneObject& canvasObject = runtime.createObject("Canvas");
};

} // namespace Zerk::Testing
