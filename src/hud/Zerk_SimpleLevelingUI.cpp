/*
 * Plays a short sequence of messages, one after another, on a single text and picture. The two
 * Display methods build the list and hand it to the show routine, which puts up one message,
 * waits, and moves on. Meanwhile update computes the fade every frame from messageStart_, which
 * showMessage resets. isRoutineRunning links the parts: it turns away new requests and lets update
 * work.
 */
#include "hud/Zerk_SimpleLevelingUI.h"

#include "contracts/Zerk_GameInformation.h"
#include "hud/HudSupport.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Zerk {

namespace {

// The share of a message's time it takes to fade in, and again to fade out.
constexpr float kFadeShare = 0.15f;

} // namespace

void Zerk_SimpleLevelingUI::DisplayLevelUp(int newLevel) {
    if (isRoutineRunning)
        return;
    Zerk_IngameMain* match = matchControllerFor(*this, main);
    const Zerk_GameInformation* game = match ? match->game() : nullptr;
    std::vector<Message> messages;
    // The level message goes in first, so the unlocked items follow it on screen. Without game
    // information it still appears, with no picture and no items after it.
    messages.push_back(
        {game && game->leveling ? game->leveling->levelIcon(newLevel) : "", "Level up!"});
    if (game)
        for (const UnlockInformation& item : game->GetUnlockedItemsAtLevel(newLevel))
            messages.push_back({item.img, "New item unlocked: " + item.name});
    startRoutine(show(std::move(messages)));
}

void Zerk_SimpleLevelingUI::DisplayOther(const std::string& sprite, const std::string& txt) {
    if (isRoutineRunning)
        return;
    startRoutine(show({{sprite, txt}}));
}

// The list is taken by value because the routine outlives its caller: it resumes after each wait,
// when the caller's own vector is gone.
Routine Zerk_SimpleLevelingUI::show(std::vector<Message> messages) {
    isRoutineRunning = true;
    if (animationFade)
        animationFade->object().setActive(true);
    for (const Message& message : messages) {
        showMessage(message);
        co_await seconds(animationLength);
    }
    if (animationFade)
        animationFade->object().setActive(false);
    isRoutineRunning = false;
}

void Zerk_SimpleLevelingUI::showMessage(const Message& message) {
    messageStart_ = time().now();
    if (levelUpText)
        levelUpText->setText(message.text);
    if (levelUpImage) {
        levelUpImage->sprite = message.sprite;
        // No picture for the level: the text alone.
        levelUpImage->setEnabled(!message.sprite.empty());
    }
    // Starts invisible, so the new text does not flash at the alpha left from the previous message
    // before update next runs.
    if (animationFade)
        animationFade->setAlpha(0);
}

// Each message fades in, stays, and fades out within its time.
void Zerk_SimpleLevelingUI::update() {
    if (!isRoutineRunning || !animationFade || animationLength <= 0)
        return;
    // t runs from 0 to 1 over the message, and the nearer end sets the alpha. With a length of 3
    // seconds, 0.225 s gives t = 0.075 and alpha 0.5, full alpha is reached at 0.45 s, and 2.775 s
    // gives 0.5 again on the way out.
    const float t = static_cast<float>(time().now() - messageStart_) / animationLength;
    animationFade->setAlpha(std::clamp(std::min(t, 1 - t) / kFadeShare, 0.0f, 1.0f));
}

void Zerk_SimpleLevelingUI::remapRefs(const RefRemap& remap) {
    remap(main);
    remap(levelUpText);
    remap(levelUpImage);
    remap(animationFade);
}

} // namespace Zerk
