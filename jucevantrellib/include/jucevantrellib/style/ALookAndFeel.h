#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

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

    void drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& scrollbar, int width, int height,
                             int direction, bool vertical, bool mouseOver, bool down) override;
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                       bool vertical, int thumbStart, int thumbSize, bool mouseOver, bool down) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar) override;
    int getDefaultScrollbarWidth() override { return 5; }
    int getScrollbarButtonSize(juce::ScrollBar& scrollbar) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool mouseOver, bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool mouseOver, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool mouseOver, bool down) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                     bool ticked, bool enabled, bool mouseOver, bool down) override;
    int getAlertBoxWindowFlags() override;
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& layout) override;
    int getAlertWindowButtonHeight() override { return 20; }
    juce::Font getAlertWindowFont() override { return juce::Font(12.0f); }
    void drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                  juce::Colour background, bool isOpen, bool mouseOver) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool mouseOver,
                               juce::MenuBarComponent& bar) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawCornerResizer(juce::Graphics& g, int w, int h, bool mouseOver, bool dragging) override;
    void drawResizableWindowBorder(juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                   juce::ResizableWindow&) override
    {
    }
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                    int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                    bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    juce::Font getPopupMenuFont() override { return mMenuFont; }

    // Reads the section's children in order; the first failing one throws
    // and leaves the earlier ones applied (the colours then stay as the
    // last complete read left them).
    bool InitFromXML(const DeclarativeUI::XmlNode* element, const DeclarativeUI::SShared& shared);
    juce::Font GetIconFont();
    juce::Font GetDefaultMenuFont();
    juce::Font GetMakerFont();
    void SetMenuFont(const juce::Font& font) { mMenuFont = font; }

    void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                            float strokeThickness, float glowSize);
    void FillPathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowSize);
    void DrawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowSize);
    void ApplyColours();

    bool UsesFrameworkToggleButtons() const { return mUseFrameworkToggleButtons; }
    // The alert's panel with its title tab sized to the name.
    juce::Path AlertBoxShape(const juce::String& name, int w, int h);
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
