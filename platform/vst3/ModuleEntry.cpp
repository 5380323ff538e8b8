/*
 * Counts the host's module entries and exits under one mutex. The entry that finds the count at
 * zero takes a message thread reference and runs InitModule; the exit that brings it back to zero
 * undoes both in reverse order. Exceptions are turned into false and do not reach the host.
 */
#include "platform/vst3/ModuleEntry.h"

#include "platform/vst3/MessageThread.h"

#include <mutex>

namespace Vantrel::Vst3
{
namespace
{
std::mutex gEntryMutex;
int gEntryCount = 0;
void* gModuleHandle = nullptr;
} // namespace

void* GetModuleHandle()
{
    std::lock_guard<std::mutex> lock(gEntryMutex);
    return gModuleHandle;
}

} // namespace Vantrel::Vst3

using namespace Vantrel::Vst3;

bool ModuleEntry(void* sharedLibraryHandle)
{
    try
    {
        std::lock_guard<std::mutex> lock(gEntryMutex);
        // Nested entries only count, and the handle of the first one stays.
        if (gEntryCount > 0)
        {
            ++gEntryCount;
            return true;
        }
        // The message thread exists before any component.
        MessageThread::Acquire();
        if (!InitModule())
        {
            // The count is still zero here, so a later entry starts afresh.
            MessageThread::Release();
            return false;
        }
        gModuleHandle = sharedLibraryHandle;
        gEntryCount = 1;
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool ModuleExit()
{
    try
    {
        std::lock_guard<std::mutex> lock(gEntryMutex);
        if (gEntryCount == 0)
        {
            return false;
        }
        if (--gEntryCount > 0)
        {
            return true;
        }
        gModuleHandle = nullptr;
        const bool ok = DeinitModule();
        MessageThread::Release();
        return ok;
    }
    catch (...)
    {
        return false;
    }
}
