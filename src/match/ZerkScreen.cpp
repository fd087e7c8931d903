#include "match/ZerkScreen.h"

#include "match/RuntimeRecord.h"
#include "platform/input/Input.h"

namespace Zerk {

ZerkScreen& ZerkScreen::of(Runtime& runtime) {
    return runtimeRecord<ZerkScreen>(runtime);
}

void ZerkScreen::setLockCursor(Runtime& runtime, bool locked) {
    of(runtime).lockCursor = locked;
    if (Input* input = runtime.service<Input>())
        input->setCursorLocked(locked);
}

} // namespace Zerk
