#pragma once

#include "jucevantrellib/style/ColourAlpha.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include "basictools/CSingleton.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The colour registry of the user interface: the named colours that widgets
// ask for (fixed names, built-in defaults that the look-and-feel section may
// override) and the skins, each a set of named colour styles. Message thread
// only, apart from GetInstance.
class AColour : public CSingleton<AColour>
{
public:
    ~AColour() override;

    // Replaces the colour of one of the registry's names; any other name
    // throws, the registry never gains names.
    void SetColour(const std::string& name, juce::Colour colour);
    // Opaque red, and an error line each time, for a name it does not know.
    juce::Colour GetColour(const std::string& name) const;
    juce::Colour GetStyleColour(const std::string& skin, const std::string& style) const;
    // Reads one "skin" element: from its first "style" child on, every
    // sibling element is a style (name, color). Styles read before a failure
    // stay.
    void LoadSkin(const DeclarativeUI::XmlNode* skin, const DeclarativeUI::SShared& shared);

    const std::map<std::string, juce::Colour>& GetColours() const { return mColours; }

private:
    friend class CSingleton<AColour>;
    AColour();

    std::map<std::string, juce::Colour> mColours;
    std::map<std::string, std::map<std::string, juce::Colour>> mSkins;
};

// The colour of a description text without constants: a toolkit colour name,
// or 6 (opaque) or 8 (ARGB) hexadecimal digits after an optional "0x".
juce::Colour ParseColour(const std::string& text);
// The full colour syntax: colour constants, then string constants resolved,
// then ParseColour.
juce::Colour GetColourFromString(const DeclarativeUI::SShared& shared, const std::string& text);
juce::Colour GetColourFromAttribute(const DeclarativeUI::XmlAttribute* attribute,
                                    const DeclarativeUI::SShared& shared);
juce::Colour GetRequiredColourAttribute(const std::string& name, const DeclarativeUI::XmlNode* node,
                                        const DeclarativeUI::XmlNode* predefinedStyle,
                                        const DeclarativeUI::SShared& shared, const std::string& context);
juce::Colour GetColourAttribute(const std::string& name, const DeclarativeUI::XmlNode* node,
                                const DeclarativeUI::XmlNode* predefinedStyle, juce::Colour defaultColour,
                                const DeclarativeUI::SShared& shared);
// The text as one base-16 number (std::stoul rules, errors propagate), ARGB.
juce::Colour ColourFromHexString(const std::string& text);
// As ColourFromHexString, opaque.
juce::Colour ColourFromRGBHexString(const std::string& text);
// The ARGB value of a hexadecimal text, or transparent white when it does not
// convert.
juce::Colour ColourFromHexStringOr(const std::string& hex);

// Transparent white: the "no colour" of drawables and overrides.
inline juce::Colour NoColour()
{
    return juce::Colour(0x00FFFFFFu);
}

} // namespace Vantrel::JuceVantrelLib
