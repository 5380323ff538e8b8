#pragma once

// A change of the catalogue made whole or not at all, and the words that
// tell the user why one failed.

#include "jucevantrellib/PresetBrowser/Database.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// BEGIN IMMEDIATE, the statements, COMMIT: rolled back unless committed.
// The first failure stops the statements after it; Result() is its code.
class CatalogueChange
{
public:
    explicit CatalogueChange(Database& database) : mDatabase(database)
    {
        mResult = mDatabase.execute("BEGIN IMMEDIATE");
        mOpen = mResult == DatabaseResult::kOk;
    }
    ~CatalogueChange()
    {
        if (mOpen)
        {
            mDatabase.execute("ROLLBACK");
        }
    }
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
            mDatabase.execute("ROLLBACK");
            mOpen = false;
        }
    }
    bool Commit()
    {
        if (Ok())
        {
            mResult = mDatabase.execute("COMMIT");
            mOpen = !Ok();
        }
        return Ok();
    }

private:
    Database& mDatabase;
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

// The line of a change the catalogue refused.
inline std::string CatalogueFailure(const std::string& change, const Database& database, int result)
{
    return change + ": the catalogue " + database.GetPath() + " could not be changed (" +
           CatalogueReason(result) + ")";
}

} // namespace Vantrel::JuceVantrelLib
