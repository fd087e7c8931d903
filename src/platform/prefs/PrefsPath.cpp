/*
 * Turns a profile name and two environment values into the path of a preferences file, or into a
 * message saying why there is none. The name is checked before a root folder is chosen, so a
 * refused one never becomes part of a path. Nothing here touches the disk.
 */
#include "platform/prefs/PrefsPath.h"

#include <cstdlib>

#include <fmt/format.h>

namespace Zerk {

namespace {

constexpr std::size_t maxProfileLength = 64;

std::string fromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

DataFolderEnvironment DataFolderEnvironment::fromProcess() {
    return {fromEnv("XDG_DATA_HOME"), fromEnv("HOME")};
}

std::string checkProfileName(std::string_view profile) {
    if (profile.empty())
        return "the profile name is empty";
    // Counts bytes, so a UTF-8 name with accented letters reaches the limit before 64 letters.
    if (profile.size() > maxProfileLength)
        return fmt::format("the profile name is longer than {} characters", maxProfileLength);
    if (profile.front() == '.')
        return fmt::format("the profile name \"{}\" may not start with '.'", profile);
    for (const char c : profile) {
        if (c == '/' || c == '\\')
            return fmt::format("the profile name \"{}\" may not contain '/' or '\\'", profile);
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative; without the cast it would
        // count as below 0x20 and be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "the profile name may not contain control characters";
    }
    return {};
}

PrefsPath resolvePrefsPath(std::string_view profile, const std::filesystem::path& dataDir,
                           const DataFolderEnvironment& environment) {
    if (std::string problem = checkProfileName(profile); !problem.empty())
        return {{}, std::move(problem)};

    std::filesystem::path root;
    if (!dataDir.empty()) {
        root = dataDir;
    } else if (std::filesystem::path xdg = environment.xdgDataHome; xdg.is_absolute()) {
        // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
        root = xdg / "zerk";
    } else if (std::filesystem::path home = environment.home; home.is_absolute()) {
        root = home / ".local" / "share" / "zerk";
    } else {
        // An empty path is not absolute, so unset, empty and relative values all end up here.
        return {{}, "no data folder: HOME and XDG_DATA_HOME are unset; pass --data-dir DIR"};
    }
    return {root / std::string(profile) / "prefs.db", {}};
}

} // namespace Zerk
