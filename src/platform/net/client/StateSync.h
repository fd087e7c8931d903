#pragma once

#include "platform/net/wire/StateSections.h"

#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Zerk::Net {

// Delta compression of one client's state streams against what its receivers are known to hold.
//
// Each send tick the writer sends one batch: a sequence number, the baseline it was encoded
// against and the views that changed since. Every batch also acknowledges the newest batch this
// client applied from each other writer; the server relays batches to the whole room, so those
// acknowledgements reach their writers on traffic that flows anyway. A writer encodes against
// the newest batch that every other player of the room acknowledged, or sends the full state
// when there is none (a joiner, a new master, a reconnecting client, long loss). A reader keeps
// what it applied for a while, so a baseline it acknowledged is still there when a later batch
// names it, whatever was lost or reordered in between.
class StateSync {
public:
    // Batches kept on both sides: a baseline older than this is never used.
    static constexpr uint32_t kWindow = 64;

    // The body of this tick's batch, or empty when there is nothing to send (no view to write,
    // nothing to acknowledge).
    Bytes write(Snapshot views, const std::vector<int32_t>& receivers);
    // A batch of these views in full that no later batch takes as its baseline (the last state
    // of a view before it is destroyed, sent reliably).
    Bytes writeFull(const Snapshot& views);

    struct Read {
        bool stale = false; // older than a batch already applied: dropped, not an error
        std::string error;  // malformed: nothing of it may be applied
        // Every view state of the sender as this batch leaves them (those without an entry are
        // as the baseline had them): each is applied on every batch, as if sent whole.
        const HeldStates* held = nullptr;
    };
    // Decodes one batch of `sender`, records its acknowledgements of this client's batches and,
    // when it decoded cleanly, keeps its states as a baseline for later ones: the views it
    // changed are new, the others shared with the baseline (a view `resolve` no longer knows
    // is left out).
    Read read(int32_t sender, std::span<const uint8_t> body, int32_t localActor,
              const ViewResolver& resolve, const Limits& limits);

    // A player left: its acknowledgements and its batches go.
    void forget(int32_t actor);
    void reset();

    uint32_t lastBaselineAge() const { return lastBaselineAge_; }

private:
    struct Sent {
        uint32_t seq = 0;
        Snapshot states;
        std::vector<int32_t> ackedBy; // a room's few players: a list is quicker than a tree
    };
    struct From {
        uint32_t newest = 0;
        bool needFull = false;
        std::deque<std::pair<uint32_t, HeldStates>> kept;
    };

    const Sent* baseline(const std::vector<int32_t>& receivers) const;
    Bytes encode(uint32_t seq, uint32_t age, const Snapshot& views, const Snapshot* base) const;
    void acknowledged(int32_t by, uint32_t seqLow, bool needFull);

    uint32_t nextSeq_ = 1;
    std::deque<Sent> sent_;
    std::map<int32_t, bool> needFull_;
    std::map<int32_t, From> from_;
    uint32_t lastBaselineAge_ = 0;
};

} // namespace Zerk::Net
