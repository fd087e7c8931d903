/*
 * Tests points against a screen rectangle and registers the button with the runtime's Input while
 * the component is enabled.
 */
#include "platform/input/VirtualButton.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace Zerk {

bool VirtualButton::contains(glm::vec2 point, glm::ivec2 screenSize) const {
    const glm::vec2 size(screenSize);
    // Anchors (0.8, 0) to (1, 0.25) on 1280 x 720 cover x 1024 to 1280 and y 0 to 180, edges
    // included.
    const glm::vec2 low = anchorMin * size;
    const glm::vec2 high = anchorMax * size;
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y;
}

void VirtualButton::onEnable() {
    if (Input* input = runtime().service<Input>())
        input->addVirtualButton(*this);
    else
        log().error("[Input] On-screen button \"{}\" on {}: the runtime has no input", buttonName,
                    object().name());
}

void VirtualButton::onDisable() {
    if (Input* input = runtime().service<Input>())
        input->removeVirtualButton(*this);
}

} // namespace Zerk
