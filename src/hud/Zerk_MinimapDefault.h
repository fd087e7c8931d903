#pragma once

#include "contracts/Zerk_MinimapBase.h"
#include "hud/HudSupport.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Color.h"

#include <glm/vec3.hpp>
#include <utility>
#include <vector>

namespace Zerk {

class Camera;
class Image;
class RawImage;
class RectTransform;
class Zerk_IngameMain;

// One player's blip on the minimap. A friend's blip follows its player; an enemy's shows only
// where the enemy last fired, fully for visibleLength seconds and then fading over one more.
// `worldPos` is where the blip stands in the world; the minimap places `sr` over it.
class Zerk_MinimapMarker : public Cloneable<Zerk_MinimapMarker> {
public:
    enum class MarkerMode { Friendly = 0, Enemy = 1 };

    // The blip's picture on the minimap panel.
    Ref<Image> sr;
    float visibleLength = 2;
    Ref<Zerk_PlayerBehaviourBase> myPlayer;
    float alpha = 1;
    Color col = Colors::white;
    bool isRoutineRunning = false;
    RoutineHandle routine;
    glm::vec3 worldPos{0};
    MarkerMode mode = MarkerMode::Friendly;

    void Setup(MarkerMode markerMode, Zerk_PlayerBehaviourBase& pb);
    // The enemy fired: the blip jumps to where it stands and shows again from full.
    void EnemyShot();
    // Shown on the panel: a friend's always, an enemy's while it has not faded.
    bool isShown() const;

    void remapRefs(const RefRemap& remap) override;

protected:
    void lateUpdate() override;

private:
    Routine fade();
};

// The minimap: a camera high above the local player looks straight down (turning with the
// player), friends show as blips all the time and enemies only where they fire an unsilenced
// shot, and a compass strip slides with the player's heading. The blips are widgets on the
// minimap panel placed over the ground below them, so a headless client has the same picture as
// data; the window shows the camera's view under them.
class Zerk_MinimapDefault : public Cloneable<Zerk_MinimapDefault, Zerk_MinimapBase> {
public:
    Ref<Camera> minimapCamera;
    glm::vec3 minimapCameraRelativeToPlayer{0, 50, 0};
    Ref<RectTransform> minimapCompass;
    // Compass strip offset per 90 degrees of heading.
    float movePerDirection = 160;
    // Blips of a friend and of an enemy; each carries a Zerk_MinimapMarker with its Image.
    TemplateRef friendlyPlayerTemplate;
    TemplateRef enemyPlayerTemplate;
    // The panel that shows the camera's picture; blips are made under it.
    Ref<RawImage> minimapImage;
    std::vector<std::pair<Ref<Zerk_PlayerBehaviourBase>, Ref<Zerk_MinimapMarker>>> activePlayers;
    Ref<Zerk_IngameMain> main;

    void Setup(Zerk_IngameMain& match) override;
    void LocalPlayerSwitchedTeams(Zerk_IngameMain& match) override;
    void LocalPlayerSpawned(Zerk_PlayerBehaviourBase& pb) override;
    void LocalPlayerDied(Zerk_PlayerBehaviourBase& pb) override;
    void LocalPlayerUpdate(Zerk_PlayerBehaviourBase& pb) override;
    void PlayerSpawned(Zerk_PlayerBehaviourBase& pb) override;
    void PlayerDied(Zerk_PlayerBehaviourBase& pb) override;
    void PlayerShoots(Zerk_PlayerBehaviourBase& pb, bool silenced) override;
    void PlayerFriendlyUpdate(Zerk_PlayerBehaviourBase&) override {}

    // The marker of a player, or null.
    Zerk_MinimapMarker* markerOf(const Zerk_PlayerBehaviourBase& pb) const;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    bool isEnemy(const Zerk_PlayerBehaviourBase& pb) const;
    void placeBlips();
    // Puts the camera where it would be as the followed player's child.
    void followPlayer();

    CameraRenderedHook renderHook_;
    Ref<Zerk_PlayerBehaviourBase> followed_;
};

} // namespace Zerk
