/*
 * Draws one random pairing of game mode and map as a candidate for a vote. The mode comes first,
 * because the list of maps depends on it and on the networking mode. The result holds indices, and
 * earlier results come back in through `used` to steer later draws.
 */
#include "match/Zerk_MapVoting.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "platform/core/Random.h"

#include <algorithm>

namespace Zerk {

namespace {

// Draws from [0, count) up to ten times while `taken` holds the draw; keeps the last draw.
template <class Taken>
int drawAvoiding(Random& random, int count, Taken taken) {
    // The tenth draw is returned untested: with a count of 1 and 0 already taken, the result is
    // still 0. The count must be above zero, which both calls below ensure.
    int pick = random.range(0, count);
    for (int attempt = 1; attempt < 10 && taken(pick); ++attempt)
        pick = random.range(0, count);
    return pick;
}

} // namespace

std::optional<MapGameModeCombo> GetMapGameModeCombo(const Zerk_GameInformation& game,
                                                    const std::vector<MapGameModeCombo>& used,
                                                    ZerkNetworkingMode mode, Random& random) {
    const int modes = static_cast<int>(game.allGameModes.size());
    if (modes == 0)
        return std::nullopt;
    const int gameMode = drawAvoiding(random, modes, [&](int g) {
        return std::any_of(used.begin(), used.end(),
                           [&](const auto& c) { return c.gameMode == g; });
    });
    const Zerk_GameModeBase* gm = gameModeAt(game, gameMode);
    const int maps = gm ? static_cast<int>(gm->maps(mode).size()) : 0;
    if (maps == 0)
        return std::nullopt;
    const int map = drawAvoiding(random, maps, [&](int m) {
        return std::any_of(used.begin(), used.end(), [&](const auto& c) { return c.map == m; });
    });
    return MapGameModeCombo{map, gameMode};
}

} // namespace Zerk
