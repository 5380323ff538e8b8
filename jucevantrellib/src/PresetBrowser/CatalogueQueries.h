#pragma once

#include "PresetBrowser/Database.h"
#include "PresetBrowser/PresetBrowserModel.h"

#include <array>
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
    bool mHasFacets = false;
    std::array<std::optional<std::vector<std::string>>, kQueryFamilyCount> mMatching;
    // Categories 0 to 4 that an instrument of the results belongs to.
    std::array<bool, 5> mCategoriesPresent{};
    // A statement was interrupted: the snapshot is incomplete.
    bool mInterrupted = false;
};

// Runs all of the query's statements on the connection, names first.
SCatalogueSnapshot ReadCatalogueSnapshot(Database& database, const SCatalogueQuery& query);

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
    // Test hook: runs on the worker at the start of each read, inside its
    // read transaction.
    void SetReadObserver(std::function<void()> observer);

private:
    struct SRequest
    {
        uint64_t mGeneration = 0;
        SCatalogueQuery mQuery;
    };
    void Run();

    const std::string mDatabasePath;
    const Delivery mDelivery;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<SRequest> mPending;
    bool mReading = false;
    bool mStop = false;
    // Created and used on the worker; interrupted under the mutex.
    std::unique_ptr<Database> mConnection;
    std::function<void()> mReadObserver;
    std::thread mThread;
};

} // namespace Vantrel::JuceVantrelLib
