#include "hud/Zerk_MinimapDefault.h"

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "hud/HudSupport.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Zerk {

namespace {

// The height above the ground at which blips stand, so that the camera sees them over the map.
constexpr float kBlipHeight = 35;

} // namespace

// ---- one blip

void Zerk_MinimapMarker::Setup(MarkerMode markerMode, Zerk_PlayerBehaviourBase& pb) {
    mode = markerMode;
    myPlayer = Ref<Zerk_PlayerBehaviourBase>(&pb);
    const glm::vec3 at = pb.transform().position();
    worldPos = {at.x, kBlipHeight, at.z};
    if (mode == MarkerMode::Enemy) {
        alpha = 0;
        if (sr)
            sr->setEnabled(false);
    }
    if (sr) {
        col = withAlpha(sr->color, alpha);
        sr->color = col;
    }
}

void Zerk_MinimapMarker::EnemyShot() {
    // The fade runs on the scene's routine runner: the blip's panel hides while the local player
    // is dead, and a hidden object would end a routine of its own.
    Zerk_ModuleRoutineHelper& runner = Zerk_ModuleRoutineHelper::of(*scene());
    if (isRoutineRunning) {
        runner.stopRoutine(routine);
        isRoutineRunning = false;
    }
    if (myPlayer) {
        const glm::vec3 at = myPlayer->transform().position();
        worldPos = {at.x, kBlipHeight, at.z};
    }
    routine = runner.run(fade());
}

Routine Zerk_MinimapMarker::fade() {
    Ref<Zerk_MinimapMarker> self(this);
    isRoutineRunning = true;
    if (sr)
        sr->setEnabled(true);
    alpha = visibleLength + 1;
    if (sr)
        sr->color = withAlpha(col, alpha);
    while (alpha > 0) {
        co_await nextFrame();
        if (!self)
            co_return;
        alpha -= static_cast<float>(time().delta());
        if (sr)
            sr->color = withAlpha(col, alpha);
    }
    if (sr)
        sr->setEnabled(false);
    isRoutineRunning = false;
}

bool Zerk_MinimapMarker::isShown() const {
    return sr && sr->enabled() && sr->color.a > 0;
}

void Zerk_MinimapMarker::lateUpdate() {
    // A friend's blip stays with its player; an enemy's stays where the enemy last fired.
    if (mode == MarkerMode::Friendly && myPlayer) {
        const glm::vec3 at = myPlayer->transform().position();
        worldPos = {at.x, kBlipHeight, at.z};
    }
}

void Zerk_MinimapMarker::remapRefs(const RefRemap& remap) {
    remap(sr);
    remap(myPlayer);
}

// ---- the minimap

void Zerk_MinimapDefault::onEnable() {
    renderHook_.subscribe(runtime(), [this](Camera& camera) {
        if (&camera == minimapCamera.get() && minimapImage)
            minimapImage->texture = camera.targetTexture();
    });
}

void Zerk_MinimapDefault::onDisable() {
    renderHook_.unsubscribe(runtime());
}

void Zerk_MinimapDefault::Setup(Zerk_IngameMain& match) {
    main = Ref<Zerk_IngameMain>(&match);
    if (minimapCamera)
        minimapCamera->setEnabled(false);
    if (minimapImage)
        minimapImage->object().setActive(false);
}

// The camera rides along with the local player as if it were the player's child, but it is not
// one: a child would be destroyed with the player's entity, before the entity's end could hand it
// back, and the minimap would have no camera after the first death.
void Zerk_MinimapDefault::LocalPlayerSpawned(Zerk_PlayerBehaviourBase& pb) {
    followed_ = Ref<Zerk_PlayerBehaviourBase>(&pb);
    if (minimapCamera) {
        followPlayer();
        minimapCamera->setEnabled(true);
    }
    if (minimapImage) {
        // The picture of this life's first render, never a texture left from before.
        minimapImage->texture = {};
        minimapImage->object().setActive(true);
    }
}

void Zerk_MinimapDefault::LocalPlayerDied(Zerk_PlayerBehaviourBase&) {
    followed_.reset();
    if (minimapCamera)
        minimapCamera->setEnabled(false);
    if (minimapImage)
        minimapImage->object().setActive(false);
}

void Zerk_MinimapDefault::followPlayer() {
    const Zerk_PlayerBehaviourBase* pb = followed_.get();
    if (!pb || !minimapCamera)
        return;
    const Transform& player = pb->transform();
    Transform& camera = minimapCamera->transform();
    camera.setPosition(player.transformPoint(minimapCameraRelativeToPlayer));
    camera.setRotation(player.rotation() * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
}

void Zerk_MinimapDefault::LocalPlayerUpdate(Zerk_PlayerBehaviourBase& pb) {
    if (!minimapCompass)
        return;
    const float yaw = pb.transform().localEulerAngles().y;
    const glm::vec3 at = minimapCompass->anchoredPosition3D();
    minimapCompass->setAnchoredPosition3D({yaw / -90.0f * movePerDirection, at.y, at.z});
}

bool Zerk_MinimapDefault::isEnemy(const Zerk_PlayerBehaviourBase& pb) const {
    Zerk_IngameMain* match = main.get();
    if (!match || !match->currentGameModeBehaviour)
        return true;
    return match->currentGameModeBehaviour->AreWeEnemies(*match, pb.isBot, pb.id());
}

Zerk_MinimapMarker* Zerk_MinimapDefault::markerOf(const Zerk_PlayerBehaviourBase& pb) const {
    for (const auto& [player, marker] : activePlayers)
        if (player.get() == &pb)
            return marker.get();
    return nullptr;
}

void Zerk_MinimapDefault::PlayerSpawned(Zerk_PlayerBehaviourBase& pb) {
    if (markerOf(pb))
        return;
    const bool enemy = isEnemy(pb);
    const TemplateRef& tpl = enemy ? enemyPlayerTemplate : friendlyPlayerTemplate;
    if (!tpl || !minimapImage) {
        log().error("[Minimap] Blip templates and the minimap panel are needed to show players.");
        return;
    }
    SceneObject& made = instantiateRow(*tpl, minimapImage->object());
    auto* marker = made.getComponentInChildren<Zerk_MinimapMarker>();
    if (!marker) {
        log().error("[Minimap] The blip template {} has no Zerk_MinimapMarker.", tpl->name());
        runtime().destroy(made);
        return;
    }
    marker->Setup(enemy ? Zerk_MinimapMarker::MarkerMode::Enemy
                        : Zerk_MinimapMarker::MarkerMode::Friendly,
                  pb);
    activePlayers.emplace_back(Ref<Zerk_PlayerBehaviourBase>(&pb), Ref<Zerk_MinimapMarker>(marker));
    placeBlips();
}

void Zerk_MinimapDefault::PlayerDied(Zerk_PlayerBehaviourBase& pb) {
    for (auto it = activePlayers.begin(); it != activePlayers.end(); ++it) {
        if (it->first.get() != &pb)
            continue;
        if (it->second)
            runtime().destroy(it->second->object());
        activePlayers.erase(it);
        return;
    }
}

void Zerk_MinimapDefault::PlayerShoots(Zerk_PlayerBehaviourBase& pb, bool silenced) {
    if (silenced)
        return;
    Zerk_MinimapMarker* marker = markerOf(pb);
    if (marker && isEnemy(pb))
        marker->EnemyShot();
}

void Zerk_MinimapDefault::LocalPlayerSwitchedTeams(Zerk_IngameMain&) {
    std::vector<Ref<Zerk_PlayerBehaviourBase>> players;
    for (auto& [player, marker] : activePlayers) {
        if (marker)
            runtime().destroy(marker->object());
        if (player)
            players.push_back(player);
    }
    activePlayers.clear();
    for (const Ref<Zerk_PlayerBehaviourBase>& player : players)
        if (player)
            PlayerSpawned(*player);
}

void Zerk_MinimapDefault::lateUpdate() {
    followPlayer();
    std::erase_if(activePlayers, [this](auto& entry) {
        if (entry.first && entry.second)
            return false;
        if (entry.second)
            runtime().destroy(entry.second->object());
        return true;
    });
    placeBlips();
}

// Each blip goes over the ground point below it as the camera sees that point, at the local
// player's height, kept inside the panel: a friend out of range waits at the edge.
void Zerk_MinimapDefault::placeBlips() {
    if (!minimapCamera || !minimapImage || !minimapCamera->isActiveAndEnabled())
        return;
    const auto* panel = minimapImage->getComponent<RectTransform>();
    if (!panel)
        return;
    if (minimapCamera->targetSize.x > 0 && minimapCamera->targetSize.y > 0)
        minimapCamera->setAspect(minimapCamera->targetSize.x / minimapCamera->targetSize.y);
    const float ground = minimapCamera->transform().position().y - minimapCameraRelativeToPlayer.y;
    const Rect area = panel->rect();
    for (auto& [player, marker] : activePlayers) {
        if (!marker || !marker->sr)
            continue;
        const glm::vec3 below{marker->worldPos.x, ground, marker->worldPos.z};
        glm::vec3 v = minimapCamera->worldToViewportPoint(below);
        v = glm::clamp(v, glm::vec3(0), glm::vec3(1));
        const glm::vec2 local = area.min + glm::vec2(v.x, v.y) * area.size;
        if (auto* blip = marker->sr->getComponent<RectTransform>()) {
            // The blip's position in the panel's space, whatever its own anchors.
            blip->transform().setPosition(panel->transform().transformPoint(glm::vec3(local, 0)));
        }
    }
}

void Zerk_MinimapDefault::remapRefs(const RefRemap& remap) {
    remap(minimapCamera);
    remap(minimapCompass);
    remap(minimapImage);
    remap(main);
    remap(followed_);
    for (auto& [player, marker] : activePlayers) {
        remap(player);
        remap(marker);
    }
}

} // namespace Zerk
