/*
 * Runs one player vote from creation to decision. onCreate() or start() calls begin(), which
 * checks the networked data through accept(), registers the vote and answers yes for the proposer.
 * Answers travel as a player property, so each property update redraws the panel and lets the
 * master client recount. The countdown in update() and the leaving of the proposer or the kick
 * target are the other ways to a decision. VoteSucceeded() and VoteFailed() both finish in end(),
 * where decided_ is set to block a second decision.
 */
#include "match/Zerk_VotingDefault.h"

#include "contracts/NetworkKeys.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_MatchInput.h"
#include "match/MatchObjectData.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"
#include "platform/ui/RichText.h"

#include <optional>
#include <stdexcept>

namespace Zerk {

namespace {

// The index counts within the running mode's list for the current networking mode, so it has a
// meaning only together with that mode. Without a running mode there is no map.
const Zerk_MapInformation* mapOfMatch(const Zerk_IngameMain& main, int index) {
    const Zerk_GameModeBase* mode = main.currentGameModeBehaviour;
    return mode ? mode->mapAt(index, main.networkingMode()) : nullptr;
}

const Zerk_GameModeBase* modeOfDatabase(const Zerk_IngameMain& main, int index) {
    const Zerk_GameInformation* game = main.game();
    return game ? gameModeAt(*game, index) : nullptr;
}

const Net::Player* playerOfRoom(const Zerk_IngameMain& main, int actor) {
    return Zerk_NetPlayerExtensions::Find(main.client(), actor);
}

const char* kindName(VotingOn on) {
    switch (on) {
    case VotingOn::Kick:
        return "kick";
    case VotingOn::Map:
        return "map";
    case VotingOn::GameMode:
        return "game mode";
    }
    return "?";
}

} // namespace

std::string voteRefusal(const Zerk_IngameMain& main, VotingOn on, int argument) {
    switch (on) {
    case VotingOn::Kick:
        return playerOfRoom(main, argument) ? "" : "no player " + std::to_string(argument);
    case VotingOn::Map:
        return mapOfMatch(main, argument) ? "" : "no map " + std::to_string(argument);
    case VotingOn::GameMode:
        if (main.networkingMode() != ZerkNetworkingMode::Traditional)
            return "no game mode votes in lobby rooms";
        return modeOfDatabase(main, argument) ? "" : "no game mode " + std::to_string(argument);
    }
    return "no such kind of vote";
}

std::string voteDescription(const Zerk_IngameMain& main, VotingOn on, int argument) {
    switch (on) {
    case VotingOn::Kick: {
        const Net::Player* target = playerOfRoom(main, argument);
        // When the target has left, the prefix stays with an empty name, while a missing map or
        // mode empties the whole text.
        return "Kick player: " + (target ? escapeRichText(target->nickname) : std::string());
    }
    case VotingOn::Map: {
        const Zerk_MapInformation* map = mapOfMatch(main, argument);
        return map ? "Switch map to: " + escapeRichText(map->mapName) : "";
    }
    case VotingOn::GameMode: {
        const Zerk_GameModeBase* mode = modeOfDatabase(main, argument);
        return mode ? "Switch Game Mode to: " + escapeRichText(mode->gameModeName) : "";
    }
    }
    return "";
}

// ---- lifecycle

void Zerk_VotingDefault::onCreate() {
    main = Ref<Zerk_IngameMain>(runtime().findObjectOfType<Zerk_IngameMain>());
    // A late joiner makes the room's objects with its map, before the controller has read the
    // match: the vote is checked once the controller has started.
    if (main && !main->currentGameModeBehaviour)
        return;
    // Also reached when no controller was found: accept() then fails and the vote is marked
    // refused.
    begin();
}

void Zerk_VotingDefault::start() {
    // Both flags are still clear only when onCreate() put the check off. Otherwise begin() has
    // already run, and repeating it for a running vote would register the callback target and the
    // RPC again.
    if (!running_ && !refused_)
        begin();
    // The master client owns every vote object it creates, so it takes a refused one down (once
    // the object is fully made); a foreign one goes when the server removes its owner's objects.
    const auto* view = getComponent<NetworkView>();
    if (refused_ && isMaster() && view && view->isMine() && main->network())
        main->network()->destroy(object());
}

void Zerk_VotingDefault::begin() {
    if (!accept()) {
        refused_ = true;
        return;
    }
    // From here on onDestroy() has something to undo; it returns at once while this flag is false.
    running_ = true;
    main->currentVoting = Ref<Zerk_VotingBase>(this);
    client().addCallbackTarget(this);
    if (auto* view = getComponent<NetworkView>())
        view->rpcs().add("EndVote", {}, [this](const Net::ValueList&, const Net::MessageInfo&) {
            // The master client decided; the owner takes the object down everywhere.
            if (main && main->network())
                main->network()->destroy(object());
        });
    // The answer lives on the player and not on this object, so one left from an earlier vote
    // would be counted here. The reset has to come before VoteYes() below, or it would wipe out
    // the proposer's answer.
    setLocalVote(-1);
    myVote = -1;
    log().info("[Voting] Vote ({} {}) started by player {}", kindName(votingOn), argument,
               voteStartedBy);
    // Each client compares its own actor number, so the yes is cast by the proposer's client
    // alone.
    if (client().localActorNumber() == voteStartedBy)
        VoteYes();
    redraw();
}

// Checks the vote's data, its creator and what it is on; fills the fields when all hold.
bool Zerk_VotingDefault::accept() {
    const auto* view = getComponent<NetworkView>();
    const Net::Room* room = client().room();
    if (!main || !view || !room)
        return false;
    const Net::ViewInfo& info = view->info();
    if (info.creator != room->masterClient) {
        log().warning("[Voting] Ignored a vote created by player {}, who is not the master client.",
                      info.creator);
        return false;
    }
    auto data = readPlayerVoteData(info.data);
    if (!data) {
        log().warning("[Voting] Ignored a vote with malformed data.");
        return false;
    }
    // The cast does not check the range. A kind outside the enum matches no case in voteRefusal(),
    // which then returns its last text, so the vote is refused.
    const auto on = static_cast<VotingOn>(data->kind);
    const std::string refusal = voteRefusal(*main, on, data->argument);
    if (!refusal.empty()) {
        log().warning("[Voting] Refused a {} vote on {}: {}.", kindName(on), data->argument,
                      refusal);
        return false;
    }
    // The vote must be able to run out before the stage does: with the default 30 seconds, a match
    // timer of 30 is refused and one of 31 passes.
    if (!(timer < main->timer())) {
        log().info("[Voting] Not enough time left in this stage for a vote.");
        return false;
    }
    votingOn = on;
    argument = data->argument;
    voteStartedBy = data->starter;
    return true;
}

void Zerk_VotingDefault::onDestroy() {
    if (!running_)
        return;
    running_ = false;
    // The network objects may be gone first when the whole runtime goes down.
    if (NetworkObjects* net = NetworkObjects::of(runtime()))
        net->client().removeCallbackTarget(this);
    // setLocalVote() goes through client(), which throws once the network objects are gone. A
    // shutdown therefore stops here, after the callback target has been removed.
    if (quitting_ || (main && main->isShuttingDown))
        return;
    setLocalVote(-1);
    if (Zerk_VotingDisplay* d = display())
        d->VoteEnded(*this);
}

void Zerk_VotingDefault::update() {
    if (!running_)
        return;
    // The test for a timer above zero keeps TimeRanOut() from being called again in the next
    // frame: 0.01 seconds left and a step of 0.016 give -0.006, which ends the vote and fails this
    // test from then on.
    if (isMaster() && !decided_ && timer > 0) {
        timer -= static_cast<float>(time().delta());
        if (timer <= 0)
            TimeRanOut();
    }
    const Zerk_MatchInput* input = Zerk_MatchInput::of(runtime());
    // Keys count only until the local player has answered, so a later key press cannot change the
    // answer. If both are pressed in one frame, yes wins.
    if (myVote != -1 || !input)
        return;
    if (input->voteYesPressed())
        VoteYes();
    else if (input->voteNoPressed())
        VoteNo();
}

// ---- answers and counting

Net::Client& Zerk_VotingDefault::client() const {
    NetworkObjects* net = NetworkObjects::of(runtime());
    if (!net)
        throw std::logic_error("[Voting] a vote runs without network objects");
    return net->client();
}

Zerk_VotingDisplay* Zerk_VotingDefault::display() const {
    // The menu is held by its base type. One that does not implement the display interface gives
    // null here, and the callers then skip the drawing.
    return main ? dynamic_cast<Zerk_VotingDisplay*>(main->votingMenu.get()) : nullptr;
}

bool Zerk_VotingDefault::isMaster() const {
    return main && main->isMasterClient();
}

const Net::Player* Zerk_VotingDefault::proposer() const {
    return main ? playerOfRoom(*main, voteStartedBy) : nullptr;
}

void Zerk_VotingDefault::setLocalVote(int value) const {
    Net::Client& c = client();
    const Net::Player* me = c.localPlayer();
    // A player without the key is not in a match; he never answers.
    if (me && me->customProperties.find(PlayerKeys::vote))
        c.setLocalPlayerProperties({{PlayerKeys::vote, int32_t{value}}});
}

void Zerk_VotingDefault::answer(int vote) {
    setLocalVote(vote);
    myVote = vote;
}

int Zerk_VotingDefault::countVotes(int value) const {
    const Net::Room* room = client().room();
    if (!room)
        return 0;
    int n = 0;
    // A missing property gives an empty optional, which equals neither 0 nor 1, and the reset
    // value -1 matches neither as well. Both kinds of player therefore count as not having
    // answered.
    for (const Net::Player* p : room->playerList())
        n += Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::vote) == value ? 1 : 0;
    return n;
}

void Zerk_VotingDefault::redraw() const {
    if (Zerk_VotingDisplay* d = display())
        d->RedrawVotingUI(*this);
}

void Zerk_VotingDefault::onPlayerPropertiesUpdate(const Net::Player&, const Net::Table&) {
    // The changed keys are not looked at, so a change to some other property also redraws and
    // recounts. That is harmless, as the count is taken afresh from the room each time.
    redraw();
    if (isMaster())
        RecalculateVotes();
}

void Zerk_VotingDefault::onPlayerLeftRoom(const Net::Player& player) {
    // The vote loses its point without its proposer or its kick target. On other clients this has
    // no effect, since VoteFailed() checks for the master client, and once end() has run decided_
    // stops it there too.
    if (player.actorNumber == voteStartedBy ||
        (votingOn == VotingOn::Kick && player.actorNumber == argument))
        VoteFailed();
}

namespace {

struct VoteState {
    float timer = 0;
};

// A vote runs for seconds; the master's count-down stops a step below zero.
template <class V, class S>
void stateFields(V& v, S& s) {
    v.number("timer", s.timer, -60.0, 3600.0, 0.01);
}

const Net::FieldTable& voteFields() {
    // Built on the first call and shared by all votes after that; writing and reading must use the
    // same table.
    static const Net::FieldTable table = Net::declareFields<VoteState>(StateSection::Vote, "Vote");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_VotingDefault::StateFields(uint8_t id) const {
    return id == StateSection::Vote ? &voteFields() : nullptr;
}

void Zerk_VotingDefault::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo&) {
    if (stream.isWriting())
        return stream.writeState(voteFields(), VoteState{timer});
    const std::optional<VoteState> s = stream.readState<VoteState>(voteFields());
    // The master client counts down itself: an owner that is master no more would freeze it.
    if (s && !isMaster())
        timer = s->timer;
}

// ---- decisions (master client)

void Zerk_VotingDefault::RecalculateVotes() {
    const Net::Room* room = client().room();
    if (decided_ || !room)
        return;
    const int yes = GetYesVotes();
    const int no = GetNoVotes();
    // Waits for the whole room: with 5 players, 2 yes and 1 no, 3 is less than 5 and the vote
    // stays open. Once all have answered a tie fails, such as 2 to 2 among 4.
    if (yes + no < room->playerCount())
        return;
    if (yes > no)
        VoteSucceeded();
    else
        VoteFailed();
}

void Zerk_VotingDefault::TimeRanOut() {
    const Net::Room* room = client().room();
    const int players = room ? room->playerCount() : 0;
    const int yes = GetYesVotes();
    const int no = GetNoVotes();
    // When time is up, more than half of the room must have answered and yes must lead. With 5
    // players the integer division gives 2, so 2 yes and 1 no pass (3 answers), while 2 yes alone
    // fail. Without a room all counts are 0 and the vote fails.
    if (yes + no > players / 2 && yes > no)
        VoteSucceeded();
    else
        VoteFailed();
}

void Zerk_VotingDefault::VoteSucceeded() {
    if (!isMaster() || decided_)
        return;
    log().info("[Voting] The {} vote on {} passed ({} yes, {} no).", kindName(votingOn), argument,
               GetYesVotes(), GetNoVotes());
    switch (votingOn) {
    case VotingOn::GameMode:
        main->SwitchGameMode(argument);
        break;
    case VotingOn::Map:
        main->SwitchMap(argument);
        break;
    case VotingOn::Kick:
        client().closeConnection(argument);
        break;
    }
    end();
}

void Zerk_VotingDefault::VoteFailed() {
    if (!isMaster() || decided_)
        return;
    log().info("[Voting] The {} vote on {} failed ({} yes, {} no).", kindName(votingOn), argument,
               GetYesVotes(), GetNoVotes());
    end();
}

// Takes the object down on every client: the master client destroys the votes it owns and asks
// the owner for one it took over at a master switch.
void Zerk_VotingDefault::end() {
    // Set before the object goes, because the owner may still have to be asked. Property updates
    // that arrive in the meantime would otherwise decide the vote a second time.
    decided_ = true;
    const auto* view = getComponent<NetworkView>();
    if (!view || !main->network())
        return;
    // Only the owner destroys the object. Another client's request reaches the handler that
    // begin() registered on the owner's copy.
    if (view->isMine())
        main->network()->destroy(object());
    else
        view->rpc("EndVote", Net::RpcTarget::Player, {}, view->info().owner);
}

} // namespace Zerk
