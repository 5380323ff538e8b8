/*
 * Reads preset lists, result rows and facets from the catalogue, either directly for the caller or
 * on a worker thread that delivers them in parts. A keyed read fetches the ordered keys first and
 * then fills rows by key, so a windowed query can deliver the rows near its window before the
 * rest. The worker delivers names and first rows, then the remaining rows, then the facets, and
 * drops what a newer request has overtaken. One mutex guards the requests, the reading mark and
 * the publishing of the connection, while an atomic flag together with a database interrupt stops
 * a read under way. Statements run only on the worker's thread once it owns the connection; other
 * threads may only interrupt it.
 */
#include "jucevantrellib/PresetBrowser/CatalogueQueries.h"

#include "basictools/logger/CLog.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr int kInterrupted = 9;
constexpr int kBusyTimeoutMs = 1000;
// Keys bound in one statement, and rows of the rest read between two looks
// for a window asked meanwhile.
constexpr std::size_t kKeysPerStatement = 400;
// Three statements of 400 keys make one step, so a newly asked window waits for at most 1200 rows
// of the rest.
constexpr std::size_t kRestRowsPerStep = 1200;

// Leading digits of a column value; anything else reads as 0.
int64_t LenientNumber(std::string_view text)
{
    // from_chars leaves the value untouched when it finds no digits or the number overflows, so
    // the initial 0 is the fallback: "12ab" gives 12, while "" and "x" give 0.
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool WasInterrupted(int result)
{
    // The low byte holds the primary result code, so an extended code counts too: 265 & 0xff is 9.
    return (result & 0xff) == kInterrupted;
}

// Rows read between two looks at the cancel flag.
constexpr std::size_t kRowsPerCancelCheck = 256;

// A read that a newer request or the end has cancelled runs no further
// statement and stops at its next look at the flag: an interrupt reaches only
// the statement running when it comes.
class ReadCancel
{
public:
    explicit ReadCancel(const std::atomic<bool>* flag) : mFlag(flag) {}
    bool Cancelled(bool& interrupted) const
    {
        // Relaxed order is enough because the flag only asks for a stop; the data of the request
        // itself is passed under the mutex. A null flag means the read cannot be cancelled this
        // way.
        if (mFlag != nullptr && mFlag->load(std::memory_order_relaxed))
        {
            interrupted = true;
        }
        // The caller's mark is set here but never cleared, so once one read of a snapshot is
        // interrupted, the later ones that share the mark return before running their statement.
        return interrupted;
    }
    // Every so many rows: true when the read is to stop.
    bool CancelledAtRow(std::size_t row, bool& interrupted) const
    {
        // Row 0 is a look as well, then 256, 512 and so on, so a cancel that came while the
        // statement was starting is seen at its first row.
        return row % kRowsPerCancelCheck == 0 && Cancelled(interrupted);
    }
    const std::atomic<bool>* Flag() const { return mFlag; }

private:
    const std::atomic<bool>* mFlag;
};

std::vector<std::string> ReadNames(Database& database, const SqlText& statement, bool& interrupted,
                                   const ReadCancel& cancel)
{
    std::vector<std::string> names;
    // An empty statement gives an empty list and does not count as interrupted.
    if (statement.IsEmpty() || cancel.Cancelled(interrupted))
    {
        return names;
    }
    const int result = database.executeRows(statement,
                                            [&](const SqlRow& row)
                                            {
                                                // The count is of names kept, so rows with a null
                                                // name do not advance it. The mark is set by the
                                                // look itself, because a statement ended by the
                                                // callback need not report the interrupt code.
                                                if (cancel.CancelledAtRow(names.size(), interrupted))
                                                {
                                                    return 1;
                                                }
                                                if (row.Count() >= 1 && !row.IsNull(0))
                                                {
                                                    names.push_back(row.String(0));
                                                }
                                                return 0;
                                            });
    interrupted = interrupted || WasInterrupted(result);
    return names;
}

bool ParseResultRow(const SqlRow& row, SPresetResultRow& out)
{
    // The highest column read below is 16, so a statement must select at least 17 columns, in this
    // order. The reading is by position: changing the select list means changing these indexes
    // too.
    if (row.Count() < 17)
    {
        return false;
    }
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
    // Both a null and the text "10000" mean not featured; any other value marks the row as
    // featured.
    out.mFeatured = !row.IsNull(15) && row.Text(15) != "10000";
    out.mId.mVariation = static_cast<int32_t>(LenientNumber(row.Text(16)));
    // Rows made from keys alone carry false here; this mark is what keeps ReadRowsByKey from
    // reading the row a second time.
    out.mFetched = true;
    return true;
}

void ReadRows(Database& database, const SqlText& statement, std::vector<SPresetResultRow>& rows,
              bool& interrupted, const ReadCancel& cancel)
{
    if (cancel.Cancelled(interrupted))
    {
        return;
    }
    const int result = database.executeRows(statement,
                                            [&](const SqlRow& row)
                                            {
                                                SPresetResultRow out;
                                                // A row with too few columns also ends the read, but
                                                // does not set the interrupted mark, so the worker
                                                // does not queue the same query again because of it.
                                                if (cancel.CancelledAtRow(rows.size(), interrupted) ||
                                                    !ParseResultRow(row, out))
                                                {
                                                    return 1;
                                                }
                                                rows.push_back(std::move(out));
                                                return 0;
                                            });
    interrupted = interrupted || WasInterrupted(result);
}

// Rows that hold only their keys, in the statement's order.
std::vector<SPresetResultRow> KeyedRows(const std::vector<int64_t>& keys)
{
    std::vector<SPresetResultRow> rows(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        rows[i].mKey = keys[i];
        // Unfetched rows are the ones ReadRowsByKey picks up; their other fields stay at their
        // defaults until then.
        rows[i].mFetched = false;
    }
    return rows;
}

void ReadKeys(Database& database, const SqlText& statement, std::vector<SPresetResultRow>& rows,
              bool& interrupted, const ReadCancel& cancel)
{
    std::vector<int64_t> keys;
    if (cancel.Cancelled(interrupted))
    {
        return;
    }
    const int result =
        database.executeRows(statement,
                             [&](const SqlRow& row)
                             {
                                 if (row.Count() < 1 || cancel.CancelledAtRow(keys.size(), interrupted))
                                 {
                                     return 1;
                                 }
                                 keys.push_back(LenientNumber(row.Text(0)));
                                 return 0;
                             });
    interrupted = interrupted || WasInterrupted(result);
    // After an interrupt this holds only the keys read up to then, so callers must test the
    // interrupted mark before treating the list as complete.
    rows = KeyedRows(keys);
}

// The index of the row of the file, or rows.size().
std::size_t RowOfPath(Database& database, const std::vector<SPresetResultRow>& rows, const std::string& path)
{
    // The rows may hold nothing but keys at this point, so the path is turned into its key by the
    // database and the key is then searched for in the list.
    SqlText statement("SELECT key_id FROM Preset_Id WHERE file_path = ");
    statement.Text(path) << " LIMIT 1";
    int64_t key = 0;
    bool found = false;
    database.executeRows(statement,
                         [&](const SqlRow& row)
                         {
                             found = row.Count() >= 1;
                             key = found ? LenientNumber(row.Text(0)) : 0;
                             return 0;
                         });
    for (std::size_t i = 0; found && i < rows.size(); ++i)
    {
        if (rows[i].mKey == key)
        {
            return i;
        }
    }
    // Reached both when the path is not in the catalogue and when its preset is not among the rows
    // of this query.
    return rows.size();
}

// The first part of a windowed read: the rows in and near the window, and
// those near the row of the path.
void ReadWindow(Database& database, const SCatalogueQuery& query, SCatalogueSnapshot& snapshot,
                const ReadCancel& cancel)
{
    std::vector<SPresetResultRow>& rows = snapshot.mRows;
    // At least one row, so that a query with a window of 0 rows still reads something around its
    // first row.
    const std::size_t span = std::max<std::size_t>(query.mWindowRows, 1);
    auto readAround = [&](std::size_t first, std::size_t end)
    {
        // Widens the range by one span on each side. With a span of 40, a window at 100 reads rows
        // 60 to 179; one at 10 starts at 0, since the unsigned subtraction would wrap around. An
        // end past the list is cut by ReadRowsByKey.
        first = first > span ? first - span : 0;
        if (!ReadRowsByKey(database, query.mKeyStatement, rows, first, end + span, cancel.Flag()))
        {
            snapshot.mInterrupted = true;
        }
    };
    readAround(query.mWindowFirst, query.mWindowFirst + span);
    if (!query.mWindowPath.empty() && !snapshot.mInterrupted)
    {
        const std::size_t at = RowOfPath(database, rows, query.mWindowPath);
        if (at < rows.size())
        {
            // Rows already read for the window are skipped, so overlapping ranges cost nothing
            // extra. With a span of 40 and the path at row 500, rows 460 to 540 are covered.
            readAround(at, at + 1);
        }
    }
    // When the two ranges happen to cover the whole list this is false, and the worker then has no
    // rest to read.
    snapshot.mRowsPartial = !AllRowsRead(rows);
}

void ReadCategories(Database& database, const SqlText& statement, std::array<bool, 5>& present,
                    bool& interrupted, const ReadCancel& cancel)
{
    if (cancel.Cancelled(interrupted))
    {
        return;
    }
    std::size_t seen = 0;
    const int result = database.executeRows(
        statement,
        [&](const SqlRow& row)
        {
            // Nothing is collected per row here, so a separate counter drives the looks; it is
            // raised first, which puts the first look at row 256.
            if (cancel.CancelledAtRow(++seen, interrupted))
            {
                return 1;
            }
            if (row.Count() >= 1 && !row.IsNull(0))
            {
                const std::string_view text = row.Text(0);
                int64_t value = 0;
                const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
                // Unlike LenientNumber, this tells unreadable text from a real 0, so such a value
                // is skipped instead of being counted as category 0. The range test must come
                // before the narrowing to 32 bits.
                if (parsed.ec == std::errc() && value >= 0 && value <= UINT32_MAX)
                {
                    const int32_t category = GetInstrumentCategory(static_cast<uint32_t>(value));
                    // The array has five slots, so a category outside 0 to 4 has to be left out
                    // before it is used as an index.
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

void ReadNamesAndRows(Database& database, const SCatalogueQuery& query, SCatalogueSnapshot& snapshot,
                      const ReadCancel& cancel)
{
    if (query.mReadNames)
    {
        snapshot.mHasNames = true;
        for (std::size_t family = 0; family < kQueryFamilyCount; ++family)
        {
            snapshot.mNames[family] =
                ReadNames(database, query.mNameStatements[family], snapshot.mInterrupted, cancel);
        }
    }
    if (!query.mReadRows)
    {
        return;
    }
    snapshot.mHasRows = true;
    if (!query.mKeyedRows)
    {
        ReadRows(database, query.mRowStatement, snapshot.mRows, snapshot.mInterrupted, cancel);
        return;
    }
    ReadKeys(database, query.mRowStatement, snapshot.mRows, snapshot.mInterrupted, cancel);
    // A cut key list must not be filled: its rows would look like a complete but shorter result.
    if (snapshot.mInterrupted)
    {
        return;
    }
    if (query.mWindowed)
    {
        ReadWindow(database, query, snapshot, cancel);
    }
    else if (!ReadRowsByKey(database, query.mKeyStatement, snapshot.mRows, 0, snapshot.mRows.size(),
                            cancel.Flag()))
    {
        snapshot.mInterrupted = true;
    }
}

void ReadFacets(Database& database, const SCatalogueQuery& query, SCatalogueSnapshot& snapshot,
                const ReadCancel& cancel)
{
    if (!query.mReadRows)
    {
        return;
    }
    snapshot.mHasFacets = true;
    for (std::size_t family = 0; family < kQueryFamilyCount; ++family)
    {
        // A family without a statement keeps the default in its slot, which is distinct from
        // running a statement that finds no names.
        if (query.mMatchingStatements[family].has_value())
        {
            snapshot.mMatching[family] =
                ReadNames(database, *query.mMatchingStatements[family], snapshot.mInterrupted, cancel);
        }
    }
    ReadCategories(database, query.mCategoryStatement, snapshot.mCategoriesPresent, snapshot.mInterrupted,
                   cancel);
}
} // namespace

bool AllRowsRead(const std::vector<SPresetResultRow>& rows)
{
    // True for an empty list, so a result without rows is never treated as partial.
    return std::all_of(rows.begin(), rows.end(), [](const SPresetResultRow& row) { return row.mFetched; });
}

// Fills the rows from first up to, but not including, end that are not fetched yet, one batch of
// keys at a time. It returns false only when cancelled or interrupted; rows filled before that
// stay filled, so a later call goes on with what is missing.
bool ReadRowsByKey(Database& database, const SqlText& keyStatement, std::vector<SPresetResultRow>& rows,
                   std::size_t first, std::size_t end, const std::atomic<bool>* cancel)
{
    const ReadCancel check(cancel);
    bool cancelled = false;
    end = std::min(end, rows.size());
    std::vector<std::size_t> wanted;
    for (std::size_t i = first; i < end; ++i)
    {
        if (!rows[i].mFetched)
        {
            wanted.push_back(i);
        }
    }
    for (std::size_t start = 0; start < wanted.size(); start += kKeysPerStatement)
    {
        // With 1000 wanted rows the batches are 0 to 399, 400 to 799 and 800 to 999.
        const std::size_t stop = std::min(wanted.size(), start + kKeysPerStatement);
        if (check.Cancelled(cancelled))
        {
            return false;
        }
        // The key list in brackets is appended to a copy, so the statement passed in has to end
        // where such a list can follow.
        SqlText statement = keyStatement;
        statement << "(";
        std::unordered_map<int64_t, std::size_t> indexOfKey;
        for (std::size_t j = start; j < stop; ++j)
        {
            if (j > start)
            {
                statement << ", ";
            }
            statement.Int(rows[wanted[j]].mKey);
            // The database may answer in any order, so this map leads each answer back to its
            // place in the list. A key listed twice keeps its first index.
            indexOfKey.emplace(rows[wanted[j]].mKey, wanted[j]);
        }
        statement << ")";
        const int result = database.executeRows(statement,
                                                [&](const SqlRow& row)
                                                {
                                                    SPresetResultRow read;
                                                    if (!ParseResultRow(row, read))
                                                    {
                                                        return 1;
                                                    }
                                                    // Column 0 has to be the key that was asked for;
                                                    // ParseResultRow does not read that column.
                                                    const auto found =
                                                        indexOfKey.find(LenientNumber(row.Text(0)));
                                                    if (found != indexOfKey.end())
                                                    {
                                                        rows[found->second] = std::move(read);
                                                    }
                                                    return 0;
                                                });
        if (WasInterrupted(result))
        {
            return false;
        }
        // A key that is gone leaves an empty row, which is not read again.
        for (std::size_t j = start; j < stop; ++j)
        {
            rows[wanted[j]].mFetched = true;
        }
    }
    return true;
}

// Reads the whole snapshot on the calling thread. It opens no transaction of its own, so a
// transaction held by the caller is what makes the lists agree while others write.
SCatalogueSnapshot ReadCatalogueSnapshot(Database& database, const SCatalogueQuery& query,
                                         const std::atomic<bool>* cancel)
{
    SCatalogueSnapshot snapshot;
    const ReadCancel check(cancel);
    ReadNamesAndRows(database, query, snapshot, check);
    ReadFacets(database, query, snapshot, check);
    return snapshot;
}

CatalogueQueryWorker::CatalogueQueryWorker(std::string databasePath, Delivery delivery)
    : mDatabasePath(std::move(databasePath)), mDelivery(std::move(delivery))
{
    // Started in the body, after all members are built, because the thread uses the mutex, the
    // condition and the requests at once.
    mThread = std::thread([this] { Run(); });
}

CatalogueQueryWorker::~CatalogueQueryWorker()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        mPending.reset();
        mCancel.store(true);
        // The reading mark limits the interrupt to a read under way, and the pointer is tested
        // under the lock because Run sets it under the same lock.
        if (mReading && mConnection != nullptr)
        {
            mConnection->Interrupt();
        }
    }
    mWake.notify_all();
    // The join comes before the members are destroyed, and outside the lock, which the thread
    // needs in order to see the stop.
    mThread.join();
}

void CatalogueQueryWorker::Submit(uint64_t generation, SCatalogueQuery query)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Only the newest request is kept: one still waiting is replaced and never read.
        mPending = SRequest{generation, std::move(query)};
        // What is being read is already out of date.
        mCancel.store(true);
        if (mReading && mConnection != nullptr)
        {
            mConnection->Interrupt();
        }
    }
    mWake.notify_all();
}

void CatalogueQueryWorker::SubmitWindow(uint64_t generation, std::size_t first, std::vector<int64_t> keys,
                                        SqlText keyStatement)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A window replaces an older one that is still waiting, but cancels nothing: it is
        // answered between two steps of the rest, or once the worker is idle. Its keys travel
        // along so that it can be answered without the full list.
        mPendingWindow = SWindowRequest{generation, first, std::move(keys), std::move(keyStatement)};
    }
    mWake.notify_all();
}

void CatalogueQueryWorker::Discard(std::vector<SPresetResultRow>&& rows)
{
    if (rows.empty())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Only the ownership moves under the lock; Run frees the rows later on its own thread,
        // sparing the caller the cost of a long list.
        mDiscarded.push_back(std::move(rows));
    }
    mWake.notify_all();
}

void CatalogueQueryWorker::SetReadObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReadObserver = std::move(observer);
}

void CatalogueQueryWorker::SetRestObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRestObserver = std::move(observer);
}

// Takes the waiting window, if there is one, and delivers its rows. True means a window was taken,
// even if an interrupt kept it from being delivered. With null rows the window is read from its
// own keys.
bool CatalogueQueryWorker::AnswerWindow(uint64_t generation, std::vector<SPresetResultRow>* rows,
                                        const SqlText* keyStatement)
{
    std::optional<SWindowRequest> window;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mPendingWindow.has_value())
        {
            return false;
        }
        window = std::move(mPendingWindow);
        mPendingWindow.reset();
    }
    SCatalogueSnapshot part;
    part.mHasWindow = true;
    part.mWindowFirst = window->mFirst;
    // Indexes are only comparable within one generation, so a window of another one must not be
    // cut from this list.
    if (rows != nullptr && window->mGeneration == generation && window->mFirst < rows->size())
    {
        // The rows of the read in progress: the same catalogue as its first part.
        const std::size_t end = std::min(rows->size(), window->mFirst + window->mKeys.size());
        // Reading into the shared list also spares ReadRest these rows later. For a window at 300
        // with 50 keys in a list of 320, the end is 320 and 20 rows are delivered.
        if (!ReadRowsByKey(*mConnection, *keyStatement, *rows, window->mFirst, end))
        {
            return true;
        }
        // Copied, not moved, because the list is still needed for the delivery of the rest.
        part.mRows.assign(rows->begin() + static_cast<std::ptrdiff_t>(window->mFirst),
                          rows->begin() + static_cast<std::ptrdiff_t>(end));
    }
    else
    {
        part.mRows = KeyedRows(window->mKeys);
        if (!ReadRowsByKey(*mConnection, window->mKeyStatement, part.mRows, 0, part.mRows.size()))
        {
            return true;
        }
    }
    // The lock is not held during a delivery, so the receiver can submit a new request from inside
    // it.
    mDelivery(window->mGeneration, std::move(part));
    return true;
}

void CatalogueQueryWorker::ReadRest(const SRequest& request, std::vector<SPresetResultRow> rows,
                                    bool& interrupted)
{
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        observer = mRestObserver;
    }
    if (observer)
    {
        observer();
    }
    const SqlText& keyStatement = request.mQuery.mKeyStatement;
    for (std::size_t first = 0; first < rows.size(); first += kRestRowsPerStep)
    {
        // Windows go first in each step, so the rows being looked at do not wait for the rest. One
        // asked after the last step stays pending, and Run answers it from its keys.
        AnswerWindow(request.mGeneration, &rows, &keyStatement);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStop || mPending.has_value())
            {
                // Leaves without setting the interrupted mark; Run looks at the stop and the
                // pending request again after this call.
                return;
            }
        }
        if (!ReadRowsByKey(*mConnection, keyStatement, rows, first, first + kRestRowsPerStep, &mCancel))
        {
            interrupted = true;
            return;
        }
    }
    SCatalogueSnapshot rest;
    rest.mHasRest = true;
    // The whole list is handed over, including the rows that the first part already delivered.
    rest.mRows = std::move(rows);
    mDelivery(request.mGeneration, std::move(rest));
}

bool CatalogueQueryWorker::HasPendingWindow()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPendingWindow.has_value();
}

void CatalogueQueryWorker::Run()
{
    for (;;)
    {
        SRequest request;
        std::function<void()> observer;
        std::vector<std::vector<SPresetResultRow>> discarded;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock,
                       [this] {
                           // Testing the state under the lock means that work submitted before the
                           // wait began is not missed.
                           return mStop || mPending.has_value() || mPendingWindow.has_value() ||
                                  !mDiscarded.empty();
                       });
            discarded.swap(mDiscarded);
            // Tested before any request, so that the end is not held up by work still waiting.
            if (mStop)
            {
                return;
            }
            if (!mPending.has_value())
            {
                lock.unlock();
                // Freed here, not on the thread that let them go.
                discarded.clear();
                // The wake may have been for discarded rows alone.
                if (!HasPendingWindow())
                {
                    continue;
                }
                try
                {
                    if (mConnection != nullptr)
                    {
                        AnswerWindow(0, nullptr, nullptr);
                    }
                    else
                    {
                        std::lock_guard<std::mutex> relock(mMutex);
                        // Before the first read there is no connection, so the window is dropped;
                        // left in place, it would satisfy the wait at once and keep the loop
                        // spinning.
                        mPendingWindow.reset();
                    }
                }
                catch (const std::exception& error)
                {
                    CLog::GetInstance()->Log("database", 4, "Catalogue query: ", error.what());
                }
                continue;
            }
            request = std::move(*mPending);
            mPending.reset();
            // Cleared in the same locked section that takes the request, so a cancel raised by a
            // later Submit cannot be wiped out.
            mCancel.store(false);
            observer = mReadObserver;
        }
        discarded.clear();
        try
        {
            if (mConnection == nullptr)
            {
                // Opened on first use and outside the lock, so that a slow open does not block
                // Submit. If it throws, the pointer stays null and the next request tries again.
                auto connection = std::make_unique<Database>(mDatabasePath, kBusyTimeoutMs,
                                                             Database::eOpenCheck::kCatalogue);
                std::lock_guard<std::mutex> lock(mMutex);
                mConnection = std::move(connection);
            }
            {
                std::lock_guard<std::mutex> lock(mMutex);
                // A request that came while the connection was opening sent no interrupt, since
                // the reading mark was not set yet, so it is looked for here.
                if (mStop || mPending.has_value())
                {
                    continue;
                }
                mReading = true;
            }
            // One read transaction: every list of the snapshot sees the
            // same catalogue, whatever the scan commits meanwhile. Without
            // it (BEGIN interrupted by the end or a newer request) the lists
            // are read as they come, and nothing is ended afterwards.
            const bool begun = mConnection->execute(SqlText("BEGIN")) == DatabaseResult::kOk;
            SCatalogueSnapshot first;
            if (observer)
            {
                observer();
            }
            const ReadCancel cancel(&mCancel);
            ReadNamesAndRows(*mConnection, request.mQuery, first, cancel);
            SCatalogueSnapshot second;
            bool superseded = false;
            bool restInterrupted = false;
            if (!first.mInterrupted)
            {
                // The rest of a windowed read starts from the rows read so far.
                std::vector<SPresetResultRow> rest;
                if (first.mRowsPartial)
                {
                    std::vector<int64_t> keys(first.mRows.size());
                    for (std::size_t i = 0; i < keys.size(); ++i)
                    {
                        keys[i] = first.mRows[i].mKey;
                    }
                    // The first part is about to be moved into its delivery, so the rest works on
                    // its own list: all keys in order, plus the rows already fetched.
                    rest = KeyedRows(keys);
                    for (std::size_t i = 0; i < keys.size(); ++i)
                    {
                        if (first.mRows[i].mFetched)
                        {
                            rest[i] = first.mRows[i];
                        }
                    }
                }
                const bool partial = first.mRowsPartial;
                // Delivered before the rest and the facets are read, so the rows in view do not
                // wait for the slower parts.
                mDelivery(request.mGeneration, std::move(first));
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    superseded = mStop || mPending.has_value();
                }
                if (!superseded && partial)
                {
                    ReadRest(request, std::move(rest), restInterrupted);
                    std::lock_guard<std::mutex> lock(mMutex);
                    superseded = mStop || mPending.has_value();
                }
                if (!superseded && !restInterrupted)
                {
                    ReadFacets(*mConnection, request.mQuery, second, cancel);
                }
            }
            const bool interrupted = first.mInterrupted || second.mInterrupted || restInterrupted;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                // Cleared before the transaction ends: from here on no Submit sends an interrupt
                // that could hit the COMMIT or ROLLBACK.
                mReading = false;
                superseded = mStop || mPending.has_value();
                // An interrupted read is read again unless a newer request
                // or the end stopped it.
                if (interrupted && !superseded)
                {
                    // The whole request runs again from its first part, so a receiver may get the
                    // same generation's first part twice.
                    mPending = std::move(request);
                }
            }
            if (begun)
            {
                mConnection->execute(interrupted ? SqlText("ROLLBACK") : SqlText("COMMIT"));
            }
            if (interrupted)
            {
                continue;
            }
            // Facets of an overtaken request are dropped, as the newer request brings its own.
            if (second.mHasFacets && !superseded)
            {
                mDelivery(request.mGeneration, std::move(second));
            }
        }
        catch (const std::exception& error)
        {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                // Without this the mark would outlast the failed read, and a later Submit would
                // interrupt a connection that is not reading. Catching here also keeps the thread
                // alive for the next request.
                mReading = false;
            }
            CLog::GetInstance()->Log("database", 4, "Catalogue query: ", error.what());
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
