#pragma once

// What the files of the match controller share; only they include this.

#include "contracts/Zerk_GameInformation.h"
#include "match/Zerk_IngameMain.h"

namespace Zerk {

template <class F>
void Zerk_IngameMain::eachPlugin(F&& f) {
    if (gameInformation)
        gameInformation->eachPlugin(f);
}

namespace IngameMainParts {

inline void setActive(const Ref<SceneObject>& object, bool active) {
    if (object)
        object->setActive(active);
}

} // namespace IngameMainParts

} // namespace Zerk
