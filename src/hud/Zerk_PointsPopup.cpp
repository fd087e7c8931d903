/*
 * Adds up awards that come close together and shows the sum as a text whose font size follows a
 * curve. DisplayPoints sets the sum and rewinds the animation; update plays it and hides the text
 * once the stacking time has run out.
 */
#include "hud/Zerk_PointsPopup.h"

#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Zerk {

void Zerk_PointsPopup::DisplayPoints(int points, PointType) {
    const double now = time().now();
    fontSizeDelta = 0;
    int64_t total = points;
    // Each award renews the window: with 2 s, 100 points at 10 s and 50 at 11.5 s show +150, open
    // until 13.5 s.
    if (now < lastPointAdd + timeToStackPoints)
        total += currentPoints;
    lastPointAdd = now;
    currentPoints = static_cast<int>(std::clamp<int64_t>(total, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    if (fontAnimation)
        fontAnimation->setText("+" + std::to_string(currentPoints));
}

void Zerk_PointsPopup::update() {
    if (!fontAnimation)
        return;
    // The size is read before the progress moves on, so the first update after an award shows the
    // curve's start.
    fontAnimation->fontSize = static_cast<int>(std::lround(fontSizeCurve.evaluate(fontSizeDelta)));
    if (fontSizeDelta < 1) {
        // A curve of no length has nothing to play: it jumps to its end.
        const float step = fontSizeCurveLength > 0
                               ? static_cast<float>(time().delta()) / fontSizeCurveLength
                               : 1.0f;
        fontSizeDelta = std::clamp(fontSizeDelta + step, 0.0f, 1.0f);
    }
    fontAnimation->setEnabled(time().now() < lastPointAdd + timeToStackPoints);
}

void Zerk_PointsPopup::remapRefs(const RefRemap& remap) {
    remap(fontAnimation);
}

} // namespace Zerk
