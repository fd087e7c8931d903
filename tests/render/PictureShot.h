#pragma once

// Reading back what the window drew: a PNG as RGB pixels, and the questions picture tests ask of
// it (is anything there, do glyphs sit in a box).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace Zerk::Testing {

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    glm::ivec3 at(int x, int y) const;
    // Pixels in [x0, x1) × [y0, y1) (from the top-left, clipped to the picture) that `pick`
    // accepts.
    template <class Pick>
    int count(int x0, int y0, int x1, int y1, Pick pick) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                n += pick(at(x, y)) ? 1 : 0;
        return n;
    }
    // How many different colours the picture holds: a blank or one-colour frame has one.
    size_t distinctColours() const;
    // Pixels of the box (clipped to the picture) that stand out from its background, the most
    // common brightness there: the strokes of text drawn on a plain panel.
    int strokePixels(glm::ivec2 min, glm::ivec2 max) const;
    // Rows of the box that cross a stroke (from the background into it and out again), as the
    // rows through glyphs do and those along or across a panel's edge do not.
    int textRows(glm::ivec2 min, glm::ivec2 max) const;

private:
    // The most common brightness in the box.
    int background(glm::ivec2 min, glm::ivec2 max) const;
    // Clips the box to the picture; false when nothing is left.
    bool clip(glm::ivec2& min, glm::ivec2& max) const;
};

// Empty (width 0) when the file does not read as a picture.
Shot readPng(const std::filesystem::path& file);

bool near(glm::ivec3 c, glm::ivec3 want, int tolerance);

} // namespace Zerk::Testing
