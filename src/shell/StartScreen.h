#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// The start screen's play button: opens the menu scene, with no network involved.
class bmenu : public Cloneable<bmenu> {
public:
    void PlayPressed();

protected:
    void onCreate() override;
};

// Turns its object to face the main camera every frame, mirrored on x so that text on it reads
// the right way round.
class LookAtCamera : public Cloneable<LookAtCamera> {
protected:
    void start() override;
    void update() override;
};

} // namespace Zerk
