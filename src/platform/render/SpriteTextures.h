#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

namespace Zerk {

class Log;

// The pictures that images name by their sprite, read on first use from `<folder>/<name>.png` and
// kept as OpenGL textures (rows top first). A name that is no plain relative path, or a picture
// that cannot be read, is reported once and has no texture: its image draws as its colour. Needs
// the window's context current for its whole life.
class SpriteTextures {
public:
    SpriteTextures(std::filesystem::path folder, Log& log)
        : folder_(std::move(folder)), log_(log) {}
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture's name, or 0.
    unsigned texture(const std::string& sprite);

private:
    unsigned load(const std::string& sprite);

    std::filesystem::path folder_;
    Log& log_;
    std::unordered_map<std::string, unsigned> textures_; // 0 for the ones that failed
};

// Sprite names are relative paths of letters, digits, '_', '-', '.', ' ' and '/', with no empty,
// "." or ".." part: never a way out of the sprite folder.
bool isSpriteName(const std::string& sprite);

} // namespace Zerk
