#pragma once

#include "match/NetworkObjects.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Zerk {

class ParticleSystem;
namespace Physics {
class Rigidbody;
}

// A thrown grenade, network-instantiated by its thrower with the data [isBot, thrower id]. The
// thrower's client flies it and network-destroys it after explosionTime; when it goes, every
// client sets its explosion off where it was, and only the thrower's applies the damage, under
// the grenade's weapon id.
class Zerk_Grenade : public Cloneable<Zerk_Grenade> {
public:
    float explosionTime = 5;
    Ref<Physics::Rigidbody> rb;
    TemplateRef explosionTemplate;
    // Known on the thrower's client only.
    int gunId = 0;
    int ownerId = 0;
    bool ownerBot = false;

    void remapRefs(const RefRemap& remap) override;

protected:
    void start() override;
    void onDestroy() override;

private:
    void viewGoing(SceneObject& object);
    static Routine Fuse(Zerk_Grenade& grenade);

    bool mine_ = false;
    bool knownOwner_ = false;
    SubscriptionId going_ = 0;
};

// A thrown smoke grenade: its thrower's client flies it, fires the smoke after timeUntilSmoke
// (every client follows through the state stream) and removes it timeUntilDestroy later.
class Zerk_GrenadeSmoke : public Cloneable<Zerk_GrenadeSmoke>, public NetworkObserved {
public:
    float timeUntilSmoke = 5;
    float timeUntilDestroy = 20;
    Ref<Physics::Rigidbody> rb;
    Ref<ParticleSystem> smoke;
    // Shown with the smoke: what hides players in it from sight (a trigger on the Smoke layer).
    Ref<SceneObject> smokeVolume;
    bool smokeFired = false;
    bool wasSmokeFired = false;

    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
    const Net::FieldTable* StateFields(uint8_t id) const override;
    void remapRefs(const RefRemap& remap) override;

protected:
    void start() override;
    void update() override;

private:
    static Routine Burn(Zerk_GrenadeSmoke& grenade);
};

} // namespace Zerk
