#pragma once

#include "PresetBrowser/Database.h"
#include "PresetBrowser/PresetBrowserController.h"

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

// Collects the log lines of the catalogue's categories while it lives.
class LogSink : public CLog::Output
{
public:
    explicit LogSink(const std::string& levels = "database debug\ntiming debug\npreset debug\ngui debug\n")
    {
        const std::string conf = "/tmp/corvana-catalogue-tests-" + std::to_string(::getpid()) + ".conf";
        {
            std::ofstream file(conf);
            file << levels << "description debug\n";
        }
        CLog::GetInstance()->LoadConf(conf);
        std::remove(conf.c_str());
        CLog::GetInstance()->SetOutput(this);
    }
    ~LogSink() override { CLog::GetInstance()->SetOutput(nullptr); }
    void Write(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mText += line;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }
    bool Contains(const std::string& part) { return Text().find(part) != std::string::npos; }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mText.clear();
    }

private:
    std::mutex mMutex;
    std::string mText;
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
