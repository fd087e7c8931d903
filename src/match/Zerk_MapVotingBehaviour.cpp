/*
 * Runs a map vote on every client: the room-object instantiation data fills combos, and
 * currentVotes holds one count per slot. start() must accept the object first, because it sets
 * main_, which redraw() and onPlayerLeftRoom() test. On the master client RecalculateVotes()
 * rebuilds the counts from player properties, and OnNetworkSerialize() writes them to the stream.
 * The other clients replace their counts from that stream and redraw.
 */
#include "match/Zerk_MapVotingBehaviour.h"

#include "contracts/NetworkKeys.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_MapVoting.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"

#include <algorithm>

namespace Zerk {

namespace {

// The candidates as pairs (game mode, map); an element that is not an int makes its pair
// unknown (-1, -1), and an odd last element is no pair.
std::vector<MapGameModeCombo> readCandidates(const Net::ValueList& data) {
    std::vector<MapGameModeCombo> combos;
    // The data is flat, mode before map: {0, 2, 5} gives one pair, mode 0 with map 2, and the 5 is
    // left out. An unreadable pair still takes its slot, so later slot numbers do not shift.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const int32_t* mode = data[i].asInt();
        const int32_t* map = data[i + 1].asInt();
        combos.push_back(mode && map ? MapGameModeCombo{*map, *mode} : MapGameModeCombo{-1, -1});
    }
    return combos;
}

} // namespace

Net::Client* Zerk_MapVotingBehaviour::client() const {
    NetworkObjects* net = NetworkObjects::of(runtime());
    return net ? &net->client() : nullptr;
}

void Zerk_MapVotingBehaviour::start() {
    auto* controller = runtime().findObjectOfType<Zerk_IngameMain>();
    const auto* view = getComponent<NetworkView>();
    if (!controller || !view)
        return;
    if (!view->info().roomObject) {
        log().warning("[Map Voting] Ignored a map vote created by player {}, not as a room object "
                      "of the master client.",
                      view->info().creator);
        // Only its owner can take it down; until then it does nothing here.
        return;
    }
    // Set only once the object is accepted; on an ignored vote main_ stays null and combos empty,
    // so the other methods change nothing on screen.
    main_ = Ref<Zerk_IngameMain>(controller);
    main_->currentMapVoting = Ref<Zerk_MapVotingBehaviour>(this);
    main_->MapVotingOpened();
    combos = readCandidates(view->instantiationData());
    if (view->instantiationData().size() % 2 != 0)
        log().warning("[Map Voting] Ignored the odd last element of the candidates.");
    // Sized before the callbacks and the UI set-up below, so both find one zeroed count per
    // candidate.
    currentVotes.assign(combos.size(), 0);
    if (Net::Client* c = client()) {
        c->addCallbackTarget(this);
        registered_ = true;
    }
    if (main_->mapVotingUI)
        main_->mapVotingUI->SetupVotes(combos);
    if (main_->isMasterClient())
        RecalculateVotes();
}

void Zerk_MapVotingBehaviour::onDestroy() {
    // start() can return before registering, so removal depends on the flag.
    if (registered_)
        if (Net::Client* c = client())
            c->removeCallbackTarget(this);
    registered_ = false;
    if (main_ && main_->mapVotingUI)
        main_->mapVotingUI->Hide();
}

// Counts from zero each time, so a changed vote leaves no trace in its old slot. Votes outside the
// slots are skipped: with three candidates, votes 0, 2, 2 and 7 give {1, 0, 2}.
void Zerk_MapVotingBehaviour::RecalculateVotes() {
    const Net::Client* c = client();
    if (!c || !c->room())
        return;
    std::fill(currentVotes.begin(), currentVotes.end(), 0);
    for (const Net::Player* p : c->room()->playerList()) {
        auto vote = Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::vote);
        if (vote && *vote >= 0 && static_cast<size_t>(*vote) < currentVotes.size())
            ++currentVotes[static_cast<size_t>(*vote)];
    }
    redraw();
}

void Zerk_MapVotingBehaviour::onPlayerLeftRoom(const Net::Player&) {
    // The leaver's vote goes with it.
    if (alive() && main_ && main_->isMasterClient())
        RecalculateVotes();
}

std::optional<MapGameModeCombo> Zerk_MapVotingBehaviour::GetComboWithMostVotes() const {
    if (combos.empty())
        return std::nullopt;
    // The strict comparison lets the lowest slot win a tie: counts {1, 3, 3} choose slot 1.
    size_t best = 0;
    for (size_t i = 1; i < currentVotes.size() && i < combos.size(); ++i)
        if (currentVotes[i] > currentVotes[best])
            best = i;
    return combos[best];
}

void Zerk_MapVotingBehaviour::redraw() {
    if (main_ && main_->mapVotingUI)
        main_->mapVotingUI->RedrawVotes(*this);
}

void Zerk_MapVotingBehaviour::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo&) {
    if (stream.isWriting()) {
        // The number of slots goes first because the reader uses it to know how many counts
        // follow.
        stream.send(int32_t(currentVotes.size()));
        for (int count : currentVotes)
            stream.send(int32_t{count});
        return;
    }
    const int32_t slots = stream.receive<int32_t>();
    // Read into a local list, so a malformed message leaves the last good counts in place. The
    // loop stops at the first failed read, however many slots were announced.
    std::vector<int> counts;
    for (int32_t i = 0; i < slots && !stream.failed(); ++i)
        counts.push_back(stream.receive<int32_t>());
    if (stream.failed() || slots < 0) {
        log().warning("[Map Voting] Dropped a malformed vote count.");
        return;
    }
    // The master client streams one count per candidate; more than that is never stored.
    counts.resize(std::min(counts.size(), combos.size()));
    // The copy below writes in place and needs at least this many elements.
    if (currentVotes.size() < counts.size())
        currentVotes.resize(counts.size(), 0);
    std::copy(counts.begin(), counts.end(), currentVotes.begin());
    redraw();
}

} // namespace Zerk
