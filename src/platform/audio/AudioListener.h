#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// The ears of the scene, normally on the main camera: sounds are placed and attenuated from its
// object's position and facing. With several enabled, the one enabled last listens.
class AudioListener : public Cloneable<AudioListener> {
protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace Zerk
