#include "platform/prefs/PrefStore.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace Zerk {

namespace {

// Another process on the same profile holds the write lock only for one short commit; this is far
// longer than any of those, and short enough that a hung peer shows up as an error, not a freeze.
constexpr int busyTimeoutMs = 5000;

// The kind check is spelled with OR: an IN list of three would make SQLite build a temporary
// table on every write.
constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind = 'int' OR kind = 'float' OR kind = 'string'),"
    " value) WITHOUT ROWID";

const char* kindName(int kind) {
    static constexpr const char* names[] = {"int", "float", "string"};
    return names[kind];
}

// sqlite3_bind_text reads a null pointer as SQL NULL; an empty view must stay an empty text.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                             static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Resets a prepared statement when the scope that used it ends, so that no read stays open between
// calls (an open read would hold back other processes' checkpoints).
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Serialises opening (and with it the moving aside of a bad file) between processes, so that two
// games starting on one damaged profile cannot each move the other's fresh file away.
class OpenLock {
public:
    explicit OpenLock(const std::filesystem::path& file) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~OpenLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;

private:
    int fd_ = -1;
};

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool isDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

} // namespace

PrefStore::PrefStore(std::filesystem::path file, Log& log) : path_(std::move(file)), log_(log) {
    open();
}

PrefStore::~PrefStore() {
    close();
}

void PrefStore::open() {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        log_.error("[Prefs] Cannot create {}: {}; settings will not be saved",
                   path_.parent_path().string(), ec.message());
        return;
    }
    OpenLock lock(path_.string() + ".lock");
    std::string problem;
    OpenResult result = tryOpen(problem);
    if (result == OpenResult::Unusable) {
        close();
        if (!moveAside(problem))
            return;
        result = tryOpen(problem);
    }
    if (result != OpenResult::Ok) {
        close();
        log_.error("[Prefs] Cannot open {}: {}; settings will not be saved", path_.string(),
                   problem);
    }
}

PrefStore::OpenResult PrefStore::tryOpen(std::string& problem) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);

    // The first read of the file finds out whether it is a database at all.
    int version = 0;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            version = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) {
        problem = sqlite3_errmsg(db_);
        return isDamage(rc) ? OpenResult::Unusable : OpenResult::Failed;
    }
    if (version > schemaVersion) {
        problem = fmt::format("written by a newer build: schema {}, this build knows up to {}",
                              version, schemaVersion);
        return OpenResult::Unusable;
    }

    // The header can be sound while pages further in are not; the file is small, so look at all.
    bool healthy = false;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        const auto* answer = sqlite3_column_text(statement, 0);
        healthy = rc == SQLITE_ROW && answer &&
                  std::string_view(reinterpret_cast<const char*>(answer)) == "ok";
    }
    sqlite3_finalize(statement);
    if (!healthy) {
        problem = rc == SQLITE_ROW ? "its pages are damaged" : sqlite3_errmsg(db_);
        return rc == SQLITE_ROW || isDamage(rc) ? OpenResult::Unusable : OpenResult::Failed;
    }

    // WAL lets readers and one writer from other processes work side by side; NORMAL sync keeps
    // every commit through a crash of the game (not of the machine) without a disk flush per value.
    if (!exec("PRAGMA journal_mode = WAL") || !exec("PRAGMA synchronous = NORMAL") ||
        !exec("BEGIN IMMEDIATE")) {
        problem = sqlite3_errmsg(db_);
        return OpenResult::Failed;
    }
    // Creating the table is a no-op once it exists; the version is only written into a new file.
    const std::string setVersion = fmt::format("PRAGMA user_version = {}", schemaVersion);
    if (!exec(createTable) || (version < schemaVersion && !exec(setVersion.c_str())) ||
        !exec("COMMIT")) {
        problem = sqlite3_errmsg(db_);
        const int code = sqlite3_extended_errcode(db_);
        exec("ROLLBACK");
        return isDamage(code) ? OpenResult::Unusable : OpenResult::Failed;
    }
    if (!prepareStatements()) {
        // A table of this name but another shape: not a file of ours.
        problem = fmt::format("no preference table of this shape: {}", sqlite3_errmsg(db_));
        return OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

bool PrefStore::prepareStatements() {
    return sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select_,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
                              "value = excluded.value",
                              -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) ==
               SQLITE_OK;
}

void PrefStore::close() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &erase_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PrefStore::moveAside(std::string_view problem) {
    const std::string base = path_.string() + ".bad-" + timestamp();
    std::filesystem::path aside = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        log_.error("[Prefs] {} is unusable ({}) and could not be moved aside: {}; settings will "
                   "not be saved",
                   path_.string(), problem, ec.message());
        return false;
    }
    // The journal files belong to the moved file: SQLite finds them by its name.
    for (const char* journal : {"-wal", "-shm"}) {
        const std::filesystem::path from = path_.string() + journal;
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, aside.string() + journal, ec);
    }
    log_.warning("[Prefs] {} is unusable ({}); moved it to {} and started a fresh store",
                 path_.string(), problem, aside.string());
    return true;
}

bool PrefStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PrefStore::fail(std::string_view what, std::string_view key) {
    batchFailed_ = true;
    if (db_)
        log_.error("[Prefs] Could not {} \"{}\" in {}: {}", what, key, path_.string(),
                   sqlite3_errmsg(db_));
    else
        log_.warning("[Prefs] Could not {} \"{}\": the store at {} is not open", what, key,
                     path_.string());
    return false;
}

void PrefStore::read(std::string_view key, Kind kind,
                     const std::function<void(sqlite3_stmt*)>& take) {
    if (!db_)
        return;
    StatementUse use(select_);
    bindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        if (stored && std::string_view(stored) == kindName(static_cast<int>(kind)))
            take(select_);
    } else if (rc != SQLITE_DONE) {
        fail("read", key);
    }
}

bool PrefStore::write(std::string_view key, Kind kind,
                      const std::function<int(sqlite3_stmt*)>& bindValue) {
    if (!db_)
        return fail("save", key);
    StatementUse use(upsert_);
    if (bindText(upsert_, 1, key) != SQLITE_OK ||
        sqlite3_bind_text(upsert_, 2, kindName(static_cast<int>(kind)), -1, SQLITE_STATIC) !=
            SQLITE_OK ||
        bindValue(upsert_) != SQLITE_OK || sqlite3_step(upsert_) != SQLITE_DONE)
        return fail("save", key);
    return true;
}

int PrefStore::getInt(std::string_view key, int defaultValue) {
    int result = defaultValue;
    read(key, Kind::Int, [&](sqlite3_stmt* row) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        if (sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
            value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            result = static_cast<int>(value);
    });
    return result;
}

float PrefStore::getFloat(std::string_view key, float defaultValue) {
    float result = defaultValue;
    read(key, Kind::Float, [&](sqlite3_stmt* row) {
        switch (sqlite3_column_type(row, 1)) {
        case SQLITE_FLOAT:
            result = static_cast<float>(sqlite3_column_double(row, 1));
            break;
        case SQLITE_NULL: // SQLite keeps a NaN as NULL
            result = std::numeric_limits<float>::quiet_NaN();
            break;
        default:
            break;
        }
    });
    return result;
}

std::string PrefStore::getString(std::string_view key, std::string_view defaultValue) {
    std::string result(defaultValue);
    read(key, Kind::String, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 1) != SQLITE_TEXT)
            return;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    });
    return result;
}

bool PrefStore::setInt(std::string_view key, int value) {
    return write(key, Kind::Int,
                 [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool PrefStore::setFloat(std::string_view key, float value) {
    return write(key, Kind::Float, [value](sqlite3_stmt* s) {
        return std::isnan(value) ? sqlite3_bind_null(s, 3) : sqlite3_bind_double(s, 3, value);
    });
}

bool PrefStore::setString(std::string_view key, std::string_view value) {
    return write(key, Kind::String, [value](sqlite3_stmt* s) { return bindText(s, 3, value); });
}

bool PrefStore::hasKey(std::string_view key) {
    if (!db_)
        return false;
    StatementUse use(select_);
    bindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail("look up", key);
    return rc == SQLITE_ROW;
}

bool PrefStore::deleteKey(std::string_view key) {
    if (!db_)
        return fail("delete", key);
    StatementUse use(erase_);
    if (bindText(erase_, 1, key) != SQLITE_OK || sqlite3_step(erase_) != SQLITE_DONE)
        return fail("delete", key);
    return true;
}

bool PrefStore::deleteAll() {
    if (!db_ || !exec("DELETE FROM prefs"))
        return fail("delete", "every key");
    return true;
}

bool PrefStore::save() {
    if (!db_)
        return fail("save", "the journal");
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy means another process is mid-checkpoint: its checkpoint covers our commits as well.
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY)
        return fail("checkpoint", "the journal");
    return true;
}

bool PrefStore::writeTogether(const std::function<bool()>& writes) {
    if (batchDepth_ > 0) {
        if (!writes())
            batchFailed_ = true;
        return !batchFailed_;
    }
    if (!db_ || !exec("BEGIN IMMEDIATE"))
        return fail("start a commit for", "several keys");
    batchDepth_ = 1;
    batchFailed_ = false;
    bool ok = false;
    try {
        ok = writes();
    } catch (...) {
        batchDepth_ = 0;
        exec("ROLLBACK");
        throw;
    }
    batchDepth_ = 0;
    if (ok && !batchFailed_) {
        if (exec("COMMIT"))
            return true;
        fail("commit", "several keys");
    }
    exec("ROLLBACK");
    return false;
}

} // namespace Zerk
