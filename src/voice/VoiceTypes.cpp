/*
 * Enters the voice chat components and the voice-line manager in the registry, each with the
 * members that content can set.
 */
#include "voice/VoiceTypes.h"

#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/voice/VoiceSpeaker.h"
#include "voice/Zerk_ModernVoiceManager.h"
#include "voice/Zerk_NetVoiceChat.h"

namespace Zerk {

void registerVoiceGameTypes(TypeRegistry& r) {
    r.component<Zerk_NetVoiceChatUI>("Zerk_NetVoiceChatUI")
        .field("playerName", &Zerk_NetVoiceChatUI::playerName);
    r.component<Zerk_NetVoiceBehaviour>("Zerk_NetVoiceBehaviour")
        .field("netView", &Zerk_NetVoiceBehaviour::netView)
        .field("speaker", &Zerk_NetVoiceBehaviour::speaker)
        .field("mouthHeight", &Zerk_NetVoiceBehaviour::mouthHeight);
    using C = Zerk_NetVoiceChat;
    // The second type argument names the base class, as PlaySoundScript does with StateBehaviour.
    r.component<C, Zerk_VoiceChatBase>("Zerk_NetVoiceChat")
        .field("voiceTemplate", &C::voiceTemplate)
        .field("main", &C::main)
        .field("uiTemplate", &C::uiTemplate)
        .field("uiGo", &C::uiGo)
        .field("uiAllColor", &C::uiAllColor)
        .field("uiOwnColor", &C::uiOwnColor)
        .field("uiTeamOneColor", &C::uiTeamOneColor)
        .field("uiTeamTwoColor", &C::uiTeamTwoColor);
    using M = Zerk_ModernVoiceManager;
    // The manager is an asset whose methods are const: it holds the chances, while the voice set
    // drawn for a player lives in that player's voiceManagerData. Each chance is compared with a
    // random roll in Zerk_ModernVoiceManager::send, where a higher value makes the line more
    // frequent.
    r.asset<M, Zerk_VoiceManagerBase>("Zerk_ModernVoiceManager")
        .field("spottedChance", &M::spottedChance)
        .field("damageTakenChance", &M::damageTakenChance)
        .field("enemyKilledChance", &M::enemyKilledChance)
        .field("reloadChance", &M::reloadChance)
        .field("grenadeChance", &M::grenadeChance)
        .field("meleeChance", &M::meleeChance);
}

} // namespace Zerk
