#pragma once

#include "platform/core/Component.h"

#include <string>

namespace Zerk {

// The kill feed: one line per kill event, the cause a weapon id (or negative cause code) or a name.
class Zerk_KillFeedBase : public Component {
public:
    virtual void Append(bool killerBot, int killer, bool victimBot, int victim, int cause) = 0;
    virtual void Append(bool killerBot, int killer, bool victimBot, int victim,
                        const std::string& cause) = 0;
};

} // namespace Zerk
