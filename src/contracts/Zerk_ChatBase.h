#pragma once

#include "platform/core/Component.h"
#include "platform/net/client/Client.h"

#include <string>

namespace Zerk {

// The text chat, as the match controller notifies it.
class Zerk_ChatBase : public Component {
public:
    // type 0: to everyone, 1: team message.
    virtual void DisplayChatMessage(const Net::Player& sender, const std::string& message,
                                    int type) = 0;
    virtual void PlayerLeft(const Net::Player& player) = 0;
    virtual void PlayerJoined(const Net::Player& player) = 0;
    virtual void BotLeft(const std::string& botName) = 0;
    virtual void BotJoined(const std::string& botName) = 0;
    virtual void MasterClientSwitched(const Net::Player& player) = 0;
    virtual void PauseMenuOpened() {}
    virtual void PauseMenuClosed() {}
};

} // namespace Zerk
