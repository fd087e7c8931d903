#pragma once

namespace Zerk {

class Runtime;

// The pointer of one client: locked and hidden while playing, free and shown in menus.
struct ZerkScreen {
    // The switch as last set; read it through isLocked().
    bool lockCursor = false;

    static ZerkScreen& of(Runtime& runtime);
    // Sets the switch and applies it to the runtime's input (and so to the window).
    static void setLockCursor(Runtime& runtime, bool locked);
    // Whether play has the pointer, the gate of every control. Phones and consoles have no pointer
    // to lock: there it is whether the pause menu is closed; elsewhere it is the switch.
    static bool isLocked(Runtime& runtime);
};

} // namespace Zerk
