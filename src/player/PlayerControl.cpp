/*
 * Decides whether a player may act: bots skip the pointer-lock test, but canControlPlayer still
 * stops them.
 */
#include "player/PlayerControl.h"

#include "match/ZerkScreen.h"
#include "player/Zerk_PlayerBehaviour.h"

namespace Zerk {

bool controlAllowed(const Zerk_PlayerBehaviour& pb) {
    return (pb.isBot || ZerkScreen::isLocked(pb.runtime())) && pb.canControlPlayer;
}

} // namespace Zerk
