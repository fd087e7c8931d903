#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zerk {

using SubscriptionId = uint64_t;

// A multicast event. Handlers run in the order they subscribed. A handler may subscribe or
// unsubscribe any handler (itself included) while the event is being invoked: removed handlers are
// not called again, handlers added during an invoke first run on the next one.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(handler), true});
        entries_.push_back(std::move(entry));
        return entries_.back()->id;
    }

    // Returns false when the id is not (or no longer) subscribed.
    bool unsubscribe(SubscriptionId id) {
        for (auto& e : entries_) {
            if (e->id == id && e->active) {
                e->active = false;
                compact();
                return true;
            }
        }
        return false;
    }

    // A handler that throws ends this invoke; the event stays usable.
    void invoke(Args... args) {
        struct Depth {
            Event& e;
            explicit Depth(Event& ev) : e(ev) { ++e.depth_; }
            ~Depth() {
                --e.depth_;
                e.compact();
            }
        } depth(*this);
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<Entry> e = entries_[i]; // keeps the handler alive while it runs
            if (e->active)
                e->handler(args...);
        }
    }

    size_t size() const {
        size_t n = 0;
        for (auto& e : entries_)
            n += e->active ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

    void clear() {
        for (auto& e : entries_)
            e->active = false;
        compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
        bool active;
    };

    void compact() {
        if (depth_ == 0)
            std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->active; });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    SubscriptionId nextId_ = 1;
    int depth_ = 0;
};

} // namespace Zerk
