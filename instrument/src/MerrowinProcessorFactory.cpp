#include "MerrowinProcessorFactory.h"

#include "basictools/logger/CLog.h"

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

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
    // A processor that cannot be built is logged and its failure reaches the
    // caller as a standard exception, whose text says why.
    try
    {
        return CreateLibraryProcessor();
    }
    catch (const std::exception& e)
    {
        LogCreationFailure(e.what());
        throw;
    }
    catch (...)
    {
        LogCreationFailure("unknown exception");
    }
    throw std::runtime_error("the processor could not be created");
}

} // namespace Vantrel::Processor

extern "C" Vantrel::Processor::IProcessorFactory* GetProcessorFactory()
{
    return new (std::nothrow) Vantrel::Processor::MerrowinProcessorFactory();
}
