#pragma once

#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The browser's filter families, in the order of the names statements.
enum class eQueryFamily : std::size_t
{
    kTypes,
    kCharacteristics,
    kTags,
    kVariations,
    kPacks,
    kCount
};
constexpr std::size_t kQueryFamilyCount = static_cast<std::size_t>(eQueryFamily::kCount);

// What one refresh of the browser reads from the catalogue: the statements
// are built on the message thread from its filter state, and read anywhere.
struct SCatalogueQuery
{
    // The statement of each family's names list (an empty one gives no names).
    bool mReadNames = false;
    std::array<SqlText, kQueryFamilyCount> mNameStatements;
    // The result rows, then each family's names that still match (an unset
    // statement leaves that family alone), then the instruments present.
    bool mReadRows = false;
    SqlText mRowStatement;
    // Keyed rows: the row statement gives the keys in order (one column),
    // and a row's columns are read by its key with the key statement, which
    // ends in "IN " for the list of keys.
    bool mKeyedRows = false;
    SqlText mKeyStatement;
    // A windowed read (keyed rows only): the first part holds every key but
    // the columns only of the rows in and near the window and near the row
    // of the path; the rest follow in a part of their own.
    bool mWindowed = false;
    std::size_t mWindowFirst = 0;
    std::size_t mWindowRows = 0;
    std::string mWindowPath;
    std::array<std::optional<SqlText>, kQueryFamilyCount> mMatchingStatements;
    SqlText mCategoryStatement;
};

// What a refresh read: a private copy until the message thread takes it.
// A read off the message thread hands the names and rows over first and the
// matching names and categories (the facets) after them, in a second part.
struct SCatalogueSnapshot
{
    bool mHasNames = false;
    std::array<std::vector<std::string>, kQueryFamilyCount> mNames;
    bool mHasRows = false;
    std::vector<SPresetResultRow> mRows;
    // Rows: some of them hold only their key (a windowed read's first part).
    bool mRowsPartial = false;
    // The rest of a windowed read: mRows are every row, all read.
    bool mHasRest = false;
    // Rows read on demand: mRows are the rows from mWindowFirst on.
    bool mHasWindow = false;
    std::size_t mWindowFirst = 0;
    bool mHasFacets = false;
    std::array<std::optional<std::vector<std::string>>, kQueryFamilyCount> mMatching;
    // Categories 0 to 4 that an instrument of the results belongs to.
    std::array<bool, 5> mCategoriesPresent{};
    // A statement was interrupted: the snapshot is incomplete.
    bool mInterrupted = false;
};

// Runs all of the query's statements on the connection, names first; keyed
// rows are all read. Once the flag (when given) is set, no further statement
// starts and the one running stops within a few hundred rows: the snapshot
// is then interrupted.
SCatalogueSnapshot ReadCatalogueSnapshot(Database& database, const SCatalogueQuery& query,
                                         const std::atomic<bool>* cancel = nullptr);

// Every row holds all its columns.
bool AllRowsRead(const std::vector<SPresetResultRow>& rows);

// Reads the columns of the rows of [first, end) that hold only their key, by
// key with the key statement; a key no longer in the catalogue leaves an
// empty row. False when interrupted, or cancelled by the flag (when given).
bool ReadRowsByKey(Database& database, const SqlText& keyStatement, std::vector<SPresetResultRow>& rows,
                   std::size_t first, std::size_t end, const std::atomic<bool>* cancel = nullptr);

// One thread with a connection of its own that reads refreshes of the
// browser, each inside one read transaction. Only the latest request is
// kept: a newer one interrupts the one being read. The thread never waits
// for anyone but its requester's next request, so a destructor may join it
// from any thread.
class CatalogueQueryWorker
{
public:
    // Called on the worker with each complete part of a snapshot and the
    // request's number.
    using Delivery = std::function<void(uint64_t generation, SCatalogueSnapshot&& snapshot)>;

    CatalogueQueryWorker(std::string databasePath, Delivery delivery);
    ~CatalogueQueryWorker();
    CatalogueQueryWorker(const CatalogueQueryWorker&) = delete;
    CatalogueQueryWorker& operator=(const CatalogueQueryWorker&) = delete;

    void Submit(uint64_t generation, SCatalogueQuery query);
    // Asks for the columns of rows that hold only their keys: the rows from
    // first on of the request's result, delivered as a window part. Only the
    // latest window is kept; it never interrupts a read.
    void SubmitWindow(uint64_t generation, std::size_t first, std::vector<int64_t> keys,
                      SqlText keyStatement);
    // Rows that the requester let go are freed on the worker.
    void Discard(std::vector<SPresetResultRow>&& rows);
    // Test hook: runs on the worker at the start of each read, inside its
    // read transaction.
    void SetReadObserver(std::function<void()> observer);
    // Test hook: runs on the worker before the rest of a windowed read.
    void SetRestObserver(std::function<void()> observer);

private:
    struct SRequest
    {
        uint64_t mGeneration = 0;
        SCatalogueQuery mQuery;
    };
    struct SWindowRequest
    {
        uint64_t mGeneration = 0;
        std::size_t mFirst = 0;
        std::vector<int64_t> mKeys;
        SqlText mKeyStatement;
    };
    void Run();
    bool HasPendingWindow();
    void ReadRest(const SRequest& request, std::vector<SPresetResultRow> rows, bool& interrupted);
    // Answers a pending window from rows being read (or, without rows, from
    // a read of its own); false when there was none.
    bool AnswerWindow(uint64_t generation, std::vector<SPresetResultRow>* rows, const SqlText* keyStatement);

    const std::string mDatabasePath;
    const Delivery mDelivery;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<SRequest> mPending;
    std::optional<SWindowRequest> mPendingWindow;
    bool mReading = false;
    bool mStop = false;
    // Set by a newer request and by the end: the read in progress stops.
    std::atomic<bool> mCancel{false};
    std::vector<std::vector<SPresetResultRow>> mDiscarded;
    // Created and used on the worker; interrupted under the mutex.
    std::unique_ptr<Database> mConnection;
    std::function<void()> mReadObserver;
    std::function<void()> mRestObserver;
    std::thread mThread;
};

} // namespace Vantrel::JuceVantrelLib
