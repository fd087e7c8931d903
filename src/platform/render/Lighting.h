#pragma once

#include "platform/content/Color.h"
#include "platform/core/Component.h"

namespace Zerk {

class Runtime;

// A directional light is the sun: it shines along its object's forward. Point lights (a laser
// dot) light what lies within their range, fading to nothing at its edge; spot lights (a
// flashlight) do the same inside a cone of `spotAngle` degrees about their forward.
enum class LightType { Directional, Point, Spot };

class Light : public Cloneable<Light> {
public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
};

enum class FogMode { Off, Linear, Exponential };

// How a scene is lit apart from its lights: the ambient light that reaches every surface and the
// fog that fades far geometry into its colour. The first active one in the scenes counts.
class RenderSettings : public Cloneable<RenderSettings> {
public:
    Color ambientLight{0.42f, 0.45f, 0.5f, 1};
    FogMode fog = FogMode::Off;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStart = 30;
    float fogEnd = 200;
    float fogDensity = 0.01f;
};

} // namespace Zerk
