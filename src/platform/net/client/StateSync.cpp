/*
 * Packs view states into numbered batches, each encoded against an earlier batch that its
 * receivers have all acknowledged, or as a full state where there is none. Reading a sender's
 * batch records its number, and the next batch written here carries that back as an
 * acknowledgement, which lets the sender choose its next baseline. Both ends therefore keep past
 * batches and drop those that can no longer serve as one.
 */
#include "platform/net/client/StateSync.h"

#include <algorithm>

namespace Zerk::Net {

// Null makes write() send a full state; one receiver asking for that is enough. If receivers 2 and
// 3 both acknowledged batch 7 but only 2 acknowledged 8, the result is 7.
const StateSync::Sent* StateSync::baseline(const std::vector<int32_t>& receivers) const {
    for (int32_t r : receivers) {
        auto it = needFull_.find(r);
        if (it != needFull_.end() && it->second)
            return nullptr;
    }
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
        if (std::all_of(receivers.begin(), receivers.end(), [&](int32_t r) {
                return std::ranges::find(it->ackedBy, r) != it->ackedBy.end();
            }))
            return &*it;
    return nullptr;
}

Bytes StateSync::encode(uint32_t seq, uint32_t age, const Snapshot& views,
                        const Snapshot* base) const {
    Bytes body;
    BitWriter w(body);
    w.gamma(seq);
    // Age 0 means no baseline. Batch 12 built on batch 9 has age 3, written as 4; read() subtracts
    // the one and looks up 12 - 3 = 9.
    w.gamma(age + 1);
    w.gamma(static_cast<uint32_t>(from_.size()) + 1);
    int32_t previous = 0;
    for (const auto& [actor, from] : from_) {
        // Actors ascend: each is the step from the one before.
        const int32_t step = std::max(actor - previous, 1);
        w.gamma(static_cast<uint32_t>(step));
        previous += step;
        w.bits(from.newest & 0xFFu, 8);
        w.bit(from.needFull);
    }
    encodeEntries(w, views, base);
    return body;
}

Bytes StateSync::write(Snapshot views, const std::vector<int32_t>& receivers) {
    // Without views a batch still goes out while there are senders to acknowledge.
    if (views.empty() && from_.empty())
        return {};
    const Sent* base = baseline(receivers);
    const uint32_t seq = nextSeq_++;
    lastBaselineAge_ = base ? seq - base->seq : 0;
    Bytes body = encode(seq, lastBaselineAge_, views, base ? &base->states : nullptr);
    // Receivers only acknowledge newer batches from here, so no later batch takes an older
    // baseline than this one while they stay (a joiner starts from a full state).
    const uint32_t oldest = base ? base->seq : 0;
    // Encoding must come before this: the views are moved away here, and the trimming below may
    // free the baseline.
    sent_.push_back({seq, std::move(views), {}});
    while (sent_.size() > kWindow || sent_.front().seq < oldest)
        sent_.pop_front();
    return body;
}

// Uses up a number like any batch but is not kept in sent_, so it never becomes a baseline.
Bytes StateSync::writeFull(const Snapshot& views) {
    return encode(nextSeq_++, 0, views, nullptr);
}

void StateSync::acknowledged(int32_t by, uint32_t seqLow, bool needFull) {
    needFull_[by] = needFull;
    // Only the low byte travels (batch 300 arrives as 44), so the newest match wins.
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
        if ((it->seq & 0xFFu) == seqLow) {
            if (std::ranges::find(it->ackedBy, by) == it->ackedBy.end())
                it->ackedBy.push_back(by);
            return;
        }
}

StateSync::Read StateSync::read(int32_t sender, std::span<const uint8_t> body, int32_t localActor,
                                const ViewResolver& resolve, const Limits& limits) {
    Read out;
    BitReader r(body);
    const uint32_t seq = r.gamma();
    const uint32_t age = r.gamma() - 1;
    const uint32_t acks = r.gamma() - 1;
    if (r.failed() || acks > 1024) {
        out.error = "batch header truncated";
        return out;
    }
    int64_t actor = 0;
    for (uint32_t i = 0; i < acks; ++i) {
        actor += r.gamma();
        const uint32_t low = r.bits(8);
        const bool full = r.bit();
        if (r.failed()) {
            out.error = "acknowledgements truncated";
            return out;
        }
        // Handled before the stale check, so a late batch still delivers its acknowledgements.
        if (actor == int64_t{localActor})
            acknowledged(sender, low, full);
    }
    From& from = from_[sender];
    if (seq <= from.newest) {
        out.stale = true;
        return out;
    }
    const HeldStates* base = nullptr;
    if (age > 0) {
        for (auto it = from.kept.rbegin(); it != from.kept.rend() && !base; ++it)
            if (it->first == seq - age)
                base = &it->second;
        if (!base) {
            // This reader never held that baseline (or no longer): ask for a full state.
            from.needFull = true;
            out.stale = true;
            return out;
        }
    }
    DecodedBatch batch = decodeEntries(r, base, resolve, limits);
    // On an error the sender's record stays untouched, so this batch is never acknowledged.
    if (!batch.error.empty()) {
        out.error = std::move(batch.error);
        return out;
    }
    HeldStates held;
    held.reserve(batch.states.size() + (base ? base->size() : 0));
    for (auto& [view, state] : batch.states)
        held.emplace_back(view, std::make_shared<const ViewState>(std::move(state)));
    const auto changed = static_cast<std::ptrdiff_t>(held.size());
    // Views the batch leaves out keep their baseline state, shared rather than copied, unless they
    // no longer resolve.
    if (base)
        for (const auto& view : *base)
            if (!batch.states.contains(view.first) && resolve.resolve(view.first))
                held.push_back(view);
    // Baseline views 3, 5, 9 with 5 changed give 5 | 3, 9 here, merged to 3, 5, 9.
    std::inplace_merge(held.begin(), held.begin() + changed, held.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    from.newest = seq;
    from.needFull = batch.baselineMissing;
    from.kept.emplace_back(seq, std::move(held));
    // The writer takes no older baseline than this batch's again (see write), so those go.
    const uint32_t oldest = age > 0 ? seq - age : 0;
    while (from.kept.front().first + kWindow <= seq || from.kept.front().first < oldest)
        from.kept.pop_front();
    // Points into the kept batches: valid until this one is pruned or its sender forgotten.
    out.held = &from.kept.back().second;
    return out;
}

// Should the number return, it has acknowledged nothing, so the next batch to it is full.
void StateSync::forget(int32_t actor) {
    from_.erase(actor);
    needFull_.erase(actor);
    for (Sent& s : sent_)
        std::erase(s.ackedBy, actor);
}

void StateSync::reset() {
    *this = StateSync{};
}

} // namespace Zerk::Net
