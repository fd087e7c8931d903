#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>
#include <string>

namespace Zerk {

// An on-screen button area: a touch that begins inside it holds the named virtual button until
// that finger lifts, wherever it slides to meanwhile. The area is a rectangle in fractions of the
// screen, (0, 0) at the bottom left. It counts only while enabled on an active object, so the
// touch controls go away with the object that holds them.
class VirtualButton : public Cloneable<VirtualButton> {
public:
    // One of the binding table's virtualButtons ("Fire").
    std::string buttonName;
    glm::vec2 anchorMin{0, 0};
    glm::vec2 anchorMax{0, 0};

    bool contains(glm::vec2 point, glm::ivec2 screenSize) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace Zerk
