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
    if (spawnSystemRoot)
        spawnSystemRoot->setActive(true);
    if (main)
        main->SetPauseMenuState(false, false);
}

void Zerk_ModernAutoSpawnSystem::close() {
    isAutoSpawnSystemOpen = false;
    if (spawnSystemRoot)
        spawnSystemRoot->setActive(false);
}

void Zerk_ModernAutoSpawnSystem::update() {
    if (!isAutoSpawnSystemOpen)
        return;
    const float now = static_cast<float>(time().now());
    const float due = autoSpawnSystemActivatedAt + autoRespawnTime;
    if (remainingTimeText)
        remainingTimeText->setText(fmt::format("Auto respawn in {:.2f} seconds", due - now));
    const Input* input = runtime().service<Input>();
    if (now > due || (input && input->keyDown(Key::F))) {
        // Closed even when no spawn point was free: the resume button is the way back then.
        close();
        if (main)
            main->Spawn();
    }
}

} // namespace Zerk
