#include "match/Zerk_ModernAutoSpawnSystem.h"

#include "contracts/Zerk_GameModeBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"

#include <fmt/format.h>

namespace Zerk {

void Zerk_ModernAutoSpawnSystem::remapRefs(const RefRemap& remap) {
    remap(main);
    remap(spawnSystemRoot);
    remap(remainingTimeText);
}

void Zerk_ModernAutoSpawnSystem::LocalPlayerDied() {
    if (main && main->currentGameModeBehaviour &&
        !main->currentGameModeBehaviour->AutoSpawnSupported())
        return;
    autoSpawnSystemActivatedAt = static_cast<float>(time().now());
    isAutoSpawnSystemOpen = true;
    spawnDue = false;
    if (spawnSystemRoot)
        spawnSystemRoot->setActive(true);
    if (main)
        main->SetPauseMenuState(false, false);
}

void Zerk_ModernAutoSpawnSystem::close() {
    isAutoSpawnSystemOpen = false;
    spawnDue = false;
    if (spawnSystemRoot)
        spawnSystemRoot->setActive(false);
}

bool Zerk_ModernAutoSpawnSystem::matchTakesSpawns() const {
    if (!main || !main->currentGameModeBehaviour)
        return false;
    const Zerk_GameModeBase& mode = *main->currentGameModeBehaviour;
    if (mode.UsesCustomSpawn())
        return true;
    const Net::Player* me = main->localPlayer();
    return me && mode.CanSpawn(*main, *me);
}

void Zerk_ModernAutoSpawnSystem::update() {
    if (!isAutoSpawnSystemOpen)
        return;
    // Once the match has ended (or the player has left its team) nothing is counted down to.
    if (!matchTakesSpawns()) {
        close();
        return;
    }
    const float now = static_cast<float>(time().now());
    const float due = autoSpawnSystemActivatedAt + autoRespawnTime;
    const Input* input = runtime().service<Input>();
    if (now > due || (input && input->keyDown(Key::F)))
        spawnDue = true;
    if (!spawnDue) {
        if (remainingTimeText)
            remainingTimeText->setText(fmt::format("Auto respawn in {:.2f} seconds", due - now));
        return;
    }
    // A spawn fails while every spawn point it tries is taken: the panel stays and the next
    // frame tries again, so a death always ends in a respawn.
    main->Spawn();
    if (main->myPlayer)
        close();
    else if (remainingTimeText)
        remainingTimeText->setText("Waiting for a free spawn point");
}

} // namespace Zerk
