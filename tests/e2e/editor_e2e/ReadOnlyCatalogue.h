#pragma once

// The preset catalogue as the plug-in left it, read by the end-to-end tests
// through the system's SQLite, loaded with dlopen so that the test program
// links no SQLite of its own beside the plug-in's.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace Vantrel::TestSupport::Host
{

// The catalogue as the plug-in left it, through the system's SQLite opened
// read-only; each query answers its rows as texts.
class ReadOnlyCatalogue
{
public:
    explicit ReadOnlyCatalogue(const std::string& path)
    {
        mLibrary = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
        if (mLibrary == nullptr)
        {
            return;
        }
        Bind(mOpen, "sqlite3_open_v2");
        Bind(mClose, "sqlite3_close");
        Bind(mPrepare, "sqlite3_prepare_v2");
        Bind(mStep, "sqlite3_step");
        Bind(mColumns, "sqlite3_column_count");
        Bind(mText, "sqlite3_column_text");
        Bind(mFinalize, "sqlite3_finalize");
        if (mOpen == nullptr || mOpen(path.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            mDb = nullptr;
        }
    }
    ~ReadOnlyCatalogue()
    {
        if (mDb != nullptr)
        {
            mClose(mDb);
        }
        if (mLibrary != nullptr)
        {
            dlclose(mLibrary);
        }
    }
    ReadOnlyCatalogue(const ReadOnlyCatalogue&) = delete;
    ReadOnlyCatalogue& operator=(const ReadOnlyCatalogue&) = delete;

    bool IsOpen() const { return mDb != nullptr; }

    // Constant statements only (the test writes them); a null column reads "".
    std::vector<std::vector<std::string>> Rows(const std::string& statement) const
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* prepared = nullptr;
        if (mDb == nullptr || mPrepare(mDb, statement.c_str(), -1, &prepared, nullptr) != SQLITE_OK)
        {
            ADD_FAILURE() << "cannot run " << statement;
            return rows;
        }
        while (mStep(prepared) == SQLITE_ROW)
        {
            std::vector<std::string>& row = rows.emplace_back();
            for (int column = 0; column < mColumns(prepared); ++column)
            {
                const unsigned char* text = mText(prepared, column);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
        mFinalize(prepared);
        return rows;
    }

private:
    template <typename F> void Bind(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(mLibrary, name));
    }

    void* mLibrary = nullptr;
    sqlite3* mDb = nullptr;
    decltype(&sqlite3_open_v2) mOpen = nullptr;
    decltype(&sqlite3_close) mClose = nullptr;
    decltype(&sqlite3_prepare_v2) mPrepare = nullptr;
    decltype(&sqlite3_step) mStep = nullptr;
    decltype(&sqlite3_column_count) mColumns = nullptr;
    decltype(&sqlite3_column_text) mText = nullptr;
    decltype(&sqlite3_finalize) mFinalize = nullptr;
};

} // namespace Vantrel::TestSupport::Host
