#pragma once

#include "basictools/DynamicLibrary.h"
#include "jucevantrellib/PresetBrowser/SqlText.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Vantrel::JuceVantrelLib
{

using WrapperLib::DynamicLibrary;

// The results of a Database's operations that its callers test: SQLite's
// own numbers, and one of ours above every SQLite code.
namespace DatabaseResult
{
constexpr int kOk = 0;
// The file is locked by another connection past the busy timeout.
constexpr int kBusy = 5;
// A table is locked by another statement of the same connection.
constexpr int kLocked = 6;
// The file's pages do not hold a valid database (cut short, overwritten).
constexpr int kCorrupt = 11;
// The file is not a database at all.
constexpr int kNotADatabase = 26;
// A statement refused before it ran (more than one statement, a name that
// is not the catalogue's, a value too large to bind).
constexpr int kMisuse = 21;
// The file cannot be opened (or is no file of the catalogue).
constexpr int kCannotOpen = 14;
// A statement that ran to its end; WriteBlob's success.
constexpr int kDone = 101;
// Every operation of a Database whose SQLite library is not loaded.
constexpr int kNotLoaded = 57005;

// What a failed operation asks of its caller, from the primary code (the
// extended codes add detail in the bits above it). Busy: another connection
// holds the file, wait for it. Damage: the file itself is broken, rebuild it.
// Any other failure (a full disk, an I/O error, a read-only or missing file,
// no library) is met again later and never costs the file.
inline bool IsBusy(int result)
{
    return result != kNotLoaded && ((result & 0xff) == kBusy || (result & 0xff) == kLocked);
}
inline bool IsDamage(int result)
{
    return result != kNotLoaded && ((result & 0xff) == kCorrupt || (result & 0xff) == kNotADatabase);
}
} // namespace DatabaseResult

constexpr int kDatabaseNotLoaded = DatabaseResult::kNotLoaded;

class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string& message, int32_t resultCode);
    ~DatabaseError() override;
    int32_t code;
};

struct SSqliteFunctions;

// One row handed to a row visitor; valid during the visit only.
class SqlRow
{
public:
    int Count() const { return mCount; }
    bool IsNull(int column) const;
    // Bytes of the value, by length (NULL reads as empty).
    std::string_view Text(int column) const;
    std::string String(int column) const { return std::string(Text(column)); }
    std::string_view Name(int column) const;
    // An INTEGER value; anything else reads as 0 and is logged.
    int64_t Key(int column) const;

private:
    friend class Database;
    SqlRow(const SSqliteFunctions& api, sqlite3_stmt* statement, int count)
        : mApi(api), mStatement(statement), mCount(count)
    {
    }
    const SSqliteFunctions& mApi;
    sqlite3_stmt* mStatement;
    int mCount;
};

// The row callback of the catalogue: context, column count, column texts
// (null for NULL) and names; 0 continues.
using RowCallback = int (*)(void* context, int columnCount, char** values, char** names);
using RowVisitor = std::function<int(const SqlRow&)>;

// A script that the program holds as a constant: the only text that may
// hold more than one statement.
class ConstantScript
{
public:
    template <std::size_t N> constexpr ConstantScript(const char (&text)[N]) : mText(text) {}
    const char* Get() const { return mText; }

private:
    const char* mText;
};

// One connection to one SQLite file, the library opened at run time. Every
// statement is prepared alone and its values bound; see SqlText.
class Database
{
public:
    // How the file is checked at open. kFull: the integrity check, every
    // open. kCatalogue: the full check runs once per process through
    // CheckIntegrityOnce, off the message thread; an open checks (and
    // rebuilds) only a file that a check found damaged, in this process or
    // an earlier one, and never while another connection of this process
    // holds the file (a damage found then must not delete a file in use).
    enum class eOpenCheck
    {
        kFull,
        kCatalogue
    };
    // Throws DatabaseError, before anything is opened, when the file or one
    // beside it ("-wal", "-shm", "-journal", the damage mark) is a folder,
    // FIFO, socket or device, or a folder on the way is a file; and when the
    // file cannot be opened. A file that exists but that this process may not
    // write, or whose folder takes no writes, is opened read-only.
    Database(const std::string& path, int32_t busyTimeoutMs, eOpenCheck check = eOpenCheck::kFull);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool IsLoaded() const { return mLoaded; }
    // The file or its folder takes no writes: opened read-only, never
    // checked, rebuilt or marked.
    bool IsReadOnly() const { return mReadOnly; }
    const std::string& GetPath() const { return mPath; }

    void openDatabase(const std::string& path, int32_t busyTimeoutMs);
    bool IsCorrupted();
    // The full integrity check of the file, the first time a connection of
    // this process asks; a damage found is logged, marked beside the file,
    // and the file rebuilt at the next open that no other connection of this
    // process shares. False when the check found damage.
    bool CheckIntegrityOnce();
    // Whether a check or a statement of this process found the file damaged
    // and it has not been rebuilt yet.
    bool IsKnownDamaged() const;
    // A transaction of this connection is open.
    bool InTransaction() const;
    // Stops the statement running on this connection (from any thread): it
    // fails with SQLITE_INTERRUPT and its transaction is rolled back.
    void Interrupt();
    // The last connection of the process to close leaves the write-ahead log
    // as it is instead of copying it into the file and syncing it: a close
    // that must be prompt. The next writer's checkpoints take it in.
    void SkipCheckpointOnClose();
    void ReCreateDatabase();
    // True once this connection replaced a damaged file by a new one: its
    // tables hold nothing the user made.
    bool WasRecreated() const { return mRecreated; }
    void SetBusyTimeout(int32_t milliseconds);

    // kOk, the SQLite result code, or kNotLoaded (DatabaseResult). Never throws.
    int execute(const SqlText& statement, RowCallback callback = nullptr, void* context = nullptr);
    int executeRows(const SqlText& statement, const RowVisitor& visitor);
    int executeScript(ConstantScript script);

    int executeToString(const SqlText& statement, std::string& out);
    int executeToStrings(const SqlText& statement, std::vector<std::string>& out);
    uint64_t executeToInteger(const SqlText& statement);
    // The last row's single INTEGER value; 0 without a row.
    int64_t executeToKey(const SqlText& statement);
    int executeToMap(const SqlText& statement, std::map<std::string, std::string>& out);
    int executeToMaps(const SqlText& statement, std::vector<std::map<std::string, std::string>>& out);

    // Updates the rows matching every key pair, or inserts one. Table and
    // column names must be the catalogue's (DatabaseResult::kMisuse otherwise).
    int InsertOrUpdate(const std::string& table, const std::vector<std::pair<std::string, SqlValue>>& keys,
                       const std::vector<std::pair<std::string, SqlValue>>& values);

    // The statement has one placeholder of its own, bound to the bytes after
    // the statement's values. DatabaseResult::kDone on success.
    int WriteBlob(const SqlText& statement, const void* bytes, int count);
    // Column 0 of the first row into a new array (delete[] by the caller).
    int ReadBlob(const SqlText& statement, uint8_t*& bytes, int& count);

    // Statements of this connection that failed so far, and the result of
    // the last one: a caller that runs statements it does not check one by
    // one compares the count before and after (DatabaseFailureWatch).
    uint64_t GetFailureCount() const { return mFailureCount.load(std::memory_order_relaxed); }
    int GetLastFailure() const { return mLastFailure.load(std::memory_order_relaxed); }

    int GetUserVersion();
    void SetUserVersion(int version);
    void Checkpoint(int mode);

    static int64_t GetTimestamp();
    static std::string GetTimestampString();

    // Test hooks. The observer sees the text of every run of a statement
    // (retries included); the fallback name replaces the system library.
    void SetStatementObserver(std::function<void(const std::string&)> observer);
    static void SetSystemLibraryNameForTesting(const std::string& name);

private:
    void LoadSqlite();
    void CloseConnection();
    int Prepare(const char* text, std::size_t size, sqlite3_stmt*& statement, const char*& tail);
    int Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& values, int first);
    // One statement prepared and bound; null and a code when it fails.
    int PrepareOne(const SqlText& statement, sqlite3_stmt*& prepared, bool legacyPrepare);
    void LogFailure(int result, const std::string& message, const std::string& text);
    void LogStatement(sqlite3_stmt* statement);
    void ApplyConnectionSettings();
    void OpenReadOnly();
    void KeepDamagedFiles();
    // Logs the damage, marks it beside the file for later processes and in
    // this process's table, once; the file is kept until an open confirms it.
    void MarkDamaged();
    // Every failed operation passes here: one that met damage marks the file.
    int Noted(int result);
    // The check that answers whether the file is damaged.
    // ran, when given, is false when the check did not run to its end.
    bool IsCorruptedBy(bool full, bool* ran = nullptr);

    DynamicLibrary mSharedSQLite;
    sqlite3* mConnection = nullptr;
    std::string mPath;
    int32_t mBusyTimeout = 0;
    bool mLoaded = false;
    bool mRecreated = false;
    bool mReadOnly = false;
    bool mRegistered = false;
    // The result of the open's first read of the file.
    int mOpenResult = 0;
    std::unique_ptr<SSqliteFunctions> mApi;
    std::function<void(const std::string&)> mObserver;
    // Atomic: a test or a stop may look from another thread.
    std::atomic<uint64_t> mFailureCount{0};
    std::atomic<int> mLastFailure{0};
};

// Whether any statement of the connection failed while it lives, checked or
// not; the failed one's result (the last, when several failed).
class DatabaseFailureWatch
{
public:
    explicit DatabaseFailureWatch(const Database& database)
        : mDatabase(&database), mStart(database.GetFailureCount())
    {
    }
    bool Failed() const { return mDatabase->GetFailureCount() != mStart; }
    int Result() const { return Failed() ? mDatabase->GetLastFailure() : DatabaseResult::kOk; }

private:
    const Database* mDatabase;
    uint64_t mStart;
};

// BEGIN IMMEDIATE at construction, COMMIT on Commit, ROLLBACK on
// destruction when not committed. A guard whose BEGIN failed runs neither.
class DatabaseTransaction
{
public:
    explicit DatabaseTransaction(Database& database);
    ~DatabaseTransaction();
    DatabaseTransaction(const DatabaseTransaction&) = delete;
    DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

    // COMMIT's result; after a failure the destructor still rolls back.
    int Commit();
    bool HasBegun() const { return mBegun; }
    // BEGIN's own result: tells a busy file from a damaged one.
    int GetBeginResult() const { return mBeginResult; }

private:
    Database* mDatabase;
    int mBeginResult = 0;
    bool mBegun = false;
    bool mCommitted = false;
    bool mNested = false;
};

} // namespace Vantrel::JuceVantrelLib
