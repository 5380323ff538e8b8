/*
 * Wraps one dlopen handle. LoadLibrary fills it, LookUp resolves names against it, and Close,
 * which the destructor also runs, releases it, so pointers from LookUp must not outlive the
 * object. A failed dlopen or dlsym leaves its message in mLastError.
 */
#include "basictools/DynamicLibrary.h"

#include "basictools/logger/CLog.h"

#include <dlfcn.h>

namespace Vantrel::WrapperLib
{

DynamicLibrary::~DynamicLibrary()
{
    Close();
}

bool DynamicLibrary::LoadLibrary(const char* path, bool isBundle)
{
    mIsBundle = isBundle;
    if (isBundle)
    {
        CLog::GetInstance()->Log(
            "process", 4, "DynamicLibrary: bundles are not supported on this platform: ", path ? path : "");
        return false;
    }
    // Unresolved symbols fail here, not later on the audio thread; the
    // library's symbols stay out of the global namespace.
    mHandle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr)
    {
        const char* error = ::dlerror();
        mLastError = error ? error : "";
    }
    return mHandle != nullptr;
}

void* DynamicLibrary::LookUp(const char* name, bool /*callBundleEntry*/)
{
    // This early null leaves mLastError as it was.
    if (mHandle == nullptr || mIsBundle)
    {
        return nullptr;
    }
    ::dlerror();
    // The dlerror call before this drops any older message, so text read after a null result
    // belongs to this lookup.
    void* symbol = ::dlsym(mHandle, name);
    if (symbol == nullptr)
    {
        const char* error = ::dlerror();
        mLastError = error ? error : "symbol not found";
    }
    return symbol;
}

void DynamicLibrary::Close()
{
    if (mHandle != nullptr)
    {
        if (!mIsBundle)
        {
            ::dlclose(mHandle);
        }
        // Makes a repeated Close a no-op and later lookups return null.
        mHandle = nullptr;
    }
}

} // namespace Vantrel::WrapperLib
