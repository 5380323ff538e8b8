// The record of a concert change that a stopped host left beside the concert
// list, settled when the edit controller starts: whatever the bytes, nothing
// but what such a change touches is renamed or removed (a file beside the
// projects folder stays), and the record is gone or kept whole afterwards.

#include "FuzzSupport.h"

#include "wrapperlib/VST3/ProjectManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string root = []
    {
        const std::string folder = Vantrel::Fuzz::ScratchFolder() + "/data";
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        if (std::getenv("HOME") == nullptr)
        {
            setenv("HOME", Vantrel::Fuzz::ScratchFolder().c_str(), 1);
        }
        return folder + "/Vantrel/Corvana";
    }();
    const std::string projects = root + "/projects";
    fs::create_directories(projects);
    const std::string keep = root + "/keep";
    std::ofstream(keep) << "kept";
    const std::string written = Vantrel::Fuzz::WriteInput("project_change.xml", data, size);
    fs::copy_file(written, projects + "/project_change.xml", fs::copy_options::overwrite_existing);
    {
        Vantrel::WrapperLib::ProjectManager manager(nullptr, nullptr);
    }
    CORVANA_FUZZ_CHECK(fs::is_regular_file(keep));
    CORVANA_FUZZ_CHECK(fs::is_directory(projects));
    return 0;
}
