/*
 * Finds the pair of keys around a time and blends their values and slopes; the peak search samples
 * that same evaluation across each segment.
 */
#include "platform/content/Curve.h"

#include <algorithm>

namespace Zerk {

Curve::Curve() : Curve(easeInOut(0, 0, 1, 1)) {}

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}

Curve Curve::easeInOut(float time0, float value0, float time1, float value1) {
    return Curve({{time0, value0, 0, 0}, {time1, value1, 0, 0}});
}

float Curve::evaluate(float time) const {
    if (keys_.empty())
        return 0;
    if (time <= keys_.front().time)
        return keys_.front().value;
    if (time >= keys_.back().time)
        return keys_.back().value;
    // Picks the first key strictly later than time, so a time equal to a middle key starts the
    // segment after it and span stays above zero.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    float span = b.time - a.time;
    float s = (time - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    // Slopes are per unit of time, so span rescales them to s, which runs 0 to 1. Default curve at
    // 0.25: -2 * 0.015625 + 3 * 0.0625 = 0.15625.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

float Curve::highest() const {
    constexpr int kSamples = 256;
    if (keys_.empty())
        return 0;
    float best = keys_.front().value;
    // A single key has no segment, so its own value is the result.
    for (size_t k = 0; k + 1 < keys_.size(); ++k) {
        const float t0 = keys_[k].time, t1 = keys_[k + 1].time;
        for (int i = 0; i <= kSamples; ++i)
            best = std::max(best, evaluate(t0 + (t1 - t0) * static_cast<float>(i) / kSamples));
    }
    return best;
}

} // namespace Zerk
