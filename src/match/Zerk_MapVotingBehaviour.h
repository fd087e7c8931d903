#pragma once

#include "contracts/Loadout.h"
#include "match/NetworkObjects.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <optional>
#include <vector>

namespace Zerk {

class Zerk_IngameMain;

// The networked map vote, a room object of the master client. Every client reads the candidates
// from the instantiation data and shows them; the master client counts every player's "vote"
// property and streams the counts to the others.
class Zerk_MapVotingBehaviour : public Cloneable<Zerk_MapVotingBehaviour>,
                                public NetworkObserved,
                                public Net::ClientListener {
public:
    // The candidates in slot order. A pair the database does not hold stays in its slot (so the
    // slots agree on every client) and is never loaded.
    std::vector<MapGameModeCombo> combos;
    std::vector<int> currentVotes;

    Zerk_MapVotingBehaviour() = default;
    Zerk_MapVotingBehaviour(const Zerk_MapVotingBehaviour& other) : Cloneable(other) {}

    // Master client: counts every player's "vote" again and redraws.
    virtual void RecalculateVotes();
    // The first slot with strictly more votes than every earlier one (slot 0 without votes);
    // nothing when there is no candidate.
    std::optional<MapGameModeCombo> GetComboWithMostVotes() const;

    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
    void onPlayerLeftRoom(const Net::Player& player) override;

protected:
    void start() override;
    void onDestroy() override;

private:
    Net::Client* client() const;
    void redraw();

    // The controller (set when the vote starts on this client).
    Ref<Zerk_IngameMain> main_;
    bool registered_ = false;
};

} // namespace Zerk
