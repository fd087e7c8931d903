/*
 * Picks and plays spoken lines and death cries from the voice sets of a player's model. An event
 * method such as Reloading goes through send, which rolls against a chance, draws a clip index and
 * sends numbers, not audio, to all clients. PlayVoiceRpcReceived looks such numbers up in the
 * receiving copy's own voice set. Death cries are split in two: GetDeathSoundID draws the index
 * and PlayDeathSound plays it. The index of the voice set is kept per player in voiceManagerData,
 * and without that data the player stays silent.
 */
#include "voice/Zerk_ModernVoiceManager.h"

#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_VoiceInformation.h"
#include "match/NetworkObjects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"

#include <algorithm>

namespace Zerk {

namespace {

// How long the free-standing copy of a death cry lives.
constexpr double kDeathCryLife = 3.0;

// Null while the player has no third-person model, or when the model has no information.
const Zerk_PlayerModelInformation* modelOf(Zerk_PlayerBehaviour& pb) {
    const Zerk_ThirdPersonPlayerModel* model = pb.thirdPersonPlayerModel.get();
    return model ? model->information : nullptr;
}

bool hasVoices(Zerk_PlayerBehaviour& pb) {
    const Zerk_PlayerModelInformation* info = modelOf(pb);
    return info && !info->voices.empty();
}

AudioSource* voiceSource(Zerk_PlayerBehaviour& pb) {
    Zerk_ThirdPersonPlayerModel* model = pb.thirdPersonPlayerModel.get();
    return model ? model->voiceSoundSource.get() : nullptr;
}

// With a size of 3 this accepts 0 to 2, and with an empty list nothing.
bool inRange(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

} // namespace

// The stored index belongs to the player and not to the model, so it is tested against the current
// model's list on each call.
const Zerk_VoiceInformation* Zerk_ModernVoiceManager::voiceSet(Zerk_PlayerBehaviour& pb) {
    const Zerk_PlayerModelInformation* info = modelOf(pb);
    const auto* data = runtimeDataAs<ModernVoiceData>(pb.voiceManagerData.get());
    if (!info || !data || !inRange(data->id, info->voices.size()))
        return nullptr;
    return info->voices[static_cast<size_t>(data->id)].get();
}

// Grenade and melee clips are grouped one level deeper, and idTwo selects the group; the other
// categories ignore it. Null means an unknown category or an idTwo outside its list, while a known
// category without clips gives an empty list, which callers must handle themselves.
const std::vector<AudioClipRef>* Zerk_ModernVoiceManager::clipsOf(const Zerk_VoiceInformation& set,
                                                                  int catId, int idTwo) {
    const auto entry = [&](const std::vector<TwoLayerAudio>& list) {
        return inRange(idTwo, list.size()) ? &list[static_cast<size_t>(idTwo)].clips : nullptr;
    };
    switch (static_cast<VoiceLine>(catId)) {
    case VoiceLine::EnemySpotted:
        return &set.enemySpotted;
    case VoiceLine::HitByWeapon:
        return &set.damageTakenProjectile;
    case VoiceLine::HurtOtherwise:
        return &set.damageTakenOthers;
    case VoiceLine::EnemyKilled:
        return &set.enemyKilled;
    case VoiceLine::Reloading:
        return &set.reloading;
    case VoiceLine::GrenadeThrown:
        return entry(set.grenadeThrown);
    case VoiceLine::MeleeUsed:
        return entry(set.meleeUsed);
    }
    return nullptr;
}

void Zerk_ModernVoiceManager::SetupOwner(Zerk_PlayerBehaviour& pb) const {
    auto* data = runtimeDataIn<ModernVoiceData>(pb.voiceManagerData);
    const Zerk_PlayerModelInformation* info = modelOf(pb);
    // The upper bound is exclusive: with three voice sets the draw is 0, 1 or 2.
    if (data && info && !info->voices.empty())
        data->id = pb.runtime().random().range(0, static_cast<int>(info->voices.size()));
}

void Zerk_ModernVoiceManager::SetupOthers(Zerk_PlayerBehaviour& pb) const {
    // No draw here: this copy takes the first voice set, which can differ from the one the owner
    // drew.
    if (auto* data = runtimeDataIn<ModernVoiceData>(pb.voiceManagerData))
        data->id = 0;
}

void Zerk_ModernVoiceManager::send(Zerk_PlayerBehaviour& pb, int chance, VoiceLine line,
                                   int idTwo) const {
    if (!hasVoices(pb))
        return;
    const Zerk_VoiceInformation* set = voiceSet(pb);
    if (!set)
        return;
    const int r = pb.runtime().random().range(0, 100);
    // The higher the chance, the lower the bar: at 30 the roll must exceed 70, and at 0 it would
    // have to exceed 100, which it cannot.
    if (!(r > 100 - chance))
        return;
    const int catId = static_cast<int>(line);
    const std::vector<AudioClipRef>* clips = clipsOf(*set, catId, idTwo);
    // An empty list must stop here, since there is no index to draw from it.
    if (!clips || clips->empty())
        return;
    const int clip = pb.runtime().random().range(0, static_cast<int>(clips->size()));
    NetworkView* view = pb.view();
    if (!view)
        return;
    // Only these two categories need idTwo to find their clips again on the receiving side, so the
    // others send two numbers.
    if (line == VoiceLine::GrenadeThrown || line == VoiceLine::MeleeUsed)
        view->rpc("PlayVoiceLine", Net::RpcTarget::All, {catId, clip, idTwo});
    else
        view->rpc("PlayVoiceLine", Net::RpcTarget::All, {catId, clip});
}

void Zerk_ModernVoiceManager::SpottedEnemy(Zerk_PlayerBehaviour& pb, Zerk_PlayerBehaviour&) const {
    // The other event methods have no such test, so each client that calls one of them makes its
    // own roll and may send its own line.
    if (pb.canControlPlayer)
        send(pb, spottedChance, VoiceLine::EnemySpotted, 0);
}

void Zerk_ModernVoiceManager::DamageTaken(Zerk_PlayerBehaviour& pb, DamageType type) const {
    send(pb, damageTakenChance,
         type == DamageType::Projectile ? VoiceLine::HitByWeapon : VoiceLine::HurtOtherwise, 0);
}

void Zerk_ModernVoiceManager::EnemyKilled(Zerk_PlayerBehaviour& pb) const {
    send(pb, enemyKilledChance, VoiceLine::EnemyKilled, 0);
}

void Zerk_ModernVoiceManager::Reloading(Zerk_PlayerBehaviour& pb) const {
    send(pb, reloadChance, VoiceLine::Reloading, 0);
}

void Zerk_ModernVoiceManager::GrenadeThrown(Zerk_PlayerBehaviour& pb, int id) const {
    send(pb, grenadeChance, VoiceLine::GrenadeThrown, id);
}

void Zerk_ModernVoiceManager::MeleeUsed(Zerk_PlayerBehaviour& pb, int id) const {
    send(pb, meleeChance, VoiceLine::MeleeUsed, id);
}

void Zerk_ModernVoiceManager::PlayVoiceRpcReceived(Zerk_PlayerBehaviour& pb, int catId, int id,
                                                   int idTwo) const {
    if (!runtimeDataAs<ModernVoiceData>(pb.voiceManagerData.get()))
        return;
    AudioSource* source = voiceSource(pb);
    if (!source || source->isPlaying())
        return; // lines never overlap on one player
    const Zerk_VoiceInformation* set = voiceSet(pb);
    // The numbers come from another client, so none is used unchecked: clipsOf rejects a bad
    // category or idTwo, and the range test below rejects a bad clip index.
    const std::vector<AudioClipRef>* clips = set ? clipsOf(*set, catId, idTwo) : nullptr;
    if (!clips)
        return;
    if (!inRange(id, clips->size())) {
        // The sender's voice set may be another than the one this copy holds.
        pb.log().debug("[Voice] Voice line {} of category {} is not in this copy's voice set", id,
                       catId);
        return;
    }
    source->clip = (*clips)[static_cast<size_t>(id)];
    source->play();
}

// Returns -1 when there is no cry to play. PlayDeathSound ignores a negative id, so the result can
// be passed on as it is.
int Zerk_ModernVoiceManager::GetDeathSoundID(Zerk_PlayerBehaviour& pb, int category) const {
    const Zerk_VoiceInformation* set = hasVoices(pb) ? voiceSet(pb) : nullptr;
    if (!set || !inRange(category, set->deathSounds.size()))
        return -1;
    const auto& clips = set->deathSounds[static_cast<size_t>(category)].clips;
    if (clips.empty())
        return -1;
    return pb.runtime().random().range(0, static_cast<int>(clips.size()));
}

void Zerk_ModernVoiceManager::PlayDeathSound(Zerk_PlayerBehaviour& pb, int category, int id) const {
    if (category < 0 || id < 0 || !hasVoices(pb))
        return;
    const Zerk_VoiceInformation* set = voiceSet(pb);
    AudioSource* source = voiceSource(pb);
    if (!set || !source || !inRange(category, set->deathSounds.size()))
        return;
    const auto& clips = set->deathSounds[static_cast<size_t>(category)].clips;
    if (clips.empty())
        return;
    // An id past the end plays the last clip: 5 with three clips becomes 2. The test for an empty
    // list above keeps size() - 1 from wrapping round. The clip is set on the original before the
    // copy is made, because the copy is given no clip of its own.
    source->clip =
        clips[static_cast<size_t>(std::min<size_t>(static_cast<size_t>(id), clips.size() - 1))];
    // A copy of its own, so that the cry outlives the model.
    const SceneObject& original = source->object();
    SceneObject& copy = pb.runtime().instantiate(original, original.transform().position(),
                                                 original.transform().rotation());
    if (auto* cry = copy.getComponent<AudioSource>())
        cry->play();
    // Scheduled whether or not the copy has an audio source, so it does not stay in the scene. A
    // cry longer than kDeathCryLife is cut off.
    pb.runtime().destroy(copy, kDeathCryLife);
}

} // namespace Zerk
