/*
 * Derives world poses from local ones by walking the parent chain on each read, and turns
 * world-space writes back into local values. No world value is cached, so a read costs more the
 * deeper the object sits. The owning pointers live in the SceneObject lists: re-parenting and
 * sibling moves take the pointer out of a list and insert it again, so the object keeps its
 * address. Code that changes the pose must also raise changes_, or callers comparing changeCount()
 * miss the change.
 */
#include "platform/core/Transform.h"

#include "platform/core/Error.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace Zerk {

namespace {
// A zero divisor gives 0 instead of infinity or NaN: 6 / 3 is 2, 6 / 0 is 0.
float safeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}
} // namespace

glm::vec3 Transform::divideByScale(const glm::vec3& v) const {
    return {safeDivide(v.x, localScale_.x), safeDivide(v.y, localScale_.y),
            safeDivide(v.z, localScale_.z)};
}

void Transform::setLocalRotation(const glm::quat& q) {
    // Normalizing keeps repeated products, as in rotate(), from drifting away from unit length.
    localRotation_ = glm::normalize(q);
    ++changes_;
}

glm::vec3 Transform::localEulerAngles() const {
    return Zerk::eulerAngles(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = euler(degrees);
    ++changes_;
}

glm::mat4 Transform::localToWorld() const {
    // Read right to left: scale, then rotation, then translation, so an object's own scale does
    // not move its origin.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

glm::mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    const Transform* parentT = parent();
    localPosition_ = parentT ? parentT->inverseTransformPoint(p) : p;
    ++changes_;
}

void Transform::setRotation(const glm::quat& q) {
    const Transform* p = parent();
    // Solves parent * local = q for the local rotation; the inverse must stand on the left.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
    ++changes_;
}

glm::vec3 Transform::eulerAngles() const {
    return Zerk::eulerAngles(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(euler(degrees));
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::setForward(const glm::vec3& direction, const glm::vec3& up) {
    setRotation(lookRotation(direction, up));
}

void Transform::lookAt(const glm::vec3& point, const glm::vec3& up) {
    const glm::vec3 d = point - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (glm::dot(d, d) < 1e-12f)
        return;
    setRotation(lookRotation(d, up));
}

void Transform::lookAt(const Transform& target, const glm::vec3& up) {
    lookAt(target.position(), up);
}

void Transform::translate(const glm::vec3& offset, bool local) {
    // A local offset is rotated but not scaled: (0, 0, 2) means two world units along forward(),
    // whatever the object's own scale.
    setPosition(position() + (local ? transformDirection(offset) : offset));
}

void Transform::rotate(const glm::vec3& degrees, bool local) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (local)
        setLocalRotation(localRotation_ * euler(degrees));
    else
        setRotation(euler(degrees) * rotation());
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}
// Inverses undo one level at a time (parent first), so that a zero scale gives 0 instead of the
// NaNs of inverting a singular matrix.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    const Transform* parentT = parent();
    const glm::vec3 inParent = parentT ? parentT->inverseTransformPoint(p) : p;
    // Undoes translation, rotation and scale in that order, the reverse of localToWorld(). With
    // position 5, scale 2 and no rotation, 9 in the parent becomes (9 - 5) / 2 = 2.
    return divideByScale(glm::inverse(localRotation_) * (inParent - localPosition_));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
    // The 3x3 part drops the translation, which must not affect a vector.
    return glm::mat3(localToWorld()) * v;
}
glm::vec3 Transform::inverseTransformVector(const glm::vec3& v) const {
    const Transform* parentT = parent();
    const glm::vec3 inParent = parentT ? parentT->inverseTransformVector(v) : v;
    return divideByScale(glm::inverse(localRotation_) * inParent);
}

Transform* Transform::parent() const {
    return object_->parent_ ? &object_->parent_->transform_ : nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    SceneObject& self = *object_;
    SceneObject* target = parent ? parent->object_ : nullptr;
    // Covers a root that is asked to become a root too: sibling order and change count stay
    // untouched.
    if (target == self.parent_)
        return;
    if (!self.alive())
        throw Error("[Runtime] Cannot re-parent the destroyed object '" + self.name() + "'");
    if (target && !target->alive())
        throw Error("[Runtime] Cannot parent '" + self.name() + "' under the destroyed object '" +
                    target->name() + "'");
    if (target && target->isTemplateObject() != self.isTemplateObject())
        throw Error("[Runtime] Cannot parent '" + self.name() + "' across a template and a scene");
    if (!target && self.isTemplateObject())
        throw Error("[Runtime] A template has a single root; '" + self.name() +
                    "' cannot become another");
    // isChildOf() is true for the object itself, so this also catches self-parenting. A cycle
    // would make each walk up the parent chain endless.
    if (target && parent->isChildOf(*this))
        throw Error("[Runtime] Cannot parent '" + self.name() + "' under itself or its children");

    // These reads go through the old parent chain, so they must come before parent_ changes.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    const uint64_t countBefore = changeCount();

    // All checks are done by now, so a refused move leaves the hierarchy as it was. `owned` keeps
    // the object alive between the two lists; it arrives as the last sibling.
    std::unique_ptr<SceneObject> owned = self.detachFromOwner();
    self.parent_ = target;
    if (target) {
        target->children_.push_back(std::move(owned));
        if (target->scene_ != self.scene_)
            self.setSceneRecursive(target->scene_);
    } else {
        self.scene_->roots_.push_back(std::move(owned));
    }

    if (keepWorld) {
        // The setters now solve against the new parent. The scale is divided out per axis: world
        // scale 6 under a parent of scale 2 gives local scale 3.
        setPosition(worldPosition);
        setRotation(worldRotation);
        const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        localScale_ = {safeDivide(worldScale.x, ps.x), safeDivide(worldScale.y, ps.y),
                       safeDivide(worldScale.z, ps.z)};
    }
    // The new chain may hold fewer changes than the old one: lift this object's own count so the
    // total still grows, for it and for every descendant.
    const uint64_t inherited = changeCount() - changes_;
    // With an old total of 10 and new ancestors adding up to 3, changes_ becomes at least 8, for a
    // total of 11. The comparison guards the unsigned subtraction against wrapping.
    const uint64_t needed = countBefore + 1 > inherited ? countBefore + 1 - inherited : 0;
    changes_ = std::max(changes_ + 1, needed);
    // Comes last because it may run callbacks, which should see the final parent, scene and pose.
    self.refreshActivity();
}

uint64_t Transform::changeCount() const {
    uint64_t total = 0;
    for (const Transform* t = this; t; t = t->parent())
        total += t->changes_;
    return total;
}

Transform& Transform::root() const {
    const Transform* t = this;
    while (const Transform* p = t->parent())
        t = p;
    return const_cast<Transform&>(*t);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor)
            return true;
    return false;
}

size_t Transform::childCount() const {
    return object_->childCount();
}

Transform& Transform::child(size_t index) const {
    return object_->child(index).transform_;
}

Transform* Transform::find(std::string_view path) const {
    const SceneObject* at = object_;
    // Each round consumes one name. An empty path returns this transform, and "a/" gives the same
    // result as "a".
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->alive() && c->name() == name) {
                // The first live match is final, with no backtracking: if two children are called
                // "a" and only the second has a "b", "a/b" finds nothing.
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(&at->transform_);
}

size_t Transform::siblingIndex() const {
    const auto* siblings = object_->siblings();
    if (!siblings)
        return 0;
    size_t index = 0;
    for (auto& s : *siblings) {
        // Tested before the alive check, so a destroyed object still gets an index: the number of
        // live siblings ahead of it.
        if (s.get() == object_)
            return index;
        if (s->alive())
            ++index;
    }
    return index;
}

void Transform::setSiblingIndex(size_t index) {
    auto* siblings = object_->siblings();
    if (!siblings)
        return;
    auto self =
        std::find_if(siblings->begin(), siblings->end(),
                     [&](const std::unique_ptr<SceneObject>& s) { return s.get() == object_; });
    // The pointer must be moved out before the erase, which would otherwise destroy the object.
    std::unique_ptr<SceneObject> owned = std::move(*self);
    siblings->erase(self);
    // Insert before the index-th live sibling; dead ones (awaiting teardown) do not count.
    auto at = siblings->begin();
    for (size_t live = 0; at != siblings->end(); ++at) {
        if (!(*at)->alive())
            continue;
        if (live == index)
            break;
        ++live;
    }
    // Since the object itself was taken out first, `index` is its final place: moving A to 1 in A,
    // B, C gives B, A, C. An index past the end leaves `at` at end() and appends.
    siblings->insert(at, std::move(owned));
}

void Transform::setAsLastSibling() {
    auto* siblings = object_->siblings();
    if (!siblings)
        return;
    // The size counts this object and dead siblings too, so it lies past the last valid index and
    // setSiblingIndex() appends.
    setSiblingIndex(siblings->size());
}

} // namespace Zerk
