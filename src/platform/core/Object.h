#pragma once

#include <cstdint>
#include <memory>

namespace Zerk {

// Shared by an object and every Ref to it. Cleared the moment the object is destroyed, while the
// object itself stays in memory until the end of the frame.
struct Liveness {
    bool alive = true;
};

// What scene objects and components have in common: an identity and a life.
class Object {
public:
    // Also covers objects that go without a destroy call (a template's, at its end): no Ref may
    // outlive its target reading as alive.
    virtual ~Object() { life_->alive = false; }
    Object& operator=(const Object&) = delete;

    // False from the destroy call on.
    bool alive() const { return life_->alive; }
    // Unique among the live objects of one runtime; 0 for objects inside templates.
    int64_t instanceId() const { return instanceId_; }

    const std::shared_ptr<Liveness>& liveness() const { return life_; }

protected:
    Object() = default;
    // Copies (clones of components) are new objects: a fresh life and no id yet.
    Object(const Object&) : Object() {}

    void setInstanceId(int64_t id) { instanceId_ = id; }
    void markDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
    int64_t instanceId_ = 0;

    friend class Runtime;
    friend class SceneObject;
};

} // namespace Zerk
