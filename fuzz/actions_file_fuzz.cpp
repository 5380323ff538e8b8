// The parameter actions file of an instrument, read when a slot's instrument
// is set up: the element walk with its macros and included files. The input
// is the product's file; it may include itself, the files beside it (one that
// includes the input back) and names outside the folder. The walk either ends
// or throws the reader's exception; every element it hands over has a name.

#include "FuzzSupport.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "wrapperlib/VST3/ActionsFileWalker.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = []
    {
        const std::string resources = Vantrel::Fuzz::ScratchFolder() + "/Resources";
        std::filesystem::create_directories(resources);
        std::ofstream(resources + "/back_actions.xml")
            << "<rootnode><param_linked/><xmlfile_actions filename=\"Fuzz_actions.xml\"/></rootnode>";
        std::ofstream(resources + "/more_actions.xml") << "<rootnode><param_reseter/></rootnode>";
        Vantrel::Resources::GetInstance()->SetResourcesFolder(resources + "/");
        return resources;
    }();
    const std::string written = Vantrel::Fuzz::WriteInput("Fuzz_actions.xml", data, size);
    const std::string path = folder + "/Fuzz_actions.xml";
    std::filesystem::copy_file(written, path, std::filesystem::copy_options::overwrite_existing);

    Vantrel::JuceVantrelLib::DeclarativeUI::SShared shared(1);
    shared.mResourcesFolder = folder + "/";
    size_t elements = 0;
    Vantrel::WrapperLib::ActionsFileWalker walker(
        [&elements](const Vantrel::WrapperLib::XmlNode& element, const std::string& name)
        {
            CORVANA_FUZZ_CHECK(name.size() == element.name_size());
            ++elements;
        });
    try
    {
        walker.WalkFile(path, shared);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
