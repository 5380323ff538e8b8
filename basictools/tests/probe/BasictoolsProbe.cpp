// A shared library that links basictools and reports on its own singletons,
// for tests that load two such libraries into one process.
#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include <string>
#include <vector>

// C linkage keeps the names unmangled so that dlsym can find them by their plain text. Default
// visibility exports them even if the library is built with hidden symbols.
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

// The address serves as an identity: two libraries with separate loggers return different
// pointers.
PROBE_EXPORT void* probe_logger()
{
    return CSingleton<CLog>::GetInstance();
}

PROBE_EXPORT void* probe_resources()
{
    return CSingleton<Vantrel::Resources>::GetInstance();
}

PROBE_EXPORT void probe_load_conf(const char* path)
{
    CSingleton<CLog>::GetInstance()->LoadConf(path);
}

PROBE_EXPORT int probe_threshold(const char* category)
{
    return CSingleton<CLog>::GetInstance()->GetThreshold(category);
}

PROBE_EXPORT const char* probe_product_name()
{
    return CSingleton<Vantrel::Resources>::GetInstance()->GetProductName().c_str();
}

namespace
{
// Keeps the strings alive between calls, so the pointers handed out by index stay valid until the
// next count call refills the list.
std::vector<std::string>& Folders()
{
    static std::vector<std::string> folders;
    return folders;
}
} // namespace

// Takes a new snapshot on each call and has to run before the first indexed call, which would
// otherwise find an empty list.
PROBE_EXPORT int probe_search_folder_count()
{
    Vantrel::Resources* resources = CSingleton<Vantrel::Resources>::GetInstance();
    resources->BuildSearchPaths();
    Folders() = resources->GetSearchFolders();
    return static_cast<int>(Folders().size());
}

PROBE_EXPORT const char* probe_search_folder(int index)
{
    // at() throws for an index past the end, and a negative index becomes a huge one and throws as
    // well.
    return Folders().at(static_cast<size_t>(index)).c_str();
}
