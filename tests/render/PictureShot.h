#pragma once

// Reading back what the window drew: a PNG as RGB pixels, and the questions picture tests ask of
// it (is anything there, do glyphs sit in a box).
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
    // Pixels in [x0, x1) × [y0, y1) (from the top-left) that `pick` accepts.
    template <class Pick>
    int count(int x0, int y0, int x1, int y1, Pick pick) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pick(at(x, y)) ? 1 : 0;
        return n;
    }
    // How many different colours the picture holds: a blank or one-colour frame has one.
    size_t distinctColours() const;
    // Pixels of the box (clipped to the picture) that stand out from its background, the most
    // common brightness there: the strokes of text drawn on a plain panel.
    int strokePixels(glm::ivec2 min, glm::ivec2 max) const;
};

// Empty (width 0) when the file does not read as a picture.
Shot readPng(const std::filesystem::path& file);

bool near(glm::ivec3 c, glm::ivec3 want, int tolerance);

} // namespace Zerk::Testing
