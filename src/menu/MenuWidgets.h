#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace Zerk {

// Small helpers of the menu's screens, where a widget may be left unassigned in content.

// Empty or only white space: no name at all.
inline bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

inline void setText(const Ref<Text>& text, const std::string& value) {
    if (text)
        text->setText(value);
}

inline void show(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->setActive(shown);
}

} // namespace Zerk
