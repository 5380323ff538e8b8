#pragma once

// A change of the catalogue made whole or not at all, and the words that
// tell the user why a change of the catalogue or of a folder failed.

#include "jucevantrellib/PresetBrowser/Database.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Vantrel::JuceVantrelLib
{

// BEGIN IMMEDIATE, the statements, COMMIT: rolled back unless committed.
// The first failure stops the statements after it; Result() is its code.
// Inside a change already open it joins that one as a savepoint: undone
// alone, kept only if the outer change commits.
class CatalogueChange
{
public:
    explicit CatalogueChange(Database& database) : mDatabase(database), mNested(database.InTransaction())
    {
        mResult =
            mDatabase.execute(mNested ? SqlText("SAVEPOINT nested_change") : SqlText("BEGIN IMMEDIATE"));
        mOpen = mResult == DatabaseResult::kOk;
    }
    ~CatalogueChange() { Rollback(); }
    CatalogueChange(const CatalogueChange&) = delete;
    CatalogueChange& operator=(const CatalogueChange&) = delete;

    bool Ok() const { return mResult == DatabaseResult::kOk; }
    int Result() const { return mResult; }
    bool Run(const SqlText& statement)
    {
        if (Ok())
        {
            mResult = mDatabase.execute(statement);
        }
        return Ok();
    }
    void Fail(int result)
    {
        if (Ok())
        {
            mResult = result;
        }
    }
    // Undoes the statements now; the result stays.
    void Rollback()
    {
        if (mOpen)
        {
            if (mNested)
            {
                mDatabase.execute("ROLLBACK TO nested_change");
                mDatabase.execute("RELEASE nested_change");
            }
            else
            {
                mDatabase.execute("ROLLBACK");
            }
            mOpen = false;
        }
    }
    bool Commit()
    {
        if (Ok())
        {
            mResult = mDatabase.execute(mNested ? SqlText("RELEASE nested_change") : SqlText("COMMIT"));
            mOpen = !Ok();
        }
        return Ok();
    }

private:
    Database& mDatabase;
    const bool mNested;
    int mResult = DatabaseResult::kOk;
    bool mOpen = false;
};

// A failed statement's reason in the user's words.
inline std::string CatalogueReason(int result)
{
    if (result == DatabaseResult::kNotLoaded)
    {
        return "the catalogue is not open";
    }
    switch (result & 0xff)
    {
    case 8:
        return "it is read-only";
    case 13:
        return "the disk is full";
    case 10:
        return "a disk error";
    case DatabaseResult::kBusy:
    case DatabaseResult::kLocked:
        return "another instance is writing it";
    case DatabaseResult::kCorrupt:
    case DatabaseResult::kNotADatabase:
        return "it is damaged";
    default:
        return "error " + std::to_string(result);
    }
}

// What the player is told when another window holds the catalogue's write
// lock past the busy wait: nothing changed, and the same step may work later.
constexpr char kCatalogueBusyTryAgain[] = "the catalogue is busy in another window: try again";

// Whether a change of the catalogue can start now: "" when its write lock
// was taken (and given back at once), else why not, in the player's words.
inline std::string CatalogueChangeRefusal(Database& database)
{
    if (database.InTransaction())
    {
        return {};
    }
    CatalogueChange probe(database);
    if (probe.Ok())
    {
        return {};
    }
    return DatabaseResult::IsBusy(probe.Result())
               ? std::string(kCatalogueBusyTryAgain)
               : "the catalogue " + database.GetPath() + " cannot be changed (" +
                     CatalogueReason(probe.Result()) + ")";
}

// The line of a change the catalogue refused.
inline std::string CatalogueFailure(const std::string& change, const Database& database, int result)
{
    return change + ": the catalogue " + database.GetPath() + " could not be changed (" +
           CatalogueReason(result) + ")";
}

// Why the folder takes no file now, found by writing one: the system's
// reason, or a general one when the trial write succeeds.
inline std::string WriteReason(const std::string& folder)
{
    const std::string probe = folder + "/.write-check-" + std::to_string(::getpid());
    errno = 0;
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr)
    {
        return std::strerror(errno != 0 ? errno : EIO);
    }
    static const char kBlock[4096] = {};
    const bool written =
        std::fwrite(kBlock, 1, sizeof(kBlock), file) == sizeof(kBlock) && std::fflush(file) == 0;
    const int code = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeCode = errno;
    std::error_code error;
    std::filesystem::remove(probe, error);
    if (!written || !closed)
    {
        return std::strerror(!written && code != 0 ? code : (closeCode != 0 ? closeCode : EIO));
    }
    return "it could not be written";
}

} // namespace Vantrel::JuceVantrelLib
