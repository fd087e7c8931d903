#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// Removes a local effect (impact particles, a muzzle flash, a shell) some time after it was made,
// so effect templates clean up after themselves.
class Zerk_DestroyTimed : public Cloneable<Zerk_DestroyTimed> {
public:
    // Seconds from creation to destruction.
    float destroyAfter = 5;

protected:
    void onCreate() override;
};

} // namespace Zerk
