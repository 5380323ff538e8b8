// The concert list "project_info.xml", which users may edit by hand: read at
// start-up for the current concert and whenever the list is updated. Every
// entry read back has a name and a date.

#include "FuzzSupport.h"

#include "wrapperlib/VST3/ProjectManager.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string projects = []
    {
        const std::string root = Vantrel::Fuzz::ScratchFolder() + "/data";
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        if (std::getenv("HOME") == nullptr)
        {
            setenv("HOME", Vantrel::Fuzz::ScratchFolder().c_str(), 1);
        }
        return root + "/Vantrel/Corvana/projects";
    }();
    fs::create_directories(projects);
    const std::string written = Vantrel::Fuzz::WriteInput("project_info.xml", data, size);
    fs::copy_file(written, projects + "/project_info.xml", fs::copy_options::overwrite_existing);
    Vantrel::WrapperLib::ProjectManager manager(nullptr, nullptr);
    for (const auto& entry : manager.ReadProjectList())
    {
        CORVANA_FUZZ_CHECK(!entry.first.empty() && !entry.second.empty());
    }
    return 0;
}
