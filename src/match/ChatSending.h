#pragma once

#include "platform/net/client/Client.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Zerk {

// The longest chat text (in bytes) that is sent or shown; longer texts are cut at a character
// boundary.
inline constexpr size_t kMaxChatTextBytes = 300;

// A chat text as it may travel and show: at most kMaxChatTextBytes, whole UTF-8 characters only,
// and control characters (line breaks, tabs) as spaces, so that one message is one line.
std::string clampChatText(std::string_view text);

// A player's message to the master client, who relays it (targets 0: everyone, 1: the sender's
// team). Nothing is sent without a master client.
bool SendChatMessage(Net::Client& client, std::string_view content, int targets);

// A bot's join (content 0) or leave (1) notice to every client, the sender included.
bool SendBotMessage(Net::Client& client, const std::string& botSender, int content);

} // namespace Zerk
