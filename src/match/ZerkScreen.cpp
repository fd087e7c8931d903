/*
 * Keeps the cursor switch in the runtime's own record, and answers whether play has control from
 * that switch or, on phones and consoles, from the pause menu flag.
 */
#include "match/ZerkScreen.h"

#include "contracts/RuntimeRecord.h"
#include "match/Zerk_IngameMain.h"
#include "platform/input/Input.h"

namespace Zerk {

ZerkScreen& ZerkScreen::of(Runtime& runtime) {
    return runtimeRecord<ZerkScreen>(runtime);
}

void ZerkScreen::setLockCursor(Runtime& runtime, bool locked) {
    of(runtime).lockCursor = locked;
    // The switch is stored before this, so it holds even in a runtime without an input service.
    if (Input* input = runtime.service<Input>())
        input->setCursorLocked(locked);
}

bool ZerkScreen::isLocked(Runtime& runtime) {
    const PlatformInfo& platform = runtime.platform();
    if (platform.mobile || platform.console)
        return !Zerk_IngameMain::isPauseMenuOpen(runtime);
    return of(runtime).lockCursor;
}

} // namespace Zerk
