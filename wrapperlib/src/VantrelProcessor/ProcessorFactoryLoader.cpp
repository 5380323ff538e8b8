/*
 * Opens a plug-in library and returns the factory that its exported GetProcessorFactory creates,
 * or nullptr with a logged reason at whichever step fails. The factory's code lives in the
 * library, so the caller must destroy the factory before closing or reloading that library.
 */
#include "wrapperlib/VantrelProcessor/ProcessorFactoryLoader.h"

#include "basictools/logger/CLog.h"

#include <cstring>
#include <fstream>
#include <memory>

namespace Vantrel::WrapperLib
{

Processor::IProcessorFactory* LoadProcessorFactory(DynamicLibrary& library, const std::string& path)
{
    CLog* log = CLog::GetInstance();
    // Whatever library was open before is closed here, so objects created from it must be gone by
    // now.
    library.Close();
    std::unique_ptr<Processor::IProcessorFactory> factory;
    try
    {
        log->Log("process", 2, "Loading PlugIn ", path, "...");
        {
            // Opening the file first lets a missing path be logged apart from a load failure; the
            // scope closes it before the load.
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
        // Held in a unique_ptr from here, so an exception while logging the texts still destroys
        // the factory.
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
        // Ownership passes to the caller.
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
