/*
 * Rejects unusable bake settings with an Error that names the setting. Each value first passes a
 * check of its own; the ratio of two settings comes last, when both are known to be finite and the
 * divisor is above zero.
 */
#include "platform/nav/NavBakeSettings.h"

#include "platform/core/Error.h"

#include <cmath>

#include <fmt/format.h>

namespace Zerk {

namespace {

void requirePositive(float value, const char* field) {
    // NaN compares false with everything, so `value <= 0` alone would let it through; the
    // finiteness test catches it and infinity.
    if (!std::isfinite(value) || value <= 0)
        raiseError(
            fmt::format("[Nav] Bake setting {} must be a positive number, not {}", field, value));
}

// Both ends are allowed: a tileSize of 16 or 1024 passes, 1025 does not.
void requireRange(float value, float low, float high, const char* field) {
    if (!std::isfinite(value) || value < low || value > high)
        raiseError(fmt::format("[Nav] Bake setting {} must lie in [{}, {}], not {}", field, low,
                               high, value));
}

} // namespace

// Stops at the first failure, so of two bad settings only the earlier one is reported. The
// defaults give a final ratio of 2.0 / 0.1 = 20 cells.
void validate(const NavBakeSettings& s) {
    requirePositive(s.agentRadius, "agentRadius");
    requirePositive(s.agentHeight, "agentHeight");
    requireRange(s.agentMaxClimb, 0, 1000, "agentMaxClimb");
    requireRange(s.agentMaxSlope, 0, 89.9f, "agentMaxSlope");
    requireRange(s.cellSize, 0.01f, 10, "cellSize");
    requireRange(s.cellHeight, 0.01f, 10, "cellHeight");
    // Integers are converted to float to share the check; these limits are small enough for float
    // to hold them exactly.
    requireRange(static_cast<float>(s.tileSize), 16, 1024, "tileSize");
    requireRange(static_cast<float>(s.regionMinSize), 0, 1000, "regionMinSize");
    requireRange(static_cast<float>(s.regionMergeSize), 0, 1000, "regionMergeSize");
    requireRange(s.edgeMaxLength, 0, 1000, "edgeMaxLength");
    requireRange(s.edgeMaxError, 0.1f, 100, "edgeMaxError");
    requireRange(s.detailSampleDistance, 0, 1000, "detailSampleDistance");
    requireRange(s.detailSampleMaxError, 0, 1000, "detailSampleMaxError");
    requireRange(static_cast<float>(s.threads), 0, 1024, "threads");
    // Recast keeps heights in cells; the agent must be at least a few cells tall to be built.
    if (s.agentHeight / s.cellHeight < 3)
        raiseError(fmt::format("[Nav] Bake setting agentHeight ({}) must be at least three "
                               "cellHeight ({}) tall",
                               s.agentHeight, s.cellHeight));
}

} // namespace Zerk
