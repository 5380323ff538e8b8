// corvana-gen-presets --root DIR --count N --seed S [--hostile] [--full] [--manifest FILE]
#include "PresetTreeGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

// Returns 0 on success, 1 when generating or writing throws, and 2 for a wrong command line.
int main(int argc, char** argv)
{
    Vantrel::Tools::SPresetTreeOptions options;
    std::string manifest;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches no branch and ends in the usage
        // message, so argv is not read past its end.
        const bool hasValue = i + 1 < argc;
        if (arg == "--root" && hasValue)
        {
            options.mRoot = argv[++i];
        }
        else if (arg == "--count" && hasValue)
        {
            options.mCount = std::atoi(argv[++i]);
        }
        else if (arg == "--seed" && hasValue)
        {
            // Parsed as unsigned 64-bit, so the full range of mSeed can be given.
            options.mSeed = std::strtoull(argv[++i], nullptr, 10);
        }
        else if (arg == "--manifest" && hasValue)
        {
            manifest = argv[++i];
        }
        else if (arg == "--hostile")
        {
            options.mHostile = true;
        }
        else if (arg == "--full")
        {
            options.mFull = true;
        }
        else
        {
            std::fprintf(stderr,
                         "usage: corvana-gen-presets --root DIR --count N --seed S [--hostile] [--full] "
                         "[--manifest FILE]\n");
            return 2;
        }
    }
    // A count of 0 is allowed. This catches a missing --root before any file is touched.
    if (options.mRoot.empty() || options.mCount < 0)
    {
        std::fprintf(stderr, "corvana-gen-presets: --root and a count of at least 0 are needed\n");
        return 2;
    }
    try
    {
        const auto tree = Vantrel::Tools::GeneratePresetTree(options);
        if (!manifest.empty())
        {
            // Written after the whole tree exists, so a failed generation leaves no new manifest.
            Vantrel::Tools::WritePresetTreeManifest(tree, manifest);
        }
        // Counts the recorded entries, links included. The featured list and the target of the
        // outside link are not among them.
        std::printf("%zu files written below %s\n", tree.mEntries.size(), options.mRoot.c_str());
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "corvana-gen-presets: %s\n", error.what());
        return 1;
    }
    return 0;
}
