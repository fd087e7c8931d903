/*
 * Tests a settings store kept in an SQLite file: what it keeps across reopening, how it treats
 * kinds and grouped writes, and how it recovers when the file is unusable. Each test gets its own
 * folder and a captured log, so a recovery can be checked both on disk and by its message. Many
 * tests let a store close at the end of a block, change the file directly with bytes or raw SQL,
 * and open it again. That order matters, as the checks are about what a newly opened store finds.
 */
#include "platform/prefs/PrefStore.h"

#include "support/TempDir.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Zerk;
using namespace std::string_literals;

namespace {

class PrefStoreTest : public ::testing::Test {
protected:
    PrefStoreTest() { log.setConsole(false); }

    // The `profile` folder is not made here. The store creates it when it opens, and a test that
    // writes the file first has to create it itself.
    std::filesystem::path file() const { return dir / "profile/prefs.db"; }

    // Files beside the store whose names start with `prefix`.
    std::vector<std::filesystem::path> filesStartingWith(const std::string& prefix) const {
        // The iterator throws if the folder is missing, so call this only once a store or the test
        // has made it.
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(file().parent_path()))
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        return found;
    }

    static std::string readFile(const std::filesystem::path& path) {
        // Binary mode hands the bytes back unchanged, which the comparison with the original
        // content needs.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Runs SQL on the file behind the store's back, as another program would.
    void rawSql(const std::string& sql) const {
        sqlite3* db = nullptr;
        // ASSERT works only in a function returning void, and a failure leaves this helper but not
        // the test that called it.
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // Copied before sqlite3_free() releases it. The result is checked only after the
        // connection is closed, so a failed statement does not leave the file open.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    // The first column of the first row of `sql` on the database at `path`, as text.
    static std::string rawQuery(const std::filesystem::path& path, const std::string& sql) {
        sqlite3* db = nullptr;
        // Read-only, so a wrong path does not create an empty database as a plain open would.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        // Stays as it is if the file does not open, the SQL does not compile or there is no row.
        std::string result = "(none)";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The column text belongs to the statement, so it was copied into `result` first. The
        // statement must go before the connection, because sqlite3_close() refuses while one is
        // still open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    Testing::TempDir dir;
    Log log;
    LogCapture capture{log};
};

} // namespace

TEST_F(PrefStoreTest, ValuesOfEveryKindSurviveReopening) {
    // The `s` suffix keeps all 10 bytes; a conversion from a plain literal would stop at the NUL
    // after 3. The `|` ends the hex escape, which would otherwise take the `e` of "end" as another
    // digit.
    const std::string bytes = "nul\0\xFF\xFE|end"s; // embedded NUL, not UTF-8
    const std::string big(1 << 20, 'x');
    {
        // The block closes this store, so the values checked further down come from the file and
        // not from memory.
        PrefStore store(file(), log);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.setInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store.setInt("max", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store.setFloat("third", 1.0f / 3.0f));
        EXPECT_TRUE(store.setFloat("negZero", -0.0f));
        EXPECT_TRUE(store.setFloat("inf", -std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store.setFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE(store.setString("bytes", bytes));
        EXPECT_TRUE(store.setString("empty", ""));
        EXPECT_TRUE(store.setString("big", big));
        EXPECT_TRUE(store.setString("", "empty key"));
    }
    PrefStore store(file(), log);
    EXPECT_EQ(store.getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.getInt("max"), std::numeric_limits<int>::max());
    // Compared exactly: 1/3 has no exact float value, so storing it with too few digits would show
    // here.
    EXPECT_EQ(store.getFloat("third"), 1.0f / 3.0f);
    // -0.0f equals 0.0f in a comparison, so only the sign bit tells whether the sign survived. The
    // default is positive, so a lost value would fail too.
    EXPECT_TRUE(std::signbit(store.getFloat("negZero", 1.0f)));
    EXPECT_EQ(store.getFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is not equal even to itself, hence isnan(). With a default of 1 a missing entry cannot
    // pass.
    EXPECT_TRUE(std::isnan(store.getFloat("nan", 1.0f)));
    EXPECT_EQ(store.getString("bytes"), bytes);
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getString("big"), big);
    EXPECT_EQ(store.getString(""), "empty key");
    EXPECT_EQ(capture.entries().size(), 0u);
}

TEST_F(PrefStoreTest, AKeyHoldsOneKindAndOtherGettersGiveTheirDefault) {
    PrefStore store(file(), log);
    store.setInt("k", 7);
    // Getters do not convert between kinds: the int 7 is neither 7.0 for getFloat() nor "7" for
    // getString().
    EXPECT_EQ(store.getFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("k", "d"), "d");
    store.setString("k", "text"); // a new kind replaces the old value
    EXPECT_EQ(store.getInt("k", -1), -1);
    EXPECT_EQ(store.getString("k"), "text");
    store.setFloat("k", 1.5f);
    EXPECT_EQ(store.getInt("k", -1), -1);
    EXPECT_EQ(store.getFloat("k"), 1.5f);
    EXPECT_EQ(store.getInt("absent", 42), 42);
}

TEST_F(PrefStoreTest, DeletesOneKeyOrAll) {
    PrefStore store(file(), log);
    store.setInt("a", 1);
    store.setString("b", "2");
    EXPECT_TRUE(store.deleteKey("a"));
    EXPECT_TRUE(store.deleteKey("a")); // already gone: still a success
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_TRUE(store.hasKey("b"));
    EXPECT_TRUE(store.deleteAll());
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_TRUE(store.save());
}

TEST_F(PrefStoreTest, EveryWriteIsAtOnceVisibleToAnotherConnection) {
    // Two stores have the same file open at once. No save() or reopening stands between a write
    // and the other store's read.
    PrefStore first(file(), log);
    PrefStore second(file(), log);
    first.setInt("fromFirst", 1);
    second.setInt("fromSecond", 2);
    EXPECT_EQ(second.getInt("fromFirst"), 1);
    EXPECT_EQ(first.getInt("fromSecond"), 2);
    first.deleteKey("fromSecond");
    EXPECT_FALSE(second.hasKey("fromSecond"));
}

TEST_F(PrefStoreTest, WritesTogetherCommitAllOrNothing) {
    PrefStore store(file(), log);
    PrefStore other(file(), log);
    EXPECT_TRUE(store.writeTogether([&] {
        store.setInt("x", 1);
        EXPECT_FALSE(other.hasKey("x")); // not yet committed
        // A nested call has to work inside the open group, although SQLite refuses a BEGIN within
        // a transaction. Its result becomes the outer callback's result, so a failure here would
        // undo `x` as well.
        return store.writeTogether([&] { return store.setInt("y", 2); });
    }));
    EXPECT_EQ(other.getInt("x"), 1);
    EXPECT_EQ(other.getInt("y"), 2);

    // Returning false undoes changes that had each gone through: `x` goes back from 10 to 1 and
    // the deleted `y` returns.
    EXPECT_FALSE(store.writeTogether([&] {
        store.setInt("x", 10);
        store.deleteKey("y");
        return false;
    }));
    EXPECT_EQ(other.getInt("x"), 1);
    EXPECT_EQ(other.getInt("y"), 2);
}

TEST_F(PrefStoreTest, AFileThatIsNoDatabaseIsMovedAsideAndAFreshStoreStarts) {
    std::filesystem::create_directories(file().parent_path());
    const std::string garbage = "this was never a database, but somebody may want it back\n";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(file(), std::ios::binary) << garbage;

    PrefStore store(file(), log);
    ASSERT_TRUE(store.isOpen());
    const auto aside = filesStartingWith("prefs.db.bad-");
    // Stops the test here if nothing was moved, since aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), garbage);
    ASSERT_EQ(capture.count("moved it to"), 1u);
    const std::string line = capture.entries().at(0).text;
    // The message has to name both paths: where the file was and where it went.
    EXPECT_NE(line.find(file().string()), std::string::npos) << line;
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;

    EXPECT_TRUE(store.setInt("works", 1));
    // Opening the replacement adds no second message, so the fresh file is itself accepted as a
    // sound database.
    PrefStore reopened(file(), log);
    EXPECT_EQ(reopened.getInt("works"), 1);
    EXPECT_EQ(capture.count("moved it to"), 1u);
}

TEST_F(PrefStoreTest, ADatabaseWithDamagedPagesIsMovedAside) {
    {
        PrefStore store(file(), log);
        // 400 values of 100 characters come to 40,000 bytes, which need about ten pages of 4096,
        // so there are pages behind the header to damage.
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i), std::string(100, 'v'));
        store.save();
    }
    // The write-ahead log can hold intact copies of pages that SQLite would read in place of the
    // damaged ones. remove() does not fail if the file is already gone.
    std::filesystem::remove(file().string() + "-wal");
    std::filesystem::remove(file().string() + "-shm");
    // The header page stays sound; the pages behind it are scribbled over.
    {
        // `in` together with `out` opens the existing file as it is; `out` alone would empty it.
        std::fstream out(file(), std::ios::binary | std::ios::in | std::ios::out);
        // Starts at byte 4112, 16 bytes into the second page, and writes 12,288 bytes up to byte
        // 16,400. With pages of 4096 this leaves the first whole and damages the second to the
        // fifth.
        out.seekp(4096 + 16);
        const std::string scribble(3 * 4096, '\x5A');
        out.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
    }
    PrefStore store(file(), log);
    ASSERT_TRUE(store.isOpen());
    EXPECT_EQ(filesStartingWith("prefs.db.bad-").size(), 1u);
    EXPECT_EQ(capture.count("moved it to"), 1u);
    EXPECT_EQ(capture.count("its pages are damaged"), 1u);
    // The replacement starts empty; values are not carried over from the damaged file.
    EXPECT_FALSE(store.hasKey("key0"));
    EXPECT_TRUE(store.setInt("fresh", 1));
}

TEST_F(PrefStoreTest, AFileOfANewerBuildIsKeptAsideNotDowngraded) {
    {
        PrefStore store(file(), log);
        store.setInt("old", 1);
    }
    // SQLite keeps user_version in the file for the application's use. The store reads it as its
    // schema number, and 2 counts as newer than its own.
    rawSql("PRAGMA user_version = 2");

    PrefStore store(file(), log);
    ASSERT_TRUE(store.isOpen());
    EXPECT_FALSE(store.hasKey("old"));
    ASSERT_EQ(capture.count("newer build: schema 2"), 1u);
    const auto aside = filesStartingWith("prefs.db.bad-");
    ASSERT_EQ(aside.size(), 1u);

    // What was moved aside is still a whole database with its value, for the newer build to take.
    EXPECT_EQ(rawQuery(aside[0], "SELECT value FROM prefs WHERE key = 'old'"), "1");
    // Still 2, so moving the file aside did not rewrite its schema number.
    EXPECT_EQ(rawQuery(aside[0], "PRAGMA user_version"), "2");
}

TEST_F(PrefStoreTest, ValuesEditedIntoTheWrongShapeReadAsTheDefault) {
    {
        PrefStore store(file(), log);
        store.setInt("big", 0);
        store.setInt("text", 0);
        store.setString("number", "");
    }
    // 1099511627776 is 2^40, which fits SQLite's 64-bit integers but not an int. Cut to 32 bits it
    // would read as 0, so getting -1 below shows that it was refused and not truncated.
    rawSql("UPDATE prefs SET value = 1099511627776 WHERE key = 'big';"
           "UPDATE prefs SET value = 'seven' WHERE key = 'text';"
           "UPDATE prefs SET value = 7 WHERE key = 'number';");
    PrefStore store(file(), log);
    EXPECT_EQ(store.getInt("big", -1), -1);
    EXPECT_EQ(store.getInt("text", -1), -1);
    EXPECT_EQ(store.getString("number", "d"), "d");
}

TEST_F(PrefStoreTest, AStoreThatCannotOpenFailsEveryWriteAndKeepsRunning) {
    // The profile folder cannot be made: a plain file stands where it should be.
    std::ofstream(dir / "profile") << "in the way";
    PrefStore store(file(), log);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(capture.count("settings will not be saved"), 1u);

    EXPECT_FALSE(store.setInt("a", 1));
    EXPECT_FALSE(store.setFloat("a", 1));
    EXPECT_FALSE(store.setString("a", "1"));
    EXPECT_FALSE(store.deleteKey("a"));
    EXPECT_FALSE(store.deleteAll());
    EXPECT_FALSE(store.save());
    // The callback reports success, so the false can only come from the store.
    EXPECT_FALSE(store.writeTogether([] { return true; }));
    // Seven calls were made, from setInt() to writeTogether(), and each logs one line.
    EXPECT_EQ(capture.count("is not open"), 7u);
    EXPECT_EQ(store.getInt("a", 5), 5);
    EXPECT_FALSE(store.hasKey("a"));
    // Looks at the first byte through the stream's buffer: the 'i' of "in the way".
    EXPECT_EQ(std::ifstream(dir / "profile").rdbuf()->sgetc(), 'i')
        << "the file in the way is untouched";
}
