/*
 * Lets callers open and close a scoreboard; `isOpen` starts false.
 */
#pragma once

#include "platform/core/Component.h"

namespace Zerk {

class Zerk_ScoreboardBase : public Component {
public:
    bool isOpen = false;

    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

} // namespace Zerk
