#pragma once

#include "contracts/Zerk_VotingBase.h"
#include "match/NetworkObjects.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <cstdint>
#include <string>

namespace Zerk {

class Zerk_IngameMain;
class Zerk_VotingDefault;

// What a player vote is on; the same numbers travel in the vote request and the vote's data.
enum class VotingOn { Kick = 0, Map = 1, GameMode = 2 };

// Why the match refuses a vote on `argument`, or "" when it may run: a kick needs a player of the
// room, a map an index of the running mode's list, a game mode an index of the database, and only
// in Traditional rooms.
std::string voteRefusal(const Zerk_IngameMain& main, VotingOn on, int argument);

// "Kick player: name", "Switch map to: name", "Switch Game Mode to: name"; what is voted on as the
// running-vote panel shows it, the player's name escaped for rich text. A map or mode index
// outside its list shows "".
std::string voteDescription(const Zerk_IngameMain& main, VotingOn on, int argument);

// The side of the vote menu a running vote talks to (the menu implements it next to
// Zerk_VotingUIBase).
class Zerk_VotingDisplay {
public:
    virtual ~Zerk_VotingDisplay() = default;
    virtual void CloseVotingMenu() = 0;
    virtual void RedrawVotingUI(const Zerk_VotingDefault& voting) = 0;
    virtual void VoteEnded(const Zerk_VotingDefault& voting) = 0;
};

// A running player vote: the master client creates it on a vote request; every client shows it;
// players answer through their "vote" property (F1 yes, F2 no); the master client counts and
// acts. A vote object the master client did not create, or one on something the match refuses,
// is ignored by every client (and the master destroys its own at once).
class Zerk_VotingDefault : public Cloneable<Zerk_VotingDefault, Zerk_VotingBase>,
                           public Net::ClientListener,
                           public NetworkObserved {
public:
    VotingOn votingOn = VotingOn::Kick;
    // Kick: the target's actor number; Map: the map index; GameMode: the game mode index.
    int argument = 0;
    // The local player's answer: -1 none, 1 yes, 0 no.
    int myVote = -1;
    // The proposer's actor number.
    int32_t voteStartedBy = 0;
    // Seconds left; the master client counts down, the others follow the owner's stream.
    float timer = 30;
    Ref<Zerk_IngameMain> main;

    void VoteYes() { answer(1); }
    void VoteNo() { answer(0); }
    int GetYesVotes() const { return countVotes(1); }
    int GetNoVotes() const { return countVotes(0); }
    // Registered with the controller and shown: it passed every check when it was created.
    bool isRunning() const { return running_; }
    // The proposer, or null once he has left.
    const Net::Player* proposer() const;

    void onPlayerPropertiesUpdate(const Net::Player& player, const Net::Table& changed) override;
    void onPlayerLeftRoom(const Net::Player& player) override;
    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
    const Net::FieldTable* StateFields(uint8_t id) const override;

protected:
    void onCreate() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationQuit() override { quitting_ = true; }

private:
    // A vote is a network instance, so its runtime always has a client.
    Net::Client& client() const;
    Zerk_VotingDisplay* display() const;
    bool isMaster() const;
    // Registers and shows the vote when accept() passes; marks it refused otherwise.
    void begin();
    bool accept();
    void answer(int vote);
    int countVotes(int value) const;
    void setLocalVote(int value) const;
    void redraw() const;
    void RecalculateVotes();
    void TimeRanOut();
    void VoteSucceeded();
    void VoteFailed();
    void end();

    bool running_ = false;
    bool refused_ = false;
    bool decided_ = false;
    bool quitting_ = false;
};

} // namespace Zerk
