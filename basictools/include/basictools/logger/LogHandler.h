#pragma once

#include "basictools/logger/CLog.h"

#include <string>

// Fixed-signature front end of the logger for messages held as std::string.
// Both texts are passed on as C strings, so they end at their first NUL.
void LogDebug(const std::string& category, const std::string& message);
void LogInfo(const std::string& category, const std::string& message);
void LogNotice(const std::string& category, const std::string& message);
void LogWarning(const std::string& category, const std::string& message);
void LogError(const std::string& category, const std::string& message);

// An unconditional assertion failure: report, then std::logic_error("false")
// unless the category's threshold is above 5.
void LogAssertFalse(const std::string& category, const std::string& message);

// Deletes the logger whatever the count of logging users; shut-down only.
void DestroyLog();

// The file name of a source path, for assertion reports.
constexpr const char* CLogFileName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
    {
        if (*p == '/')
        {
            name = p + 1;
        }
    }
    return name;
}

// Checks that capture the condition's text and the source location. The
// condition is evaluated once; the message values are formatted only when it
// is false.
#define CLOG_ASSERT(condition, category, ...)                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            CSingleton<CLog>::GetInstance()->Assert(false, #condition, __LINE__, CLogFileName(__FILE__),     \
                                                    category, ##__VA_ARGS__);                                \
        }                                                                                                    \
    } while (0)

#define CLOG_SOFT_ASSERT(condition, category, ...)                                                           \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            CSingleton<CLog>::GetInstance()->SoftAssert(false, #condition, __LINE__, CLogFileName(__FILE__), \
                                                        category, ##__VA_ARGS__);                            \
        }                                                                                                    \
    } while (0)
