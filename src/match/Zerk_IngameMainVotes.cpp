// Player vote requests, checked and started by the master client.

#include "contracts/Zerk_GameModeBase.h"
#include "match/IngameMainParts.h"
#include "match/MatchEvents.h"
#include "match/MatchObjectData.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_VotingDefault.h"

namespace Zerk {

using namespace IngameMainParts;

// Checks run from the cheapest to the most specific: the role, the state of the match, the shape
// of the content, then the request itself.
void Zerk_IngameMain::onVoteRequest(const Net::Value& content, int32_t senderId) {
    if (!isMasterClient()) {
        log().warning("[Match] Dropped a vote request from player {}: this client is not the "
                      "master client.",
                      senderId);
        return;
    }
    // Requests are dropped without a log here. The currentVoting test allows one vote at a time.
    if (!playerStartedVoting || !currentGameModeBehaviour ||
        !currentGameModeBehaviour->CanStartVote(*this) || currentVoting)
        return;
    auto r = readVoteRequest(content);
    if (!r) {
        log().warning("[Match] Dropped a malformed vote request from player {}.", senderId);
        return;
    }
    // An empty string means the vote is allowed; other text is the reason that goes into the log.
    if (const std::string why = voteRefusal(*this, static_cast<VotingOn>(r->kind), r->argument);
        !why.empty()) {
        log().warning("[Voting] Refused a vote request from player {}: {}.", senderId, why);
        return;
    }
    // The starter's number is the event's senderId, not a value read from the request's content.
    network()->instantiate(playerStartedVoting->name(), transform().position(),
                           transform().rotation(), 0,
                           writePlayerVoteData({r->kind, r->argument, senderId}));
}

} // namespace Zerk
