/*
 * Gathers the logger's output in a string: construction loads the thresholds through a temporary
 * file, deletes it, then installs the object as output, and destruction uninstalls it.
 */
#pragma once

#include "basictools/logger/CLog.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include <string>
#include <unistd.h>

// Collects every log line while it lives.
class LogCapture : public CLog::Output
{
public:
    // Lets every level of the categories the preset unit uses through.
    LogCapture() : LogCapture("preset debug\ncommon debug\ndescription debug\ninit debug\ninternal debug\n")
    {
    }
    // Thresholds in the form of log.conf.
    explicit LogCapture(const std::string& levels)
    {
        const std::string conf = "/tmp/corvana-preset-tests-" + std::to_string(::getpid()) + ".conf";
        {
            // The inner scope closes the file, so the levels are written out before LoadConf reads
            // them.
            std::ofstream file(conf);
            file << levels;
        }
        CLog::GetInstance()->LoadConf(conf);
        std::remove(conf.c_str());
        CLog::GetInstance()->SetOutput(this);
    }
    // Clears the output so that the logger keeps no pointer to a destroyed object.
    ~LogCapture() override { CLog::GetInstance()->SetOutput(nullptr); }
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
    // Takes no lock itself, since Text() locks the non-recursive mutex.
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
