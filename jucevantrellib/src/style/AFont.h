#pragma once

#include "basictools/CSingleton.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The font registry: a name is an installed typeface name or the file name of
// a font in a "fonts/" resource folder. Each name is resolved once and kept.
// Message thread only, apart from GetInstance.
class AFont : public CSingleton<AFont>
{
public:
    // Font files are read whole; a larger one is refused.
    static constexpr int64_t kMaxFontFileSize = 32 * 1024 * 1024;

    ~AFont() override;

    juce::Font GetFont(const std::string& name);
    // Reads "fonts/" + name from the resource folders.
    juce::Typeface::Ptr LoadFont(const std::string& name);

    const std::vector<std::string>& GetSystemFontNames() const { return mSystemFontNames; }

private:
    friend class CSingleton<AFont>;
    AFont();

    std::map<std::string, juce::Font> mFonts;
    std::vector<std::string> mSystemFontNames;
};

} // namespace Vantrel::JuceVantrelLib
