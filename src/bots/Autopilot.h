#pragma once

#include "bots/Zerk_PlayerDefaultBotControl.h"
#include "player/Zerk_PlayerModules.h"

namespace Zerk {

class Runtime;

// The autopilot: from the next spawn on, the local player of `runtime` is driven by the bot
// control through the same input record a human's input module fills, so that a headless
// player takes part in a real match (zerk --autopilot). It walks, fights and turns its view
// (through the look deltas) as a bot would, and after a death it spawns again once
// kAutopilotRespawnDelay has passed, as the auto-respawn panel would (the panel does it where the
// match scene has one). Call it once, before the match starts.
void enableAutopilot(Runtime& runtime);

inline constexpr double kAutopilotRespawnDelay = 6;

// The input module the autopilot puts in the local player's place: it hands the frame to the
// bot control of the player's template, or to a default one when the template has none.
class Zerk_AutopilotInputManager : public Zerk_InputManagerBase {
public:
    void InitializeControls(Zerk_PlayerBehaviour& pb) const override;
    void WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const override;

private:
    const Zerk_PlayerBotControlBase& control(const Zerk_PlayerBehaviour& pb) const;

    Zerk_PlayerDefaultBotControl fallback_;
};

} // namespace Zerk
