#include "match/ZerkScreen.h"

#include "match/RuntimeRecord.h"

namespace Zerk {

ZerkScreen& ZerkScreen::of(Runtime& runtime) {
    return runtimeRecord<ZerkScreen>(runtime);
}

} // namespace Zerk
