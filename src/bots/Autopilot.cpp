#include "bots/Autopilot.h"

#include "platform/core/Runtime.h"
#include "player/LocalInputOverride.h"
#include "player/Zerk_PlayerBehaviour.h"

namespace Zerk {

void enableAutopilot(Runtime& runtime) {
    auto stand = std::make_unique<LocalInputOverride>();
    stand->inputManager = std::make_unique<Zerk_AutopilotInputManager>();
    runtime.setService(std::move(stand));
    runtime.log().info("[Bots] Autopilot on: the local player is driven by the bot control.");
}

const Zerk_PlayerBotControlBase&
Zerk_AutopilotInputManager::control(const Zerk_PlayerBehaviour& pb) const {
    return pb.botControls ? *pb.botControls : fallback_;
}

void Zerk_AutopilotInputManager::InitializeControls(Zerk_PlayerBehaviour& pb) const {
    control(pb).InitializeControls(pb);
}

void Zerk_AutopilotInputManager::WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const {
    control(pb).WriteToPlayerInput(pb);
}

} // namespace Zerk
