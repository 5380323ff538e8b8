#include "PresetBrowser/CatalogueQueries.h"

#include "Preset/PresetUtils.h"
#include "basictools/logger/CLog.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr int kInterrupted = 9;
constexpr int kBusyTimeoutMs = 1000;

// Leading digits of a column value; anything else reads as 0.
int64_t LenientNumber(std::string_view text)
{
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool WasInterrupted(int result)
{
    return (result & 0xff) == kInterrupted;
}

std::vector<std::string> ReadNames(Database& database, const SqlText& statement, bool& interrupted)
{
    std::vector<std::string> names;
    if (statement.IsEmpty())
    {
        return names;
    }
    const int result = database.executeRows(statement, [&names](const SqlRow& row) {
        if (row.Count() >= 1 && !row.IsNull(0))
        {
            names.push_back(row.String(0));
        }
        return 0;
    });
    interrupted = interrupted || WasInterrupted(result);
    return names;
}

void ReadRows(Database& database, const SqlText& statement, std::vector<SPresetResultRow>& rows,
              bool& interrupted)
{
    const int result = database.executeRows(statement, [&rows](const SqlRow& row) {
        if (row.Count() < 17)
        {
            return 1;
        }
        SPresetResultRow& out = rows.emplace_back();
        out.mId.mName = row.String(1);
        out.mId.mType = row.String(2);
        out.mId.mPack = row.String(3);
        out.mKey = LenientNumber(row.Text(4));
        out.mFilePath = row.String(5);
        out.mId.mSoundDesigner = row.String(6);
        out.mId.mInstrumentId = static_cast<int32_t>(LenientNumber(row.Text(11)));
        out.mId.mFavorite = row.Text(12) == "1";
        out.mId.mFactory = row.Text(13) == "1";
        out.mId.mMode = static_cast<int32_t>(LenientNumber(row.Text(14)));
        out.mFeatured = !row.IsNull(15) && row.Text(15) != "10000";
        out.mId.mVariation = static_cast<int32_t>(LenientNumber(row.Text(16)));
        return 0;
    });
    interrupted = interrupted || WasInterrupted(result);
}

void ReadCategories(Database& database, const SqlText& statement, std::array<bool, 5>& present,
                    bool& interrupted)
{
    const int result = database.executeRows(statement, [&present](const SqlRow& row) {
        if (row.Count() >= 1 && !row.IsNull(0))
        {
            const std::string_view text = row.Text(0);
            int64_t value = 0;
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
            if (parsed.ec == std::errc() && value >= 0 && value <= UINT32_MAX)
            {
                const int32_t category = GetInstrumentCategory(static_cast<uint32_t>(value));
                if (category >= 0 && category <= 4)
                {
                    present[static_cast<std::size_t>(category)] = true;
                }
            }
        }
        return 0;
    });
    interrupted = interrupted || WasInterrupted(result);
}

void ReadNamesAndRows(Database& database, const SCatalogueQuery& query, SCatalogueSnapshot& snapshot)
{
    if (query.mReadNames)
    {
        snapshot.mHasNames = true;
        for (std::size_t family = 0; family < kQueryFamilyCount; ++family)
        {
            snapshot.mNames[family] = ReadNames(database, query.mNameStatements[family], snapshot.mInterrupted);
        }
    }
    if (query.mReadRows)
    {
        snapshot.mHasRows = true;
        ReadRows(database, query.mRowStatement, snapshot.mRows, snapshot.mInterrupted);
    }
}

void ReadFacets(Database& database, const SCatalogueQuery& query, SCatalogueSnapshot& snapshot)
{
    if (!query.mReadRows)
    {
        return;
    }
    snapshot.mHasFacets = true;
    for (std::size_t family = 0; family < kQueryFamilyCount; ++family)
    {
        if (query.mMatchingStatements[family].has_value())
        {
            snapshot.mMatching[family] = ReadNames(database, *query.mMatchingStatements[family], snapshot.mInterrupted);
        }
    }
    ReadCategories(database, query.mCategoryStatement, snapshot.mCategoriesPresent, snapshot.mInterrupted);
}
} // namespace

SCatalogueSnapshot ReadCatalogueSnapshot(Database& database, const SCatalogueQuery& query)
{
    SCatalogueSnapshot snapshot;
    ReadNamesAndRows(database, query, snapshot);
    ReadFacets(database, query, snapshot);
    return snapshot;
}

CatalogueQueryWorker::CatalogueQueryWorker(std::string databasePath, Delivery delivery)
    : mDatabasePath(std::move(databasePath)), mDelivery(std::move(delivery))
{
    mThread = std::thread([this] { Run(); });
}

CatalogueQueryWorker::~CatalogueQueryWorker()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        mPending.reset();
        if (mReading && mConnection != nullptr)
        {
            mConnection->Interrupt();
        }
    }
    mWake.notify_all();
    mThread.join();
}

void CatalogueQueryWorker::Submit(uint64_t generation, SCatalogueQuery query)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPending = SRequest{generation, std::move(query)};
        // What is being read is already out of date.
        if (mReading && mConnection != nullptr)
        {
            mConnection->Interrupt();
        }
    }
    mWake.notify_all();
}

void CatalogueQueryWorker::SetReadObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReadObserver = std::move(observer);
}

void CatalogueQueryWorker::Run()
{
    for (;;)
    {
        SRequest request;
        std::function<void()> observer;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [this] { return mStop || mPending.has_value(); });
            if (mStop)
            {
                return;
            }
            request = std::move(*mPending);
            mPending.reset();
            observer = mReadObserver;
        }
        try
        {
            if (mConnection == nullptr)
            {
                auto connection = std::make_unique<Database>(mDatabasePath, kBusyTimeoutMs,
                                                             Database::eOpenCheck::kCatalogue);
                std::lock_guard<std::mutex> lock(mMutex);
                mConnection = std::move(connection);
            }
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (mStop || mPending.has_value())
                {
                    continue;
                }
                mReading = true;
            }
            // One read transaction: every list of the snapshot sees the
            // same catalogue, whatever the scan commits meanwhile.
            mConnection->execute(SqlText("BEGIN"));
            SCatalogueSnapshot first;
            if (observer)
            {
                observer();
            }
            ReadNamesAndRows(*mConnection, request.mQuery, first);
            SCatalogueSnapshot second;
            bool superseded = false;
            if (!first.mInterrupted)
            {
                mDelivery(request.mGeneration, std::move(first));
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    superseded = mStop || mPending.has_value();
                }
                if (!superseded)
                {
                    ReadFacets(*mConnection, request.mQuery, second);
                }
            }
            const bool interrupted = first.mInterrupted || second.mInterrupted;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mReading = false;
                superseded = mStop || mPending.has_value();
                // An interrupted read is read again unless a newer request
                // or the end stopped it.
                if (interrupted && !superseded)
                {
                    mPending = std::move(request);
                }
            }
            if (interrupted)
            {
                mConnection->execute(SqlText("ROLLBACK"));
                continue;
            }
            mConnection->execute(SqlText("COMMIT"));
            if (second.mHasFacets && !superseded)
            {
                mDelivery(request.mGeneration, std::move(second));
            }
        }
        catch (const std::exception& error)
        {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mReading = false;
            }
            CLog::GetInstance()->Log("database", 4, "Catalogue query: ", error.what());
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
