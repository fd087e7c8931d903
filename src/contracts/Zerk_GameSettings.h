#pragma once

#include <string>

namespace Zerk {

class Runtime;

enum class VoiceTransmitMode { PushToTalk = 0, Detection = 1, Disabled = 2 };
enum class ZerkNetworkingMode { Traditional = 0, Lobby = 1 };

// The player's settings of one client: written by the menu, the options and the match controller,
// they survive scene changes. Each runtime holds its own (there is no process-wide copy), so that
// several clients can run side by side in one process.
struct Zerk_GameSettings {
    std::string userName = "Unassigned";
    std::string selectedRegion;
    bool isAimingToggle = true;
    bool isAutoShootToggle = true;
    bool isCrouchToggle = true;
    // Index into the running game mode's traditionalDurations (room property "duration").
    int gameLength = 0;
    float baseFov = 60;
    float hipSensitivity = 1;
    float aimSensitivity = 0.8f;
    float fullScreenAimSensitivity = 0.2f;
    VoiceTransmitMode voiceChatTransmitMode = VoiceTransmitMode::PushToTalk;
    bool isThirdPersonActive = false;
    ZerkNetworkingMode currentNetworkingMode = ZerkNetworkingMode::Traditional;

    // The runtime's settings, created with the initial values on first use.
    static Zerk_GameSettings& of(Runtime& runtime);
};

} // namespace Zerk
