/*
 * Turns sprite names into OpenGL textures, loading a picture on first request and answering later
 * requests from a map. A name is checked before a path is built from it, then the file is decoded
 * and uploaded. Failures are stored as 0 as well, so a bad name is not retried or logged again on
 * every frame.
 */
#include "platform/render/SpriteTextures.h"

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"

#include <cctype>

#include <stb/stb_image.h>

namespace Zerk {

bool isSpriteName(const std::string& sprite) {
    if (sprite.empty() || sprite.size() > 200)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash yield an empty last part, which is refused: for "a/" start
    // reaches 2, the size, and the part is empty. "a/b" ends with start at 4, past its size of 3.
    while (start <= sprite.size()) {
        size_t end = sprite.find('/', start);
        if (end == std::string::npos)
            end = sprite.size();
        const std::string part = sprite.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        // std::isalnum is undefined for negative values, hence the cast.
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' &&
                c != ' ')
                return false;
        start = end + 1;
    }
    return true;
}

SpriteTextures::~SpriteTextures() {
    for (auto& entry : textures_)
        if (entry.second)
            glDeleteTextures(1, &entry.second);
}

unsigned SpriteTextures::texture(const std::string& sprite) {
    if (sprite.empty())
        return 0;
    auto it = textures_.find(sprite);
    if (it == textures_.end())
        it = textures_.emplace(sprite, load(sprite)).first;
    return it->second;
}

unsigned SpriteTextures::load(const std::string& sprite) {
    if (!isSpriteName(sprite)) {
        log_.warning("[Render] Sprite name '{}' is not a plain relative name; drawn as its colour",
                     sprite);
        return 0;
    }
    const std::filesystem::path file = folder_ / (sprite + ".png");
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever channels the file has, matching the upload below.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        log_.warning("[Render] Sprite {} cannot be read ({}); drawn as its colour", file.string(),
                     stbi_failure_reason());
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stbi_image_free(pixels);
    return id;
}

} // namespace Zerk
