#pragma once

#include "PresetBrowser/Database.h"
#include "PresetBrowser/PresetBrowserController.h"

#include "../TestLog.h"
#include "basictools/logger/CLog.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace CatalogueTest
{

// The log lines of the catalogue's categories while it lives.
class LogSink : public LogCapture
{
public:
    explicit LogSink(const std::string& levels = "database debug\ntiming debug\npreset debug\ngui debug\n")
        : LogCapture(levels + "description debug\n")
    {
    }
};

// A temporary folder with user folders of its own and a preset root in it.
struct Folders
{
    Vantrel::TestSupport::TempFolder mTemp;
    Vantrel::TestSupport::ScopedUserFolders mUser{mTemp.Path()};
    std::string mRoot = mTemp.MakeFolder("presets");
    std::string Catalogue() const { return mRoot + "/db.db3"; }
};

// A second, plain connection for arranging and inspecting the file.
inline std::string Query(Vantrel::JuceVantrelLib::Database& database, const Vantrel::JuceVantrelLib::SqlText& sql)
{
    std::string text;
    database.executeToString(sql, text);
    return text;
}

} // namespace CatalogueTest
