#pragma once

namespace Zerk {

class Runtime;

// The pointer of one client: locked and hidden while playing, free and shown in menus.
struct ZerkScreen {
    bool lockCursor = false;

    static ZerkScreen& of(Runtime& runtime);
    // Sets the switch and applies it to the runtime's input (and so to the window).
    static void setLockCursor(Runtime& runtime, bool locked);
};

} // namespace Zerk
