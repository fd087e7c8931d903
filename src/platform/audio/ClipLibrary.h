#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Log;

// Every sound of a build by name: the path of its file below the sounds folder, without the
// extension ("gunshot_rifle", "voice/enemy_spotted"). Read-only once loaded, so the runtimes of
// one process may share it.
class ClipLibrary {
public:
    // Reads every .wav below `folder`. A file that is no readable WAV is left out with a log line
    // naming it and what is wrong; `errors` lists the same texts.
    static ClipLibrary load(const std::filesystem::path& folder, Log& log);

    // Replaces a clip of the same name.
    void add(AudioClip clip);
    const AudioClip* find(std::string_view name) const;
    size_t size() const { return clips_.size(); }

    std::vector<std::string> errors;

private:
    std::map<std::string, AudioClip, std::less<>> clips_;
};

} // namespace Zerk
