#include "SoundStore/PackIcons.h"

#include "jucevantrellib/images/ImageFileSize.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::exists(path, error) && !error;
}

// The canonical path of an existing entry strictly inside the canonical
// folder; empty otherwise. Links are followed, so one that leads out of the
// folder does not count as inside.
fs::path CanonicalInside(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty() || !fs::path(path).is_absolute() || !fs::path(folder).is_absolute())
    {
        return {};
    }
    std::error_code error;
    const fs::path base = fs::canonical(folder, error);
    if (error)
    {
        return {};
    }
    const fs::path target = fs::canonical(path, error);
    if (error)
    {
        return {};
    }
    auto inner = target.begin();
    for (auto part = base.begin(); part != base.end(); ++part, ++inner)
    {
        if (inner == target.end() || *inner != *part)
        {
            return {};
        }
    }
    return inner == target.end() ? fs::path() : target;
}
} // namespace

std::string GetPackIconPath(const SoundStorePackInfo& pack)
{
    // The offer label is catalogue text: it is taken as a path only where
    // the pack's own icons live.
    if (!pack.offerLabel.empty() && !CanonicalInside(pack.offerLabel, pack.iconsFolder).empty())
    {
        return pack.offerLabel;
    }
    const std::string base = pack.iconsFolder.empty() ? std::string() : pack.iconsFolder + "/";
    const std::string own = base + std::to_string(pack.productId) + ".png";
    if (Exists(own))
    {
        return own;
    }
    return base + "default.png";
}

bool IsLoadablePackIcon(const std::string& path, const std::string& iconsFolder)
{
    const fs::path file = CanonicalInside(path, iconsFolder);
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error) || error)
    {
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxPackIconBytes || size < kPngSignature.size())
    {
        return false;
    }
    std::ifstream stream(file, std::ios::binary);
    std::array<char, kPngSignature.size()> head{};
    if (!stream.read(head.data(), static_cast<std::streamsize>(head.size())))
    {
        return false;
    }
    for (std::size_t i = 0; i < head.size(); ++i)
    {
        if (static_cast<unsigned char>(head[i]) != kPngSignature[i])
        {
            return false;
        }
    }
    // The pixel size is read from the header before anything decodes it.
    int32_t width = 0;
    int32_t height = 0;
    return ReadImageFileSize(file.string(), width, height) && width > 0 && width <= kMaxPackIconSide &&
           height > 0 && height <= kMaxPackIconSide;
}

std::string StorableIconsFolder(const std::string& folder)
{
    const fs::path path(folder);
    if (folder.empty() || !path.is_absolute())
    {
        return std::string();
    }
    for (const fs::path& part : path)
    {
        if (part == "." || part == "..")
        {
            return std::string();
        }
    }
    return folder;
}

} // namespace Vantrel::JuceVantrelLib
