#pragma once

#include "contracts/Zerk_PointsUIBase.h"
#include "platform/content/Curve.h"
#include "platform/core/Ref.h"

#include <limits>

namespace Zerk {

class Text;

// The "+N" popup of the points the local player earns. Awards that follow each other within
// timeToStackPoints add up in the same popup; each award restarts the font-size animation.
class Zerk_PointsPopup : public Cloneable<Zerk_PointsPopup, Zerk_PointsUIBase> {
public:
    // Animation progress 0..1 to font size.
    Curve fontSizeCurve;
    // Seconds the curve takes.
    float fontSizeCurveLength = 0.5f;
    // Animation progress; 1 is at rest.
    float fontSizeDelta = 1;
    Ref<Text> fontAnimation;
    float timeToStackPoints = 2;
    // Game time of the last award; none yet, so the popup starts hidden.
    double lastPointAdd = -std::numeric_limits<double>::infinity();
    int currentPoints = 0;

    void DisplayPoints(int points, PointType type) override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;
};

} // namespace Zerk
