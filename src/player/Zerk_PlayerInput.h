#pragma once

#include <vector>

namespace Zerk {

// What a player wants this frame. The input module (a human) or the bot control (a bot) writes
// it; movement, look and weapons read only this, never the device.
struct Zerk_PlayerInput {
    float hor = 0;
    float ver = 0;
    bool crouch = false;
    bool sprint = false;
    bool jump = false;
    bool dropWeapon = false;
    bool lmb = false;
    bool rmb = false;
    bool reload = false;
    float mouseX = 0;
    float mouseY = 0;
    bool leanLeft = false;
    bool leanRight = false;
    bool thirdPerson = false;
    bool flashlight = false;
    bool laser = false;
    bool autoaimshoot = false;
    // One entry per weapon slot key: true selects that slot.
    std::vector<bool> weaponSlotUses;
    // The wheel this frame: 1 takes the next weapon slot, -1 the one before, 0 neither.
    int weaponScroll = 0;
};

} // namespace Zerk
