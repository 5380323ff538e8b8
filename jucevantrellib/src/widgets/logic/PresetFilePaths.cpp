/*
 * Builds a preset's path from folder, name and extension, and gives it back only if the resolved
 * file sits directly in the resolved folder.
 */
#include "widgets/logic/PresetFilePaths.h"

#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace fs = std::filesystem;

std::string ConfinedPresetFile(const std::string& folder, const std::string& name,
                               const std::string& extension)
{
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
    {
        return {};
    }
    std::error_code error;
    // canonical fails for a folder that doesn't exist, so the result is then empty.
    const fs::path root = fs::canonical(folder, error);
    if (error)
    {
        return {};
    }
    const fs::path file = fs::path(folder) / (name + extension);
    // The weak form accepts a file that doesn't exist yet, so a new preset's path can be formed
    // too.
    const fs::path real = fs::weakly_canonical(file, error);
    if (error || real.parent_path() != root)
    {
        return {};
    }
    return file.string();
}

} // namespace Vantrel::JuceVantrelLib::Widgets
