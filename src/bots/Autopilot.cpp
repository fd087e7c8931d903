/*
 * Lets the bot control drive the local player and brings that player back after a death. Enabling
 * it hands the runtime two services: an input override, whose module passes each call on to a bot
 * control, and a respawner that checks the match in every Input phase. The two share no state; the
 * respawner only looks at the match object and keeps the time at which it first saw the player
 * missing.
 */
#include "bots/Autopilot.h"

#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "player/LocalInputOverride.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <optional>

namespace Zerk {

namespace {

// Spawns the local player again after a death, where no auto-respawn panel does it.
class AutopilotRespawn {
public:
    // The callback captures this, so the object must stay at one address and unsubscribe before it
    // goes. A copy would remove the same subscription a second time, hence the deleted copy
    // operations.
    explicit AutopilotRespawn(Runtime& runtime) : runtime_(runtime) {
        hook_ = runtime.hooks(FramePhase::Input).subscribe([this] { frame(); });
    }
    ~AutopilotRespawn() { runtime_.hooks(FramePhase::Input).unsubscribe(hook_); }
    AutopilotRespawn(const AutopilotRespawn&) = delete;
    AutopilotRespawn& operator=(const AutopilotRespawn&) = delete;

private:
    void frame() {
        auto* main = runtime_.findObjectOfType<Zerk_IngameMain>();
        const bool waiting = main && main->started() && !main->autoSpawnSystem && !main->myPlayer &&
                             main->assignedTeamID < 2 &&
                             main->gameModeStage() == MatchStage::Playing;
        // Any frame that fails the test clears the timer, so the delay counts only an unbroken
        // wait; a stage change halfway starts it again from zero.
        if (!waiting) {
            deadSince_.reset();
            return;
        }
        const double now = runtime_.time().now();
        // The first waiting frame only notes the time. With a delay of 6, a wait first seen at
        // 10.0 spawns on the first frame at or after 16.0.
        if (!deadSince_)
            deadSince_ = now;
        else if (now - *deadSince_ >= kAutopilotRespawnDelay) {
            // Cleared before spawning, so if no player appears, the next waiting frame starts a
            // new full delay instead of spawning again at once.
            deadSince_.reset();
            main->Spawn();
        }
    }

    Runtime& runtime_;
    SubscriptionId hook_ = 0;
    std::optional<double> deadSince_;
};

} // namespace

void enableAutopilot(Runtime& runtime) {
    auto stand = std::make_unique<LocalInputOverride>();
    stand->inputManager = std::make_unique<Zerk_AutopilotInputManager>();
    runtime.setService(std::move(stand));
    runtime.setService(std::make_unique<AutopilotRespawn>(runtime));
    runtime.log().info("[Bots] Autopilot on: the local player is driven by the bot control.");
}

const Zerk_PlayerBotControlBase&
Zerk_AutopilotInputManager::control(const Zerk_PlayerBehaviour& pb) const {
    // The fallback is a member of this module, so the returned reference is valid only while the
    // module lives.
    return pb.botControls ? *pb.botControls : fallback_;
}

void Zerk_AutopilotInputManager::InitializeControls(Zerk_PlayerBehaviour& pb) const {
    control(pb).InitializeControls(pb);
}

void Zerk_AutopilotInputManager::WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const {
    control(pb).WriteToPlayerInput(pb);
}

} // namespace Zerk
