#pragma once

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "hud/Zerk_MinimapDefault.h"
#include "hud/Zerk_PlayerHUD.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiReader.h"
#include "support/IdleGameMode.h"
#include "support/TempDir.h"

#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {

constexpr double kFrame = 1.0 / 50.0;

// A combatant as the HUD and the minimap see one: where it stands, which way it faces, who it is.
class Combatant : public Cloneable<Combatant, Zerk_PlayerBehaviourBase> {
public:
    int combatantId = 0;
    int id() const override { return combatantId; }
    void TakeControl() override {}
    void Suicide() override {}
};

// Enemies are the combatants whose ids the test lists.
class ListedEnemies : public IdleGameMode {
public:
    std::set<int> enemies;
    bool AreWeEnemies(Zerk_IngameMain&, bool, int enemyId) const override {
        return enemies.count(enemyId) > 0;
    }
};

// Calls the HUD and the minimap each frame for the local player, as its entity does.
class LocalPlayerFrames : public Cloneable<LocalPlayerFrames> {
public:
    Zerk_PlayerHUD* hud = nullptr;
    Zerk_MinimapDefault* minimap = nullptr;
    Combatant* player = nullptr;

protected:
    void update() override {
        if (!player)
            return;
        hud->PlayerUpdate(*player);
        minimap->LocalPlayerUpdate(*player);
    }
};

// The game's HUD and minimap templates placed on a canvas beside a main camera, on a fixed
// 50 Hz clock, with a match controller that never starts (it holds the game database and the
// game mode the minimap asks who is an enemy).
class HudFixture : public ::testing::Test {
protected:
    HudFixture();

    Combatant& addCombatant(int id, glm::vec3 at, float yawDegrees = 0);
    // The local player, standing at `at`: it takes its HUD and minimap frames from now on.
    Combatant& spawnLocal(glm::vec3 at = glm::vec3(0), float yawDegrees = 0);

    void frame(int n = 1);
    void seconds(double s);

    Runtime rt{RuntimeOptions{.name = "hud"}};
    LogCapture logs{rt.log()};
    ClipLibrary clips;
    NullAudioDevice* speakers = nullptr;
    TempDir dir;
    std::unique_ptr<Content> content;
    Zerk_GameInformation game;
    ListedEnemies mode;
    Zerk_IngameMain* main = nullptr;
    Zerk_PlayerHUD* hud = nullptr;
    Zerk_MinimapDefault* minimap = nullptr;
    LocalPlayerFrames* frames = nullptr;
    UiReader ui{rt};
};

} // namespace Zerk::Testing
