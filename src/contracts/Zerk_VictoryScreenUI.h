#pragma once

#include "platform/core/Component.h"
#include "platform/net/client/Client.h"

namespace Zerk {

struct Zerk_Bot;

// How the end of a match is shown. A winner who has left (or a bot the bot manager no longer
// knows) arrives as null.
class Zerk_VictoryScreenUI : public Component {
public:
    virtual void DisplayPlayerWinner(const Net::Player* winner) = 0;
    virtual void DisplayBotWinner(const Zerk_Bot* winner) = 0;
    // 0 or 1; any other value is a draw.
    virtual void DisplayTeamWinner(int winner) = 0;
    virtual void DisplayTeamWinnerWithScores(int winner, int teamOneScore, int teamTwoScore) = 0;
    virtual void CloseUI() = 0;
};

} // namespace Zerk
