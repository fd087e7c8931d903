#pragma once

#include "platform/net/client/Client.h"

#include <cstdint>
#include <optional>

namespace Zerk {

// Player look-ups and typed reads of player properties.
struct Zerk_NetPlayerExtensions {
    // The player's "kills", or 0 when absent (or not an int).
    static int GetPlayerScore(const Net::Player& player);
    // The player of the client's room with that actor number, or null.
    static const Net::Player* Find(const Net::Client& client, int32_t id);
    // The int property `key` of `player`, or nothing when absent or of another type.
    static std::optional<int> intProperty(const Net::Player& player, const char* key);
};

} // namespace Zerk
