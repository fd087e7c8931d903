/*
 * Keeps a speaker enrolled with the runtime's voice service while it is enabled, and answers
 * isPlaying from the AudioSource found beside it, false when there is none.
 */
#include "platform/voice/VoiceSpeaker.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/voice/VoiceService.h"

namespace Zerk {

VoiceService* VoiceSpeaker::service() const {
    return object().alive() ? runtime().service<VoiceService>() : nullptr;
}

AudioSource* VoiceSpeaker::source() const {
    return getComponent<AudioSource>();
}

bool VoiceSpeaker::isPlaying() const {
    const AudioSource* s = source();
    return s && s->isPlaying();
}

void VoiceSpeaker::onEnable() {
    if (VoiceService* v = service()) {
        v->addSpeaker(*this);
        registered_ = true;
    }
}

void VoiceSpeaker::onDisable() {
    if (!registered_)
        return;
    registered_ = false;
    // Asks the runtime directly, because service() gives null once the object is no longer alive
    // and the removal would then be skipped.
    if (VoiceService* v = runtime().service<VoiceService>())
        v->removeSpeaker(*this);
}

void registerVoiceTypes(TypeRegistry& registry) {
    registry.component<VoiceSpeaker>("VoiceSpeaker");
}

} // namespace Zerk
