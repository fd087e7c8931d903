/*
 * Three independent pieces: a button that loads the menu scene, an object that turns to the main
 * camera, and an animator state that plays a clip.
 */
#include "shell/StartScreen.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

namespace {

constexpr const char* kMenuScene = "MainMenu";

} // namespace

void bmenu::onCreate() {
    Button* button = getComponent<Button>();
    if (!button)
        return;
    // The handler holds a Ref and tests it on each click, so a click after the component is gone
    // does nothing.
    Ref<bmenu> self(this);
    button->onClick.subscribe([self] {
        if (self)
            self->PlayPressed();
    });
}

void bmenu::PlayPressed() {
    if (runtime().scenes().buildIndexOf(kMenuScene) < 0) {
        log().error("[Start] The build has no scene \"{}\"", kMenuScene);
        return;
    }
    log().info("[Start] Play");
    runtime().scenes().loadScene(kMenuScene);
}

void LookAtCamera::start() {
    // Replaces the authored local scale, so another size set on this object is lost.
    transform().setLocalScale({-1, 1, 1});
}

void LookAtCamera::update() {
    if (const Camera* camera = mainCamera(runtime()))
        transform().lookAt(camera->transform());
}

void PlaySoundScript::onStateEnter(Animator& animator, int) const {
    AudioSource* source = animator.getComponent<AudioSource>();
    if (!source)
        return;
    source->clip = soundClip;
    source->play();
}

} // namespace Zerk
