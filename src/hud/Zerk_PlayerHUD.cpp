/*
 * Puts the local player's state on screen by writing to UI widgets, which are mostly optional and
 * tested before use. Plain values are written at once by the Display methods, while timed effects
 * store an end time or a remaining amount that update and PlayerUpdate turn into opacity. A
 * blinding takes three steps: DisplayBlind asks for it, the camera hook captures the screen and
 * starts the countdown, and updateFlash draws it. Name tags work through a pool whose index is the
 * handle: GetUnusedPlayerMarker hands it out, UpdatePlayerMarker uses it and ReleasePlayerMarker
 * gives it back.
 */
#include "hud/Zerk_PlayerHUD.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "hud/HudSupport.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldToCanvas.h"
#include "weapons/WeaponManagerRuntimeData.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace Zerk {

namespace {

// Changes the object's active flag only when it differs, so that showing a shown root does not
// restart what it holds.
void setShown(const Ref<SceneObject>& object, bool shown) {
    if (object && object->activeSelf() != shown)
        object->setActive(shown);
}

void setAnchored(Graphic* graphic, const glm::vec2& position) {
    if (!graphic)
        return;
    if (auto* rect = graphic->getComponent<RectTransform>())
        rect->setAnchoredPosition(position);
}

// Brings the icon list to `count` icons: surplus ones are destroyed from the end, missing ones
// are made from the template under `parent`.
void resizeIcons(std::vector<Ref<Image>>& icons, size_t count, const TemplateRef& tpl,
                 const Ref<SceneObject>& parent, Log& log) {
    // Icons destroyed elsewhere are dropped first, so that the count is right and back() below is
    // a live icon.
    std::erase_if(icons, [](const Ref<Image>& icon) { return !icon; });
    while (icons.size() > count) {
        SceneObject& icon = icons.back()->object();
        icon.runtime()->destroy(icon);
        icons.pop_back();
    }
    // The template is needed just for growing, so a list that shrinks or keeps its size works
    // without one.
    if (icons.size() == count)
        return;
    if (!tpl || !parent) {
        log.error("[HUD] An icon template and its parent are needed to show weapons.");
        return;
    }
    // A template without an Image ends the loop early and leaves the list shorter than count, so
    // callers must bound their loops by the list's own size.
    while (icons.size() < count) {
        SceneObject& icon = instantiateRow(*tpl, *parent);
        auto* image = icon.getComponentInChildren<Image>();
        if (!image) {
            log.error("[HUD] The icon template {} has no Image.", tpl->name());
            icon.runtime()->destroy(icon);
            return;
        }
        icons.emplace_back(image);
    }
}

void playMarkerSound(const Ref<AudioSource>& source, const AudioClipRef& sound) {
    if (source && !sound.empty())
        source->playOneShot(sound, 1);
}

} // namespace

void Zerk_PlayerMarker::remapRefs(const RefRemap& remap) {
    remap(markerRoot);
    remap(markerText);
    remap(markerArrow);
}

// ---- visibility and lifecycle

void Zerk_PlayerHUD::onCreate() {
    // The authored colours are remembered here because update rebuilds the images' colours from
    // them with a new alpha on each run.
    if (hitmarkerImage)
        hitmarkerColor = hitmarkerImage->color;
    if (hitmarkerSpawnProtectionImage)
        hitmarkerSpawnProtectionColor = hitmarkerSpawnProtectionImage->color;
}

void Zerk_PlayerHUD::onEnable() {
    // The hook captures this, so onDisable has to unsubscribe it. A capture requested while the
    // HUD is disabled stays pending until the hook is back.
    renderHook_.subscribe(runtime(), [this](Camera& c) { cameraRendered(c); });
}

void Zerk_PlayerHUD::onDisable() {
    renderHook_.unsubscribe(runtime());
}

void Zerk_PlayerHUD::SetVisibility(bool visible) {
    if (!root)
        return;
    if (visible) {
        setShown(root, true);
        return;
    }
    // Hiding also switches off the spawn protection and underwater roots, which are handled apart
    // from root. Showing brings back root alone; the other two wait for their own calls.
    setShown(root, false);
    setShown(spRoot, false);
    DisplayUnderwater(false);
}

void Zerk_PlayerHUD::PlayerStart(Zerk_PlayerBehaviourBase&) {
    // This flag and the scope's root are reset together, because DisplaySniperScope compares with
    // the flag and returns early when nothing seems to change. If they disagreed, the scope could
    // stay stuck in the wrong state.
    wasSniperScopeActive = false;
    indicatorAlpha = 0;
    setShown(sniperScopeRoot, false);
    if (staminaGroup)
        staminaGroup->setAlpha(0);
    flashbangTimeLeft = 0;
    if (flashbangScreenshot)
        flashbangScreenshot->color = withAlpha(Colors::white, 0);
    if (flashbangWhite)
        flashbangWhite->color = withAlpha(Colors::white, 0);
    // The loop starts at volume 0 and keeps running unheard; updateFlash merely raises and lowers
    // its volume.
    if (flashbangSource) {
        flashbangSource->volume = 0;
        flashbangSource->loop = true;
        flashbangSource->play();
    }
}

void Zerk_PlayerHUD::PlayerEnd(Zerk_PlayerBehaviourBase&) {
    if (flashbangSource) {
        flashbangSource->volume = 0;
        flashbangSource->stop();
    }
}

void Zerk_PlayerHUD::SetWaitingStatus(bool isWaiting) {
    setShown(waitingForPlayersRoot, isWaiting);
}

void Zerk_PlayerHUD::DisplayUnderwater(bool isUnderwater) {
    setShown(underwaterPostProcessing, isUnderwater);
}

// ---- every frame

void Zerk_PlayerHUD::update() {
    const double now = time().now();
    // Despite their names, the two LastDisplay fields hold the time at which a marker ends. The
    // seconds left serve directly as alpha: an end at 10.0 seen at 9.7 gives 0.3, so the marker
    // fades over its last second. After the end the value is negative.
    if (hitmarkerImage)
        hitmarkerImage->color =
            withAlpha(hitmarkerColor, static_cast<float>(hitmarkerLastDisplay - now));
    if (hitmarkerSpawnProtectionImage)
        hitmarkerSpawnProtectionImage->color =
            withAlpha(hitmarkerSpawnProtectionColor,
                      static_cast<float>(hitmarkerSpawnProtectionLastDisplay - now));

    if (staminaGroup && staminaProgress) {
        // The stamina bar fades in while it is not full and out once it is. With a fade speed of 2
        // and a frame of 0.02 seconds the step is 0.04, so a whole fade takes 25 frames. The small
        // tolerance allows for rounding in the fill amount.
        const float step = static_cast<float>(time().delta()) * staminaAlphaFadeSpeed;
        const bool full = std::abs(staminaProgress->fillAmount() - 1) < 1e-4f;
        staminaGroup->setAlpha(
            std::clamp(staminaGroup->alpha() + (full ? -step : step), 0.0f, 1.0f));
    }
}

// Brings the offset to the shooter into the body's own space, so that the angle is relative to
// where the player faces. A shooter at local (0, 0, 5) gives 0; one at local (5, 0, 0) gives a yaw
// of 90 and a result of -90. Height plays no part in the angle.
float Zerk_PlayerHUD::indicatorAngle(const glm::vec3& position, const glm::quat& rotation,
                                     const glm::vec3& from) {
    const glm::vec3 local = glm::inverse(rotation) * (from - position);
    // A shooter directly above, below or at the player's own position has no usable heading, so
    // the indicator stays at 0 instead of following rounding noise.
    if (std::abs(local.x) < 1e-6f && std::abs(local.z) < 1e-6f)
        return 0;
    // The yaw towards the shooter (clockwise seen from above), turned the other way on screen.
    const float yaw = glm::degrees(std::atan2(local.x, local.z));
    return -yaw;
}

void Zerk_PlayerHUD::PlayerUpdate(Zerk_PlayerBehaviourBase& pb) {
    // indicatorAlpha is timer and opacity in one: it starts at indicatorVisibleTime and loses 1
    // per second. Set to 3, it is still 1 after two seconds and fades during the third. The
    // subtraction expects one call per frame.
    if (indicatorAlpha > 0)
        indicatorAlpha -= static_cast<float>(time().delta());
    if (indicatorImage)
        indicatorImage->color = withAlpha(indicatorImage->color, indicatorAlpha);
    if (indicatorRotate) {
        const Transform& body = pb.transform();
        // The angle is worked out anew from the stored position of the shot, so the indicator
        // keeps pointing there while the player turns or moves.
        const float angle = indicatorAngle(body.position(), body.rotation(), indicatorLastPos);
        indicatorRotate->transform().setLocalRotation(
            glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    }
    updateFlash();
}

// ---- blinding

void Zerk_PlayerHUD::updateFlash() {
    // Picture, white sheet and sound all follow from one countdown. At 3 seconds left the values
    // are 1.5, 0.6 and 1; at 1.5 seconds they are 0.75, 0.5 and 1; at 0.5 seconds about 0.25, 0.17
    // and 0.5. Once the countdown is below zero it stops falling, and all three stay at 0.
    float screenshot = 0, white = 0, volume = 0;
    if (flashbangTimeLeft >= 0) {
        screenshot = flashbangTimeLeft * 0.5f;
        white = std::clamp(flashbangTimeLeft / 3, 0.0f, 0.6f);
        volume = std::clamp(flashbangTimeLeft, 0.0f, 1.0f);
        flashbangTimeLeft -= static_cast<float>(time().delta());
    }
    if (flashbangScreenshot)
        flashbangScreenshot->color = withAlpha(Colors::white, screenshot);
    if (flashbangWhite)
        flashbangWhite->color = withAlpha(Colors::white, white);
    if (flashbangSource)
        flashbangSource->volume = volume;
}

void Zerk_PlayerHUD::DisplayBlind(float t) {
    // An infinite time would never count down and NaN would spoil the alpha values, so neither is
    // accepted.
    if (!std::isfinite(t))
        return;
    // This is just a request; the countdown starts in cameraRendered, once there is a picture to
    // show. A second flash before that capture replaces the requested time.
    grab = true;
    flashbangTimeForGrab = t;
    if (flashbangSource) {
        flashbangSource->loop = true;
        // A loop that is already playing is left alone, so that a new flash does not restart the
        // sound.
        if (!flashbangSource->isPlaying())
            flashbangSource->play();
    }
}

void Zerk_PlayerHUD::cameraRendered(Camera& camera) {
    // Other cameras, such as the minimap's, can report their renders here too. The request stays
    // pending until the tagged main camera has drawn.
    if (!grab || !camera.object().compareTag("MainCamera"))
        return;
    // The renderer keeps one capture texture and draws each capture into it, so a new flash
    // replaces the last picture rather than adding one.
    const TextureRef picture = graphics(runtime()).captureScreen();
    if (flashbangScreenshot)
        flashbangScreenshot->texture = picture;
    // Clearing the request gives one capture per flash. The time is copied over here and not in
    // DisplayBlind, so waiting for the render takes nothing off the blinding. A flash during an
    // earlier one sets the countdown afresh and does not add to it.
    grab = false;
    flashbangTimeLeft = flashbangTimeForGrab;
}

// ---- hits and damage

void Zerk_PlayerHUD::DisplayHitmarker() {
    // The end time is overwritten, not extended, so quick hits keep the marker lit without piling
    // up its duration.
    hitmarkerLastDisplay = time().now() + hitmarkerTime;
    playMarkerSound(hitmarkerAudioSource, hitmarkerSound);
}

void Zerk_PlayerHUD::DisplayHitmarkerSpawnProtected() {
    hitmarkerSpawnProtectionLastDisplay = time().now() + hitmarkerSpawnProtectionTime;
    playMarkerSound(hitmarkerSpawnProtectionAudioSource, hitmarkerSpawnProtectionSound);
}

void Zerk_PlayerHUD::DisplayShot(const glm::vec3& from) {
    // Resets the fade that PlayerUpdate runs down. There is one indicator, so a new shot takes it
    // over from the previous one.
    indicatorAlpha = indicatorVisibleTime;
    indicatorLastPos = from;
}

void Zerk_PlayerHUD::DisplayHurtState(float state) {
    // Just the alpha changes, so the authored tint stays. A state that is not finite counts as 0,
    // which clears the screen.
    if (bloodyScreen)
        bloodyScreen->color = withAlpha(bloodyScreen->color, std::isfinite(state) ? state : 0);
}

// ---- numbers and prompts

void Zerk_PlayerHUD::DisplayHealth(float hp) {
    // Written as a negation so that NaN hides the display as a negative value does; hp < 0 would
    // let NaN through. Exactly 0 is still shown.
    if (!(hp >= 0)) {
        setShown(healthRoot, false);
        return;
    }
    setShown(healthRoot, true);
    if (healthText)
        healthText->setText(formatFixed(hp, 0));
}

void Zerk_PlayerHUD::DisplayAmmo(int bl, int bltr, bool show) {
    if (!show) {
        setShown(bulletsRoot, false);
        return;
    }
    // A negative count blanks its own number and leaves the other one alone, whereas show hides
    // the whole group. Both texts are written before the root appears, so no old number is seen.
    if (bulletsLeft)
        bulletsLeft->setText(bl < 0 ? "" : std::to_string(bl));
    if (bulletsLeftToReload)
        bulletsLeftToReload->setText(bltr < 0 ? "" : std::to_string(bltr));
    setShown(bulletsRoot, true);
}

void Zerk_PlayerHUD::DisplayCrosshair(float size) {
    // In third person the crosshair stays on even at size 0, where the four bars all sit at offset
    // 0.
    const bool shown = size > 0 || Zerk_GameSettings::of(runtime()).isThirdPersonActive;
    const Ref<Image>* bars[] = {&crosshairLeft, &crosshairRight, &crosshairUp, &crosshairDown};
    for (const Ref<Image>* bar : bars)
        if (*bar)
            (*bar)->setEnabled(shown);
    // A size that is not finite leaves the bars at their last offsets, even if they have just been
    // switched on.
    if (!shown || !std::isfinite(size))
        return;
    setAnchored(crosshairLeft.get(), {size, 0});
    setAnchored(crosshairRight.get(), {-size, 0});
    setAnchored(crosshairUp.get(), {0, size});
    setAnchored(crosshairDown.get(), {0, -size});
}

void Zerk_PlayerHUD::MoveCrosshairTo(const glm::vec2& pos) {
    if (crosshairMoveRoot)
        crosshairMoveRoot->setAnchoredPosition3D({pos.x, pos.y, 0});
}

void Zerk_PlayerHUD::DisplaySniperScope(bool display) {
    if (display == wasSniperScopeActive)
        return;
    wasSniperScopeActive = display;
    setShown(sniperScopeRoot, display);
}

void Zerk_PlayerHUD::DisplayMovementState(int state) {
    if (!movementIcon)
        return;
    // States other than 0 and 1 keep the icon that is already there.
    if (state == 0)
        movementIcon->sprite = movementStanding;
    else if (state == 1)
        movementIcon->sprite = movementCrouching;
}

void Zerk_PlayerHUD::DisplayStamina(float stamina) {
    // Stamina runs from 0 to 100, so 25 fills a quarter, and values beyond the range are clamped.
    // NaN has to be caught beforehand, since clamp would pass it on. update reads this fill to
    // decide whether the bar fades in or out.
    if (staminaProgress && std::isfinite(stamina))
        staminaProgress->setFillAmount(std::clamp(stamina / 100, 0.0f, 1.0f));
}

void Zerk_PlayerHUD::DisplayWeaponPickup(bool displayed, int weapon) {
    if (!displayed) {
        setShown(weaponPickupRoot, false);
        return;
    }
    setShown(weaponPickupRoot, true);
    // A negative weapon id still shows the prompt but leaves its text as it was.
    if (!weaponPickupText || weapon < 0)
        return;
    // The weapon id comes from a drop that another client made.
    Zerk_IngameMain* match = matchControllerFor(*this, main);
    const Zerk_GameInformation* game = match ? match->game() : nullptr;
    const Zerk_WeaponBase* info = nullptr;
    // weapon is known to be zero or more at this point, so the cast cannot wrap and the upper
    // bound is all that needs testing. An empty entry in the list ends up as null as well.
    if (game && static_cast<size_t>(weapon) < game->allWeapons.size())
        info = game->allWeapons[static_cast<size_t>(weapon)].get();
    if (!info) {
        // The flag limits the log to one warning, however often the prompt is refreshed. The text
        // is cleared so that the name of an earlier weapon does not remain.
        if (!reportedBadWeapon_)
            log().warning("[HUD] A pickup names weapon {}, which the game does not have.", weapon);
        reportedBadWeapon_ = true;
        weaponPickupText->setText("");
        return;
    }
    setLiteralText(*weaponPickupText, "Press [F] to pickup: " + info->weaponName);
}

void Zerk_PlayerHUD::DisplayInteraction(bool display, const std::string& txt) {
    if (!display) {
        setShown(interactionRoot, false);
        return;
    }
    setShown(interactionRoot, true);
    if (interactionText)
        setLiteralText(*interactionText, "Press [F] to: " + txt);
}

void Zerk_PlayerHUD::UpdateSpawnProtection(bool isActive, float timeLeft) {
    if (!isActive) {
        setShown(spRoot, false);
        return;
    }
    setShown(spRoot, true);
    if (spText)
        spText->setText(formatFixed(timeLeft, 1));
}

void Zerk_PlayerHUD::DisplayLeavingBattlefield(float timeLeft) {
    if (!leavingBattlefieldText)
        return;
    // Zero still shows the warning, as 0.0; a negative time hides it, and so does NaN, because the
    // comparison is false.
    const bool shown = timeLeft >= 0;
    if (shown)
        leavingBattlefieldText->setText("YOU ARE LEAVING THE BATTLEFIELD. YOU WILL DIE IN " +
                                        formatFixed(timeLeft, 1));
    leavingBattlefieldText->setEnabled(shown);
}

// ---- weapon icons

void Zerk_PlayerHUD::DisplayWeaponsAndQuickUses(Zerk_PlayerBehaviour& pb,
                                                const WeaponManagerRuntimeDataBase& data) {
    // Collects first and draws afterwards, because the icon lists can be sized once the totals are
    // known. One weapon may add a weapon icon, quick use icons, both or neither.
    std::vector<WeaponDisplayData> weapons;
    std::vector<WeaponQuickUseDisplayData> quickUses;
    for (size_t s = 0; s < data.weaponsInUse.size(); ++s) {
        const auto& slot = data.weaponsInUse[s].weaponsInSlot;
        for (size_t i = 0; i < slot.size(); ++i) {
            const WeaponReference& ref = slot[i];
            if (!ref.behaviour)
                continue;
            WeaponDisplayData shown;
            if (ref.behaviour->GetWeaponDisplayData(pb, ref.runtimeData.get(), shown)) {
                // currentWeapon holds the slot and then the index within it. Entries without a
                // behaviour are skipped but still counted by i, so the comparison uses the same
                // positions as the runtime data.
                shown.selected = data.currentWeapon[0] == static_cast<int>(s) &&
                                 data.currentWeapon[1] == static_cast<int>(i);
                weapons.push_back(std::move(shown));
            }
            WeaponQuickUseDisplayData quick;
            if (ref.behaviour->GetWeaponQuickUseDisplayData(pb, ref.runtimeData.get(), quick))
                quickUses.push_back(std::move(quick));
        }
    }

    resizeIcons(weaponDisplayActives, weapons.size(), weaponDisplayTemplate, weaponDisplayGo,
                log());
    // Existing icons are reused and overwritten. The loop runs over the icons because there may be
    // fewer of them than weapons when one could not be made, but never more.
    for (size_t k = 0; k < weaponDisplayActives.size(); ++k) {
        Image& icon = *weaponDisplayActives[k];
        icon.sprite = weapons[k].sprite;
        icon.color =
            weapons[k].selected ? weaponDisplaySelectedColor : weaponDisplayUnselectedColor;
        // An icon may carry the weapon's name too, in the other colour so it reads on the tint.
        if (auto* label = icon.getComponentInChildren<Text>()) {
            setLiteralText(*label, weapons[k].name);
            label->color =
                weapons[k].selected ? weaponDisplayUnselectedColor : weaponDisplaySelectedColor;
        }
    }

    // Each quick use gets one icon per unit, and a negative amount counts as 0, since casting it
    // to size_t would ask for a huge number of icons.
    size_t total = 0;
    for (const WeaponQuickUseDisplayData& q : quickUses)
        total += static_cast<size_t>(std::max(q.amount, 0));
    resizeIcons(weaponQuickUseDisplayActives, total, weaponQuickUseDisplayTemplate,
                weaponQuickUseDisplayGo, log());
    // k runs on across all quick uses. Amounts of 2 and 1 give three icons: 0 and 1 take the first
    // sprite, 2 takes the second. The bound on k covers a list that could not be filled.
    size_t k = 0;
    for (const WeaponQuickUseDisplayData& q : quickUses)
        for (int n = 0; n < q.amount && k < weaponQuickUseDisplayActives.size(); ++n)
            weaponQuickUseDisplayActives[k++]->sprite = q.sprite;
}

// ---- screen markers

Zerk_PlayerMarker* Zerk_PlayerHUD::marker(int id) {
    // The -1 that GetUnusedPlayerMarker returns on failure ends up here as null, so its caller may
    // pass it on to the update and release methods without a test.
    if (id < 0 || static_cast<size_t>(id) >= allPlayerMarkers.size())
        return nullptr;
    return allPlayerMarkers[static_cast<size_t>(id)].get();
}

// Takes the first free marker, or makes a new one at the end of the list. The index is the
// caller's handle, so entries must not be erased or reordered while any is in use; a marker whose
// object is gone just leaves a dead slot that the search passes over.
int Zerk_PlayerHUD::GetUnusedPlayerMarker() {
    for (size_t i = 0; i < allPlayerMarkers.size(); ++i) {
        Zerk_PlayerMarker* m = allPlayerMarkers[i].get();
        if (m && !m->used) {
            m->used = true;
            if (m->markerRoot)
                m->markerRoot->object().setActive(true);
            return static_cast<int>(i);
        }
    }
    if (!playerMarkerTemplate || !playerMarkerGo) {
        log().error("[HUD] A player marker template and its parent are needed for name tags.");
        return -1;
    }
    SceneObject& made = instantiateRow(*playerMarkerTemplate, *playerMarkerGo);
    auto* m = made.getComponentInChildren<Zerk_PlayerMarker>();
    if (!m) {
        log().error("[HUD] The player marker template {} has no Zerk_PlayerMarker.",
                    playerMarkerTemplate->name());
        runtime().destroy(made);
        return -1;
    }
    m->used = true;
    if (m->markerRoot)
        m->markerRoot->object().setActive(true);
    allPlayerMarkers.emplace_back(m);
    return static_cast<int>(allPlayerMarkers.size() - 1);
}

// The marker stays in the list, hidden, for the next request. Its id may then go to another
// player, so the caller must not use it after the release.
void Zerk_PlayerHUD::ReleasePlayerMarker(int id) {
    Zerk_PlayerMarker* m = marker(id);
    if (!m)
        return;
    if (m->markerRoot)
        m->markerRoot->object().setActive(false);
    m->used = false;
}

// Prefers the match's own camera, and falls back to the scene's main camera while that one is
// missing or disabled. The result can be null.
Camera* Zerk_PlayerHUD::viewCamera() {
    Zerk_IngameMain* match = matchControllerFor(*this, main);
    if (match && match->mainCamera && match->mainCamera->isActiveAndEnabled())
        return match->mainCamera.get();
    return mainCamera(runtime());
}

void Zerk_PlayerHUD::UpdatePlayerMarker(int id, PlayerNameState state, const glm::vec3& worldPos,
                                        const std::string& playerName) {
    Zerk_PlayerMarker* m = marker(id);
    if (!m)
        return;
    Zerk_IngameMain* match = matchControllerFor(*this, main);
    // The canvas is looked for in three places, in this order: the HUD's own field, the match,
    // then the nearest parent.
    const Canvas* on = canvas ? canvas.get() : (match ? match->canvas.get() : nullptr);
    if (!on)
        on = getComponentInParent<Canvas>();
    Camera* camera = viewCamera();
    // A z of zero or less means not in front of the camera. Starting from -1 keeps the marker
    // hidden when there is no canvas or camera, and a projection that is not finite falls back to
    // the same value.
    glm::vec3 at{0, 0, -1};
    if (on && camera)
        at = worldToCanvas(*on, worldPos, camera->cameraView());
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
        at = {0, 0, -1};
    if (m->markerRoot)
        m->markerRoot->setAnchoredPosition3D(at);

    const bool inFront = at.z > 0;
    // Both parts start switched off, so a marker behind the camera or in state none shows neither.
    // A close friend or an enemy gets the name, a distant friend the arrow, and never both at
    // once.
    bool text = false, arrow = false;
    if (inFront && state != PlayerNameState::none) {
        text = state == PlayerNameState::enemy || state == PlayerNameState::friendlyClose;
        arrow = state == PlayerNameState::friendlyFar;
    }
    if (m->markerText) {
        // Colour and name are written just while the text is visible, but the enabled flags are
        // set on each call, so a change of state leaves nothing behind.
        if (text) {
            m->markerText->color =
                state == PlayerNameState::enemy ? enemyMarkerColor : friendlyMarkerColor;
            setLiteralText(*m->markerText, playerName);
        }
        m->markerText->setEnabled(text);
    }
    if (m->markerArrow)
        m->markerArrow->setEnabled(arrow);
}

// A Ref field added to this class needs an entry here as well, or a copy of the HUD would go on
// pointing at the widgets of its source.
void Zerk_PlayerHUD::remapRefs(const RefRemap& remap) {
    remap(main);
    remap(canvas);
    for (Ref<SceneObject>* r :
         {&root, &healthRoot, &bulletsRoot, &crosshairRoot, &sniperScopeRoot,
          &waitingForPlayersRoot, &playerMarkerGo, &spRoot, &weaponPickupRoot, &interactionRoot,
          &weaponDisplayGo, &weaponQuickUseDisplayGo, &underwaterPostProcessing})
        remap(*r);
    for (Ref<Text>* r : {&healthText, &bulletsLeft, &bulletsLeftToReload, &spText,
                         &weaponPickupText, &interactionText, &leavingBattlefieldText})
        remap(*r);
    for (Ref<Image>* r : {&crosshairLeft, &crosshairRight, &crosshairUp, &crosshairDown,
                          &bloodyScreen, &hitmarkerImage, &hitmarkerSpawnProtectionImage,
                          &indicatorImage, &staminaProgress, &movementIcon, &flashbangWhite})
        remap(*r);
    for (Ref<RectTransform>* r : {&crosshairMoveRoot, &indicatorRotate})
        remap(*r);
    for (Ref<AudioSource>* r :
         {&hitmarkerAudioSource, &hitmarkerSpawnProtectionAudioSource, &flashbangSource})
        remap(*r);
    remap(staminaGroup);
    remap(flashbangScreenshot);
    for (auto& m : allPlayerMarkers)
        remap(m);
    for (auto& icon : weaponDisplayActives)
        remap(icon);
    for (auto& icon : weaponQuickUseDisplayActives)
        remap(icon);
}

} // namespace Zerk
