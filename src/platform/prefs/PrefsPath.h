#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Zerk {

// The environment values the default data folder comes from; tests pass their own.
struct DataFolderEnvironment {
    std::string xdgDataHome; // $XDG_DATA_HOME
    std::string home;        // $HOME

    static DataFolderEnvironment fromProcess();
};

struct PrefsPath {
    std::filesystem::path file; // empty when refused
    std::string error;          // why, for the person at the command line

    bool ok() const { return error.empty(); }
};

inline constexpr std::string_view defaultProfile = "default";

// Where a profile's preferences live: <dataDir>/<profile>/prefs.db when --data-dir is given, else
// $XDG_DATA_HOME/zerk/<profile>/prefs.db, else $HOME/.local/share/zerk/<profile>/prefs.db. Several
// clients on one machine keep apart by profile. The profile comes from a command line, so it must
// be a plain folder name: not empty, no path separator, no leading dot (which also rules out "."
// and ".."), no control characters.
PrefsPath resolvePrefsPath(std::string_view profile, const std::filesystem::path& dataDir,
                           const DataFolderEnvironment& environment);

// Empty when `profile` is a usable profile name, else what is wrong with it.
std::string checkProfileName(std::string_view profile);

} // namespace Zerk
