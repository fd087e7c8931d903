#pragma once

#include "platform/core/Log.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Zerk {

// A player's stored choices: int, float and string values by key, in one SQLite file per profile.
//
// Every write is committed when it is made (WAL journal), so a crash of the game loses nothing that
// was set before it, and several processes may share one profile: each waits for the others' short
// writes instead of failing, and none overwrites a key it did not set. A key holds one kind;
// reading it with the getter of another kind gives the default.
//
// Nothing here throws. A store that cannot be opened says why in the log; after that its setters
// return false (each logged) and its getters the defaults, so the game runs on without saved
// settings. A file that is not a preference database, or was written by a newer build, is renamed
// to prefs.db.bad-<UTC time> beside it (the log names both paths) and a fresh store takes its
// place. Opening is serialised between processes by a lock on prefs.db.lock, so that two games
// starting on one damaged profile cannot move each other's fresh file away.
//
// One store per runtime, used from one thread.
class PrefStore {
public:
    PrefStore(std::filesystem::path file, Log& log);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    Log& log() const { return log_; }

    int getInt(std::string_view key, int defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    std::string getString(std::string_view key, std::string_view defaultValue = {});

    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    // Any bytes, of any length, come back unchanged.
    bool setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key);
    // Both report false only when the store failed; removing an absent key is a success.
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Writes are already durable when the setter returns; this folds the journal back into the main
    // file so that the file alone holds everything (before a copy or a backup, say).
    bool save();

    // Runs `writes` as one commit: the values it sets appear together, to this process and to
    // others, or (when it returns false, or a write in it fails) not at all. Calls inside it join
    // it.
    // What `writes` throws is passed on, after the rollback.
    bool writeTogether(const std::function<bool()>& writes);

    // The schema this build writes; a file with a higher one is moved aside, never downgraded.
    static constexpr int schemaVersion = 1;

private:
    enum class Kind { Int, Float, String };
    enum class OpenResult { Ok, Unusable, Failed };

    void open();
    OpenResult tryOpen(std::string& problem);
    void close();
    bool moveAside(std::string_view problem);
    bool prepareStatements();

    // Calls `take` with the row of `key` when it holds a value of `kind`.
    void read(std::string_view key, Kind kind, const std::function<void(sqlite3_stmt*)>& take);
    bool write(std::string_view key, Kind kind, const std::function<int(sqlite3_stmt*)>& bindValue);
    bool exec(const char* sql);
    bool fail(std::string_view what, std::string_view key);

    std::filesystem::path path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    int batchDepth_ = 0;
    bool batchFailed_ = false;
};

} // namespace Zerk
