/*
 * Received frames go into a map keyed by unwrapped sequence number, and playback takes them out
 * one turn at a time. Both sides share the due position: push rejects what lies before it, and pop
 * advances it on every packet or loss. An empty buffer ends the spurt but keeps that position, so
 * stragglers still count as late.
 */
#include "platform/voice/JitterBuffer.h"

namespace Zerk {

JitterBuffer::Push JitterBuffer::push(uint16_t sequence, std::vector<uint8_t> packet) {
    if (!started_) {
        started_ = true;
        base_ = sequence;
        baseUnwrapped_ = sequence;
    }
    // A sequence past the wrap keeps counting up: with 65535 as base, 1 is at distance 2 and lands
    // at 65537.
    const int64_t at = baseUnwrapped_ + distance(base_, sequence);
    if (at > baseUnwrapped_) {
        base_ = sequence;
        baseUnwrapped_ = at;
    }
    if (at < next_)
        return Push::Late;
    if (frames_.contains(at))
        return Push::Repeat;
    if (frames_.size() >= kCapacity) {
        // Only a sender far ahead of the playback fills it: start over from what is newest.
        if (at < frames_.rbegin()->first)
            return Push::Full;
        frames_.erase(frames_.begin());
        if (playing_)
            next_ = frames_.begin()->first;
    }
    frames_.emplace(at, std::move(packet));
    return Push::Accepted;
}

JitterBuffer::Out JitterBuffer::pop() {
    Out out;
    if (frames_.empty()) {
        playing_ = false;
        waited_ = 0;
        return out;
    }
    if (!playing_) {
        ++waited_;
        if (static_cast<int>(frames_.size()) < depth_ && waited_ < depth_)
            return out;
        playing_ = true;
        next_ = frames_.begin()->first;
    }
    auto it = frames_.begin();
    if (it->first - next_ > static_cast<int64_t>(kCapacity))
        next_ = it->first; // more missing than the buffer could hold: a new spurt
    if (it->first == next_) {
        out.kind = Kind::Packet;
        out.packet = std::move(it->second);
        frames_.erase(it);
    } else {
        out.kind = Kind::Lost;
    }
    ++next_;
    return out;
}

} // namespace Zerk
