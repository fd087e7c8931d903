#pragma once

namespace Zerk {

class Zerk_PlayerBehaviour;

// Whether the player's input moves it this frame: the pointer is locked to the game (a bot needs
// none) and the game mode lets players act.
bool controlAllowed(const Zerk_PlayerBehaviour& pb);

} // namespace Zerk
