/*
 * Opens a shared library with dlopen and obtains from it a processor factory that the caller then
 * owns. LoadProcessorFactory drives the sequence: it closes what the library object held, checks
 * that the file can be read, loads it, looks up the exported creation function and calls it. Each
 * failure is logged and gives a null factory. The handle lives in the DynamicLibrary object, whose
 * destructor closes it, so that object has to outlive the factory, whose code lies in the library.
 */
#include "VantrelProcessor/DynamicLibrary.h"

#include "basictools/logger/CLog.h"

#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <memory>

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
    if (mHandle == nullptr || mIsBundle)
    {
        return nullptr;
    }
    ::dlerror();
    // The dlerror call before this discards any older message, so the text read below belongs to
    // this lookup. A symbol that resolves to null without an error also counts as a failure and
    // gets the fallback text.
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
        // Clearing the handle makes a repeated call harmless, such as the destructor running after
        // an explicit Close.
        mHandle = nullptr;
    }
}

Processor::IProcessorFactory* LoadProcessorFactory(DynamicLibrary& library, const std::string& path)
{
    CLog* log = CLog::GetInstance();
    // A factory created earlier from this library object must be gone by now, because closing may
    // unmap its code.
    library.Close();
    std::unique_ptr<Processor::IProcessorFactory> factory;
    try
    {
        log->Log("process", 2, "Loading PlugIn ", path, "...");
        {
            // This open tells a missing or unreadable file apart from one the loader rejects. The
            // stream closes with its scope, before dlopen runs.
            std::ifstream probe(path, std::ios::in | std::ios::binary);
            if (!probe.is_open())
            {
                log->Log("process", 4, "Library not found - Path = ", path);
                return nullptr;
            }
        }
        if (!library.LoadLibrary(path.c_str(), false))
        {
            log->Log("process", 4, "Library not loaded - Path = ", path, " Error : ", library.GetLastError());
            return nullptr;
        }
        log->Log("process", 1, "Loaded.");
        auto create = library.GetFunction<Processor::IProcessorFactory*()>("GetProcessorFactory", true);
        if (!create)
        {
            log->Log("process", 4, "Factory Create Error : ", library.GetLastError());
            return nullptr;
        }
        log->Log("process", 1, "Factory Create Ptr found.");
        factory.reset(create());
        if (!factory)
        {
            log->Log("process", 4, "ERROR : Factory could not be created");
            return nullptr;
        }
        // The texts are fixed fields; never read past their 256 bytes.
        auto text = [](const char* field)
        { return std::string(field, strnlen(field, Processor::IProcessorFactory::kTextSize)); };
        log->Log("process", 1, "Factory loaded");
        log->Log("process", 1, " -- Version : ", text(factory->mVersion));
        log->Log("process", 1, " -- Vendor  : ", text(factory->mVendor));
        log->Log("process", 1, " -- Name    : ", text(factory->mName));
        // Ownership passes to the caller. If building one of the log texts throws, this is not
        // reached and the handler destroys the factory while the library is still open.
        return factory.release();
    }
    catch (...)
    {
        factory.reset();
        log->Log("process", 4, "ERROR : exception caught");
        return nullptr;
    }
}

} // namespace Vantrel::WrapperLib
