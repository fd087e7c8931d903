#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// A running player vote (kick, map, game mode); it registers itself with the controller.
class Zerk_VotingBase : public Component {};

// The menu that starts player votes.
class Zerk_VotingUIBase : public Component {
public:
    virtual void OpenVotingMenu() = 0;
};

} // namespace Zerk
