#pragma once

#include "contracts/Zerk_PlayerHUDBase.h"
#include "hud/HudSupport.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "weapons/Zerk_WeaponHUD.h"

#include <string>
#include <vector>

namespace Zerk {

class AudioSource;
class Camera;
class Canvas;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class Text;
class Zerk_IngameMain;

// One screen marker over another player: a name, or an arrow for a friend far away. The
// name-tag module takes one from the HUD, places it each frame and gives it back.
class Zerk_PlayerMarker : public Cloneable<Zerk_PlayerMarker> {
public:
    Ref<RectTransform> markerRoot;
    Ref<Text> markerText;
    Ref<Image> markerArrow;
    bool used = false;

    void remapRefs(const RefRemap& remap) override;
};

// The local player's HUD: a passive display that the player entity, its modules and the weapons
// call. Health, ammunition, crosshair, hit markers, the direction of the last hit taken, the hurt
// overlay, the flash blinding, the sniper scope, weapon and quick-use icons, stance, stamina,
// waiting for players, spawn protection, the out-of-map warning, under water, pickup and
// interaction prompts, and the markers over other players.
//
// Put it on an object that stays active and point `root` at the child that holds the display:
// hiding the HUD deactivates `root`, while the hit markers and the stamina bar go on fading.
class Zerk_PlayerHUD : public Cloneable<Zerk_PlayerHUD, Zerk_PlayerHUDBase>, public Zerk_WeaponHUD {
public:
    Ref<SceneObject> root;
    // Left empty, the scene's match controller.
    Ref<Zerk_IngameMain> main;
    // Left empty, the match controller's canvas, or else the one the HUD is on.
    Ref<Canvas> canvas;

    Ref<SceneObject> healthRoot;
    Ref<Text> healthText;
    Ref<SceneObject> bulletsRoot;
    Ref<Text> bulletsLeft;
    Ref<Text> bulletsLeftToReload;

    // The four bars sit `size` canvas units from the centre of crosshairMoveRoot.
    Ref<SceneObject> crosshairRoot;
    Ref<Image> crosshairLeft;
    Ref<Image> crosshairRight;
    Ref<Image> crosshairUp;
    Ref<Image> crosshairDown;
    Ref<RectTransform> crosshairMoveRoot;

    // The hurt overlay and the arrow towards the last shooter fade in the colours they are
    // authored in (the pictures are white shapes).
    Ref<Image> bloodyScreen;

    // A hit marker shows at full strength for no longer than 1 s and fades out at the end of its
    // time; its colour is the image's as authored.
    Ref<Image> hitmarkerImage;
    float hitmarkerTime = 0.5f;
    AudioClipRef hitmarkerSound;
    Ref<AudioSource> hitmarkerAudioSource;
    Ref<Image> hitmarkerSpawnProtectionImage;
    float hitmarkerSpawnProtectionTime = 0.5f;
    AudioClipRef hitmarkerSpawnProtectionSound;
    Ref<AudioSource> hitmarkerSpawnProtectionAudioSource;

    // The arrow towards the last shooter: indicatorRotate turns, indicatorImage fades.
    Ref<RectTransform> indicatorRotate;
    Ref<Image> indicatorImage;

    Ref<SceneObject> sniperScopeRoot;
    Ref<SceneObject> waitingForPlayersRoot;

    // Each marker carries a Zerk_PlayerMarker; new ones go under playerMarkerGo.
    TemplateRef playerMarkerTemplate;
    Ref<SceneObject> playerMarkerGo;

    Ref<SceneObject> spRoot;
    Ref<Text> spText;
    Ref<SceneObject> weaponPickupRoot;
    Ref<Text> weaponPickupText;
    Ref<SceneObject> interactionRoot;
    Ref<Text> interactionText;

    Ref<CanvasGroup> staminaGroup;
    Ref<Image> staminaProgress;
    // Sprites of the stance icon.
    Ref<Image> movementIcon;
    std::string movementStanding;
    std::string movementCrouching;

    // The flash: the frozen picture of the moment of the bang under a white wash, with a ringing
    // sound, all fading together.
    Ref<Image> flashbangWhite;
    Ref<RawImage> flashbangScreenshot;
    Ref<AudioSource> flashbangSource;

    // Icons of the carried weapons and of the quick-use weapons (one per grenade left); each
    // template carries an Image.
    TemplateRef weaponDisplayTemplate;
    Ref<SceneObject> weaponDisplayGo;
    TemplateRef weaponQuickUseDisplayTemplate;
    Ref<SceneObject> weaponQuickUseDisplayGo;

    Ref<SceneObject> underwaterPostProcessing;
    Ref<Text> leavingBattlefieldText;

    // Game times until which the hit markers show; their colours as authored.
    double hitmarkerLastDisplay = 0;
    Color hitmarkerColor = Colors::white;
    double hitmarkerSpawnProtectionLastDisplay = 0;
    Color hitmarkerSpawnProtectionColor = Colors::white;
    // Seconds the damage arrow takes to fade; it is fully visible during the last second.
    float indicatorVisibleTime = 5;
    float indicatorAlpha = 0;
    glm::vec3 indicatorLastPos{0};
    bool wasSniperScopeActive = false;
    std::vector<Ref<Zerk_PlayerMarker>> allPlayerMarkers;
    Color friendlyMarkerColor = Colors::white;
    Color enemyMarkerColor{1, 0, 0, 1};
    float staminaAlphaFadeSpeed = 2;
    float flashbangTimeLeft = 0;
    std::vector<Ref<Image>> weaponDisplayActives;
    std::vector<Ref<Image>> weaponQuickUseDisplayActives;
    Color weaponDisplaySelectedColor = Colors::black;
    Color weaponDisplayUnselectedColor = Colors::white;
    // Take a screen capture after the next main-camera render, for a flash of that many seconds.
    bool grab = false;
    float flashbangTimeForGrab = 0;

    void SetVisibility(bool visible) override;
    void DisplayUnderwater(bool isUnderwater) override;
    void DisplayLeavingBattlefield(float timeLeft) override;
    void SetWaitingStatus(bool isWaiting) override;
    void PlayerStart(Zerk_PlayerBehaviourBase& pb) override;
    void PlayerUpdate(Zerk_PlayerBehaviourBase& pb) override;
    void PlayerEnd(Zerk_PlayerBehaviourBase& pb) override;
    void DisplayHitmarker() override;
    void DisplayHitmarkerSpawnProtected() override;
    void DisplayHealth(float hp) override;
    void DisplayAmmo(int bl, int bltr, bool show) override;
    void DisplayCrosshair(float size) override;
    void MoveCrosshairTo(const glm::vec2& pos) override;
    void DisplayWeaponsAndQuickUses(Zerk_PlayerBehaviour& pb,
                                    const WeaponManagerRuntimeDataBase& data) override;
    void DisplayHurtState(float state) override;
    void DisplayShot(const glm::vec3& from) override;
    void DisplayBlind(float time) override;
    void DisplaySniperScope(bool display) override;
    void DisplayMovementState(int state) override;
    void DisplayWeaponPickup(bool displayed, int weapon) override;
    void DisplayInteraction(bool display, const std::string& txt) override;
    void DisplayStamina(float stamina) override;
    int GetUnusedPlayerMarker() override;
    void ReleasePlayerMarker(int id) override;
    void UpdatePlayerMarker(int id, PlayerNameState state, const glm::vec3& worldPos,
                            const std::string& playerName) override;
    void UpdateSpawnProtection(bool isActive, float timeLeft) override;

    // The arrow's turn on screen, in degrees counter-clockwise, for a hit from `from` on a player
    // at `position` facing `rotation`: 0 ahead, 90 on the left, 180 behind, -90 on the right.
    static float indicatorAngle(const glm::vec3& position, const glm::quat& rotation,
                                const glm::vec3& from);

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void cameraRendered(Camera& camera);
    void updateFlash();
    Camera* viewCamera();
    Zerk_PlayerMarker* marker(int id);

    CameraRenderedHook renderHook_;
    bool reportedBadWeapon_ = false;
};

} // namespace Zerk
