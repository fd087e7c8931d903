/*
 * Sends an object's pose from the client that drives it and replays it, slightly late, on the
 * other copies. When writing, OnNetworkSerialize sends the current transform; when reading, it
 * checks the received pose and queues it in states_ under the message's timestamp. lateUpdate then
 * takes the two queued states around the delayed network time and blends them. The queue is kept
 * strictly ascending in time, and both the search and the blend rely on that.
 */
#include "player/Zerk_NetworkTransform.h"

#include "contracts/StateSections.h"
#include "platform/core/Runtime.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace Zerk {

namespace {

struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

template <class V, class S>
void stateFields(V& v, S& s) {
    v.vec3("position", s.position, -StateSection::kWorldExtent, StateSection::kWorldExtent,
           StateSection::kPositionStep);
    v.rotation("rotation", s.rotation);
}

const Net::FieldTable& poseFields() {
    static const Net::FieldTable table =
        Net::declareFields<Pose>(StateSection::Transform, "Network Transform");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_NetworkTransform::StateFields(uint8_t id) const {
    return id == StateSection::Transform ? &poseFields() : nullptr;
}

void Zerk_NetworkTransform::writePose(Net::Stream& stream, const glm::vec3& position,
                                      const glm::quat& rotation) {
    stream.writeState(poseFields(), Pose{position, rotation});
}

// An object without a network view counts as driven here, so nothing overrides its transform.
bool Zerk_NetworkTransform::drivenHere() const {
    const auto* view = getComponent<NetworkView>();
    return !view || view->isMine();
}

void Zerk_NetworkTransform::apply(const State& s) {
    transform().setPosition(s.position);
    transform().setRotation(s.rotation);
}

void Zerk_NetworkTransform::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
    if (stream.isWriting())
        return writePose(stream, transform().position(), transform().rotation());
    const std::optional<Pose> pose = stream.readState<Pose>(poseFields());
    if (!pose)
        return;
    const glm::vec3 position = pose->position;
    glm::quat rotation = pose->rotation;
    if (!onTheMap(position, info))
        return;
    // slerp expects unit quaternions, so the length is brought back to one before the state is
    // stored.
    rotation = glm::normalize(rotation);
    // States arrive in order on one view; one that is not newer than the last is stale.
    if (!states_.empty() && info.timestamp <= states_.back().time)
        return;
    const bool teleport =
        !states_.empty() && glm::distance(states_.back().position, position) > teleportDistance;
    // Dropping the older states keeps lateUpdate from sliding the object across the gap. With the
    // default distance of 5, a jump of 6 empties the queue, and the new state, now alone, is
    // applied below at once.
    if (teleport)
        states_.clear();
    states_.push_back({info.timestamp, position, rotation});
    if (states_.size() == 1)
        apply(states_.front());
    while (states_.size() > kKeptStates)
        states_.pop_front();
}

// A pose off the map is no place an honest client could be (finite but absurd coordinates would
// poison whatever aims at or steers around the entity). One line until the poses are sane again.
bool Zerk_NetworkTransform::onTheMap(const glm::vec3& position, const Net::MessageInfo& info) {
    if (!map_)
        map_ = mapBounds(runtime());
    if (inside(*map_, position)) {
        offTheMapLogged_ = false;
        return true;
    }
    if (!offTheMapLogged_)
        log().warning("[Network Transform] Dropped poses of view {} from player {} off the map "
                      "({}, {}, {}).",
                      info.viewId, info.sender, position.x, position.y, position.z);
    offTheMapLogged_ = true;
    return false;
}

void Zerk_NetworkTransform::lateUpdate() {
    // States left from a time when another client drove the object are dropped, so they cannot be
    // replayed if the role passes on again.
    if (states_.empty() || drivenHere()) {
        states_.clear();
        return;
    }
    const auto* net = NetworkObjects::of(runtime());
    if (!net)
        return;
    const double shown = net->client().networkTime() - interpolationDelay;
    // Drops the front while the second state is already due, but keeps two for the blend. With
    // states at 9.9, 10.0 and 10.1 and a shown time of 10.05, the first goes and the other two are
    // mixed half and half.
    while (states_.size() > 2 && states_[1].time <= shown)
        states_.pop_front();
    if (states_.size() == 1 || shown <= states_.front().time) {
        apply(shown <= states_.front().time ? states_.front() : states_.back());
        return;
    }
    const State& a = states_[0];
    const State& b = states_[1];
    if (shown >= b.time) {
        apply(b);
        return;
    }
    // The divisor is above zero because OnNetworkSerialize refuses a timestamp that is not newer
    // than the last.
    const float t = static_cast<float>((shown - a.time) / (b.time - a.time));
    apply({shown, glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t)});
}

} // namespace Zerk
