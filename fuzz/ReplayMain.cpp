// Replays inputs through a fuzz target without libFuzzer: every regular file
// named on the command line, and every file below a named folder (in name
// order), is fed to LLVMFuzzerTestOneInput once. A crash or sanitizer report
// fails the run; so does finding no input at all, which means a wrong path.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{

void Collect(const std::filesystem::path& path, std::vector<std::filesystem::path>& files)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        {
            if (entry.is_regular_file(error))
            {
                files.push_back(entry.path());
            }
        }
    }
    else if (std::filesystem::is_regular_file(path, error))
    {
        files.push_back(path);
    }
    else
    {
        std::fprintf(stderr, "replay: no such file or folder: %s\n", path.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
    {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<std::filesystem::path> found;
        Collect(argv[i], found);
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    if (files.empty())
    {
        std::fprintf(stderr, "replay: no input\n");
        return 1;
    }
    for (const auto& file : files)
    {
        std::ifstream stream(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                                      std::istreambuf_iterator<char>());
        if (!stream.good() && !stream.eof())
        {
            std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
            return 1;
        }
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
        // A copy of exactly the input's size, so that reads past its end show.
        std::vector<uint8_t> input(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    std::fprintf(stderr, "replay: %zu inputs\n", files.size());
    return 0;
}
