#pragma once

#include <vector>

namespace Zerk {

// One key of a curve: at `time` the curve passes through `value` with the given slopes.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// An authored keyframe curve (damage fall-off, audio roll-off, font-size animation), evaluated as
// cubic Hermite segments between keys and held at the first and last value outside them. A curve
// nobody authored eases in and out from (0, 0) to (1, 1).
class Curve {
public:
    Curve();
    // `keys` in increasing time order.
    explicit Curve(std::vector<CurveKey> keys);
    static Curve easeInOut(float time0, float value0, float time1, float value1);

    float evaluate(float time) const;
    // The highest value the curve takes anywhere, sampled finely between keys (within a small
    // fraction of a segment's rise): what an authored value that follows the curve stays under.
    float highest() const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    bool operator==(const Curve&) const = default;

private:
    std::vector<CurveKey> keys_;
};

} // namespace Zerk
