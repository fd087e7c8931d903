/*
 * Builds the map of clips by name from a folder of WAV files. Loading goes on past a bad file, so
 * one broken sound costs only itself, and a missing folder gives an empty library.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/audio/WavReader.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Zerk {

ClipLibrary ClipLibrary::load(const std::filesystem::path& folder, Log& log) {
    ClipLibrary library;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        log.warning("[Audio] No sounds folder at {}; the game runs silent", folder.string());
        return library;
    }
    std::vector<std::filesystem::path> files;
    // The error_code forms do not throw; a failed step ends the walk with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".wav")
            files.push_back(it->path());
    // Directory order is unspecified; sorting makes the log and `errors` repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // "sounds/voice/hit.wav" below "sounds" becomes "voice/hit", with forward slashes on every
        // platform.
        std::filesystem::path relative = file.lexically_relative(folder);
        relative.replace_extension();
        WavRead read = loadWav(file, relative.generic_string());
        if (!read) {
            log.error("[Audio] {}", read.error);
            library.errors.push_back(read.error);
            continue;
        }
        library.add(std::move(read.clip));
    }
    log.info("[Audio] Loaded {} sounds from {}", library.size(), folder.string());
    return library;
}

void ClipLibrary::add(AudioClip clip) {
    // Copied, because the clip keeps its own name beside the key.
    std::string name = clip.name;
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

const AudioClip* ClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

} // namespace Zerk
