#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// For templates that carry a canvas of their own but are placed inside another one (a HUD piece
// made under the player HUD): when created, it removes the first pointer raycaster and then the
// first canvas found on its object or below, so the piece draws and takes input as part of the
// canvas it is placed in.
class Zerk_GetRidOfCanvas : public Cloneable<Zerk_GetRidOfCanvas> {
protected:
    void onCreate() override;
};

} // namespace Zerk
