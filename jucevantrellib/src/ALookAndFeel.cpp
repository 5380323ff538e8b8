/*
 * Feeds JUCE's standard widgets with colours, scrollbar sizes, fonts and glow strokes, drawing on
 * two singleton registries, AColour and AFont, and on a table of numeric constants. The
 * constructor fills the table with defaults and applies the colours once. InitFromXML then writes
 * the description's entries into the colour registry and the table and applies the colours again.
 * ApplyColours copies values, so a later change in the registry reaches JUCE only through another
 * call. The two free functions at the end set and clear the object as JUCE's default.
 */
#include "ALookAndFeel.h"

#include "AColour.h"
#include "AFont.h"
#include "ColourAlpha.h"
#include "VantrelImageManager.h"

#include "DeclarativeUI/UIBuilderUtils.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Vantrel::JuceVantrelLib
{

namespace
{

std::string Name(const DeclarativeUI::XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

} // namespace

ALookAndFeel::ALookAndFeel()
{
    // These keys are also the full set that a "constants" element may change: InitFromXML throws
    // for a name that has no default here.
    mConstants = {
        {"combo-roundedcorner", 5.0f},     {"combo-two-triangles", 0.0f},     {"combo-txt-padding", 2.0f},
        {"scrollbar-roundedcorner", 0.0f}, {"scrollbar-thumbindent", 2.0f}, {"popupmenu-item-height", 42.0f},
    };
    ApplyColours();
}

ALookAndFeel::~ALookAndFeel()
{
    AColour::DestroyInstance();
    AFont::DestroyInstance();
}

int ALookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar)
{
    // Twice the width, capped by the height: a bar 10 wide and 100 high gives 20, one 15 high
    // gives 15.
    return juce::jmin(scrollbar.getWidth() * 2, scrollbar.getHeight());
}

int ALookAndFeel::getScrollbarButtonSize(juce::ScrollBar& scrollbar)
{
    // The bar's thickness plus 2, so a vertical bar 5 wide gets buttons of 7.
    return 2 + (scrollbar.isVertical() ? scrollbar.getWidth() : scrollbar.getHeight());
}

int ALookAndFeel::getAlertBoxWindowFlags()
{
    // By name: JUCE 7 moved the semi-transparent bit.
    return juce::ComponentPeer::windowIsSemiTransparent | juce::ComponentPeer::windowHasDropShadow;
}

float ALookAndFeel::GetConstant(const std::string& name) const
{
    // An unknown name reads as 0 and adds no entry, so a caller can't tell it from a constant set
    // to 0.
    const auto found = mConstants.find(name);
    return found != mConstants.end() ? found->second : 0.0f;
}

bool ALookAndFeel::InitFromXML(const DeclarativeUI::XmlNode* element, const DeclarativeUI::SShared& shared)
{
    // A null element skips the reading but still reapplies the colours. The result is true on
    // every normal return; failures leave as exceptions.
    if (element != nullptr)
    {
        for (const DeclarativeUI::XmlNode* child = element->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            const std::string name = Name(child);
            if (name == "user_togglebutton")
            {
                // The element's presence is enough; its attributes are not read, and no element
                // turns the flag back on.
                mUseFrameworkToggleButtons = false;
            }
            else if (name == "colour")
            {
                const std::string colourName = DeclarativeUI::GetRequiredStringAttribute(
                    "name", child, nullptr, shared.mStringConstants, "");
                // The colour reader below takes the attribute itself, not its text, so a missing
                // one is caught first. This call's result is dropped; it is made only for its
                // handling of the missing attribute.
                if (child->first_attribute("value") == nullptr)
                {
                    DeclarativeUI::GetRequiredStringAttribute("value", child, nullptr, shared.mStringConstants, "");
                }
                AColour::GetInstance()->SetColour(colourName,
                                                  GetColourFromAttribute(child->first_attribute("value"), shared));
            }
            else if (name == "constants")
            {
                const std::string constant = DeclarativeUI::GetRequiredStringAttribute(
                    "name", child, nullptr, shared.mStringConstants, "");
                const std::string value = DeclarativeUI::GetRequiredStringAttribute(
                    "value", child, nullptr, shared.mStringConstants, "");
                const auto found = mConstants.find(constant);
                // Only existing entries are overwritten, so a misspelt name fails loudly. A value
                // keeps its leading number: "30px" stores 30.
                if (found == mConstants.end())
                {
                    throw CException("Attribute " + constant + " not initialized on lookandfeel CTOR",
                                     "InitFromXML", __LINE__);
                }
                // A text that is no number gives 0, as the C library reads it.
                found->second = static_cast<float>(std::strtod(value.c_str(), nullptr));
            }
            else if (name == "skin")
            {
                DeclarativeUI::GetRequiredStringAttribute("name", child, nullptr, shared.mStringConstants, "");
                AColour::GetInstance()->LoadSkin(child, shared);
            }
            else
            {
                throw CException("[XML] Invalid Node in LookAndFeel: " + name, "InitFromXML", __LINE__);
            }
        }
    }
    // Done once after the loop, so JUCE's colours follow the registry as the whole section left
    // it.
    ApplyColours();
    return true;
}

void ALookAndFeel::ApplyColours()
{
    const AColour& registry = *AColour::GetInstance();
    const auto reg = [&registry](const char* name) { return registry.GetColour(name); };
    // Registry names may feed several ids, so changing "combobox-text" recolours the text, button
    // and arrow together. The literal colours are out of the description's reach. Their top byte
    // is alpha: 0x00000000 makes the combo box and slider text box outlines invisible.
    const std::pair<int, juce::Colour> colours[] = {
        {juce::PopupMenu::backgroundColourId, reg("popupmenu-bg")},
        {juce::PopupMenu::headerTextColourId, reg("popupmenu-text")},
        {juce::PopupMenu::textColourId, reg("popupmenu-text")},
        {juce::PopupMenu::highlightedBackgroundColourId, reg("popupmenu-active-bg")},
        {juce::PopupMenu::highlightedTextColourId, reg("popupmenu-active-text")},
        {juce::ScrollBar::backgroundColourId, reg("scrollbar-bg")},
        {juce::ScrollBar::thumbColourId, reg("scrollbar-thumb")},
        {juce::TextButton::buttonColourId, juce::Colour(0xFF111111u)},
        {juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFFu)},
        {juce::TextButton::textColourOnId, juce::Colour(0xFF99B9E7u)},
        {juce::ComboBox::outlineColourId, juce::Colour(0x00000000u)},
        {juce::ComboBox::backgroundColourId, reg("combobox-bg")},
        {juce::ComboBox::textColourId, reg("combobox-text")},
        {juce::ComboBox::buttonColourId, reg("combobox-text")},
        {juce::ComboBox::arrowColourId, reg("combobox-text")},
        {juce::Label::textColourId, juce::Colour(0xFFD3D3D3u)},
        {juce::TextEditor::backgroundColourId, juce::Colour(0xFF000000u)},
        {juce::TextEditor::outlineColourId, juce::Colour(0xFF808080u)},
        {juce::TextEditor::focusedOutlineColourId, juce::Colour(0xFFD3D3D3u)},
        {juce::TextEditor::shadowColourId, juce::Colour(0xFF555555u)},
        {juce::TextEditor::highlightColourId, juce::Colour(0xFFFFFFFFu)},
        {juce::TextEditor::highlightedTextColourId, juce::Colour(0xFF000000u)},
        {juce::TextEditor::textColourId, juce::Colour(0xFFFFFFFFu)},
        {juce::CaretComponent::caretColourId, juce::Colour(0xFFFFFFFFu)},
        {juce::TooltipWindow::backgroundColourId, juce::Colour(0xFF103D6Au)},
        {juce::TooltipWindow::textColourId, juce::Colour(0xFFD3D3D3u)},
        {juce::TooltipWindow::outlineColourId, juce::Colour(0xFF9AE6FFu)},
        {juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000u)},
    };
    for (const auto& [id, colour] : colours)
    {
        setColour(id, colour);
    }
}

juce::Font ALookAndFeel::RegistryFont(const char* name, juce::Font fallback)
{
    // Only a CException turns into the fallback; other exceptions pass through. The failure is not
    // remembered, so each further request for the font tries and logs again.
    try
    {
        return AFont::GetInstance()->GetFont(name);
    }
    catch (const CException& error)
    {
        CLog::GetInstance()->Log("description", 4, error.what());
        return fallback;
    }
}

juce::Font ALookAndFeel::GetIconFont()
{
    return RegistryFont(kIconFontName, juce::Font(15.0f));
}

juce::Font ALookAndFeel::GetDefaultMenuFont()
{
    const float height = GetConstant("popupmenu-item-height");
    // The height constant, 42 by default, is applied to the fallback font too. This does not touch
    // mMenuFont, which getPopupMenuFont returns and SetMenuFont sets.
    return RegistryFont(kMenuFontName, juce::Font()).withPointHeight(height);
}

juce::Font ALookAndFeel::GetMakerFont()
{
    return RegistryFont(kMakerFontName, juce::Font(15.0f));
}

void ALookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowSize)
{
    // Four widening strokes, faintest outside: a soft halo densest at the path.
    const std::pair<float, float> strokes[] = {{1.0f, 0.02f}, {0.8f, 0.04f}, {0.65f, 0.06f}, {0.4f, 0.1f}};
    // Each pair is a share of glowSize and a share of the colour's alpha. A glow of 10 gives
    // strokes 10, 8, 6.5 and 4 wide, reaching 5 to either side of the path. For an opaque colour
    // the four overlap at the path to about 20 percent opacity.
    for (const auto& [width, factor] : strokes)
    {
        g.setColour(WithAlphaOf(colour, colour.getFloatAlpha() * factor));
        g.strokePath(path, juce::PathStrokeType(width * glowSize, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void ALookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                      float strokeThickness, float glowSize)
{
    // The glow goes first so that the sharp stroke lies on top. DrawGlow leaves its own faint
    // colour set in the context, hence the setColour that follows.
    DrawGlow(g, path, colour, glowSize);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(strokeThickness, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

void ALookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowSize)
{
    // The halo straddles the outline; an opaque fill then covers its inner half and leaves only
    // the outer half visible.
    DrawGlow(g, path, colour, glowSize);
    g.setColour(colour);
    g.fillPath(path);
}

void InstallGuiLibraryLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel(ALookAndFeel::GetInstance());
}

void ReleaseGuiLibrarySingletons()
{
    // JUCE keeps only a pointer to its default and does not own it, so the default must be reset
    // before the object is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    if (ALookAndFeel::GetExistingInstance() != nullptr)
    {
        // The destructor takes the colour and font registries down as well, so they need no step
        // of their own here.
        ALookAndFeel::DestroyInstance();
    }
    if (VantrelImageManager::GetExistingInstance() != nullptr)
    {
        VantrelImageManager::DestroyInstance();
    }
}

} // namespace Vantrel::JuceVantrelLib
