#pragma once

#include "platform/core/Component.h"

#include <cstdint>

namespace Zerk {

class AudioSource;
class TypeRegistry;
class VoiceService;

// The playback of one remote player's voice: the voice service plays that actor's stream on the
// AudioSource beside this component, so it is heard from wherever the object is. The game sets
// `actor` (the owner of the object's network view) before enabling it.
class VoiceSpeaker : public Cloneable<VoiceSpeaker> {
public:
    int32_t actor = 0;

    // The actor's voice is playing now.
    bool isPlaying() const;
    AudioSource* source() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    VoiceService* service() const;
    bool registered_ = false;
};

void registerVoiceTypes(TypeRegistry& registry);

} // namespace Zerk
