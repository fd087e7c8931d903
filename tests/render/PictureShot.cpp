/*
 * Loads a PNG as packed 8-bit RGB and judges by brightness alone whether a box of it holds text.
 * The most common brightness in the box counts as the panel, and pixels far enough from it,
 * lighter or darker, count as strokes. Both text measures clip the box before they scan it,
 * because the pixel lookup checks no bounds.
 */
#include "PictureShot.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <glm/common.hpp>
#include <set>

#include <stb/stb_image.h>

namespace Zerk::Testing {

namespace {

// The weights add up to 10, so white gives 2550 / 10 = 255 and the result always fits the
// 256-entry histogram.
int brightness(glm::ivec3 c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

// Strokes differ from the panel behind them by at least this much brightness (of 255).
constexpr int kStrokeContrast = 60;

} // namespace

glm::ivec3 Shot::at(int x, int y) const {
    const uint8_t* p =
        &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
}

size_t Shot::distinctColours() const {
    std::set<int> colours;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return colours.size();
}

// Needs a clipped box. On a tie the darkest brightness wins, as max_element returns the first
// maximum.
int Shot::background(glm::ivec2 min, glm::ivec2 max) const {
    std::array<int, 256> histogram{};
    for (int y = min.y; y < max.y; ++y)
        for (int x = min.x; x < max.x; ++x)
            ++histogram[static_cast<size_t>(brightness(at(x, y)))];
    return static_cast<int>(std::max_element(histogram.begin(), histogram.end()) -
                            histogram.begin());
}

bool Shot::clip(glm::ivec2& min, glm::ivec2& max) const {
    // Clamps to width and height, not one less, because max is exclusive; a box wholly outside
    // collapses to nothing.
    min = glm::clamp(min, glm::ivec2(0), glm::ivec2(width, height));
    max = glm::clamp(max, glm::ivec2(0), glm::ivec2(width, height));
    return min.x < max.x && min.y < max.y;
}

int Shot::strokePixels(glm::ivec2 min, glm::ivec2 max) const {
    if (!clip(min, max))
        return 0;
    const int behind = background(min, max);
    return count(min.x, min.y, max.x, max.y,
                 [&](glm::ivec3 c) { return std::abs(brightness(c) - behind) >= kStrokeContrast; });
}

int Shot::textRows(glm::ivec2 min, glm::ivec2 max) const {
    if (!clip(min, max))
        return 0;
    const int behind = background(min, max);
    int rows = 0;
    for (int y = min.y; y < max.y; ++y) {
        int changes = 0;
        bool inStroke = false;
        for (int x = min.x; x < max.x; ++x) {
            const bool stroke = std::abs(brightness(at(x, y)) - behind) >= kStrokeContrast;
            // A row that is all stroke changes once and is not counted; background, stroke,
            // background changes twice and is.
            changes += stroke != inStroke ? 1 : 0;
            inStroke = stroke;
        }
        rows += changes >= 2 ? 1 : 0;
    }
    return rows;
}

Shot readPng(const std::filesystem::path& file) {
    Shot shot;
    int channels = 0;
    // The final 3 makes stb deliver three channels whatever the file holds, matching the stride in
    // at().
    unsigned char* data = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 3);
    if (data) {
        shot.rgb.assign(data, data + static_cast<size_t>(shot.width * shot.height * 3));
        stbi_image_free(data);
    } else {
        shot.width = shot.height = 0;
    }
    return shot;
}

bool near(glm::ivec3 c, glm::ivec3 want, int tolerance) {
    const glm::ivec3 d = glm::abs(c - want);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

} // namespace Zerk::Testing
