#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"

namespace Zerk {

class AudioSource;

// The knock of a thrown grenade on what it meets. Only the client that flies the grenade sees
// its collisions (the other copies follow the state stream and touch nothing), so that client
// plays the knock and tells the others with "GrenadeBounce" (its loudness, 0 to 1).
class GrenadeBounce : public Cloneable<GrenadeBounce>, public Physics::PhysicsListener {
public:
    Ref<AudioSource> source;
    AudioClipRef clip;
    // A meeting slower than this (m/s) is silent; from fullSpeed on the knock is at full volume.
    float minSpeed = 1;
    float fullSpeed = 8;
    // A knock at most this often (s): a grenade rolling along the floor keeps touching it.
    float minInterval = 0.12f;

    void onCollisionEnter(const Physics::Collision& collision) override;
    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;

private:
    void knock(float volume);

    double lastKnock_ = -1e9;
};

} // namespace Zerk
