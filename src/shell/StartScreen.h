#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"

namespace Zerk {

// The start screen's play button: opens the menu scene, with no network involved.
class bmenu : public Cloneable<bmenu> {
public:
    void PlayPressed();

protected:
    void onCreate() override;
};

// Turns its object to face the main camera every frame, mirrored on x so that text on it reads
// the right way round.
class LookAtCamera : public Cloneable<LookAtCamera> {
protected:
    void start() override;
    void update() override;
};

// Plays `soundClip` on the animator's audio source whenever the animator enters the state that
// carries it.
class PlaySoundScript : public StateBehaviour {
public:
    AudioClipRef soundClip;

    void onStateEnter(Animator& animator, int layer) const override;
};

} // namespace Zerk
