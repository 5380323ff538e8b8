#pragma once

#include "XmlFixture.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <functional>
#include <string>

// "0xAARRGGBB", so that failures read as colours.
inline std::string Hex(juce::Colour colour)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(colour.getARGB()));
    return text;
}

// The whole text of the CException that run throws (message and location),
// or "no exception".
inline std::string Thrown(const std::function<void()>& run)
{
    try
    {
        run();
    }
    catch (const Vantrel::CException& error)
    {
        return error.what();
    }
    return "no exception";
}

// Every channel of the pixel within tolerance of the expected colour.
inline bool Near(juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return close(actual.getAlpha(), expected.getAlpha()) && close(actual.getRed(), expected.getRed()) &&
           close(actual.getGreen(), expected.getGreen()) && close(actual.getBlue(), expected.getBlue());
}

#include "testsupport/TempFolder.h"

// A new folder that lives until the process ends. JUCE's font list keeps
// every font file it scanned and opens it again when a font of its family
// is asked for, so folders of scanned fonts must outlive every case.
inline std::string LastingFolder()
{
    static Vantrel::TestSupport::TempFolder root;
    static int count = 0;
    return root.MakeFolder("case" + std::to_string(++count)) + "/";
}

#include <filesystem>

// The packaged fonts that the font cases copy (scripts/install-deps.sh
// installs them).
inline bool PackagedFontsPresent()
{
    const std::string root = CORVANA_SYSTEM_FONTS;
    for (const char* file :
         {"/roboto/unhinted/RobotoCondensed-Regular.ttf", "/roboto/unhinted/RobotoCondensed-Bold.ttf",
          "/dejavu/DejaVuSans.ttf", "/font-awesome/fontawesome-webfont.ttf"})
    {
        if (!std::filesystem::exists(root + file))
        {
            return false;
        }
    }
    return true;
}
