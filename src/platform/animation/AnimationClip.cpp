/*
 * Samples keyframe tracks at a given time and maps elapsed seconds onto one pass of a clip.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

glm::vec3 TransformTrack::sample(float time) const {
    if (keys.empty())
        return glm::vec3(0.0f);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The early returns leave a time strictly between the end keys, so `next` has a key before it:
    // keys 10 at 0 s and 30 at 2 s give 15 at 0.5 s.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const TransformKey& k) { return t < k.time; });
    const TransformKey& b = *next;
    const TransformKey& a = *(next - 1);
    return lerp(a.value, b.value, inverseLerp(a.time, b.time, time));
}

float wrapClipTime(float time, float length, bool loop) {
    if (!(length > 0))
        return 0;
    if (!loop)
        return std::clamp(time, 0.0f, length);
    float t = std::fmod(time, length);
    return t < 0 ? t + length : t;
}

} // namespace Zerk
