#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace Zerk {

// Typed slots for what later layers attach to a runtime or a scene without core knowing their types
// (network client, preference store, input, audio, the physics world of a scene, the game's
// per-runtime settings). One instance per type. Services are destroyed in reverse order of setting.
class ServiceMap {
public:
    ServiceMap() = default;
    ServiceMap(const ServiceMap&) = delete;
    ServiceMap& operator=(const ServiceMap&) = delete;
    ~ServiceMap() { clear(); }

    // Replaces (and destroys) any service of the same type.
    template <class T>
    T& set(std::unique_ptr<T> service) {
        T& ref = *service;
        remove<T>();
        slots_.push_back(Slot{std::type_index(typeid(T)),
                              std::unique_ptr<void, void (*)(void*)>(
                                  service.release(), [](void* p) { delete static_cast<T*>(p); })});
        return ref;
    }

    template <class T, class... Args>
    T& emplace(Args&&... args) {
        return set(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // nullptr when no service of that type is set.
    template <class T>
    T* get() const {
        for (auto& s : slots_)
            if (s.type == std::type_index(typeid(T)))
                return static_cast<T*>(s.ptr.get());
        return nullptr;
    }

    template <class T>
    bool remove() {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->type == std::type_index(typeid(T))) {
                auto doomed = std::move(it->ptr);
                slots_.erase(it);
                return true;
            }
        }
        return false;
    }

    void clear() {
        while (!slots_.empty()) {
            auto doomed = std::move(slots_.back().ptr);
            slots_.pop_back();
        }
    }

private:
    struct Slot {
        std::type_index type;
        std::unique_ptr<void, void (*)(void*)> ptr;
    };
    std::vector<Slot> slots_;
};

} // namespace Zerk
