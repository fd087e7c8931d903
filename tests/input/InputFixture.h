#pragma once

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

#include <memory>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// A runtime with an Input over a small binding table and a scripted back end on a 1000 x 500
// screen, stepped 0.1 s a frame.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        runtime.log().setConsole(false);
        AxisBinding horizontal;
        horizontal.name = "Horizontal";
        horizontal.negative = {Key::A};
        horizontal.positive = {Key::D};
        horizontal.controllerAxis = ControllerAxis::LeftX;
        AxisBinding mouseY;
        mouseY.name = "Mouse Y";
        mouseY.source = AxisSource::MouseY;
        mouseY.sensitivity = 0.5f;
        table.axes = {horizontal, mouseY};
        table.buttons = {{"Crouch", {Key::C, Key::LeftControl}}};
        table.virtualButtons = {"Fire", "Switch"};
        input = &runtime.setService(std::make_unique<Input>(runtime, &table));
        auto backend = std::make_unique<ScriptedInput>(glm::ivec2(1000, 500));
        script = backend.get();
        input->setBackend(std::move(backend));
    }

    void step() { runtime.step(0.1); }

    InputBindings table; // outlives the runtime's input
    Runtime runtime;
    Input* input = nullptr;
    ScriptedInput* script = nullptr;
};

} // namespace Zerk::Testing
