/*
 * Reads the current framebuffer into a top-down RGB picture and writes such a picture out as a
 * PNG. The two halves meet only in Pixels, whose rgb holds width * height * 3 bytes without row
 * padding: the reader produces that layout and the writer checks it before touching the disk.
 */
#include "platform/render/Screenshot.h"

#include "platform/render/GlApi.h"

#include <cstring>
#include <system_error>

#include <stb/stb_image_write.h>

namespace Zerk {

Pixels readFramebuffer(glm::ivec2 size) {
    Pixels out;
    out.width = size.x;
    out.height = size.y;
    const size_t row = static_cast<size_t>(size.x) * 3;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(size.y));
    // Rows are packed without padding: at the default alignment of 4, a 5-pixel row of 15 bytes
    // would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    out.rgb.resize(bottomUp.size());
    // OpenGL delivers the bottom row first, so with 3 rows, row 0 copies from row 2.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(&out.rgb[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(size.y - 1 - y) * row], row);
    return out;
}

std::string writePng(const std::filesystem::path& file, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() !=
            static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 3)
        return "the picture is empty";
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            return "cannot create " + file.parent_path().string() + ": " + ec.message();
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::filesystem::path partial = file;
    partial += ".partial";
    if (!stbi_write_png(partial.c_str(), pixels.width, pixels.height, 3, pixels.rgb.data(),
                        pixels.width * 3)) {
        std::filesystem::remove(partial, ec);
        return "cannot write " + file.string();
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // Taken before the removal below, which overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(partial, ec);
        return "cannot write " + file.string() + ": " + why;
    }
    return {};
}

} // namespace Zerk
