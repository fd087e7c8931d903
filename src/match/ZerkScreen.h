#pragma once

namespace Zerk {

class Runtime;

// The pointer of one client: locked and hidden while playing, free and shown in menus. The input
// layer applies it to the window.
struct ZerkScreen {
    bool lockCursor = false;

    static ZerkScreen& of(Runtime& runtime);
};

} // namespace Zerk
