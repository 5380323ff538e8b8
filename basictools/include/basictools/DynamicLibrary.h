#pragma once

#include <functional>
#include <string>

namespace Vantrel::WrapperLib
{

// One library loaded at run time, with typed symbol lookup. Shared by the
// processor libraries, the SQLite library and libsndfile. A holder owns its
// handle and closes it when destroyed.
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Does not release a handle already held: callers close first. The bundle
    // form has no meaning on this platform: it answers false after one line.
    bool LoadLibrary(const char* path, bool isBundle);

    template <typename Signature> std::function<Signature> GetFunction(const char* name, bool callBundleEntry)
    {
        void* symbol = LookUp(name, callBundleEntry);
        if (symbol == nullptr)
        {
            return {};
        }
        return reinterpret_cast<Signature*>(symbol);
    }

    void Close();

    bool IsLoaded() const { return mHandle != nullptr; }
    bool IsBundle() const { return mIsBundle; }
    const std::string& GetLastError() const { return mLastError; }

private:
    void* LookUp(const char* name, bool callBundleEntry);

    void* mHandle = nullptr;
    bool mIsBundle = true;
    std::string mLastError;
};

} // namespace Vantrel::WrapperLib
