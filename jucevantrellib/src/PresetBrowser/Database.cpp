/*
 * Opens the SQLite catalogue through a library loaded at run time, runs statements on it, and
 * replaces the file when it is found damaged. The constructor checks what stands at the path,
 * loads the library, opens the file and then decides whether an integrity check or a rebuild is
 * due. Statements with rows pass through executeRows, which prepares, binds, steps and retries;
 * the executeTo... methods are row visitors on top of it. Result codes go through Noted, so damage
 * met by a statement is recorded in a process-wide table and in a mark file that later opens look
 * at. DatabaseTransaction wraps a group of statements so that they are undone together unless
 * committed.
 */
#include "jucevantrellib/PresetBrowser/Database.h"

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

// SQLite's codes are returned to callers unchanged and compared there with these names, so a value
// that differs has to stop the build.
static_assert(DatabaseResult::kOk == SQLITE_OK && DatabaseResult::kBusy == SQLITE_BUSY &&
                  DatabaseResult::kMisuse == SQLITE_MISUSE && DatabaseResult::kDone == SQLITE_DONE,
              "the named results are SQLite's own codes");
static_assert(DatabaseResult::kCannotOpen == SQLITE_CANTOPEN, "the named results are SQLite's own codes");

// The SQLite functions this connection calls, resolved from its own handle.
struct SSqliteFunctions
{
    // decltype takes just the type from the header, so nothing links against SQLite. The pointers
    // stay null until LoadSqlite fills them, and mLoaded tells whether all of them are set.
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_open_v2) open_v2 = nullptr;
    decltype(&sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_free) free = nullptr;
    decltype(&sqlite3_wal_checkpoint_v2) wal_checkpoint_v2 = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_get_autocommit) get_autocommit = nullptr;
    decltype(&sqlite3_prepare) prepare = nullptr;
    decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&sqlite3_bind_blob) bind_blob = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&sqlite3_column_blob) column_blob = nullptr;
    decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&sqlite3_bind_double) bind_double = nullptr;
    decltype(&sqlite3_bind_text) bind_text = nullptr;
    decltype(&sqlite3_bind_null) bind_null = nullptr;
    decltype(&sqlite3_column_count) column_count = nullptr;
    decltype(&sqlite3_column_name) column_name = nullptr;
    decltype(&sqlite3_column_type) column_type = nullptr;
    decltype(&sqlite3_column_int64) column_int64 = nullptr;
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_expanded_sql) expanded_sql = nullptr;
    decltype(&sqlite3_limit) limit = nullptr;
    decltype(&sqlite3_db_config) db_config = nullptr;
    decltype(&sqlite3_extended_errcode) extended_errcode = nullptr;
    decltype(&sqlite3_interrupt) interrupt = nullptr;
};

namespace
{
const char kCategory[] = "database";
const char kLibraryFileName[] = "/libsqlite.so";
// Three retries mean up to four runs of a statement, with 50 ms between them, on top of the
// connection's own busy timeout.
constexpr int kBusyRetries = 3;
constexpr auto kBusyPause = std::chrono::milliseconds(50);

std::mutex gSystemNameMutex;
std::string gSystemLibraryName = "libsqlite3.so.0";

// Returns a copy, so the caller does not read the string while a test changes it.
std::string SystemLibraryName()
{
    std::lock_guard<std::mutex> lock(gSystemNameMutex);
    return gSystemLibraryName;
}

template <typename... Values> void Log(int level, const Values&... values)
{
    CLog::GetInstance()->Log(kCategory, level, values...);
}

// Looked up as a plain function pointer and cast to the interface's own
// type, which may be variadic.
template <typename Pointer> bool Resolve(DynamicLibrary& library, const char* name, Pointer& out)
{
    using Plain = void (*)();
    std::function<void()> function = library.GetFunction<void()>(name, false);
    // target() gives null when the function object holds something other than a plain pointer of
    // this type; the symbol then counts as missing.
    const Plain* target = function ? function.target<Plain>() : nullptr;
    out = target != nullptr ? reinterpret_cast<Pointer>(*target) : nullptr;
    return out != nullptr;
}

// Tells whether SQLite's tail holds another statement: after "SELECT 1; " a space is left and the
// answer is true, after "SELECT 1; SELECT 2" it is false. A trailing SQL comment also counts as
// something left. A null tail counts as nothing.
bool OnlySeparatorsLeft(const char* tail)
{
    for (; tail != nullptr && *tail != '\0'; ++tail)
    {
        const char c = *tail;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';')
        {
            return false;
        }
    }
    return true;
}

// Removes the last path component: the folder holding the file.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// True for a regular file with content that does not start as an SQLite database does; a file of 5
// bytes is foreign too. A file that is missing, unreadable or empty gives false, so the caller
// goes on to open it.
bool HasForeignHeader(const std::string& path)
{
    // The string's closing NUL is part of the comparison: 15 characters and the NUL are the 16
    // bytes that open each SQLite database file.
    static const char kHeader[] = "SQLite format 3";
    // Not blocking: a file that became a FIFO since it was looked at must not
    // hold the caller.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        return false;
    }
    struct stat status = {};
    char header[sizeof(kHeader)] = {};
    ssize_t size = 0;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
    {
        while (size < static_cast<ssize_t>(sizeof(header)))
        {
            // read may return fewer bytes than asked for, so it is repeated until the 16 bytes are
            // there, the file ends or an error occurs.
            const ssize_t got = ::read(descriptor, header + size, sizeof(header) - static_cast<size_t>(size));
            if (got <= 0)
            {
                break;
            }
            size += got;
        }
    }
    ::close(descriptor);
    // An empty file is a new database whose pages are still in its log.
    return size > 0 &&
           (size < static_cast<ssize_t>(sizeof(header)) || std::memcmp(header, kHeader, sizeof(header)) != 0);
}

// Whether a connection of another process has the file open: each holds a
// read lock on the dead-man-switch byte of the shared-memory file beside it
// for as long as it is open (SQLite's Unix locking; byte 128 of "-shm").
// Locks of this process are not reported, its own table answers for them.
bool IsOpenInAnotherProcess(const std::string& path)
{
    constexpr off_t kDeadManSwitchByte = 128;
    const int descriptor = ::open((path + "-shm").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    // Without a shared-memory file that can be opened, the file counts as not open elsewhere.
    // O_NOFOLLOW makes a link in its place fail here too.
    if (descriptor < 0)
    {
        return false;
    }
    // F_GETLK takes no lock; it asks whether this one could be had. The question is put as a write
    // lock because a read lock would not conflict with the read locks being looked for. The kernel
    // sets l_type to F_UNLCK when nothing is in the way.
    struct flock query = {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = kDeadManSwitchByte;
    query.l_len = 1;
    const bool held = ::fcntl(descriptor, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}

// The catalogue files this process has open, by path: how many connections
// hold each, whether its full check has run, and whether it found damage.
// Beside a catalogue that a check found damaged, until an open rebuilds it.
const char kDamageMark[] = ".needs-check";

// The catalogue and every file SQLite or this class opens beside it.
const char* const kCatalogueSuffixes[] = {"", "-wal", "-shm", "-journal", kDamageMark};

// The first component of path's folders that is not a folder; the folder
// itself when none is found.
std::string FirstFileAmongFolders(const std::string& path)
{
    // Walks down from the top: for "/a/b/c.db" with a file at "/a/b" it looks at "/", "/a" and
    // "/a/b", and returns "/a/b".
    fs::path walked;
    for (const fs::path& part : fs::path(path).parent_path())
    {
        walked /= part;
        struct stat status = {};
        if (::stat(walked.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
        {
            return walked.string();
        }
    }
    return fs::path(path).parent_path().string();
}

// Empty when nothing stands at path or a regular file does (through a link
// too); otherwise why no file may be opened there. A FIFO would hold the
// open until a program writes into it; a folder, socket or device is no
// file of the catalogue.
std::string WhyNoFileAt(const std::string& path)
{
    struct stat status = {};
    // lstat looks at the entry itself, so a missing entry can be told from a link whose target is
    // missing.
    if (::lstat(path.c_str(), &status) != 0)
    {
        // Saved at once, since later calls may change errno.
        const int error = errno;
        if (error == ENOENT)
        {
            return {};
        }
        if (error == ENOTDIR)
        {
            return FirstFileAmongFolders(path) + " is a file, not a folder";
        }
        return path + ": " + std::strerror(error);
    }
    // A link whose target is missing is made at that target, as before.
    if (S_ISLNK(status.st_mode) && ::stat(path.c_str(), &status) != 0)
    {
        return {};
    }
    // For a link, status now describes its target, so the target's kind is judged from here on.
    if (S_ISREG(status.st_mode))
    {
        return {};
    }
    const char* kind = S_ISDIR(status.st_mode)                                ? "a folder"
                       : S_ISFIFO(status.st_mode)                             ? "a named pipe (FIFO)"
                       : S_ISSOCK(status.st_mode)                             ? "a socket"
                       : (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) ? "a device"
                                                                              : "not a regular file";
    return path + " is " + kind + ", not a file";
}

bool Writable(const std::string& path)
{
    // An empty folder name comes from a path without a slash, which means the working folder.
    return ::access(path.empty() ? "." : path.c_str(), W_OK) == 0;
}

// An existing catalogue that this process may not change: the file or its
// folder takes no writes (permissions, a read-only disk).
bool OnlyReadable(const std::string& path)
{
    // A missing file is not read-only: it takes the normal path and is created. The folder counts
    // as well because SQLite has to create its log files beside the database.
    return !path.empty() && ::access(path.c_str(), F_OK) == 0 &&
           (!Writable(path) || !Writable(FolderOf(path)));
}

// A file name as an SQLite URI's path: every byte that a URI gives a meaning
// to, and every byte outside printable ASCII, percent-encoded.
std::string UriPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path)
    {
        // Plain char may be signed; without the cast a byte such as 0xC3 would become a negative
        // table index. A space becomes "%20" and the two bytes C3 A9 become "%C3%A9", while '/'
        // stays as it is.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '%' || c == '?' || c == '#')
        {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
        else
        {
            out += c;
        }
    }
    return out;
}

// One file's state within this process, read and changed under gOpenFilesMutex. mFullyChecked is
// set before the check runs, as a claim on it. mDamaged keeps the entry alive after the last
// connection closes, so that the next open still learns of the damage.
struct SOpenFile
{
    int mConnections = 0;
    bool mFullyChecked = false;
    bool mDamaged = false;
};
std::mutex gOpenFilesMutex;
// The reference is to shared state: the callers hold gOpenFilesMutex for as long as they use it.
std::map<std::string, SOpenFile>& OpenFiles()
{
    static std::map<std::string, SOpenFile> files;
    return files;
}

// Makes different spellings of a path share one entry: "x/../cat.db" and "cat.db" give the same
// key. The work is done on the text alone, so a link and its target give two keys.
std::string FileKey(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

bool EntryExists(const std::string& path)
{
    std::error_code error;
    // The link itself is looked at, so a link with a missing target still counts as an entry.
    return fs::exists(fs::symlink_status(path, error));
}
} // namespace

DatabaseError::DatabaseError(const std::string& message, int32_t resultCode)
    : std::runtime_error(message), code(resultCode)
{
}

DatabaseError::~DatabaseError() = default;

bool SqlRow::IsNull(int column) const
{
    return mApi.column_type(mStatement, column) == SQLITE_NULL;
}

// The view points into SQLite's memory and lasts until the statement steps, is finalized or
// converts the column again. NULL gives an empty view, so IsNull is needed to tell it from empty
// text.
std::string_view SqlRow::Text(int column) const
{
    const unsigned char* text = mApi.column_text(mStatement, column);
    if (text == nullptr)
    {
        return {};
    }
    // Asked after column_text, which may convert the value: the size is then that of the text
    // form.
    const int size = mApi.column_bytes(mStatement, column);
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::string_view SqlRow::Name(int column) const
{
    const char* name = mApi.column_name(mStatement, column);
    return name != nullptr ? std::string_view(name) : std::string_view();
}

// Reads integers without converting anything else: text "12" gives 0 and a log line, not 12. NULL
// gives 0 silently.
int64_t SqlRow::Key(int column) const
{
    const int type = mApi.column_type(mStatement, column);
    if (type == SQLITE_INTEGER)
    {
        return mApi.column_int64(mStatement, column);
    }
    if (type != SQLITE_NULL)
    {
        Log(3, "[execute] a key column holds a value that is not an integer: read as 0");
    }
    return 0;
}

// Takes effect for databases constructed afterwards; an empty name brings the default back.
void Database::SetSystemLibraryNameForTesting(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gSystemNameMutex);
    gSystemLibraryName = name.empty() ? std::string("libsqlite3.so.0") : name;
}

// Ends in one of three ways: a usable connection, an object whose library did not load and whose
// mLoaded is false, or a DatabaseError. A read-only catalogue is neither entered in the table of
// open files nor checked for integrity or rebuilt. For other files the order matters: the header
// is looked at before the open, and the integrity check comes after it.
Database::Database(const std::string& path, int32_t busyTimeoutMs, eOpenCheck check)
    : mPath(path), mBusyTimeout(busyTimeoutMs), mApi(std::make_unique<SSqliteFunctions>())
{
    // Looked at before anything is opened: only regular files are.
    for (const char* suffix : kCatalogueSuffixes)
    {
        const std::string problem = WhyNoFileAt(mPath + suffix);
        if (!problem.empty())
        {
            throw DatabaseError(problem, SQLITE_CANTOPEN);
        }
    }
    LoadSqlite();
    if (!mLoaded)
    {
        return;
    }
    mReadOnly = OnlyReadable(mPath);
    if (mReadOnly)
    {
        OpenReadOnly();
        return;
    }
    bool shared = false;
    bool damaged = false;
    {
        // The state is read and the connection counted under one lock, so of two threads opening
        // the same file just one sees it as unshared.
        std::lock_guard<std::mutex> lock(gOpenFilesMutex);
        SOpenFile& file = OpenFiles()[FileKey(mPath)];
        shared = file.mConnections > 0;
        damaged = file.mDamaged;
        ++file.mConnections;
        mRegistered = true;
    }
    const bool checkShared = check == eOpenCheck::kFull;
    // A file that is not an SQLite database is damaged before it is opened:
    // a write-ahead log left beside it would make it read as another file.
    if ((!shared || checkShared) && HasForeignHeader(mPath) && !IsOpenInAnotherProcess(mPath))
    {
        Log(2, "ReCreateDatabase");
        // The damaged file has left the path by the time openDatabase runs, so the open creates a
        // new one.
        KeepDamagedFiles();
    }
    openDatabase(mPath, busyTimeoutMs);
    // Another connection of this process has the file open, and a rebuild here would move it away
    // from under that connection. A full check was asked for explicitly and goes on regardless.
    if (shared && !checkShared)
    {
        return;
    }
    // A catalogue is checked at open only when a check or a statement found
    // it damaged, in this process or an earlier one (the mark beside it), or
    // when the open's own first read met damage (a file cut short keeps its
    // header); the full check otherwise runs off the message thread, once per
    // process.
    const std::string mark = mPath + kDamageMark;
    // Read before the check, since the mark is removed further down once the result is confirmed.
    const bool marked = EntryExists(mark);
    const bool openDamaged = DatabaseResult::IsDamage(mOpenResult);
    if (check == eOpenCheck::kCatalogue && !damaged && !marked && !openDamaged)
    {
        return;
    }
    // The quick check is left for an open that asked for neither kCatalogue nor kFull and met no
    // sign of damage.
    const bool full = check == eOpenCheck::kFull || damaged || marked || openDamaged;
    bool ran = false;
    const bool corrupted = IsCorruptedBy(full, &ran);
    // Set aside under another program's open connection, the file would go
    // on being read and written there while this process makes a new one.
    if (corrupted && IsOpenInAnotherProcess(mPath))
    {
        Log(4, "The damaged catalogue is open in another program: it is rebuilt when it is opened alone: ",
            mPath);
        MarkDamaged();
        return;
    }
    if (corrupted)
    {
        ReCreateDatabase();
    }
    // Confirmed either way: rebuilt, or found intact. A check kept from
    // running (a busy or unreadable file) leaves the mark for the next open.
    if (corrupted || ran)
    {
        {
            std::lock_guard<std::mutex> lock(gOpenFilesMutex);
            OpenFiles()[FileKey(mPath)].mDamaged = false;
        }
        // The mark goes after the table entry is cleared; a mark that is not there is no error.
        std::error_code error;
        fs::remove(mark, error);
    }
}

// The connection closes before the library, because the function pointers lead into the library's
// code.
Database::~Database()
{
    CloseConnection();
    if (mRegistered)
    {
        std::lock_guard<std::mutex> lock(gOpenFilesMutex);
        auto& files = OpenFiles();
        const auto file = files.find(FileKey(mPath));
        // The count goes down whenever the entry is found, since the decrement stands first in the
        // condition's remaining tests. A damaged file keeps its entry at zero connections, which
        // is how the next open knows to check and rebuild it.
        if (file != files.end() && --file->second.mConnections <= 0 && !file->second.mDamaged)
        {
            files.erase(file);
        }
    }
    mSharedSQLite.Close();
}

// False means the file is known to be damaged. True means that no damage has been found so far,
// which includes a check that could not run and one that another connection is still running. The
// file is not rebuilt here, only marked for a later open.
bool Database::CheckIntegrityOnce()
{
    {
        std::lock_guard<std::mutex> lock(gOpenFilesMutex);
        SOpenFile& file = OpenFiles()[FileKey(mPath)];
        if (file.mFullyChecked)
        {
            return !file.mDamaged;
        }
        // Claimed under the lock, with the check itself run outside it: a second caller does not
        // repeat the work, and other opens are not held up by a long check.
        file.mFullyChecked = true;
    }
    bool ran = false;
    if (!IsCorruptedBy(true, &ran))
    {
        if (!ran)
        {
            // Interrupted or kept from running: a later scan checks again.
            std::lock_guard<std::mutex> lock(gOpenFilesMutex);
            OpenFiles()[FileKey(mPath)].mFullyChecked = false;
        }
        return true;
    }
    MarkDamaged();
    return false;
}

void Database::MarkDamaged()
{
    {
        std::lock_guard<std::mutex> lock(gOpenFilesMutex);
        SOpenFile& file = OpenFiles()[FileKey(mPath)];
        // The first to find the damage does the rest, so the log line and the mark file are
        // written once however many statements fail.
        if (file.mDamaged)
        {
            return;
        }
        file.mDamaged = true;
        // The damage is known: the scan's check need not run on this file.
        file.mFullyChecked = true;
    }
    Log(4, "The catalogue is damaged; it is rebuilt when it is next opened unshared: ", mPath);
    if (mReadOnly)
    {
        return;
    }
    // Also for the next process: its open checks a marked file.
    std::ofstream mark(mPath + kDamageMark);
    mark << "The catalogue beside this file failed its integrity check.\n";
    // Closed before the test because buffered text may not reach the disk until then, and a full
    // disk would show up here.
    mark.close();
    if (!mark)
    {
        Log(4, "The damage mark could not be written; a later process checks the catalogue again: ", mPath);
    }
}

// Passes a result through unchanged and records damage on the way. MarkDamaged takes
// gOpenFilesMutex, which is not recursive, so this must not be called with that mutex held. A
// read-only connection is not registered and records nothing.
int Database::Noted(int result)
{
    if (DatabaseResult::IsDamage(result) && mRegistered)
    {
        MarkDamaged();
    }
    return result;
}

bool Database::IsKnownDamaged() const
{
    std::lock_guard<std::mutex> lock(gOpenFilesMutex);
    const auto& files = OpenFiles();
    // Uses find rather than [], so that asking does not create an entry.
    const auto file = files.find(FileKey(mPath));
    return file != files.end() && file->second.mDamaged;
}

// SQLite allows this call from another thread, but the connection must not be closed while it
// runs: the caller has to hold off the close, as CatalogueQueryWorker does with its mutex.
void Database::Interrupt()
{
    if (mLoaded && mConnection != nullptr)
    {
        mApi->interrupt(mConnection);
    }
}

void Database::SkipCheckpointOnClose()
{
    if (mLoaded && mConnection != nullptr)
    {
        // With this set, closing the last connection leaves the write-ahead log as it is instead
        // of copying it into the database. The argument list is variadic, so the null has to carry
        // the pointer type SQLite reads.
        mApi->db_config(mConnection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    }
}

// Picks one library, loads it and resolves the functions. It does not throw: a failure is logged
// and leaves mLoaded false, which the other methods test before they use a function pointer.
void Database::LoadSqlite()
{
    // For a catalogue at "/data/db/cat.db" this is "/data/db/../Shared/libsqlite.so".
    const std::string resPath = FolderOf(mPath) + "/../Shared" + kLibraryFileName;
    std::string resources = CSingleton<Vantrel::Resources>::GetInstance()->GetResourcesFolder();
    if (resources.empty())
    {
        CLog::GetInstance()->Log("description", 4, "Resources Folder not yet defined");
    }
    const std::string devPath = resources + "../Shared" + kLibraryFileName;

    // The first candidate that exists is the only one tried. Neither is
    // normally present: the system's library is then found by the loader's
    // standard search, never in the working folder.
    // Built from an empty resources folder the second path would be
    // relative to the working folder, which anyone may plant: not tried.
    std::string chosen;
    if (EntryExists(resPath))
    {
        chosen = resPath;
    }
    else if (!resources.empty() && EntryExists(devPath))
    {
        chosen = devPath;
    }
    if (chosen.empty())
    {
        const std::string systemName = SystemLibraryName();
        if (!mSharedSQLite.LoadLibrary(systemName.c_str(), false))
        {
            Log(4, "Failed to find sqlite dynamic library", resPath, "  ; ", devPath);
            return;
        }
    }
    else if (!mSharedSQLite.LoadLibrary(chosen.c_str(), false))
    {
        CLog::GetInstance()->SoftAssert(false, "mSharedSQLite.LoadLibrary(path, false)", __LINE__, "Database",
                                        kCategory, "Failed to load sqlite dynamic library from ", chosen);
        return;
    }

    SSqliteFunctions& api = *mApi;
    DynamicLibrary& lib = mSharedSQLite;
    // &= does not stop at the first failure, so each lookup runs; a single missing function leaves
    // the whole library unused.
    bool all = true;
    all &= Resolve(lib, "sqlite3_close", api.close);
    all &= Resolve(lib, "sqlite3_open_v2", api.open_v2);
    all &= Resolve(lib, "sqlite3_busy_timeout", api.busy_timeout);
    all &= Resolve(lib, "sqlite3_exec", api.exec);
    all &= Resolve(lib, "sqlite3_free", api.free);
    all &= Resolve(lib, "sqlite3_wal_checkpoint_v2", api.wal_checkpoint_v2);
    all &= Resolve(lib, "sqlite3_errmsg", api.errmsg);
    all &= Resolve(lib, "sqlite3_get_autocommit", api.get_autocommit);
    all &= Resolve(lib, "sqlite3_prepare", api.prepare);
    all &= Resolve(lib, "sqlite3_prepare_v2", api.prepare_v2);
    all &= Resolve(lib, "sqlite3_bind_blob", api.bind_blob);
    all &= Resolve(lib, "sqlite3_step", api.step);
    all &= Resolve(lib, "sqlite3_finalize", api.finalize);
    all &= Resolve(lib, "sqlite3_column_bytes", api.column_bytes);
    all &= Resolve(lib, "sqlite3_column_blob", api.column_blob);
    all &= Resolve(lib, "sqlite3_bind_int64", api.bind_int64);
    all &= Resolve(lib, "sqlite3_bind_double", api.bind_double);
    all &= Resolve(lib, "sqlite3_bind_text", api.bind_text);
    all &= Resolve(lib, "sqlite3_bind_null", api.bind_null);
    all &= Resolve(lib, "sqlite3_column_count", api.column_count);
    all &= Resolve(lib, "sqlite3_column_name", api.column_name);
    all &= Resolve(lib, "sqlite3_column_type", api.column_type);
    all &= Resolve(lib, "sqlite3_column_int64", api.column_int64);
    all &= Resolve(lib, "sqlite3_column_text", api.column_text);
    all &= Resolve(lib, "sqlite3_reset", api.reset);
    all &= Resolve(lib, "sqlite3_expanded_sql", api.expanded_sql);
    all &= Resolve(lib, "sqlite3_limit", api.limit);
    all &= Resolve(lib, "sqlite3_db_config", api.db_config);
    all &= Resolve(lib, "sqlite3_extended_errcode", api.extended_errcode);
    all &= Resolve(lib, "sqlite3_interrupt", api.interrupt);
    if (!all)
    {
        Log(4, "Failed to load sqlite functions");
        return;
    }
    mLoaded = true;
}

// May be called again without harm, as the pointer is cleared. sqlite3_close refuses a connection
// with unfinalized statements, so they have to be finalized before this runs.
void Database::CloseConnection()
{
    if (mLoaded && mConnection != nullptr)
    {
        mApi->close(mConnection);
    }
    mConnection = nullptr;
}

void Database::openDatabase(const std::string& path, int32_t busyTimeoutMs)
{
    if (!mLoaded)
    {
        return;
    }
    Log(2, "openDatabase");
    sqlite3* connection = nullptr;
    // SQLite usually hands back a connection even when the open fails. It carries the error text,
    // so the message is copied before that handle is closed.
    const int result =
        mApi->open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK)
    {
        const std::string message = connection != nullptr ? mApi->errmsg(connection) : "out of memory";
        if (connection != nullptr)
        {
            mApi->close(connection);
        }
        throw DatabaseError("Failed to open/create database : " + path + " : " + message, result);
    }
    mConnection = connection;
    mBusyTimeout = busyTimeoutMs;
    ApplyConnectionSettings();
    // The first statement that reads the file: a file cut short fails here.
    std::string mode;
    // The result is kept because the constructor reads it to decide whether the open itself met
    // damage.
    mOpenResult = executeToString("PRAGMA journal_mode", mode);
    // WAL mode is stored in the file, so the switch is needed just once per file. Its result is
    // not used: if the switch fails, for example because the file is busy, the connection works on
    // in the mode it has.
    if (mOpenResult == SQLITE_OK && mode != "wal" && mode != "WAL")
    {
        std::string ignored;
        executeToString("PRAGMA journal_mode=WAL", ignored);
    }
}

void Database::OpenReadOnly()
{
    // Without its shared-memory file, which a folder that takes no writes
    // cannot get, a write-ahead-log file reads only as immutable: its last
    // checkpoint, which is the whole file after a clean close.
    const bool immutable = !EntryExists(mPath + "-shm") && !Writable(FolderOf(mPath));
    // The immutable flag can be given only through a URI, so just this case encodes the path: "/a
    // b/c.db" becomes "file:/a%20b/c.db?immutable=1". Otherwise the plain path is opened.
    const std::string name = immutable ? "file:" + UriPath(mPath) + "?immutable=1" : mPath;
    const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    Log(3, "The catalogue cannot be written, it is opened read-only", immutable ? " (immutable): " : ": ",
        mPath);
    sqlite3* connection = nullptr;
    const int result = mApi->open_v2(name.c_str(), &connection, flags, nullptr);
    if (result != SQLITE_OK)
    {
        const std::string message = connection != nullptr ? mApi->errmsg(connection) : "out of memory";
        if (connection != nullptr)
        {
            mApi->close(connection);
        }
        throw DatabaseError(mPath + " cannot be read: " + message, result);
    }
    mConnection = connection;
    ApplyConnectionSettings();
    std::string mode;
    mOpenResult = executeToString("PRAGMA journal_mode", mode);
    // Nothing can rebuild it here.
    if (mOpenResult != SQLITE_OK || HasForeignHeader(mPath))
    {
        // Closed by hand because a constructor that throws does not run the object's destructor.
        CloseConnection();
        throw DatabaseError(mPath + " cannot be written and does not read as a catalogue", SQLITE_CANTOPEN);
    }
}

void Database::ApplyConnectionSettings()
{
    // Set first, so that the statements that follow already wait for a busy file.
    mApi->busy_timeout(mConnection, mBusyTimeout);
    // The file is shared between processes and may have been changed by
    // another program: no attached files, no writes to the schema tables,
    // nothing from the schema that runs with the connection's rights.
    mApi->limit(mConnection, SQLITE_LIMIT_ATTACHED, 0);
    mApi->db_config(mConnection, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
    execute("PRAGMA trusted_schema=OFF");
}

bool Database::IsCorrupted()
{
    return IsCorruptedBy(true);
}

// Returns true for confirmed damage alone; a check that could not run returns false. Through ran
// the caller can tell "intact" from "not checked": a busy file gives false with ran false, an
// intact one false with ran true.
bool Database::IsCorruptedBy(bool full, bool* ran)
{
    if (ran != nullptr)
    {
        *ran = false;
    }
    if (!mLoaded)
    {
        return false;
    }
    std::string answer;
    const int result = full ? executeToString("PRAGMA integrity_check", answer)
                            : executeToString("PRAGMA quick_check", answer);
    // The low 8 bits are the primary code: the extended code 779 (a corrupt index) gives 11,
    // SQLITE_CORRUPT.
    const int primary = result & 0xff;
    if (ran != nullptr)
    {
        *ran = result == SQLITE_OK || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }
    if (result == SQLITE_OK)
    {
        // An intact file answers with the single row "ok", a damaged one with rows that describe
        // the problems. executeToString keeps the last row, which is enough to tell them apart.
        return answer != "ok";
    }
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    {
        return true;
    }
    Log(3, "Integrity check did not run (code ", result, "): the catalogue is kept");
    return false;
}

// Clears the path for a new file. No connection of this object may be open: the constructor calls
// it before opening, ReCreateDatabase after closing.
void Database::KeepDamagedFiles()
{
    mRecreated = true;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(mPath, error)))
    {
        return;
    }
    // Kept aside rather than deleted: it may still hold what the user made.
    // The side files go with it, a stale write-ahead log would otherwise be
    // replayed onto the new file.
    std::string reason;
    // On failure the name is empty and reason is filled; the path has to be free either way, so
    // the files are then deleted.
    const std::string aside = KeepDamagedFileAside(mPath, reason);
    if (aside.empty())
    {
        Log(4, "Could not keep the damaged catalogue aside (", reason, "): it is removed: ", mPath);
        fs::remove(mPath, error);
        fs::remove(mPath + "-wal", error);
        fs::remove(mPath + "-journal", error);
        fs::remove(mPath + "-shm", error);
        return;
    }
    Log(3, "Damaged catalogue kept as ", aside);
    for (const char* suffix : {"-wal", "-journal"})
    {
        std::error_code sideError;
        if (!fs::exists(fs::symlink_status(mPath + suffix, sideError)))
        {
            continue;
        }
        // The log keeps its suffix after the new name, so SQLite finds it when the kept copy is
        // opened. If it cannot be renamed it is removed, since it must not stay beside the new
        // file.
        fs::rename(mPath + suffix, aside + suffix, sideError);
        if (sideError)
        {
            fs::remove(mPath + suffix, sideError);
        }
    }
    // The shared-memory file holds nothing of its own; SQLite builds it again from the log.
    fs::remove(mPath + "-shm", error);
}

// Closes, moves the old file away and opens the same path, in that order. The new file has no
// tables yet: creating them is left to the caller.
void Database::ReCreateDatabase()
{
    if (!mLoaded || mReadOnly)
    {
        return;
    }
    Log(2, "ReCreateDatabase");
    CloseConnection();
    KeepDamagedFiles();
    openDatabase(mPath, mBusyTimeout);
}

void Database::SetBusyTimeout(int32_t milliseconds)
{
    if (!mLoaded)
    {
        return;
    }
    // Remembered even with no connection open, because ReCreateDatabase reopens with this value.
    mBusyTimeout = milliseconds;
    if (mConnection != nullptr)
    {
        mApi->busy_timeout(mConnection, milliseconds);
    }
}

// SQLite takes the length as an int, so a longer text is refused rather than cut. Text without a
// statement gives SQLITE_OK and a null statement, which callers have to test.
int Database::Prepare(const char* text, std::size_t size, sqlite3_stmt*& statement, const char*& tail)
{
    statement = nullptr;
    tail = nullptr;
    if (size > static_cast<std::size_t>(INT_MAX))
    {
        return SQLITE_TOOBIG;
    }
    return mApi->prepare_v2(mConnection, text, static_cast<int>(size), &statement, &tail);
}

// Values go to the placeholders in order, starting at first; SQLite counts them from 1, so three
// values fill 1, 2 and 3. The first failure ends the loop and the caller finalizes the statement.
int Database::Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& values, int first)
{
    int index = first;
    for (const SqlValue& value : values)
    {
        int result = SQLITE_OK;
        switch (value.mKind)
        {
        case SqlValue::eKind::kInt:
            result = mApi->bind_int64(statement, index, value.mInt);
            break;
        case SqlValue::eKind::kReal:
            result = mApi->bind_double(statement, index, value.mReal);
            break;
        case SqlValue::eKind::kText:
            if (value.mText.size() > static_cast<std::size_t>(INT_MAX))
            {
                return SQLITE_TOOBIG;
            }
            // SQLITE_TRANSIENT makes SQLite copy the text, so the value may go away before the
            // statement steps.
            result = mApi->bind_text(statement, index, value.mText.data(),
                                     static_cast<int>(value.mText.size()), SQLITE_TRANSIENT);
            break;
        case SqlValue::eKind::kNull:
            result = mApi->bind_null(statement, index);
            break;
        }
        if (result != SQLITE_OK)
        {
            return result;
        }
        ++index;
    }
    return SQLITE_OK;
}

void Database::LogFailure(int result, const std::string& message, const std::string& text)
{
    // Stored before the interrupt test, so an interrupted statement counts as a failure too. The
    // two values are updated separately and relaxed: a reader on another thread may see one
    // changed before the other.
    mLastFailure.store(result, std::memory_order_relaxed);
    mFailureCount.fetch_add(1, std::memory_order_relaxed);
    if ((result & 0xff) == SQLITE_INTERRUPT)
    {
        // Only Interrupt() stops a statement so: the caller asked for it.
        Log(2, "[execute] interrupted as asked: ", text);
        return;
    }
    Log(4, "[execute] query failed with error code ", result, " (", message, "): ", text);
}

void Database::LogStatement(sqlite3_stmt* statement)
{
    // Expanding the values into the text costs time and memory, so it is skipped when level 2
    // would not be logged anyway.
    if (CLog::GetInstance()->GetThreshold(kCategory) > 2)
    {
        return;
    }
    char* expanded = mApi->expanded_sql(statement);
    Log(2, "[execute] ", expanded != nullptr ? expanded : "");
    if (expanded != nullptr)
    {
        // The expanded text is SQLite's own allocation and has to go back through sqlite3_free.
        mApi->free(expanded);
    }
}

// Fits a C-style callback onto executeRows. The text and name pointers belong to SQLite and hold
// only during the callback, and a NULL column arrives as a null pointer. A nonzero answer stops
// the statement with SQLITE_ABORT.
int Database::execute(const SqlText& statement, RowCallback callback, void* context)
{
    if (callback == nullptr)
    {
        return executeRows(statement, RowVisitor());
    }
    std::vector<char*> values;
    std::vector<char*> names;
    return executeRows(statement,
                       [&](const SqlRow& row)
                       {
                           const int count = row.Count();
                           // Reset for each row, with the vectors kept outside the lambda so that
                           // their memory is reused.
                           values.assign(static_cast<std::size_t>(count), nullptr);
                           names.assign(static_cast<std::size_t>(count), nullptr);
                           for (int i = 0; i < count; ++i)
                           {
                               values[i] = const_cast<char*>(
                                   reinterpret_cast<const char*>(mApi->column_text(row.mStatement, i)));
                               names[i] = const_cast<char*>(mApi->column_name(row.mStatement, i));
                           }
                           return callback(context, count, values.data(), names.data());
                       });
}

// Runs one statement and hands each row to the visitor. A visitor that returns nonzero ends the
// run with SQLITE_ABORT, which is not logged as a failure. A visitor that throws ends it too, but
// the exception stops here and becomes an error code, so callers see a result and not the
// exception. Without a visitor the rows are stepped through and dropped.
int Database::executeRows(const SqlText& statement, const RowVisitor& visitor)
{
    if (!mLoaded)
    {
        mLastFailure.store(kDatabaseNotLoaded, std::memory_order_relaxed);
        mFailureCount.fetch_add(1, std::memory_order_relaxed);
        return kDatabaseNotLoaded;
    }
    const std::string& text = statement.GetText();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    int result = Prepare(text.data(), text.size(), prepared, tail);
    if (result != SQLITE_OK)
    {
        LogFailure(result, mConnection != nullptr ? mApi->errmsg(mConnection) : "no connection", text);
        return Noted(result);
    }
    // The text was empty or held just a comment: nothing to run, which counts as success.
    if (prepared == nullptr)
    {
        return SQLITE_OK;
    }
    // Tested before the first step, so a text with two statements runs neither of them.
    if (!OnlySeparatorsLeft(tail))
    {
        mApi->finalize(prepared);
        LogFailure(SQLITE_MISUSE, "a second statement follows the first", text);
        return SQLITE_MISUSE;
    }
    result = Bind(prepared, statement.GetValues(), 1);
    if (result != SQLITE_OK)
    {
        mApi->finalize(prepared);
        LogFailure(result, mApi->errmsg(mConnection), text);
        return result;
    }
    LogStatement(prepared);

    std::string message;
    bool delivered = false;
    bool stopped = false;
    for (int run = 1;; ++run)
    {
        if (mObserver)
        {
            mObserver(text);
        }
        bool threw = false;
        bool aborted = false;
        for (;;)
        {
            const int step = mApi->step(prepared);
            if (step == SQLITE_ROW)
            {
                // Set even when there is no visitor, since from here on a second run would repeat
                // rows.
                delivered = true;
                if (!visitor)
                {
                    continue;
                }
                int answer = 0;
                try
                {
                    // The SqlRow reads from the prepared statement directly, so a visitor copies
                    // what it wants to keep beyond its own call.
                    answer = visitor(SqlRow(*mApi, prepared, mApi->column_count(prepared)));
                }
                catch (...)
                {
                    threw = true;
                    break;
                }
                if (answer != 0)
                {
                    aborted = true;
                    break;
                }
                continue;
            }
            result = step == SQLITE_DONE ? SQLITE_OK : step;
            if (result != SQLITE_OK)
            {
                // Copied now, because later calls on the connection, finalize among them, may
                // replace the text.
                message = mApi->errmsg(mConnection);
            }
            break;
        }
        if (threw)
        {
            Log(2, "[execute] PREVIOUS CMD THROW");
            // A visitor that throws on the first run gives SQLITE_ERROR; after a busy retry it
            // gives SQLITE_BUSY.
            result = run == 1 ? SQLITE_ERROR : SQLITE_BUSY;
            message = "Unknown sqlite error";
            break;
        }
        if (aborted)
        {
            result = SQLITE_ABORT;
            message = "query aborted";
            stopped = true;
            break;
        }
        // A statement re-runs only while it has delivered nothing, so that a
        // row callback never sees a row twice.
        if ((result & 0xff) == SQLITE_BUSY && !delivered && run <= kBusyRetries)
        {
            // A reset rewinds the statement but keeps its bound values, so nothing has to be bound
            // again.
            mApi->reset(prepared);
            std::this_thread::sleep_for(kBusyPause);
            continue;
        }
        break;
    }
    mApi->finalize(prepared);
    if (stopped)
    {
        // The caller's visitor has what it wanted.
        Log(2, "[execute] stopped by its row visitor: ", text);
    }
    else if (result != SQLITE_OK)
    {
        LogFailure(result, message, text);
    }
    return Noted(result);
}

// Runs several statements from one text, each prepared from where the last one ended. For
// kBooleansScript that is the CREATE, then the INSERT, and then nothing is left and the loop
// stops. Rows are dropped, and a busy statement is not run again as in executeRows. No transaction
// is opened here, so statements before a failed one keep their effect.
int Database::executeScript(ConstantScript script)
{
    if (!mLoaded)
    {
        return kDatabaseNotLoaded;
    }
    const char* text = script.Get();
    Log(2, "[execute] ", text);
    while (text != nullptr && !OnlySeparatorsLeft(text))
    {
        sqlite3_stmt* prepared = nullptr;
        const char* tail = nullptr;
        int result = mApi->prepare_v2(mConnection, text, -1, &prepared, &tail);
        if (result == SQLITE_OK && prepared != nullptr)
        {
            int step;
            while ((step = mApi->step(prepared)) == SQLITE_ROW)
            {
            }
            result = step == SQLITE_DONE ? SQLITE_OK : step;
        }
        const std::string message = result != SQLITE_OK ? mApi->errmsg(mConnection) : std::string();
        if (prepared != nullptr)
        {
            mApi->finalize(prepared);
        }
        if (result != SQLITE_OK)
        {
            LogFailure(result, message, script.Get());
            return Noted(result);
        }
        text = tail;
    }
    return SQLITE_OK;
}

// With several rows the last one stays in out. NULL, a row of more than one column or no row at
// all leaves out as the caller set it, so it should be given a default first.
int Database::executeToString(const SqlText& statement, std::string& out)
{
    return executeRows(statement,
                       [&out](const SqlRow& row)
                       {
                           if (row.Count() == 1 && !row.IsNull(0))
                           {
                               out = row.String(0);
                           }
                           return 0;
                       });
}

// Flattens the rows into one list and skips NULL: (a, NULL) and (b, c) give a, b, c, so positions
// say nothing about columns.
int Database::executeToStrings(const SqlText& statement, std::vector<std::string>& out)
{
    return executeRows(statement,
                       [&out](const SqlRow& row)
                       {
                           for (int i = 0; i < row.Count(); ++i)
                           {
                               if (!row.IsNull(i))
                               {
                                   out.push_back(row.String(i));
                               }
                           }
                           return 0;
                       });
}

// Gives 0 for no row, for NULL and for a statement that failed, so a caller that has to tell them
// apart needs another method. The last row with a readable number counts.
uint64_t Database::executeToInteger(const SqlText& statement)
{
    uint64_t number = 0;
    executeRows(
        statement,
        [&number](const SqlRow& row)
        {
            if (row.Count() != 1 || row.IsNull(0))
            {
                return 0;
            }
            std::string_view text = row.Text(0);
            std::size_t start = 0;
            while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n'))
            {
                ++start;
            }
            uint64_t value = 0;
            // Parsing stops at the first character that is not a digit: "12abc" gives 12 and "3.7"
            // gives 3. A minus sign is no part of an unsigned number, so "-5" fails.
            const auto parsed = std::from_chars(text.data() + start, text.data() + text.size(), value);
            if (parsed.ec != std::errc())
            {
                // Caught in executeRows, which ends the statement and logs it as failed; number
                // keeps the value it had.
                throw std::invalid_argument("not an unsigned number");
            }
            number = value;
            return 0;
        });
    return number;
}

// Like executeToInteger but signed and without parsing text. A key of 0 stands for no row, NULL or
// a value that is not an integer.
int64_t Database::executeToKey(const SqlText& statement)
{
    int64_t key = 0;
    executeRows(statement,
                [&key](const SqlRow& row)
                {
                    if (row.Count() == 1)
                    {
                        key = row.Key(0);
                    }
                    return 0;
                });
    return key;
}

// Keyed by column name, so with several rows a later value overwrites an earlier one. A NULL
// leaves the name out, or leaves the value of an earlier row in place.
int Database::executeToMap(const SqlText& statement, std::map<std::string, std::string>& out)
{
    return executeRows(statement,
                       [&out](const SqlRow& row)
                       {
                           for (int i = 0; i < row.Count(); ++i)
                           {
                               if (!row.IsNull(i) && !row.Name(i).empty())
                               {
                                   out[std::string(row.Name(i))] = row.String(i);
                               }
                           }
                           return 0;
                       });
}

int Database::executeToMaps(const SqlText& statement, std::vector<std::map<std::string, std::string>>& out)
{
    return executeRows(statement,
                       [&out](const SqlRow& row)
                       {
                           std::map<std::string, std::string> values;
                           for (int i = 0; i < row.Count(); ++i)
                           {
                               if (!row.IsNull(i))
                               {
                                   values[std::string(row.Name(i))] = row.String(i);
                               }
                           }
                           // Added even when all its columns were NULL, so the list has one map
                           // for each row.
                           out.push_back(std::move(values));
                           return 0;
                       });
}

// Counts the rows that match all the keys, then updates them or inserts a new row from keys and
// values together. The table and column names are placed in the text itself, so they are checked
// against the catalogue first; an unknown name or an empty list gives SQLITE_MISUSE and nothing
// runs.
int Database::InsertOrUpdate(const std::string& table,
                             const std::vector<std::pair<std::string, SqlValue>>& keys,
                             const std::vector<std::pair<std::string, SqlValue>>& values)
{
    if (!mLoaded)
    {
        return kDatabaseNotLoaded;
    }
    // Set by FindCatalogueTable and read only after valid has been tested.
    eTable found;
    bool valid = !keys.empty() && !values.empty() && FindCatalogueTable(table, found);
    for (const auto& pair : keys)
    {
        valid = valid && IsCatalogueColumn(table, pair.first);
    }
    for (const auto& pair : values)
    {
        valid = valid && IsCatalogueColumn(table, pair.first);
    }
    if (!valid)
    {
        Log(4, "[execute] InsertOrUpdate refused: ", table,
            " is not a table of the catalogue with these columns");
        return SQLITE_MISUSE;
    }
    // The names are the schema's own (checked above), so they may stand in
    // the text; every value is bound.
    auto appendName = [](SqlText& sql, const std::string& name)
    {
        sql.mText += '`';
        sql.mText += name;
        sql.mText += '`';
    };
    // Built once and appended to both the COUNT and the UPDATE, so both look at the same rows.
    SqlText condition;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (i > 0)
        {
            condition << " AND ";
        }
        appendName(condition, keys[i].first);
        condition << "=";
        condition.Value(keys[i].second);
    }
    SqlText count("SELECT COUNT(*) FROM ");
    count.Name(found) << " WHERE ";
    count.Append(condition);
    if (executeToInteger(count) > 0)
    {
        SqlText update("UPDATE ");
        update.Name(found) << " SET ";
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
            {
                update << ", ";
            }
            appendName(update, values[i].first);
            update << "=";
            update.Value(values[i].second);
        }
        // The condition comes after the SET list because values are bound in the order they were
        // added.
        update << " WHERE ";
        update.Append(condition);
        return execute(update);
    }
    // OR REPLACE matters when no row matches the keys but another UNIQUE column collides: the row
    // that is in the way is deleted and this one takes its place.
    SqlText insert("INSERT OR REPLACE INTO ");
    insert.Name(found) << " (";
    std::size_t column = 0;
    for (const auto* list : {&keys, &values})
    {
        for (const auto& pair : *list)
        {
            if (column++ > 0)
            {
                insert << ",";
            }
            appendName(insert, pair.first);
        }
    }
    insert << ") VALUES (";
    column = 0;
    // Walks the two lists in the same order as the loop that wrote the column names; that order
    // alone ties a value to its column.
    for (const auto* list : {&keys, &values})
    {
        for (const auto& pair : *list)
        {
            if (column++ > 0)
            {
                insert << ", ";
            }
            insert.Value(pair.second);
        }
    }
    insert << ")";
    return execute(insert);
}

// Prepares exactly one statement and binds its values. On any failure the statement is finalized
// and set to null, so the caller has nothing to release.
int Database::PrepareOne(const SqlText& statement, sqlite3_stmt*& prepared, bool legacyPrepare)
{
    const std::string& text = statement.GetText();
    const char* tail = nullptr;
    int result = legacyPrepare ? mApi->prepare(mConnection, text.c_str(), -1, &prepared, &tail)
                               : Prepare(text.data(), text.size(), prepared, tail);
    // Empty text and a second statement are both refused here, unlike in executeRows, where empty
    // text succeeds.
    if (result == SQLITE_OK && (prepared == nullptr || !OnlySeparatorsLeft(tail)))
    {
        result = SQLITE_MISUSE;
    }
    if (result == SQLITE_OK)
    {
        result = Bind(prepared, statement.GetValues(), 1);
    }
    if (result != SQLITE_OK && prepared != nullptr)
    {
        mApi->finalize(prepared);
        prepared = nullptr;
    }
    return result;
}

// Success is SQLITE_DONE, not SQLITE_OK, because the result of the step is returned. The blob is
// the statement's last placeholder and is not among the SqlText's values.
int Database::WriteBlob(const SqlText& statement, const void* bytes, int count)
{
    if (!mLoaded)
    {
        return kDatabaseNotLoaded;
    }
    sqlite3_stmt* prepared = nullptr;
    int result = PrepareOne(statement, prepared, true);
    if (result != SQLITE_OK)
    {
        Log(4, "[execute] Cannot prepare data blob insertion statement");
        return Noted(result);
    }
    // With two bound values they fill places 1 and 2, and the blob goes to 3.
    const int index = static_cast<int>(statement.GetValues().size()) + 1;
    // SQLITE_STATIC means the bytes are not copied; the caller's buffer has to last until the
    // finalize below.
    mApi->bind_blob(prepared, index, bytes, count, SQLITE_STATIC);
    result = mApi->step(prepared);
    if (result != SQLITE_DONE)
    {
        Log(4, "[execute] Binding blob execution failed");
    }
    mApi->finalize(prepared);
    return Noted(result);
}

// Reads the first column of the first row. SQLITE_ROW means that a row was found and that the
// caller owns bytes and has to release it with delete[]. With no row the result is SQLITE_DONE and
// bytes stays null.
int Database::ReadBlob(const SqlText& statement, uint8_t*& bytes, int& count)
{
    bytes = nullptr;
    count = 0;
    if (!mLoaded)
    {
        return kDatabaseNotLoaded;
    }
    sqlite3_stmt* prepared = nullptr;
    int result = PrepareOne(statement, prepared, false);
    if (result != SQLITE_OK)
    {
        Log(4, "[execute] Cannot prepare data blob reading statement");
        return Noted(result);
    }
    result = Noted(mApi->step(prepared));
    if (result == SQLITE_ROW)
    {
        const void* data = mApi->column_blob(prepared, 0);
        count = mApi->column_bytes(prepared, 0);
        // An empty or NULL blob still gives an array, of length zero, with count 0.
        bytes = new uint8_t[static_cast<std::size_t>(count > 0 ? count : 0)];
        if (data != nullptr && count > 0)
        {
            std::memcpy(bytes, data, static_cast<std::size_t>(count));
        }
    }
    // The blob's memory belongs to the statement, so the copy had to be made before this.
    mApi->finalize(prepared);
    return result;
}

// A new database file has version 0, and a version that cannot be read gives 0 as well.
int Database::GetUserVersion()
{
    std::string text;
    executeToString("PRAGMA user_version", text);
    int version = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), version);
    return parsed.ec == std::errc() ? version : 0;
}

void Database::SetUserVersion(int version)
{
    SqlText statement("PRAGMA user_version = ");
    statement.ProgramInteger(version);
    execute(statement);
}

void Database::Checkpoint(int mode)
{
    // 0 to 3 are SQLite's checkpoint modes: passive, full, restart and truncate. The outcome of
    // the checkpoint is not reported to the caller.
    if (!mLoaded || mConnection == nullptr || mode < 0 || mode > 3)
    {
        return;
    }
    mApi->wal_checkpoint_v2(mConnection, "main", mode, nullptr, nullptr);
}

int64_t Database::GetTimestamp()
{
    return static_cast<int64_t>(std::time(nullptr));
}

std::string Database::GetTimestampString()
{
    return std::to_string(GetTimestamp());
}

// The observer runs on the thread that executes the statement, just before each run, so a busy
// statement that is retried reports more than once. Scripts and blob calls do not reach it.
void Database::SetStatementObserver(std::function<void(const std::string&)> observer)
{
    mObserver = std::move(observer);
}

// SQLite switches autocommit off while a transaction is open, so 0 means that one is. The function
// pointer is null when the library did not load.
bool Database::InTransaction() const
{
    return mConnection != nullptr && mApi->get_autocommit != nullptr &&
           mApi->get_autocommit(mConnection) == 0;
}

DatabaseTransaction::DatabaseTransaction(Database& database) : mDatabase(&database)
{
    // Immediate: the write lock is taken now, so that two connections never
    // both read before writing and then fail on a stale snapshot.
    // Inside a change already open (a start's load of the concert) it joins
    // that change: undone alone on failure, kept only if the outer commits.
    mNested = mDatabase->InTransaction();
    mBeginResult =
        mDatabase->execute(mNested ? SqlText("SAVEPOINT nested_change") : SqlText("BEGIN IMMEDIATE"));
    // When the begin failed, Commit and the destructor leave the database alone; statements run
    // meanwhile are then not grouped by this object.
    mBegun = mBeginResult == 0;
}

int DatabaseTransaction::Commit()
{
    // Covers a second Commit and a change that did not begin. Both report kOk, so whether the
    // begin worked has to be read from mBeginResult.
    if (!mBegun || mCommitted)
    {
        mCommitted = true;
        return DatabaseResult::kOk;
    }
    const int result = mDatabase->execute(mNested ? SqlText("RELEASE nested_change") : SqlText("COMMIT"));
    // A COMMIT that failed (a full disk) leaves the transaction open: the
    // destructor rolls it back.
    mCommitted = result == DatabaseResult::kOk;
    return result;
}

// Undoes the change unless Commit succeeded, which covers early returns and exceptions in the
// caller's code.
DatabaseTransaction::~DatabaseTransaction()
{
    if (mBegun && !mCommitted)
    {
        try
        {
            if (mNested)
            {
                // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE after it
                // removes it, so that the outer transaction goes on as it was before.
                mDatabase->execute("ROLLBACK TO nested_change");
                mDatabase->execute("RELEASE nested_change");
            }
            else
            {
                mDatabase->execute("ROLLBACK");
            }
        }
        catch (...)
        {
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
