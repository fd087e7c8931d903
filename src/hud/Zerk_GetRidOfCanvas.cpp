/*
 * Strips an object of its own pointer raycaster and canvas on creation, and leaves it alone where
 * neither is found.
 */
#include "hud/Zerk_GetRidOfCanvas.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace Zerk {

void Zerk_GetRidOfCanvas::onCreate() {
    if (auto* raycaster = getComponentInChildren<UiRaycaster>())
        runtime().destroy(*raycaster);
    if (auto* canvas = getComponentInChildren<Canvas>())
        runtime().destroy(*canvas);
}

} // namespace Zerk
