/*
 * Registers the listener with the runtime's Audio while it is enabled; without that service, both
 * hooks do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/Audio.h"
#include "platform/core/Runtime.h"

namespace Zerk {

void AudioListener::onEnable() {
    if (Audio* audio = runtime().service<Audio>())
        audio->addListener(*this);
}

void AudioListener::onDisable() {
    if (Audio* audio = runtime().service<Audio>())
        audio->removeListener(*this);
}

} // namespace Zerk
