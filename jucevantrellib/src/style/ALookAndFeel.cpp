/*
 * Supplies the look of the plug-in's JUCE widgets: scroll bars, buttons, menus, combo boxes, alert
 * boxes, title bars and more. The constructor seeds a table of named numbers and copies colours
 * from the AColour registry into JUCE's colour ids; InitFromXML then overrides numbers and colours
 * and copies again. The draw methods run at paint time and read those ids, the number table or
 * fixed colours, while fonts come from AFont with a fallback when a name can't be resolved.
 * Installing makes the single instance JUCE's default, and releasing must clear that default
 * before the instance is destroyed.
 */
#include "jucevantrellib/style/ALookAndFeel.h"

#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ColourAlpha.h"
#include "style/AFont.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Vantrel::JuceVantrelLib
{

namespace
{

// The length is passed explicitly, so the node's name need not end with a null character.
std::string Name(const DeclarativeUI::XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

} // namespace

ALookAndFeel::ALookAndFeel()
{
    // These keys are also the full list of names a "constants" element may set, since InitFromXML
    // refuses a name it doesn't find here. Units differ: the scrollbar values are tenths of the
    // bar's thickness, the combo corner and padding are pixels, and "combo-two-triangles" is a
    // switch.
    mConstants = {
        {"combo-roundedcorner", 5.0f},     {"combo-two-triangles", 0.0f},   {"combo-txt-padding", 2.0f},
        {"scrollbar-roundedcorner", 0.0f}, {"scrollbar-thumbindent", 2.0f}, {"popupmenu-item-height", 42.0f},
    };
    // JUCE has no native alert windows on Linux; where it has, they are used.
    setUsingNativeAlertWindows(true);
    // Fills JUCE's colour ids at once, so widgets can be painted even if InitFromXML is not
    // called.
    ApplyColours();
}

// The colour and font registries end with this object, so a reference taken from either, such as
// AFont's list of system names, must not be used afterwards.
ALookAndFeel::~ALookAndFeel()
{
    AColour::DestroyInstance();
    AFont::DestroyInstance();
}

// Twice the bar's width, but no longer than its height: a bar 12 wide and 200 high gives 24, one
// 12 wide and 20 high gives 20. For a horizontal bar the height is the thickness, so that becomes
// the limit.
int ALookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar)
{
    return juce::jmin(scrollbar.getWidth() * 2, scrollbar.getHeight());
}

// The bar's thickness plus two pixels: a vertical bar 12 wide gets buttons 14 long.
int ALookAndFeel::getScrollbarButtonSize(juce::ScrollBar& scrollbar)
{
    return 2 + (scrollbar.isVertical() ? scrollbar.getWidth() : scrollbar.getHeight());
}

// Semi-transparency is needed because AlertBoxShape leaves the corners and the strip right of the
// tab unpainted, and the desktop has to show through there.
int ALookAndFeel::getAlertBoxWindowFlags()
{
    // By name: JUCE 7 moved the semi-transparent bit.
    return juce::ComponentPeer::windowIsSemiTransparent | juce::ComponentPeer::windowHasDropShadow;
}

// An unknown name gives 0 without an error, so a misspelt key in a draw method shows up only as a
// missing corner, indent or padding.
float ALookAndFeel::GetConstant(const std::string& name) const
{
    const auto found = mConstants.find(name);
    return found != mConstants.end() ? found->second : 0.0f;
}

// Handles the children in document order, so a constant given twice keeps its last value. Problems
// found here are raised as CException, never as a false return. An exception leaves the entries
// before it applied but skips the final ApplyColours. A null element changes no setting and only
// refreshes the colours.
bool ALookAndFeel::InitFromXML(const DeclarativeUI::XmlNode* element, const DeclarativeUI::SShared& shared)
{
    if (element != nullptr)
    {
        for (const DeclarativeUI::XmlNode* child = element->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            const std::string name = Name(child);
            if (name == "user_togglebutton")
            {
                // The element's presence is enough; its attributes are not read. No element
                // switches the flag back on, and it selects the custom branch in both drawTickBox
                // and drawToggleButton.
                mUseFrameworkToggleButtons = false;
            }
            else if (name == "colour")
            {
                const std::string colourName = DeclarativeUI::GetRequiredStringAttribute(
                    "name", child, nullptr, shared.mStringConstants, "");
                // The result is dropped: the call is made only for the way it handles an absent
                // attribute.
                if (child->first_attribute("value") == nullptr)
                {
                    DeclarativeUI::GetRequiredStringAttribute("value", child, nullptr,
                                                              shared.mStringConstants, "");
                }
                AColour::GetInstance()->SetColour(
                    colourName, GetColourFromAttribute(child->first_attribute("value"), shared));
            }
            else if (name == "constants")
            {
                const std::string constant = DeclarativeUI::GetRequiredStringAttribute(
                    "name", child, nullptr, shared.mStringConstants, "");
                const std::string value = DeclarativeUI::GetRequiredStringAttribute(
                    "value", child, nullptr, shared.mStringConstants, "");
                // Looked up with find rather than operator[], which would quietly add a misspelt
                // name as a new entry that no draw method reads.
                const auto found = mConstants.find(constant);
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
                // The returned name is not used here, since LoadSkin is given the whole node.
                DeclarativeUI::GetRequiredStringAttribute("name", child, nullptr, shared.mStringConstants,
                                                          "");
                AColour::GetInstance()->LoadSkin(child, shared);
            }
            else
            {
                // An element with any other name stops the loading, so a new kind of setting needs
                // its own branch above.
                throw CException("[XML] Invalid Node in LookAndFeel: " + name, "InitFromXML", __LINE__);
            }
        }
    }
    // JUCE's ids hold copies of the registry's colours, so what the loop changed reaches the
    // widgets only through this second pass.
    ApplyColours();
    return true;
}

// Copies colours by value into this object's JUCE ids. A later change in AColour stays invisible
// to code that reads the ids until this runs again. Entries with a literal value can't be changed
// from the registry.
void ALookAndFeel::ApplyColours()
{
    const AColour& registry = *AColour::GetInstance();
    const auto reg = [&registry](const char* name) { return registry.GetColour(name); };
    // Literals are ARGB, so 0x00000000 is fully transparent and hides the outlines it is given to.
    // One registry name may feed several ids: "combobox-text" colours the text, button and arrow,
    // and "popupmenu-text" colours items, headers and, through the header id, the separators.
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

// Turns AFont's exceptions into a log entry and the caller's fallback, so a missing or unreadable
// font file doesn't stop painting. GetFont stores a name only after it resolves, so a failing name
// is searched for and logged again on each call. Like GetFont, it belongs on the message thread.
juce::Font ALookAndFeel::RegistryFont(const char* name, juce::Font fallback)
{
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

// The size is applied after the lookup, so the fallback font gets it too. It is a point height, 42
// by default, which is not the same measure as JUCE's own font height; drawDocumentWindowTitleBar
// replaces it with 15.
juce::Font ALookAndFeel::GetDefaultMenuFont()
{
    const float height = GetConstant("popupmenu-item-height");
    return RegistryFont(kMenuFontName, juce::Font()).withPointHeight(height);
}

juce::Font ALookAndFeel::GetMakerFont()
{
    return RegistryFont(kMakerFontName, juce::Font(15.0f));
}

// Strokes are centred on the path, so the halo reaches half of glowSize to each side. With
// glowSize 10 the widths are 10, 8, 6.5 and 4. Where all four overlap, an opaque colour builds up
// to about 20% coverage: 1 - 0.98 * 0.96 * 0.94 * 0.9. The colour's own alpha scales each layer,
// so a translucent colour glows less.
void ALookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowSize)
{
    // Four widening strokes, faintest outside: a soft halo densest at the path.
    const std::pair<float, float> strokes[] = {{1.0f, 0.02f}, {0.8f, 0.04f}, {0.65f, 0.06f}, {0.4f, 0.1f}};
    for (const auto& [width, factor] : strokes)
    {
        g.setColour(WithAlphaOf(colour, colour.getFloatAlpha() * factor));
        g.strokePath(path, juce::PathStrokeType(width * glowSize, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

// The glow goes first so that the full-strength line lies on top of its densest part. glowSize has
// to exceed strokeThickness for the halo to show beside an opaque line.
void ALookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                      float strokeThickness, float glowSize)
{
    DrawGlow(g, path, colour, glowSize);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(strokeThickness, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

// The fill covers the inner half of the glow, so with an opaque colour only the outer half remains
// visible, glowSize / 2 beyond the outline.
void ALookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                    float glowSize)
{
    DrawGlow(g, path, colour, glowSize);
    g.setColour(colour);
    g.fillPath(path);
}

// JUCE keeps this pointer without owning it, so ReleaseGuiLibrarySingletons has to run before the
// instance goes away.
void InstallGuiLibraryLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel(ALookAndFeel::GetInstance());
}

void ReleaseGuiLibrarySingletons()
{
    // Without our look and feel no editor was made: JUCE's Desktop, which
    // the default's reset would create, is left alone.
    if (ALookAndFeel::GetExistingInstance() != nullptr)
    {
        // The default is cleared first, otherwise JUCE would still refer to the object destroyed
        // on the next line. That destruction also takes down AColour and AFont.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        ALookAndFeel::DestroyInstance();
    }
    // Asks for an existing instance so that shutdown doesn't create an image manager merely to
    // destroy it.
    if (VantrelImageManager::GetExistingInstance() != nullptr)
    {
        VantrelImageManager::DestroyInstance();
    }
}

} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::JuceVantrelLib
{

void ALookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& scrollbar, int width, int height,
                                       int direction, bool, bool, bool down)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // One triangle per direction, as x, y pairs in fractions of the button: 0 up, 1 right, 2 down,
    // 3 left. Up in a 20 by 20 button gives (10, 4), (2, 14) and (18, 14).
    static const float kPoints[4][6] = {{0.5f, 0.2f, 0.1f, 0.7f, 0.9f, 0.7f},
                                        {0.8f, 0.5f, 0.3f, 0.1f, 0.3f, 0.9f},
                                        {0.5f, 0.8f, 0.1f, 0.3f, 0.9f, 0.3f},
                                        {0.2f, 0.5f, 0.7f, 0.1f, 0.7f, 0.9f}};
    // Clamping keeps an unexpected direction inside the four rows.
    const float* p = kPoints[juce::jlimit(0, 3, direction)];
    juce::Path arrow;
    arrow.addTriangle(p[0] * w, p[1] * h, p[2] * w, p[3] * h, p[4] * w, p[5] * h);
    const juce::Colour thumb = scrollbar.findColour(juce::ScrollBar::thumbColourId);
    g.setColour(down ? thumb.contrasting(0.2f) : thumb);
    g.fillPath(arrow);
    g.setColour(juce::Colour(0x80000000u));
    g.strokePath(arrow, juce::PathStrokeType(0.5f));
}

void ALookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                 int height, bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    // With no thumb to show, the track is left out as well.
    if (thumbSize <= 0)
    {
        return;
    }
    // The indent and corner constants are tenths of the thickness, so the bar keeps its
    // proportions at different sizes. With thickness 15 and the default indent of 2, the indent is
    // 3 and the thumb 9 thick. A corner constant of 5 then gives the thumb a radius of 4.5, fully
    // rounded ends.
    const float t = static_cast<float>(vertical ? width : height);
    const float indent = GetConstant("scrollbar-thumbindent") * t / 10.0f;
    const float trackCorner = GetConstant("scrollbar-roundedcorner") * t / 10.0f;
    const float thumbCorner = (t - 2.0f * indent) * GetConstant("scrollbar-roundedcorner") / 10.0f;
    const juce::Colour track = scrollbar.findColour(juce::ScrollBar::backgroundColourId);
    if (!track.isTransparent())
    {
        g.setColour(track);
        g.fillRoundedRectangle(juce::Rectangle<int>(x, y, width, height).toFloat(), trackCorner);
    }
    const float start = static_cast<float>(thumbStart);
    const float size = static_cast<float>(thumbSize);
    // thumbStart is already a position within the component, so x or y is added only across the
    // bar, not along it.
    const juce::Rectangle<float> thumb =
        vertical ? juce::Rectangle<float>(static_cast<float>(x) + indent, start + indent,
                                          static_cast<float>(width) - 2.0f * indent, size - 2.0f * indent)
                 : juce::Rectangle<float>(start + indent, static_cast<float>(y) + indent,
                                          size - 2.0f * indent, static_cast<float>(height) - 2.0f * indent);
    g.setColour(scrollbar.findColour(juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle(thumb, thumbCorner);
}

// The colour passed in and the pressed state are ignored, so setting a button's background colour
// id has no effect here. The fill is inset by one pixel, which leaves room for the outline drawn
// on hover.
void ALookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool mouseOver, bool)
{
    const juce::Rectangle<float> inner(1.0f, 1.0f, static_cast<float>(button.getWidth() - 2),
                                       static_cast<float>(button.getHeight() - 2));
    if (mouseOver)
    {
        g.setColour(juce::Colour(0xFF111116u));
        g.fillRoundedRectangle(inner, 2.0f);
        g.setColour(juce::Colour(0xFF00BCFAu));
        g.drawRoundedRectangle(button.getLocalBounds().toFloat(), 1.0f, 1.0f);
    }
    else
    {
        g.setColour(juce::Colour(0xFF1B1B20u));
        g.fillRoundedRectangle(inner, 2.0f);
    }
    g.setColour(juce::Colours::black);
}

// Disabled takes precedence over pressed and uses a fixed grey instead of the button's colours.
// The four-pixel margin leaves a button of 80 by 24 a text area of 72 by 16, on a single line.
void ALookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    g.setColour(!button.isEnabled() ? juce::Colour(0xFF808080u)
                                    : button.findColour(down ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId));
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.drawFittedText(button.getButtonText(), 4, 4, button.getWidth() - 8, button.getHeight() - 8,
                     juce::Justification::centred, 1);
}

// The custom branch looks the same whether enabled, hovered or pressed; only the tick changes it.
void ALookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w,
                               float h, bool ticked, bool enabled, bool mouseOver, bool down)
{
    if (mUseFrameworkToggleButtons)
    {
        LookAndFeel_V3::drawTickBox(g, component, x, y, w, h, ticked, enabled, mouseOver, down);
        return;
    }
    g.setColour(juce::Colour(0xFF2A2A2Au));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (ticked)
    {
        const juce::Path tick = getTickShape(1.0f);
        // Read from the registry on each paint, so this colour follows a change without
        // ApplyColours.
        g.setColour(AColour::GetInstance()->GetColour("orlenk-blue"));
        // The tick fits a 13 by 11 area near the middle of the box and keeps its proportions. In a
        // box of 20 at the origin the area runs from (3, 5) to (16, 16).
        g.fillPath(tick, tick.getTransformToScaleToFit(x + w / 2.0f - 7.0f, y + h / 2.0f - 5.0f, 13.0f, 11.0f,
                                                       true));
    }
}

// The custom box is at most 20 pixels and sits at the top left; the text starts 8 pixels after it
// and stops 2 before the right edge. A button of 120 by 24 gets a box of 20 and text from x 28 to
// 118. Disabling fades only the text.
void ALookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool mouseOver, bool down)
{
    if (mUseFrameworkToggleButtons)
    {
        LookAndFeel_V3::drawToggleButton(g, button, mouseOver, down);
        return;
    }
    const float s = juce::jmin(static_cast<float>(button.getHeight()), 20.0f);
    drawTickBox(g, button, 0.0f, 0.0f, s, s, button.getToggleState(), button.isEnabled(), mouseOver, down);
    g.setColour(juce::Colours::white.withAlpha(button.isEnabled() ? 1.0f : 0.5f));
    const int side = static_cast<int>(s);
    g.drawFittedText(button.getButtonText(), side + 8, 0, button.getWidth() - side - 10, button.getHeight(),
                     juce::Justification::centredLeft, 1);
}

void ALookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

// Works by cutting pieces off one rectangle: the icon column from the left, then the submenu arrow
// and a small margin from the right. The text gets what remains, so the order of these cuts fixes
// the layout.
void ALookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutText,
                                     const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        const int h = juce::jmax(area.getHeight(), 0);
        // Places the one-pixel line around the middle: a height of 10 puts it 4 pixels down.
        const int m = juce::jmin(h / 2 - 1, h);
        g.setColour(findColour(juce::PopupMenu::headerTextColourId));
        g.fillRect(area.getX() + 5, area.getY() + m, juce::jmax(area.getWidth() - 10, 0),
                   juce::jmin(h - m, 1));
        return;
    }
    // A colour given for the item replaces the default one, but the highlight colour below
    // overrides both.
    juce::Colour colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    juce::Rectangle<int> r = area.reduced(1);
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour.withMultipliedAlpha(isActive ? 1.0f : 0.3f));
    juce::Font font = getPopupMenuFont();
    // The size follows the row, whatever size the menu font came with: a row of 42 gives 30.
    font.setHeight(static_cast<float>(area.getHeight()) / 1.4f);
    g.setFont(font);

    // The column is reserved even without an icon or tick, so the texts of all rows of equal
    // height line up. For a row of 42, r is 40 high, the column 50 wide, and the icon area inside
    // it 30 by 20.
    const int iconWidth = juce::jmin(r.getHeight() * 5 / 4, r.getWidth());
    const juce::Rectangle<int> iconArea = r.removeFromLeft(iconWidth).reduced(r.getHeight() / 4);
    if (icon != nullptr)
    {
        // The icon's black parts take the item's text colour.
        std::unique_ptr<juce::Drawable> copy = icon->createCopy();
        // Recolouring changes the drawable, and the menu's own icon is const, hence the copy.
        copy->replaceColour(juce::Colours::black, colour);
        // Large icons are shrunk to the area, while smaller ones keep their size and are centred.
        copy->drawWithin(g, iconArea.toFloat(),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
    }
    else if (isTicked)
    {
        const juce::Path tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea.toFloat(), true));
    }
    if (hasSubMenu)
    {
        // The arrow is sized from the unscaled menu font, not from the row: an ascent of 10 makes
        // it 6 high and 3.6 wide.
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const juce::Rectangle<int> arrowArea =
            r.removeFromRight(juce::jmin(static_cast<int>(a), r.getWidth()));
        const float x = static_cast<float>(arrowArea.getX());
        const float c = static_cast<float>(r.getCentreY());
        juce::Path arrow;
        arrow.addTriangle(x, c - a / 2.0f, x, c + a / 2.0f, x + 0.6f * a, c);
        g.fillPath(arrow);
    }
    r.removeFromRight(juce::jmin(3, r.getWidth()));
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);
    if (shortcutText.isNotEmpty())
    {
        // The shortcut is set at three quarters of the item's font height, so 30 becomes 22.5. It
        // shares the text's rectangle, aligned to the opposite side.
        juce::Font small = font;
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutText, r, juce::Justification::centredRight, true);
    }
}

void ALookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(0xFF1C1C1Cu));
}

// Padding and corner radius are used as pixels here, unlike the scrollbar constants. A disabled
// box gets its background but no arrows.
void ALookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int buttonY, int,
                                int buttonH, juce::ComboBox& box)
{
    const float p = GetConstant("combo-txt-padding");
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(p, p, static_cast<float>(width) - 2.0f * p, static_cast<float>(height) - 2.0f * p,
                           GetConstant("combo-roundedcorner"));
    if (!box.isEnabled())
    {
        return;
    }
    // The arrows sit at the left, before the text.
    const float bh = static_cast<float>(buttonH);
    const float by = static_cast<float>(buttonY);
    juce::Path arrows;
    // Points down. With buttonH 20 and buttonY 0 the tip is at (10, 15) and the base runs from x 6
    // to 14 at y 11, short of the text, which positionComboBoxText starts at 15.
    arrows.addTriangle(0.5f * bh, by + 0.75f * bh, 0.7f * bh, by + 0.55f * bh, 0.3f * bh, by + 0.55f * bh);
    // A value other than 0 adds a mirrored arrow above, pointing up.
    if (GetConstant("combo-two-triangles") != 0.0f)
    {
        arrows.addTriangle(0.5f * bh, by + 0.25f * bh, 0.7f * bh, by + 0.45f * bh, 0.3f * bh,
                           by + 0.45f * bh);
    }
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(arrows);
}

// 85% of the height, capped at 17: a box 18 high gets 15.3, and the cap applies from a height of
// 20.
juce::Font ALookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return juce::Font(juce::jmin(0.85f * static_cast<float>(box.getHeight()), 17.0f));
}

// The left 15 pixels stay clear for the arrows of drawComboBox, and the label runs on to the right
// edge.
void ALookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void ALookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // Only the horizontal bar is custom: a plain fill from x to the slider position. ApplyColours
    // sets no slider thumb colour, so it comes from the slider itself or the base class defaults.
    if (style == juce::Slider::LinearBar)
    {
        g.setColour(slider.findColour(juce::Slider::thumbColourId));
        g.fillRect(x, y, static_cast<int>(sliderPos - static_cast<float>(x)), height);
        return;
    }
    LookAndFeel_V3::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                     slider);
}

// Paints nothing, so a JUCE tooltip window using this look and feel shows no text; the call only
// leaves a log entry.
void ALookAndFeel::drawTooltip(juce::Graphics&, const juce::String&, int, int)
{
    // The product's tooltips are components of their own.
    CLog::GetInstance()->Log("gui", 4, "ALookAndFeel", ":", __LINE__, " [ ", "drawTooltip", " ] ",
                             "A reactiver si c'est necessaire");
}

void ALookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool, bool)
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    for (int i = 0; i < 6; ++i)
    {
        // Gives offsets 4, 5, 8, 9, 12 and 13 from the corner: three pairs of a dark and a light
        // line side by side, which read as ridges. The offsets are fixed pixels and don't grow
        // with the component.
        const float d = static_cast<float>(4 + (i / 2) * 4 + (i % 2));
        g.setColour(i % 2 == 0 ? juce::Colour(0xFF555555u) : juce::Colour(0xFFD3D3D3u));
        g.drawLine(fw - d, fh - 2.0f, fw - 2.0f, fh - d);
    }
}

void ALookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                              int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool)
{
    g.setColour(juce::Colour(0xFF111015u));
    g.fillRect(0, 0, w, h);
    const juce::Font f1 = getAlertWindowFont().withHeight(20.0f);
    g.setFont(f1);
    // The title moves right by the close button's width and loses the same width. With titleSpaceX
    // 4, titleSpaceW 200 and a button of 20, the text starts at 24 and is 180 wide.
    const int b = window.getCloseButton() != nullptr ? window.getCloseButton()->getWidth() : 0;
    int textX = titleSpaceX + b;
    int textW = titleSpaceW - b;
    if (icon != nullptr && icon->isValid())
    {
        const int iconH = static_cast<int>(f1.getHeight());
        // Scales the icon to the 20-pixel font height and keeps its proportions. A square icon
        // becomes 20 by 20 and, in the example above, moves the text to 52 and narrows it to 152.
        const int iconW = icon->getWidth() * iconH / juce::jmax(1, icon->getHeight());
        // Dims only the icon of an inactive window; the later setColour replaces this opacity
        // before the title is drawn.
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, titleSpaceX, (h - iconH) / 2, iconW + 4, iconH,
                          juce::RectanglePlacement::centred, false);
        textX += iconW + 4 + titleSpaceX;
        textW -= iconW + 4 + titleSpaceX;
    }
    g.setFont(GetDefaultMenuFont().boldened().withHeight(15.0f));
    g.setColour(juce::Colours::white);
    g.drawText(window.getName(), textX, static_cast<int>(static_cast<float>(h) - 20.0f) / 2, textW, 20,
               juce::Justification::centredLeft, true);
}

// The caller takes ownership of the returned button. Only the close button is custom; other types
// come from the base class.
juce::Button* ALookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
    {
        return LookAndFeel_V3::createDocumentWindowButton(buttonType);
    }
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    const auto image = [&images](int id)
    {
        juce::Image* found = images.GetImage(id);
        // An image that isn't found becomes an empty one, so the button still exists without a
        // picture.
        return found != nullptr ? *found : juce::Image();
    };
    auto* button = new juce::ImageButton("Close");
    // Image 2 is the normal state, 1 the hovered and 0 the pressed one. The transparent overlays
    // add no tint, and the final 0 makes see-through parts of the image clickable too.
    button->setImages(true, true, true, image(2), 1.0f, juce::Colours::transparentBlack, image(1), 1.0f,
                      juce::Colours::transparentBlack, image(0), 1.0f, juce::Colours::transparentBlack, 0.0f);
    return button;
}

} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::JuceVantrelLib
{

// Traces clockwise a rounded panel whose top edge lies at y 18, with a title tab rising to y 0 at
// the left. The tab follows the name's width at font height 15: a name 90 wide gives 120, so the
// flat top runs from x 10 to 130 and the curve reaches the panel at 150.
juce::Path ALookAndFeel::AlertBoxShape(const juce::String& name, int width, int height)
{
    const int tw = getAlertWindowFont().withHeight(15.0f).getStringWidth(name);
    const float t = static_cast<float>((4 * tw) / 3);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    juce::Path path;
    path.startNewSubPath(10.0f, 0.0f);
    path.lineTo(t + 10.0f, 0.0f);
    path.cubicTo(t + 20.0f, 0.0f, t + 20.0f, 18.0f, t + 30.0f, 18.0f);
    path.lineTo(w - 10.0f, 18.0f);
    path.cubicTo(w - 5.0f, 18.0f, w, 23.0f, w, 28.0f);
    path.lineTo(w, h - 10.0f);
    path.cubicTo(w, h - 5.0f, w, h, w - 10.0f, h);
    path.lineTo(10.0f, h);
    path.cubicTo(5.0f, h, 0.0f, h - 5.0f, 0.0f, h - 10.0f);
    path.lineTo(0.0f, 10.0f);
    path.cubicTo(0.0f, 5.0f, 5.0f, 0.0f, 10.0f, 0.0f);
    path.closeSubPath();
    return path;
}

void ALookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    juce::Graphics::ScopedSaveState state(g);
    // An opaque component must paint its whole area, and this shape doesn't cover its corners or
    // the strip beside the tab.
    alert.setOpaque(false);
    const juce::Path shape = AlertBoxShape(alert.getName(), alert.getWidth(), alert.getHeight());
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF1D364Bu), 0.0f, 0.0f, juce::Colour(0xFF182633u),
                                           0.0f, static_cast<float>(alert.getHeight()), false));
    // Fill, outline and text go in this order so that each stays visible over the one before.
    g.fillPath(shape);
    g.setColour(juce::Colours::white);
    g.strokePath(shape, juce::PathStrokeType(1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    layout.draw(g, textArea.toFloat());
}

void ALookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                            juce::Colour background, bool isOpen, bool)
{
    const int x = static_cast<int>(area.getX());
    const int y = static_cast<int>(area.getY());
    const int w = static_cast<int>(area.getWidth());
    const int h = static_cast<int>(area.getHeight());
    g.setColour(background);
    g.drawRoundedRectangle(area.getX(), static_cast<float>(y + (h - w) / 2), static_cast<float>(w),
                           static_cast<float>(h), 5.0f, 1.0f);
    // The horizontal bar is the minus sign; a closed node adds the vertical bar to make a plus. In
    // an area of 16 by 16 at the origin they lie at (4, 7) and (7, 4). Their size is fixed at 8 by
    // 2 pixels.
    g.fillRect(x + w / 2 - 4, y + h / 2 - 1, 8, 2);
    if (!isOpen)
    {
        g.fillRect(x + w / 2 - 1, y + h / 2 - 4, 2, 8);
    }
}

void ALookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
    {
        return;
    }
    // Focus on a child component counts as well, but a read-only editor keeps the unfocused
    // outline.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    g.setOpacity(1.0f);
    juce::Colour shadow = editor.findColour(juce::TextEditor::shadowColourId);
    if (focused)
    {
        shadow = shadow.withMultipliedAlpha(0.75f);
    }
    // The two extra pixels of height push most of the bevel's lower edge outside the editor, so
    // the shadow shows mainly at the top and sides.
    drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow, true, true);
}

void ALookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                              const juce::Rectangle<float>& body)
{
    juce::Path bubble;
    // The arrow's base is at most 15 wide and at most 30% of either side, so a small bubble isn't
    // swamped by it: a body of 100 by 30 gives 9.
    bubble.addBubble(body.reduced(2.0f), body, tip, 5.0f,
                     juce::jmin(15.0f, body.getWidth() * 0.3f, body.getHeight() * 0.3f));
    g.setColour(juce::Colours::white);
    g.fillPath(bubble);
    g.setColour(juce::Colour(0xFFD3D3D3u).darker(0.4f));
    g.strokePath(bubble, juce::PathStrokeType(1.33f));
}

} // namespace Vantrel::JuceVantrelLib
