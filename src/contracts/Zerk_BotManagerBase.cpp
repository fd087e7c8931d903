/*
 * Linear id lookup; the returned pointer dangles once `bots` reallocates.
 */
#include "contracts/Zerk_BotManagerBase.h"

namespace Zerk {

Zerk_Bot* Zerk_BotManagerBase::GetBotWithID(int id) {
    for (Zerk_Bot& b : bots)
        if (b.id == id)
            return &b;
    return nullptr;
}

} // namespace Zerk
