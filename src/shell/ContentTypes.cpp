/*
 * Fills one TypeRegistry with the types that content can name. It calls the registration functions
 * of the UI, render, physics, input, audio, voice and animation layers first, then those of the
 * game's modules, and ends with the start screen and ad types, some of which it registers in
 * place. An entry ties a name string to a C++ type, and its field entries tie names to members.
 * Nothing is kept here: the whole result is in the registry the caller passes in.
 */
#include "shell/ContentTypes.h"

#include "bots/BotTypes.h"
#include "gamemodes/GameModeTypes.h"
#include "hud/GameUiTypes.h"
#include "hud/HudTypes.h"
#include "hud/ScoreUiTypes.h"
#include "hud/VictoryUiTypes.h"
#include "match/MatchServiceTypes.h"
#include "match/MatchTypes.h"
#include "menu/MenuTypes.h"
#include "platform/ads/HouseAds.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/InputBindings.h"
#include "platform/physics/PhysicsContentTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTypes.h"
#include "platform/voice/VoiceSpeaker.h"
#include "player/PlayerModuleTypes.h"
#include "player/PlayerTypes.h"
#include "progression/ProgressionTypes.h"
#include "shell/StartScreen.h"
#include "shell/Zerk_AdsManager.h"
#include "voice/VoiceTypes.h"
#include "weapons/WeaponTypes.h"
#include "weapons/WeaponVisualTypes.h"

namespace Zerk {

void registerAllContentTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
    registerRenderTypes(registry);
    registerPhysicsTypes(registry);
    registerInputTypes(registry);
    registerAudioTypes(registry);
    registerVoiceTypes(registry);
    registerAnimationTypes(registry);
    // Has to stay above registerHudTypes, which relies on the match types being registered
    // already.
    registerMatchTypes(registry);
    registerGameModeTypes(registry);
    registerPlayerTypes(registry);
    registerPlayerModuleTypes(registry);
    registerWeaponTypes(registry);
    registerWeaponVisualTypes(registry);
    registerBotTypes(registry);
    registerMatchServiceTypes(registry);
    registerProgressionTypes(registry);
    registerVoiceGameTypes(registry);
    registerGameUiTypes(registry);
    registerHudTypes(registry);
    registerScoreUiTypes(registry);
    registerVictoryUiTypes(registry);
    registerMenuTypes(registry);
    // This class and LookAtCamera declare no data members, so a name without field entries is
    // enough.
    registry.component<bmenu>("bmenu");
    registry.component<LookAtCamera>("LookAtCamera");
    // An animator state carries this one, so it is registered as an asset together with its base
    // class, not as a component.
    registry.asset<PlaySoundScript, StateBehaviour>("PlaySoundScript")
        .field("soundClip", &PlaySoundScript::soundClip);
    registerAdTypes(registry);
    // Content can set a member only through its entry here. A new Ref member needs a line in
    // adsmanager::remapRefs as well.
    registry.component<adsmanager>("adsmanager")
        .field("catalog", &adsmanager::catalog)
        .field("banner", &adsmanager::banner)
        .field("bannerImage", &adsmanager::bannerImage)
        .field("bannerText", &adsmanager::bannerText)
        .field("interstitial", &adsmanager::interstitial)
        .field("interstitialImage", &adsmanager::interstitialImage)
        .field("interstitialText", &adsmanager::interstitialText)
        .field("interstitialClose", &adsmanager::interstitialClose)
        .field("adsSwitch", &adsmanager::adsSwitch)
        .field("adsSwitchLabel", &adsmanager::adsSwitchLabel)
        .field("bannerOnStart", &adsmanager::bannerOnStart)
        .field("interstitialOnReturn", &adsmanager::interstitialOnReturn);
}

} // namespace Zerk
