/*
 * Shows ping and idle warnings on a panel whose opacity is driven by a routine. A DisplayWarning
 * override builds its text and passes it to showWarning in the shared template, which starts fade
 * and returns at once. From there fade advances frame by frame, from setting the text to hiding
 * the root again.
 */
#include "match/Zerk_LimitWarningUI.h"

#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace Zerk {

template <class Base>
void LimitWarningPanel<Base>::remapRefs(const RefRemap& remap) {
    remap(root);
    remap(uiAlpha);
    remap(uiText);
}

template <class Base>
void LimitWarningPanel<Base>::onCreate() {
    if (root)
        root->setActive(false);
}

template <class Base>
void LimitWarningPanel<Base>::showWarning(std::string text) {
    this->startRoutine(fade(std::move(text)));
}

template <class Base>
Routine LimitWarningPanel<Base>::fade(std::string text) {
    // The widgets are optional: without uiAlpha the timing still runs, and the panel appears and
    // vanishes at full steps.
    auto setAlpha = [this](float a) {
        if (uiAlpha)
            uiAlpha->setAlpha(a);
    };
    // Opacity goes to zero before the root is activated, so the panel does not flash at an earlier
    // opacity.
    setAlpha(0);
    if (uiText)
        uiText->setText(std::move(text));
    if (root)
        root->setActive(true);
    float a = 0;
    while (a < 1) {
        // Alpha changes by two per second. With 0.15 s frames it goes 0.3, 0.6, 0.9, 1.2, so it
        // can pass 1, and the fade-out starts from that value.
        a += 2 * static_cast<float>(this->time().delta());
        setAlpha(a);
        co_await nextFrame();
    }
    co_await seconds(5);
    while (a > 0) {
        a -= 2 * static_cast<float>(this->time().delta());
        setAlpha(a);
        co_await nextFrame();
    }
    if (root)
        root->setActive(false);
}

// The template's bodies are in this source file, so each base in use is instantiated here; another
// base needs its own line.
template class LimitWarningPanel<Zerk_PingLimitUIBase>;
template class LimitWarningPanel<Zerk_AfkLimitUIBase>;

std::string pingWarningText(float currentPing, int warningNumber) {
    return "Warning #" + std::to_string(warningNumber) + ": Your ping " + formatFloat(currentPing) +
           "ms is too high. Try to reduce it or you will be kicked!";
}

std::string afkWarningText(float timePlayerWasAfk, float kickIn, int warningNumber) {
    return "Warning #" + std::to_string(warningNumber) + ": You have been afk for " +
           formatFixed(timePlayerWasAfk, 0) +
           " seconds. You will be kicked in: " + formatFixed(kickIn, 0) + " seconds";
}

void Zerk_PingLimitUISimple::DisplayWarning(float currentPing, int warningNumber) {
    showWarning(pingWarningText(currentPing, warningNumber));
}

void Zerk_AfkLimitUISimple::DisplayWarning(float timePlayerWasAfk, float kickIn,
                                           int warningNumber) {
    showWarning(afkWarningText(timePlayerWasAfk, kickIn, warningNumber));
}

} // namespace Zerk
