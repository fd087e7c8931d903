#pragma once

#include "match/MapBounds.h"
#include "match/NetworkObjects.h"
#include "platform/core/Component.h"

#include <deque>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace Zerk {

// Carries its object's position and rotation from the client that drives the view to every
// other copy. A copy shows the pose the owner had `interpolationDelay` seconds of network time
// ago, interpolated between the two states around that moment, so motion stays smooth between
// state ticks and across a lost one. Past the newest state it holds still (no guessing ahead).
class Zerk_NetworkTransform : public Cloneable<Zerk_NetworkTransform>, public NetworkObserved {
public:
    float interpolationDelay = 0.1f;
    // A jump longer than this between two states is a teleport: shown at once.
    float teleportDistance = 5;

    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
    const Net::FieldTable* StateFields(uint8_t id) const override;
    // Writes a pose as this component's section of a view's state.
    static void writePose(Net::Stream& stream, const glm::vec3& position,
                          const glm::quat& rotation);

protected:
    void lateUpdate() override;

private:
    struct State {
        double time = 0;
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    static constexpr size_t kKeptStates = 16;

    bool drivenHere() const;
    void apply(const State& s);
    bool onTheMap(const glm::vec3& position, const Net::MessageInfo& info);

    std::deque<State> states_;
    // Taken from the scene at the first pose read: the level does not move.
    std::optional<Physics::Bounds> map_;
    bool offTheMapLogged_ = false;
};

} // namespace Zerk
