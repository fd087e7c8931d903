#pragma once

#include "bots/Zerk_PlayerDefaultBotControl.h"

namespace Zerk {

// A bot of Domination: it fights as every bot does, and between fights walks to the nearest flag
// its team does not own; when its team owns them all it goes to defend one of them. A flag
// without navigation points of its own is no target.
class Zerk_PlayerDominationBotControl : public Zerk_PlayerDefaultBotControl {
protected:
    std::vector<SceneObject*> destinationPoints(Zerk_PlayerBehaviour& pb) const override;
};

} // namespace Zerk
