/*
 * Interface of a match's voice chat: takes the controller and team numbers.
 */
#pragma once

#include "platform/core/Component.h"

namespace Zerk {

class Zerk_IngameMain;

class Zerk_VoiceChatBase : public Component {
public:
    virtual void Setup(Zerk_IngameMain& main) = 0;
    virtual void JoinedTeam(int team) = 0;
};

} // namespace Zerk
