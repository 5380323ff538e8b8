#include "MerrowinProcessorFactory.h"

#include "basictools/logger/CLog.h"

#include <cstdio>
#include <exception>
#include <new>

namespace Vantrel::Processor
{

MerrowinProcessorFactory::MerrowinProcessorFactory()
{
    std::snprintf(mVersion, sizeof(mVersion), "%s", "?.?.?");
    std::snprintf(mVendor, sizeof(mVendor), "%s", "Vantrel");
    std::snprintf(mName, sizeof(mName), "%s", "Merrowin");
}

namespace
{
void LogCreationFailure(const char* reason) noexcept
{
    try
    {
        CSingleton<CLog>::GetInstance()->Log("init", 4, "CreateProcessor failed: ", reason);
    }
    catch (...)
    {
    }
}
} // namespace

IProcessor* MerrowinProcessorFactory::CreateProcessor()
{
    // A processor that cannot be built is reported as null, which the caller
    // treats as a load failure; no exception crosses the library boundary.
    try
    {
        return CreateLibraryProcessor();
    }
    catch (const std::exception& e)
    {
        LogCreationFailure(e.what());
    }
    catch (...)
    {
        LogCreationFailure("unknown exception");
    }
    return nullptr;
}

} // namespace Vantrel::Processor

extern "C" Vantrel::Processor::IProcessorFactory* GetProcessorFactory()
{
    return new (std::nothrow) Vantrel::Processor::MerrowinProcessorFactory();
}
