#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Zerk {

// An RGB picture, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The current framebuffer (the window's back buffer while a frame is drawn), turned top side up.
Pixels readFramebuffer(glm::ivec2 size);

// Writes a PNG, creating the folder it goes in. Returns the reason when it cannot.
std::string writePng(const std::filesystem::path& file, const Pixels& pixels);

} // namespace Zerk
