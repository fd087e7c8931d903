#pragma once

#include <cstdint>

namespace Zerk {

// The stage of a match. The game mode moves it on the master client through the match
// controller's operations; the controller's state stream carries it to the others as an int.
enum class MatchStage : int32_t {
    PreGame = 0,
    Playing = 1,
    VictoryScreen = 2,
    MapVoting = 3,
    LoadingNextMap = 4,
    ReturningToMenu = 5,
};

} // namespace Zerk
