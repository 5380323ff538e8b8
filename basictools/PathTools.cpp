#include "basictools/PathTools.h"

#include <cstdint>
#include <ctime>
#include <iterator>
#include <random>
#include <system_error>

namespace Vantrel
{

bool IsPathInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty() && std::next(r) == root.end())
        {
            // A root written with a trailing separator.
            return true;
        }
        if (p == path.end() || *p != *r)
        {
            return false;
        }
    }
    return true;
}

bool IsPathStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    return IsPathInside(path, root) && !IsPathInside(root, path);
}

std::string MakeRandomSuffix()
{
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint64_t value = generator(), i = 0; i < 12; ++i, value >>= 4)
    {
        text += kDigits[value & 15u];
    }
    return text;
}

std::string KeepDamagedFileAside(const std::string& path, std::string& reason)
{
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".damaged-" + stamp;
    std::string aside = base;
    std::error_code error;
    for (int n = 1; fs::exists(fs::symlink_status(aside, error)); ++n)
    {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(path, aside, error);
    if (error)
    {
        reason = error.message();
        return std::string();
    }
    return aside;
}

bool IsDamagedFileAsideName(const std::string& name)
{
    static const std::string kMarker = ".damaged-";
    // "20261229T130500Z": eight digits, "T", six digits, "Z".
    const auto isStamp = [](const std::string& text, std::size_t at)
    {
        if (text.size() < at + 16 || text[at + 8] != 'T' || text[at + 15] != 'Z')
        {
            return false;
        }
        for (std::size_t i = 0; i < 15; ++i)
        {
            if (i != 8 && (text[at + i] < '0' || text[at + i] > '9'))
            {
                return false;
            }
        }
        return true;
    };
    for (std::size_t at = name.find(kMarker); at != std::string::npos; at = name.find(kMarker, at + 1))
    {
        const std::size_t stamp = at + kMarker.size();
        if (at == 0 || !isStamp(name, stamp))
        {
            continue;
        }
        std::size_t end = stamp + 16;
        if (end == name.size())
        {
            return true;
        }
        if (name[end] != '-' || end + 1 == name.size())
        {
            continue;
        }
        while (++end < name.size() && name[end] >= '0' && name[end] <= '9')
        {
        }
        if (end == name.size())
        {
            return true;
        }
    }
    return false;
}

} // namespace Vantrel
