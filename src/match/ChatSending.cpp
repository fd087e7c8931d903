/*
 * Cleans outgoing chat text and raises chat events under one shared code, where kind 0 is a
 * player's message for the master client and kind 1 a bot notice for everyone.
 */
#include "match/ChatSending.h"

#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"

namespace Zerk {

std::string clampChatText(std::string_view text) {
    // With 301 bytes and a two-byte character starting at 299, end steps from 300 to 299, so that
    // character is dropped whole.
    size_t end = std::min(text.size(), kMaxChatTextBytes);
    // Step back off continuation bytes so that no character is cut in half.
    if (end < text.size())
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    std::string out(text.substr(0, end));
    // Without the cast, bytes of multi-byte characters could be negative, compare below 0x20 and
    // turn into spaces.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

bool SendChatMessage(Net::Client& client, std::string_view content, int targets) {
    const Net::Room* room = client.room();
    // A masterClient of 0 means the room has no master, so nobody would receive the request.
    if (!room || room->masterClient == 0)
        return false;
    Net::RaiseOptions toMaster;
    toMaster.receivers = Net::Receivers::MasterClient;
    return client.raiseEvent(EventCodes::chatRequest,
                             writeChatRequest({0, clampChatText(content), targets}), toMaster);
}

bool SendBotMessage(Net::Client& client, const std::string& botSender, int content) {
    Net::RaiseOptions toAll;
    toAll.receivers = Net::Receivers::All;
    return client.raiseEvent(EventCodes::chatRequest, writeChatRequest({1, botSender, content}),
                             toAll);
}

} // namespace Zerk
