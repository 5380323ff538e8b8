#pragma once

// Small helpers shared by the fuzz targets.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Vantrel::Fuzz
{

// A folder of the process's own below the temporary folder, removed at exit.
inline const std::string& ScratchFolder()
{
    struct SFolder
    {
        std::string mPath;
        SFolder()
        {
            const char* base = std::getenv("TMPDIR");
            std::string pattern =
                std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/corvana-fuzz-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr)
            {
                std::perror("mkdtemp");
                std::abort();
            }
            mPath = pattern;
        }
        ~SFolder()
        {
            std::error_code error;
            std::filesystem::remove_all(mPath, error);
        }
    };
    static SFolder folder;
    return folder.mPath;
}

// Writes the input to a file of the scratch folder and returns its path.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    stream.close();
    if (!stream)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

// A check of the target's own: a failure is a finding like a crash.
#define CORVANA_FUZZ_CHECK(condition)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

} // namespace Vantrel::Fuzz
