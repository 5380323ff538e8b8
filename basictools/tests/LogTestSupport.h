/*
 * Gives logger tests a fresh logger and a sink that keeps its finished lines in memory. The
 * fixture attaches the sink before each test and destroys the logger after it. A mutex guards the
 * stored lines, so threads may log while a test reads them.
 */
#pragma once

#include "basictools/logger/CLog.h"
#include "basictools/logger/LogHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

// Collects the logger's finished lines.
class CollectingOutput : public CLog::Output
{
public:
    void Write(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

    // The message part of each line (after the fourth " | "), without its newline.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        // Lines() returns a copy and releases the mutex, so the splitting runs without blocking
        // writers. Holding the lock here as well would lock a non-recursive mutex twice.
        for (const std::string& line : Lines())
        {
            size_t pos = 0;
            for (int i = 0; i < 4 && pos != std::string::npos; ++i)
            {
                pos = line.find(" | ", pos);
                if (pos != std::string::npos)
                {
                    pos += 3;
                }
            }
            // A line with fewer than four separators is returned whole, newline included.
            // Otherwise the last character is dropped: with 50 characters and the message starting
            // at 40, the length is 9.
            messages.push_back(pos == std::string::npos ? line : line.substr(pos, line.size() - pos - 1));
        }
        return messages;
    }

    bool Contains(const std::string& text) const
    {
        for (const std::string& line : Lines())
        {
            if (line.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Every test starts and ends without a logger, and sees the lines of a fresh
// one through its sink.
class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A logger left over from elsewhere would bring its thresholds and open file into the
        // test.
        DestroyLog();
        Log().SetOutput(&mOutput);
    }

    // Runs before mOutput is destroyed, so the logger does not outlive the sink it holds a pointer
    // to.
    void TearDown() override { DestroyLog(); }

    static CLog& Log() { return *CSingleton<CLog>::GetInstance(); }

    CollectingOutput mOutput;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators keep whitespace and NUL bytes. A file that cannot be opened gives an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
