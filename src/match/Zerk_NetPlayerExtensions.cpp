/*
 * Looks up players by id and reads their custom properties with a type check, so absent and
 * wrongly typed values look the same to callers.
 */
#include "match/Zerk_NetPlayerExtensions.h"

#include "contracts/NetworkKeys.h"

namespace Zerk {

int Zerk_NetPlayerExtensions::GetPlayerScore(const Net::Player& player) {
    return intProperty(player, PlayerKeys::kills).value_or(0);
}

const Net::Player* Zerk_NetPlayerExtensions::Find(const Net::Client& client, int32_t id) {
    const Net::Room* room = client.room();
    return room ? room->findPlayer(id) : nullptr;
}

std::optional<int> Zerk_NetPlayerExtensions::intProperty(const Net::Player& player,
                                                         const char* key) {
    const Net::Value* v = player.customProperties.find(key);
    // Null for a missing key as well as for a value that is not an int.
    const int32_t* i = v ? v->asInt() : nullptr;
    if (!i)
        return std::nullopt;
    return *i;
}

} // namespace Zerk
