#pragma once

#include "DeclarativeUI/SShared.h"

#include "basictools/CSingleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The user interface's look and feel: toolkit colours from the colour
// registry, the numeric constants and skins of the description's
// "lookandfeel" section, the named fonts and the glow drawing that widgets
// share. Installed as JUCE's default by the library's hooks.
class ALookAndFeel : public juce::LookAndFeel_V3, public CSingleton<ALookAndFeel>
{
public:
    static constexpr const char* kIconFontName = "fontawesome-webfont.ttf";
    static constexpr const char* kMenuFontName = "RobotoCondensed-Regular.ttf";
    static constexpr const char* kMakerFontName = "Vantrel.ttf";

    // Destroys the colour registry, then the font registry.
    ~ALookAndFeel() override;

    int getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar) override;
    int getDefaultScrollbarWidth() override { return 5; }
    int getScrollbarButtonSize(juce::ScrollBar& scrollbar) override;
    int getAlertBoxWindowFlags() override;
    juce::Font getPopupMenuFont() override { return mMenuFont; }

    // Reads the section's children in order; the first failing one throws
    // and leaves the earlier ones applied (the colours then stay as the
    // last complete read left them).
    bool InitFromXML(const DeclarativeUI::XmlNode* element, const DeclarativeUI::SShared& shared);
    juce::Font GetIconFont();
    juce::Font GetDefaultMenuFont();
    juce::Font GetMakerFont();
    void SetMenuFont(const juce::Font& font) { mMenuFont = font; }

    void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float strokeThickness,
                            float glowSize);
    void FillPathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowSize);
    void DrawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowSize);
    void ApplyColours();

    bool UsesFrameworkToggleButtons() const { return mUseFrameworkToggleButtons; }
    float GetConstant(const std::string& name) const;

private:
    friend class CSingleton<ALookAndFeel>;
    ALookAndFeel();

    juce::Font RegistryFont(const char* name, juce::Font fallback);

    bool mUseFrameworkToggleButtons = true;
    std::map<std::string, float> mConstants;
    juce::Font mMenuFont;
};

// The hooks that the edit controller runs when the first controller starts
// the user-interface library and when the last one ends it: install makes
// the look and feel JUCE's default; release resets the default and destroys
// the look and feel and the image manager where they exist.
void InstallGuiLibraryLookAndFeel();
void ReleaseGuiLibrarySingletons();

} // namespace Vantrel::JuceVantrelLib
