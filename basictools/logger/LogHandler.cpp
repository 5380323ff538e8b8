/*
 * Thin wrappers that send each message to the one shared CLog, with the severity fixed per
 * function, rising from 0 for debug to 4 for error.
 */
#include "basictools/logger/LogHandler.h"

void LogDebug(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance()->Log(category.c_str(), 0, message.c_str());
}

void LogInfo(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance()->Log(category.c_str(), 1, message.c_str());
}

void LogNotice(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance()->Log(category.c_str(), 2, message.c_str());
}

void LogWarning(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance()->Log(category.c_str(), 3, message.c_str());
}

void LogError(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance()->Log(category.c_str(), 4, message.c_str());
}

void LogAssertFalse(const std::string& category, const std::string& message)
{
    // The condition is the constant false, so the assertion fails on each call. The line and file
    // passed are those of this wrapper, so category and message have to identify the caller.
    CSingleton<CLog>::GetInstance()->Assert(false, "false", __LINE__, "LogHandler.cpp", category.c_str(),
                                            message.c_str());
}

void DestroyLog()
{
    // Without an existing instance there is nothing to tear down, and DestroyInstance is not
    // reached.
    if (CSingleton<CLog>::GetExistingInstance() == nullptr)
    {
        return;
    }
    CSingleton<CLog>::DestroyInstance();
}
