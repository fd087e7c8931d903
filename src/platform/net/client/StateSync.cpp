#include "platform/net/client/StateSync.h"

#include <algorithm>

namespace Zerk::Net {

const StateSync::Sent* StateSync::baseline(const std::vector<int32_t>& receivers) const {
    for (int32_t r : receivers) {
        auto it = needFull_.find(r);
        if (it != needFull_.end() && it->second)
            return nullptr;
    }
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
        if (std::all_of(receivers.begin(), receivers.end(),
                        [&](int32_t r) { return it->ackedBy.contains(r); }))
            return &*it;
    return nullptr;
}

Bytes StateSync::encode(uint32_t seq, uint32_t age, const Snapshot& views,
                        const Snapshot* base) const {
    Bytes body;
    BitWriter w(body);
    w.gamma(seq);
    w.gamma(age + 1);
    w.gamma(static_cast<uint32_t>(from_.size()) + 1);
    for (const auto& [actor, from] : from_) {
        w.gamma(static_cast<uint32_t>(std::max(actor, 1)));
        w.bits(from.newest & 0xFFu, 8);
        w.bit(from.needFull);
    }
    encodeEntries(w, views, base);
    return body;
}

Bytes StateSync::write(const Snapshot& views, const std::vector<int32_t>& receivers) {
    if (views.empty() && from_.empty())
        return {};
    const Sent* base = baseline(receivers);
    const uint32_t seq = nextSeq_++;
    lastBaselineAge_ = base ? seq - base->seq : 0;
    Bytes body = encode(seq, lastBaselineAge_, views, base ? &base->states : nullptr);
    sent_.push_back({seq, views, {}});
    while (sent_.size() > kWindow)
        sent_.pop_front();
    return body;
}

Bytes StateSync::writeFull(const Snapshot& views) {
    return encode(nextSeq_++, 0, views, nullptr);
}

void StateSync::acknowledged(int32_t by, uint32_t seqLow, bool needFull) {
    needFull_[by] = needFull;
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
        if ((it->seq & 0xFFu) == seqLow) {
            it->ackedBy.insert(by);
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
    for (uint32_t i = 0; i < acks; ++i) {
        const auto actor = static_cast<int32_t>(r.gamma());
        const uint32_t low = r.bits(8);
        const bool full = r.bit();
        if (r.failed()) {
            out.error = "acknowledgements truncated";
            return out;
        }
        if (actor == localActor)
            acknowledged(sender, low, full);
    }
    From& from = from_[sender];
    if (seq <= from.newest) {
        out.stale = true;
        return out;
    }
    const Snapshot* base = nullptr;
    if (age > 0) {
        for (const auto& [s, states] : from.kept)
            if (s == seq - age)
                base = &states;
        if (!base) {
            // This reader never held that baseline (or no longer): ask for a full state.
            from.needFull = true;
            out.stale = true;
            return out;
        }
    }
    out.batch = decodeEntries(r, base, resolve, limits);
    if (!out.batch.error.empty()) {
        out.error = std::move(out.batch.error);
        return out;
    }
    Snapshot kept = base ? *base : Snapshot{};
    for (auto& [view, state] : out.batch.states)
        kept[view] = state;
    std::erase_if(kept, [&](const auto& v) { return !resolve(v.first).known; });
    from.newest = seq;
    from.needFull = out.batch.baselineMissing;
    from.kept.emplace_back(seq, std::move(kept));
    while (!from.kept.empty() && from.kept.front().first + kWindow <= seq)
        from.kept.pop_front();
    out.held = &from.kept.back().second;
    return out;
}

void StateSync::forget(int32_t actor) {
    from_.erase(actor);
    needFull_.erase(actor);
    for (Sent& s : sent_)
        s.ackedBy.erase(actor);
}

void StateSync::reset() {
    *this = StateSync{};
}

} // namespace Zerk::Net
