#pragma once

#include <memory>
#include <utility>

namespace Zerk {

// Per-player (or per-match) state of a module asset. The asset creates it on first use; the caller
// keeps it and hands it back on every call. The asset checks that what it gets back is its own
// kind: a missing or foreign object makes the operation do nothing.
class RuntimeData {
public:
    RuntimeData() = default;
    virtual ~RuntimeData() = default;
    RuntimeData(const RuntimeData&) = delete;
    RuntimeData& operator=(const RuntimeData&) = delete;
};

// Where a caller keeps the runtime data a module handed it.
using RuntimeDataSlot = std::unique_ptr<RuntimeData>;

// `data` as the module's own type T, or nullptr when it is missing or of another kind.
template <class T>
T* runtimeDataAs(RuntimeData* data) {
    return dynamic_cast<T*>(data);
}

// The T in `slot`, created there on first use. Returns nullptr, and leaves the slot alone, when it
// already holds another module's data: replacing it would silently lose that module's state.
template <class T, class... Args>
T* runtimeDataIn(RuntimeDataSlot& slot, Args&&... args) {
    if (!slot)
        slot = std::make_unique<T>(std::forward<Args>(args)...);
    return runtimeDataAs<T>(slot.get());
}

} // namespace Zerk
