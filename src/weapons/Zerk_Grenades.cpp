/*
 * Runs a thrown grenade from its first frame to its removal. At start each copy finds out whether
 * it is driven here: the driving copy is simulated and runs the timer, the others are made
 * kinematic. The explosive type ends through the destruction of its network view, which every
 * subscribed copy answers with a local explosion; the smoke type instead replicates one flag,
 * which update turns into smoke. Where there is no network, or it does not destroy the object, the
 * timer destroys it locally.
 */
#include "weapons/Zerk_Grenades.h"

#include "contracts/StateSections.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/Zerk_Explosions.h"

#include <cmath>

namespace Zerk {

namespace {

// An object without a network view belongs to this client alone and counts as driven here.
bool drivenHere(const Component& c) {
    const auto* view = c.getComponent<NetworkView>();
    return !view || view->isMine();
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The replicated part of the smoke grenade, as writeState takes it and readState returns it.
struct SmokeState {
    bool smokeFired = false;
};

template <class V, class S>
void stateFields(V& v, S& s) {
    v.flag("smokeFired", s.smokeFired);
}

const Net::FieldTable& smokeFields() {
    // Built on first use and kept from then on, so StateFields can hand out its address.
    static const Net::FieldTable table =
        Net::declareFields<SmokeState>(StateSection::GrenadeSmoke, "Smoke Grenade");
    return table;
}

} // namespace

// ---- grenade

void Zerk_Grenade::remapRefs(const RefRemap& remap) {
    remap(rb);
}

void Zerk_Grenade::start() {
    // Settled before anything else, because the kinematic state, the fuse and the damage flag in
    // viewGoing all follow from it.
    mine_ = drivenHere(*this);
    if (Physics::Rigidbody* body = rb.get())
        body->setKinematic(!mine_);
    // Who threw it, from the instantiation data: a thrower this client cannot read leaves the
    // grenade without an explosion here.
    if (const auto* view = getComponent<NetworkView>()) {
        const Net::ValueList& data = view->instantiationData();
        // The size test guards both index reads. With another length the pointers stay null,
        // knownOwner_ stays false and viewGoing does nothing.
        const bool* bot = data.size() == 2 ? data[0].asBool() : nullptr;
        const int32_t* id = data.size() == 2 ? data[1].asInt() : nullptr;
        if (bot && id) {
            ownerBot = *bot;
            ownerId = *id;
            knownOwner_ = true;
        } else {
            log().warning("[Grenade] View {} carries no thrower [isBot, id]: it will not explode.",
                          view->viewId());
        }
        // The callback captures this object, so onDestroy has to unsubscribe it.
        if (NetworkObjects* net = NetworkObjects::of(runtime()))
            going_ = net->viewDestroying.subscribe([this](SceneObject& o) { viewGoing(o); });
    } else {
        knownOwner_ = true; // a grenade of this client alone
    }
    if (mine_)
        startRoutine(Fuse(*this));
}

Routine Zerk_Grenade::Fuse(Zerk_Grenade& grenade) {
    co_await seconds(grenade.explosionTime);
    NetworkObjects* net = NetworkObjects::of(grenade.runtime());
    // A successful network destroy reaches viewGoing through the subscription. Otherwise it is
    // called by hand, and before the local destroy, since it reads the grenade's position.
    if (!net || !net->destroy(grenade.object())) {
        grenade.viewGoing(grenade.object());
        grenade.runtime().destroy(grenade.object());
    }
}

// The explosion goes off when the view goes (the thrower's fuse, on every client), never when
// the object only leaves with its scene.
void Zerk_Grenade::viewGoing(SceneObject& o) {
    // The event reports every view that goes, so other objects are filtered out here.
    if (&o != &object() || !knownOwner_ || !explosionTemplate)
        return;
    knownOwner_ = false; // once
    const glm::vec3 at = transform().position();
    if (!finite(at)) {
        log().warning("[Grenade] A grenade at a position that is not finite does not explode.");
        return;
    }
    // mine_ is passed as doDamage, so one blast shown on many clients hurts players from one of
    // them only.
    setOffExplosion(runtime(), *explosionTemplate, at, transform().rotation(), mine_, ownerBot,
                    ownerId, mine_ ? gunId : 0);
}

void Zerk_Grenade::onDestroy() {
    // Zero means start never subscribed.
    if (going_)
        if (NetworkObjects* net = NetworkObjects::of(runtime()))
            net->viewDestroying.unsubscribe(going_);
}

// ---- smoke

void Zerk_GrenadeSmoke::remapRefs(const RefRemap& remap) {
    remap(rb);
    remap(smoke);
    remap(smokeVolume);
}

void Zerk_GrenadeSmoke::start() {
    const bool mine = drivenHere(*this);
    if (Physics::Rigidbody* body = rb.get())
        body->setKinematic(!mine);
    // Kept off until update shows it together with the smoke.
    if (SceneObject* volume = smokeVolume.get())
        volume->setActive(false);
    if (mine)
        startRoutine(Burn(*this));
}

Routine Zerk_GrenadeSmoke::Burn(Zerk_GrenadeSmoke& grenade) {
    // The second wait counts from the smoke, not from the throw: with the defaults smoke starts at
    // 5 seconds and the grenade goes at 25.
    co_await seconds(grenade.timeUntilSmoke);
    // Only the flag is set here; update does the visible part, so the driving copy and the remote
    // ones take the same path.
    grenade.smokeFired = true;
    co_await seconds(grenade.timeUntilDestroy);
    NetworkObjects* net = NetworkObjects::of(grenade.runtime());
    if (!net || !net->destroy(grenade.object()))
        grenade.runtime().destroy(grenade.object());
}

void Zerk_GrenadeSmoke::update() {
    // wasSmokeFired lets the change through once, however often the flag arrives again.
    if (!smokeFired || wasSmokeFired)
        return;
    wasSmokeFired = true;
    if (ParticleSystem* p = smoke.get()) {
        // The grenade may lie in any pose. This turns the emitter by just the rotation that brings
        // its up axis to the world's, so the smoke rises straight.
        p->transform().setRotation(fromToRotation(p->transform().up(), glm::vec3(0, 1, 0)) *
                                   p->transform().rotation());
        p->play(true);
    }
    if (SceneObject* volume = smokeVolume.get()) {
        // The identity rotation (w comes first), which keeps the volume upright however the
        // grenade landed.
        volume->transform().setRotation(glm::quat(1, 0, 0, 0));
        volume->setActive(true);
    }
}

void Zerk_GrenadeSmoke::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo&) {
    if (stream.isWriting())
        return stream.writeState(smokeFields(), SmokeState{smokeFired});
    // The flag can only go from false to true: a late false does not undo it, and a failed read
    // changes nothing.
    if (const std::optional<SmokeState> s = stream.readState<SmokeState>(smokeFields()))
        smokeFired = s->smokeFired || smokeFired;
}

const Net::FieldTable* Zerk_GrenadeSmoke::StateFields(uint8_t id) const {
    return id == StateSection::GrenadeSmoke ? &smokeFields() : nullptr;
}

} // namespace Zerk
