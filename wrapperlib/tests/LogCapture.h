/*
 * Redirects the process-wide logger into memory so a test can search what was logged, with a mutex
 * guarding the lines against writers on other threads.
 */
#pragma once

#include "basictools/logger/CLog.h"

#include <mutex>
#include <string>
#include <vector>

// Collects the logger's finished lines while it lives.
class LogCapture : public CLog::Output
{
public:
    LogCapture() { CLog::GetInstance()->SetOutput(this); }
    // Captures do not nest: ending an inner one sets the output to null and leaves the outer one
    // deaf.
    ~LogCapture() override { CLog::GetInstance()->SetOutput(nullptr); }

    void Write(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }

    std::string All() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string text;
        for (const std::string& line : mLines)
        {
            text += line;
        }
        return text;
    }

    bool Contains(const std::string& text) const { return All().find(text) != std::string::npos; }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};
