#pragma once

#include "platform/core/Component.h"

namespace Zerk {

enum class PointType { Kill = 0 };

// The "+100" popup of the local player's points.
class Zerk_PointsUIBase : public Component {
public:
    virtual void DisplayPoints(int points, PointType type) = 0;
};

} // namespace Zerk
