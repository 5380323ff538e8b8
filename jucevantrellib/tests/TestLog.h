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
    LogCapture()
    {
        const std::string conf = "/tmp/corvana-preset-tests-" + std::to_string(::getpid()) + ".conf";
        {
            std::ofstream file(conf);
            file << "preset debug\ncommon debug\ndescription debug\ninit debug\ninternal debug\n";
        }
        CLog::GetInstance()->LoadConf(conf);
        std::remove(conf.c_str());
        CLog::GetInstance()->SetOutput(this);
    }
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

private:
    std::mutex mMutex;
    std::string mText;
};
