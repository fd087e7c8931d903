#pragma once

#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace Zerk {

// A non-owning reference to a scene object, a component or an interface a component implements.
// It reads as empty from the moment its target is destroyed; every scene-object reference the game
// keeps is one of these, so a destroyed player reads as absent everywhere at once.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { assign(target); }
    Ref(T& target) { assign(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.ptr_), life_(other.life_) {}

    // The target, or nullptr once it is destroyed (or if there never was one).
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    // Throws MissingReference on a dead reference instead of touching freed memory.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p)
            throw MissingReference();
        return *p;
    }

    void reset() { *this = Ref(); }

    // Identity: two references are equal when they were made from the same object, alive or not.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return life_ == other.life_;
    }
    // Comparing with nullptr asks whether the reference is empty or dead.
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Downcast (or cross-cast to an interface); empty when the target is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    // The object a dead reference was made from (for remapping clones); never dereferenced.
    const Liveness* identity() const { return life_.get(); }

private:
    void assign(T* target) {
        if (!target)
            return;
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            object = target;
        else
            object = dynamic_cast<const Object*>(target);
        if (!object)
            return;
        ptr_ = target;
        life_ = object->liveness();
    }

    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> life_;

    template <class U>
    friend class Ref;
};

} // namespace Zerk

template <class T>
struct std::hash<Zerk::Ref<T>> {
    size_t operator()(const Zerk::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.identity());
    }
};
