/*
 * Registers the player HUD, its screen markers, the name tags and the minimap, together with their
 * settings, under the names content uses. The work is split into a player HUD helper and a minimap
 * helper, which the public function calls in that order. Each entry pairs a string with a class or
 * member pointer, and nothing here creates a HUD object or reads a value from one.
 */
#include "hud/HudTypes.h"

#include "hud/Zerk_GetRidOfCanvas.h"
#include "hud/Zerk_MinimapDefault.h"
#include "hud/Zerk_PlayerHUD.h"
#include "hud/Zerk_PlayerNameDefault.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Zerk {

namespace {

// The one-letter aliases are local to each function: M is Zerk_PlayerMarker here but
// Zerk_MinimapDefault in registerMinimap. Check the alias when moving a block from one to the
// other, or its fields will be looked up in the wrong class.
void registerPlayerHud(TypeRegistry& r) {
    using M = Zerk_PlayerMarker;
    // The marker is a component of its own with its own fields, so it is registered apart from the
    // HUD, which has just the template and the parent object for markers among its fields.
    r.component<M>("Zerk_PlayerMarker")
        .field("markerRoot", &M::markerRoot)
        .field("markerText", &M::markerText)
        .field("markerArrow", &M::markerArrow);
    using H = Zerk_PlayerHUD;
    // A setting added to the HUD class also needs a line here before content can set it by name.
    // The normal hit marker and the spawn protection one have separate image, time, sound and
    // audio source fields, so a change meant for both has to be made twice.
    r.component<H, Zerk_PlayerHUDBase>("Zerk_PlayerHUD")
        .field("root", &H::root)
        .field("main", &H::main)
        .field("canvas", &H::canvas)
        .field("healthRoot", &H::healthRoot)
        .field("healthText", &H::healthText)
        .field("bulletsRoot", &H::bulletsRoot)
        .field("bulletsLeft", &H::bulletsLeft)
        .field("bulletsLeftToReload", &H::bulletsLeftToReload)
        .field("crosshairRoot", &H::crosshairRoot)
        .field("crosshairLeft", &H::crosshairLeft)
        .field("crosshairRight", &H::crosshairRight)
        .field("crosshairUp", &H::crosshairUp)
        .field("crosshairDown", &H::crosshairDown)
        .field("crosshairMoveRoot", &H::crosshairMoveRoot)
        .field("bloodyScreen", &H::bloodyScreen)
        .field("hitmarkerImage", &H::hitmarkerImage)
        .field("hitmarkerTime", &H::hitmarkerTime)
        .field("hitmarkerSound", &H::hitmarkerSound)
        .field("hitmarkerAudioSource", &H::hitmarkerAudioSource)
        .field("hitmarkerSpawnProtectionImage", &H::hitmarkerSpawnProtectionImage)
        .field("hitmarkerSpawnProtectionTime", &H::hitmarkerSpawnProtectionTime)
        .field("hitmarkerSpawnProtectionSound", &H::hitmarkerSpawnProtectionSound)
        .field("hitmarkerSpawnProtectionAudioSource", &H::hitmarkerSpawnProtectionAudioSource)
        .field("indicatorRotate", &H::indicatorRotate)
        .field("indicatorImage", &H::indicatorImage)
        .field("indicatorVisibleTime", &H::indicatorVisibleTime)
        .field("sniperScopeRoot", &H::sniperScopeRoot)
        .field("waitingForPlayersRoot", &H::waitingForPlayersRoot)
        .field("playerMarkerTemplate", &H::playerMarkerTemplate)
        .field("playerMarkerGo", &H::playerMarkerGo)
        .field("friendlyMarkerColor", &H::friendlyMarkerColor)
        .field("enemyMarkerColor", &H::enemyMarkerColor)
        .field("spRoot", &H::spRoot)
        .field("spText", &H::spText)
        .field("weaponPickupRoot", &H::weaponPickupRoot)
        .field("weaponPickupText", &H::weaponPickupText)
        .field("interactionRoot", &H::interactionRoot)
        .field("interactionText", &H::interactionText)
        .field("staminaGroup", &H::staminaGroup)
        .field("staminaProgress", &H::staminaProgress)
        .field("staminaAlphaFadeSpeed", &H::staminaAlphaFadeSpeed)
        .field("movementIcon", &H::movementIcon)
        .field("movementStanding", &H::movementStanding)
        .field("movementCrouching", &H::movementCrouching)
        .field("flashbangWhite", &H::flashbangWhite)
        .field("flashbangScreenshot", &H::flashbangScreenshot)
        .field("flashbangSource", &H::flashbangSource)
        .field("weaponDisplayTemplate", &H::weaponDisplayTemplate)
        .field("weaponDisplayGo", &H::weaponDisplayGo)
        .field("weaponDisplaySelectedColor", &H::weaponDisplaySelectedColor)
        .field("weaponDisplayUnselectedColor", &H::weaponDisplayUnselectedColor)
        .field("weaponQuickUseDisplayTemplate", &H::weaponQuickUseDisplayTemplate)
        .field("weaponQuickUseDisplayGo", &H::weaponQuickUseDisplayGo)
        .field("underwaterPostProcessing", &H::underwaterPostProcessing)
        .field("leavingBattlefieldText", &H::leavingBattlefieldText);
    // It has no settings to list, but still needs its name registered so that a template can carry
    // it.
    r.component<Zerk_GetRidOfCanvas>("Zerk_GetRidOfCanvas");
    using N = Zerk_PlayerNameDefault;
    // Registered with asset, not component: the name tag settings are a content asset of their own
    // and do not sit on a scene object as the HUD does.
    r.asset<N, Zerk_PlayerNameUIBase>("Zerk_PlayerNameDefault")
        .field("visibleTimeThreshold", &N::visibleTimeThreshold)
        .field("nameDistance", &N::nameDistance)
        .field("nameHeight", &N::nameHeight);
}

void registerMinimap(TypeRegistry& r) {
    using K = Zerk_MinimapMarker;
    r.component<K>("Zerk_MinimapMarker")
        .field("sr", &K::sr)
        .field("visibleLength", &K::visibleLength);
    using M = Zerk_MinimapDefault;
    // Friendly and enemy players have separate marker templates, and the marker component itself
    // is registered above with its own fields.
    r.component<M, Zerk_MinimapBase>("Zerk_MinimapDefault")
        .field("minimapCamera", &M::minimapCamera)
        .field("minimapCameraRelativeToPlayer", &M::minimapCameraRelativeToPlayer)
        .field("minimapCompass", &M::minimapCompass)
        .field("movePerDirection", &M::movePerDirection)
        .field("friendlyPlayerTemplate", &M::friendlyPlayerTemplate)
        .field("enemyPlayerTemplate", &M::enemyPlayerTemplate)
        .field("minimapImage", &M::minimapImage)
        .field("main", &M::main);
}

} // namespace

// The match and player types have to be in the registry before this runs.
void registerHudTypes(TypeRegistry& registry) {
    registerPlayerHud(registry);
    registerMinimap(registry);
}

} // namespace Zerk
