// corvana-skin-gen <skins.xml> <output root> <source.xml>...
// Renders the skin images of every source for every skin and size.
#include "SkinGen.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s <skins.xml> <output root> <source.xml>...\n", argv[0]);
        return 2;
    }
    try
    {
        const auto skins = Vantrel::SkinGen::ReadSkinSet(argv[1]);
        const auto written =
            Vantrel::SkinGen::RenderSources(skins, std::vector<std::string>(argv + 3, argv + argc), argv[2]);
        std::printf("skin-gen: %zu images\n", written.size());
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "skin-gen: %s\n", error.what());
        return 1;
    }
    return 0;
}
