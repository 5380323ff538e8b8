/*
 * Keeps the named interface colours and the per-skin style colours, and turns XML text into
 * colours. Attribute text passes from GetColourFromAttribute to GetColourFromString, which tries
 * the shared constants before ParseColour reads colour names and hex digits. Failures are handled
 * differently: an unknown name throws in SetColour and GetStyleColour, while GetColour logs it and
 * returns a visible substitute. Skin colours are available only after LoadSkin has stored them.
 */
#include "jucevantrellib/style/AColour.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;

namespace
{

constexpr const char* kUnit = "AColour.cpp";

// Copies by length, so the value needs no terminating zero. The attribute must not be null.
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// One unsigned base-16 number from the whole text, as std::stoul reads it:
// blanks and a sign first, then digits up to the first other character.
uint32_t HexValue(const std::string& text)
{
    // Base 16 also accepts a leading 0x. Text without a digit makes stoul throw
    // std::invalid_argument, which ColourFromHexString and ColourFromRGBHexString pass on to their
    // callers.
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

} // namespace

// This list fixes the set of valid names: SetColour changes existing entries but adds none, so a
// new colour needs its default here. Values are ARGB, and a leading 00 means fully transparent.
AColour::AColour()
    : mColours{
          {"combobox-text", juce::Colour(0xFFFFFFFFu)},
          {"combobox-bg", juce::Colour(0xFF050505u)},
          {"popupmenu-bg", juce::Colour(0xFF2A2F39u)},
          {"popupmenu-active-bg", juce::Colour(0xFFD3D3D3u)},
          {"popupmenu-text", juce::Colour(0xFFD3D3D3u)},
          {"popupmenu-active-text", juce::Colour(0xFF2A2F39u)},
          {"scrollbar-bg", juce::Colour(0x00FFFFFFu)},
          {"scrollbar-thumb", juce::Colour(0xFF6B6B6Fu)},
          {"label-passive", juce::Colour(0xFF7AACDEu)},
          {"label-active-blue", juce::Colour(0xFFBFDFFFu)},
          {"label-active-orange", juce::Colour(0xFFFF9900u)},
          {"bg-darkblue", juce::Colour(0xFF0F1D2Au)},
          {"orlenk-darkgrey", juce::Colour(0xFF1A1A1Au)},
          {"orlenk-grey", juce::Colour(0xFFD1D1D1u)},
          {"orlenk-blue", juce::Colour(0xFF008FF7u)},
          {"sc-default-text", juce::Colour(0xFF000000u)},
          {"sc-hover", juce::Colour(0x00FFFFFFu)},
          {"window-bg", juce::Colour(0xFF27272Du)},
          {"window-title-text", juce::Colour(0xFFB3B3B3u)},
          {"window-title-text-inactive", juce::Colour(0xFFB3B3B3u)},
          {"window-title-bg", juce::Colour(0xFF111015u)},
          // The toolbar buttons of an instrument shown in a slot view.
          {"BROWSER_RL_BG_COLOR", juce::Colour(0xFF1E2126u)},
      }
{
}

AColour::~AColour() = default;

void AColour::SetColour(const std::string& name, juce::Colour colour)
{
    const auto it = mColours.find(name);
    if (it == mColours.end())
    {
        throw CException("Colour " + name + " not defined.", "SetColour", __LINE__);
    }
    it->second = colour;
}

juce::Colour AColour::GetColour(const std::string& name) const
{
    const auto it = mColours.find(name);
    if (it == mColours.end())
    {
        DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Colour ", name, " not found.");
        // Opaque red keeps the interface running and makes the missing name easy to spot.
        return juce::Colour(0xFFFF0000u);
    }
    return it->second;
}

// Uses find on both levels, so asking for an unknown skin or style throws and does not create an
// empty entry.
juce::Colour AColour::GetStyleColour(const std::string& skin, const std::string& style) const
{
    const auto skinIt = mSkins.find(skin);
    if (skinIt == mSkins.end())
    {
        throw CException("This skin doesn't exist", kUnit, __LINE__);
    }
    const auto styleIt = skinIt->second.find(style);
    if (styleIt == skinIt->second.end())
    {
        throw CException("This font style doesn't exist", kUnit, __LINE__);
    }
    return styleIt->second;
}

// Stores each style under the skin's name; a repeated style name replaces the earlier colour. A
// skin without styles leaves no entry, so GetStyleColour reports it as not existing. If a style
// throws, the ones before it stay stored.
void AColour::LoadSkin(const XmlNode* skin, const SShared& shared)
{
    const XmlAttribute* nameAttribute = skin->first_attribute("name");
    XmlRequireAttribute(nameAttribute, kUnit, __LINE__, "name", "");
    const std::string skinName = Text(nameAttribute);

    const XmlNode* first = skin->first_node("style");
    // Only the first node is searched by name. The loop then takes every later sibling element as
    // a style, and skips other nodes such as comments.
    for (const XmlNode* style = first; style != nullptr; style = style->next_sibling())
    {
        if (style->type() != rapidxml::node_element)
        {
            continue;
        }
        const XmlAttribute* styleName = style->first_attribute("name");
        if (styleName == nullptr)
        {
            // A style nobody can ask for is a typo in the skin, not a style.
            throw CException("Style without name in skin " + skinName, kUnit, __LINE__);
        }
        // Resolved before mSkins is touched, so a bad colour creates no entry. A style without a
        // color attribute throws inside this call.
        const juce::Colour colour = GetColourFromAttribute(style->first_attribute("color"), shared);
        mSkins[skinName][Text(styleName)] = colour;
    }
}

// Tries JUCE's colour names first, then hex digits with an optional 0x.
juce::Colour ParseColour(const std::string& text)
{
    const juce::Colour named = juce::Colours::findColourForName(juce::String(text), juce::Colours::white);
    // White is also the fallback for an unknown name, so a white result counts as found only when
    // the text really is "white".
    if (named != juce::Colours::white || text == "white")
    {
        return named;
    }
    // The digit count without the prefix decides the format. "0xFF9900" has 8 characters but 6
    // digits, so it is RGB and becomes opaque 0xFFFF9900; "80FF9900" has 8 digits and keeps its
    // own alpha of 0x80. Any other length throws.
    size_t digits = text.size();
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        digits -= 2;
    }
    if (digits == 8)
    {
        return juce::Colour(HexValue(text));
    }
    if (digits == 6)
    {
        return juce::Colour(HexValue(text) | 0xFF000000u);
    }
    throw CException("Attribute color malformed " + text, kUnit, __LINE__);
}

// The text is looked up as a colour constant, first as written and then with its string constants
// resolved. Constants therefore win over JUCE's names: a constant called "red" hides the built-in
// red.
juce::Colour GetColourFromString(const SShared& shared, const std::string& text)
{
    if (const auto it = shared.mColourConstants.find(text); it != shared.mColourConstants.end())
    {
        return juce::Colour(it->second);
    }
    const std::string resolved = xml_tools::ResolveConstants(text, shared.mStringConstants);
    if (const auto it = shared.mColourConstants.find(resolved); it != shared.mColourConstants.end())
    {
        return juce::Colour(it->second);
    }
    // The text as written gets the first try. Any failure, including one from stoul, leads to the
    // resolved text, and if that fails too, its exception reaches the caller.
    try
    {
        return ParseColour(text);
    }
    catch (...)
    {
        return ParseColour(resolved);
    }
}

// A missing attribute is an error here; callers for whom it is optional must test first, as
// GetColourAttribute does.
juce::Colour GetColourFromAttribute(const XmlAttribute* attribute, const SShared& shared)
{
    if (attribute == nullptr)
    {
        throw CException("Attribute color empty - should be tested before calling function", kUnit, __LINE__);
    }
    return GetColourFromString(shared, Text(attribute));
}

juce::Colour GetRequiredColourAttribute(const std::string& name, const XmlNode* node,
                                        const XmlNode* predefinedStyle, const SShared& shared,
                                        const std::string& context)
{
    const XmlAttribute* attribute = DeclarativeUI::GetAttribute(name, node, predefinedStyle);
    XmlRequireAttribute(attribute, kUnit, __LINE__, name, context);
    return GetColourFromAttribute(attribute, shared);
}

// The default covers only an absent attribute. One that is present but malformed still throws.
juce::Colour GetColourAttribute(const std::string& name, const XmlNode* node, const XmlNode* predefinedStyle,
                                juce::Colour defaultColour, const SShared& shared)
{
    const XmlAttribute* attribute = DeclarativeUI::GetAttribute(name, node, predefinedStyle);
    return attribute != nullptr ? GetColourFromAttribute(attribute, shared) : defaultColour;
}

// Takes the value as ARGB whatever its length, so "FF9900" becomes 0x00FF9900, which is fully
// transparent.
juce::Colour ColourFromHexString(const std::string& text)
{
    return juce::Colour(HexValue(text));
}

// Forces full opacity: "FF9900" becomes 0xFFFF9900, and an alpha given in the text is overridden.
juce::Colour ColourFromRGBHexString(const std::string& text)
{
    return juce::Colour(HexValue(text) | 0xFF000000u);
}

// The variant that does not throw on bad text: it returns NoColour() instead.
juce::Colour ColourFromHexStringOr(const std::string& hex)
{
    // strtoull reads what stoul reads; failure is no digit or a value past
    // 64 bits.
    const char* begin = hex.c_str();
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // look like a failure.
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin || errno == ERANGE)
    {
        return NoColour();
    }
    // Values between 32 and 64 bits are not rejected but keep their low 32 bits: "1FF112233" gives
    // 0xFF112233.
    return juce::Colour(static_cast<uint32_t>(value));
}

} // namespace Vantrel::JuceVantrelLib
