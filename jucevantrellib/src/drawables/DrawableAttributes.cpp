/*
 * Reads a drawable's look from an XML node and the predefined style it may name, and applies it
 * through the ADrawable setters. GetDrawableAttribute checks the parent's size, sets the bounds,
 * and then reads background, gradient, text with font, and border, in that order, because font
 * height, corner radius and border thickness are stored relative to the bounds. Lookups go through
 * one SReader, which carries node, style and shared constants. Numbers are clamped before use,
 * while bad flag letters, an unavailable bold face and conflicting text modes throw CException.
 */
#include "jucevantrellib/drawables/ADrawable.h"

#include "jucevantrellib/style/AColour.h"
#include "style/AFont.h"

#include "DeclarativeUI/UINumbers.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::GetAttribute;
using DeclarativeUI::GetBoolAttribute;
using DeclarativeUI::GetNumberAttribute;
using DeclarativeUI::ReplaceAliases;
using DeclarativeUI::SaturatingTruncate;
using DeclarativeUI::SShared;
using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;

namespace
{

constexpr const char* kReader = "GetDrawableAttribute";

// Copies by length, so the value need not end in a zero byte. The attribute must not be null.
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

std::string NameOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

std::string Quoted(const std::string& text)
{
    return ": \"" + text + "\".";
}

// Positions and sizes from a description are kept within a million pixels:
// far beyond any screen, and well inside what JUCE's renderer can address
// (its edge tables overflow on coordinates of a few million). NaN gives 0.
constexpr double kMaxPixels = 1 << 20;

float FiniteFloat(double value)
{
    // NaN has to be caught before the clamp, since its comparisons are false and std::clamp would
    // hand it back. Infinities need no test: they end at plus or minus 1048576.
    if (std::isnan(value))
    {
        return 0.0f;
    }
    return static_cast<float>(std::clamp(value, -kMaxPixels, kMaxPixels));
}

// A leading C-library integer (automatic base), when the text starts with one.
bool LeadingInteger(const std::string& text, int& value)
{
    // Base 0 lets the prefix choose the base: "12" is 12, "0x10" is 16 and "010" is 8. Text after
    // the number is ignored, so "3ab" gives 3. If there are no digits at the start, end stays at
    // begin, value is left untouched and the caller goes on to read letters.
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(begin, &end, 0);
    if (end == begin)
    {
        return false;
    }
    // A long can be wider than an int, and strtol returns the largest or smallest long on
    // overflow, so the number is clamped before it is narrowed.
    value = static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
    return true;
}

// Decimal degrees as atof reads them (C locale); 0 for no number and for
// values that are not finite.
float Degrees(const std::string& text)
{
    std::istringstream stream(text);
    // Fixes the decimal separator as a point whatever locale the host has set; under another
    // locale, "22.5" could stop at 22.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value) || !std::isfinite(value))
    {
        return 0.0f;
    }
    return FiniteFloat(value);
}

// Gathers what an attribute lookup needs, so that the readers below pass a single object and
// consult both the node and its style. It holds pointers and a reference without owning them and
// is meant to live for one GetDrawableAttribute call.
struct SReader
{
    const XmlNode* node;
    const XmlNode* style;
    SShared& shared;

    const XmlAttribute* Find(const char* name) const { return GetAttribute(name, node, style); }
    bool Has(const char* name) const { return Find(name) != nullptr; }
    bool Flag(const char* name, bool defaultValue) const
    {
        return GetBoolAttribute(name, node, style, defaultValue, shared.mNumericConstants);
    }
    std::pair<bool, double> Number(const char* name) const
    {
        return GetNumberAttribute(name, node, style, shared.mNumericConstants);
    }
    // The default applies only when the attribute is absent. A number that is present is cleaned
    // by FiniteFloat and then truncated: 12.9 gives 12, NaN gives 0 and 5000000 gives 1048576.
    int Integer(const char* name, int defaultValue) const
    {
        const auto [present, value] = Number(name);
        return present ? SaturatingTruncate<int32_t>(FiniteFloat(value)) : defaultValue;
    }
    juce::Colour Colour(const char* name, juce::Colour defaultValue) const
    {
        return GetColourAttribute(name, node, style, defaultValue, shared);
    }
    // Notes the name as used only when recording is on and the attribute is present. The method
    // can be const because the set belongs to the shared object, not to the reader.
    void Record(const char* name) const
    {
        if (shared.mRecordUsage && Has(name))
        {
            shared.mUsedNames.insert(name);
        }
    }
};

// The words are compared exactly, in lower case. A missing attribute and an unknown word both mean
// down.
int GradientDirection(const XmlAttribute* attribute)
{
    if (attribute == nullptr)
    {
        return ADrawable::kGradientDown;
    }
    const std::string text = Text(attribute);
    if (text == "up")
    {
        return ADrawable::kGradientUp;
    }
    if (text == "left")
    {
        return ADrawable::kGradientLeft;
    }
    if (text == "right")
    {
        return ADrawable::kGradientRight;
    }
    return ADrawable::kGradientDown;
}

void ReadFont(const SReader& reader, ADrawable& drawable)
{
    // With none of these five attributes, the drawable keeps the font it has; resize-font is read
    // only along with one of them.
    if (!(reader.Has("font") || reader.Has("fontsize") || reader.Has("bold") || reader.Has("italic") ||
          reader.Has("underline")))
    {
        return;
    }
    // Starts from JUCE's default font and not from the drawable's current one, so "fontsize" alone
    // also resets the typeface. The face is chosen first because size and style are then applied
    // to it.
    juce::Font font;
    if (const XmlAttribute* name = reader.Find("font"))
    {
        font = AFont::GetInstance()->GetFont(ReplaceAliases(Text(name), reader.shared.mStringConstants));
    }
    if (const auto [present, size] = reader.Number("fontsize"); present)
    {
        font = font.withPointHeight(FiniteFloat(size));
    }
    if (reader.Flag("bold", false))
    {
        // The face must offer a style called "bold", in any letter case; a style such as "Bold
        // Italic" does not count. Throwing here stops a description that asks for a weight the
        // font does not have, and the message lists the styles it does have.
        const juce::StringArray styles = font.getAvailableStyles();
        bool found = false;
        for (const juce::String& style : styles)
        {
            found = found || style.equalsIgnoreCase("bold");
        }
        if (!found)
        {
            throw CException("Component: " + drawable.GetName() +
                                 ", bold type not available for the following font : " +
                                 font.getTypefaceName().toStdString() + "<Regular>" + " Available: [" +
                                 styles.joinIntoString(", ").toStdString() + "]",
                             kReader, __LINE__);
        }
        font.setBold(true);
    }
    if (reader.Has("italic"))
    {
        font.setItalic(reader.Flag("italic", false));
    }
    if (reader.Has("underline"))
    {
        font.setUnderline(reader.Flag("underline", false));
    }
    if (reader.Has("resize-font"))
    {
        drawable.SetResizeFont(reader.Flag("resize-font", true));
    }
    // Set last, once size and style are complete, because SetFont works out the relative height
    // from this font and the bounds already in place.
    drawable.SetFont(font);
}

void ReadText(const SReader& reader, ADrawable& drawable)
{
    const std::string& name = drawable.GetName();
    if (const XmlAttribute* text = reader.Find("text"))
    {
        drawable.SetText(ReplaceAliases(Text(text), reader.shared.mStringConstants));
        drawable.SetTextJustification(juce::Justification(ADrawable::kCentred));
    }
    if (reader.Has("uppercase"))
    {
        drawable.SetUpperCase(1);
    }
    // Without the attribute the text is centred, so the justification is set on each read and does
    // not keep an earlier value.
    const XmlAttribute* justify = reader.Find("text-justify");
    drawable.SetTextJustification(juce::Justification(
        justify != nullptr ? GetJustificationFromAttribute(Text(justify), name) : ADrawable::kCentred));
    if (reader.Has("text-x"))
    {
        drawable.SetTextX(reader.Integer("text-x", 0));
    }
    if (reader.Has("text-y"))
    {
        drawable.SetTextY(reader.Integer("text-y", 0));
    }
    if (reader.Has("text-w"))
    {
        drawable.SetTextWidth(reader.Integer("text-w", 0));
    }
    if (reader.Has("text-h"))
    {
        drawable.SetTextHeight(reader.Integer("text-h", 0));
    }

    ReadFont(reader, drawable);

    if (reader.Has("text-color"))
    {
        drawable.SetTextColour(reader.Colour("text-color", drawable.GetTextColour()));
    }
    // Read after text-color, so the colour that the style has in the current skin replaces a plain
    // one given beside it.
    if (const XmlAttribute* style = reader.Find("text-color-style"))
    {
        drawable.SetTextColourStyle(Text(style), reader.shared.mSkinName);
    }
    if (reader.Has("text-display"))
    {
        drawable.SetTextDisplayed(reader.Flag("text-display", true));
    }
    if (const XmlAttribute* rotate = reader.Find("text-rotate"))
    {
        // Degrees become radians: 90 gives about 1.5708. Text that is not a number counts as 0, so
        // no rotation results.
        const float radians = Degrees(Text(rotate)) * 3.1415927f / 180.0f;
        int style = 0;
        if (const XmlAttribute* rotateStyle = reader.Find("text-rotate-style"))
        {
            // "left" is the only accepted word, and anything else throws. The style is looked at
            // only when text-rotate is present.
            if (Text(rotateStyle) != "left")
            {
                throw CException("Component: " + name + ", " + "text-rotate-style" +
                                     " expected string value left.",
                                 kReader, __LINE__);
            }
            style = ADrawable::kRotateLeft;
        }
        drawable.SetTextRotation(radians, style);
    }

    const bool hasMultiline = reader.Has("text-multiline");
    const bool hasFitted = reader.Has("text-fitted");
    // Only two true values conflict; a false one beside a true one passes this check.
    if (hasMultiline && hasFitted && reader.Flag("text-multiline", false) &&
        reader.Flag("text-fitted", false))
    {
        throw CException("Component: " + name + ", " + "text-multiline" + " and " + "text-fitted" +
                             " are exclusive.",
                         kReader, __LINE__);
    }
    if (hasMultiline)
    {
        drawable.SetTextMultiline(reader.Flag("text-multiline", false));
    }
    else if (hasFitted)
    {
        // The -1 for an absent limit is ignored by SetTextFitted, which then keeps the limit the
        // drawable already has.
        const int maxLines = reader.Integer("fitted-max-lines", -1);
        drawable.SetTextFitted(reader.Flag("text-fitted", false), maxLines);
        if (const auto [present, squeeze] = reader.Number("fitted-horizontal-squeeze"); present)
        {
            drawable.SetFittedHorizontalSqueeze(FiniteFloat(squeeze));
        }
    }
    if (reader.Has("text-glow"))
    {
        drawable.SetTextGlow(reader.Flag("text-glow", false));
    }
}

void ReadBorder(const SReader& reader, ADrawable& drawable)
{
    if (reader.Has("border"))
    {
        drawable.SetBorder(reader.Flag("border", false));
    }
    // Giving a colour implies a border, and because this comes after "border" it turns the border
    // on even when that attribute said false. A thickness does the same below.
    if (reader.Has("border-color"))
    {
        drawable.SetBorderColour(reader.Colour("border-color", drawable.GetBorderColour()));
        drawable.SetBorder(true);
    }
    // Must come before the thickness: SetBorderThickness stores pixels or a fraction of the width
    // according to this mode.
    drawable.SetBorderResize(reader.Flag("border-resize", true));
    if (const auto [present, thickness] = reader.Number("border-thickness"); present)
    {
        drawable.SetBorder(true);
        drawable.SetBorderThickness(FiniteFloat(thickness));
    }
    else if (drawable.GetBorder())
    {
        drawable.SetBorderThickness(1.0f);
    }
    if (const auto [present, length] = reader.Number("border-dash-length"); present)
    {
        drawable.SetBorderDashed(true);
        drawable.SetBorderDashLength(FiniteFloat(length));
    }
    if (const auto [present, radius] = reader.Number("inner-shadow-radius"); present)
    {
        drawable.SetInnerShadowRadius(FiniteFloat(radius));
    }
    if (const XmlAttribute* shadow = reader.Find("inner-shadow"))
    {
        // Any text other than the two backlight words selects the down position, while a missing
        // attribute leaves the inner shadow as it is.
        const std::string text = Text(shadow);
        drawable.SetInnerShadow(text == "backlight"          ? ADrawable::kInnerShadowBacklight
                                : text == "linear-backlight" ? ADrawable::kInnerShadowLinearBacklight
                                                             : ADrawable::kInnerShadowDownPos);
    }
    const XmlAttribute* corners = reader.Find("rounded-corners");
    if (corners != nullptr)
    {
        drawable.SetRoundedCorners(GetCornerFromAttribute(
            ReplaceAliases(Text(corners), reader.shared.mStringConstants), NameOf(reader.node)));
    }
    if (const auto [present, size] = reader.Number("rounded-corners-size"); present)
    {
        // A size without "rounded-corners" rounds every corner. If that attribute is present, its
        // choice stands, even when it selects no corner.
        if (corners == nullptr)
        {
            drawable.SetRoundedCorners(ADrawable::kCornerAll);
        }
        drawable.SetRoundedCornersSize(FiniteFloat(size));
    }
    drawable.SetBorderBottom(reader.Flag("border-bottom", true));
}

} // namespace

// The drawable must already have its parent's bounds, since CheckParentBounds throws before
// anything is changed. With coversParent the x, y, w and h attributes are not read, and the
// drawable fills the parent.
void GetDrawableAttribute(const XmlNode* node, ADrawable& drawable, SShared& shared, bool coversParent)
{
    drawable.CheckParentBounds();
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    const SReader reader{node, style, shared};

    const int pw = drawable.GetParentBounds().getWidth();
    const int ph = drawable.GetParentBounds().getHeight();
    if (coversParent)
    {
        drawable.SetRelBounds(0, 0, pw, ph);
    }
    else
    {
        // The bounds come before the attributes below because the font, radius, dash length and
        // border setters divide by them. Missing values give position 0, 0 and the parent's size.
        drawable.SetRelBounds(reader.Integer("x", 0), reader.Integer("y", 0), reader.Integer("w", pw),
                              reader.Integer("h", ph));
    }

    if (reader.Has("bg-color"))
    {
        drawable.SetBgColour(reader.Colour("bg-color", drawable.GetBgColour()));
    }

    // The gradient is set on each call, so absent attributes reset it to no colour and size 0. The
    // background above differs: without "bg-color" it keeps its colour.
    reader.Record("gradient-color");
    reader.Record("grad-outline-color");
    const auto [hasSize, size] = reader.Number("gradient-size");
    drawable.SetGradient(GradientDirection(reader.Find("gradient-direction")),
                         reader.Flag("grad-down", false), reader.Colour("gradient-color", NoColour()),
                         hasSize ? FiniteFloat(size) : 0.0f, reader.Flag("grad-invert-hover", false));
    drawable.SetGradientOutlineColour(reader.Colour("grad-outline-color", NoColour()));
    drawable.SetGradientVerticalOutline(reader.Flag("grad-vertical-outline", false));

    ReadText(reader, drawable);
    ReadBorder(reader, drawable);
}

// Turns one or two letters, or a number, into JUCE justification flags. A number is returned as it
// stands, with no check of its bits. An axis without a letter is centred: "r" gives right and
// vertically centred, "tl" gives top and left, and "c" centres both ways.
int GetJustificationFromAttribute(const std::string& text, const std::string& drawableName)
{
    int number = 0;
    if (LeadingInteger(text, number))
    {
        return number;
    }
    if (text.empty() || text.size() > 2)
    {
        throw CException("Bad justification type for drawable " + drawableName + Quoted(text),
                         "GetJustificationFromAttribute", __LINE__);
    }
    int flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char letter : text)
    {
        // The cast is needed because std::tolower is undefined for negative values, which a plain
        // char can hold for bytes above 127.
        switch (std::tolower(static_cast<unsigned char>(letter)))
        {
        case 'l':
            flags |= juce::Justification::left;
            ++horizontal;
            break;
        case 'r':
            flags |= juce::Justification::right;
            ++horizontal;
            break;
        case 'j':
            flags |= juce::Justification::horizontallyJustified;
            ++horizontal;
            break;
        case 't':
            flags |= juce::Justification::top;
            ++vertical;
            break;
        case 'b':
            flags |= juce::Justification::bottom;
            ++vertical;
            break;
        // Sets nothing itself; the centring comes from the axes still uncounted after the loop, so
        // "cl" equals "l".
        case 'c':
            break;
        default:
            throw CException("Unknown justification flag '" + std::string(1, letter) + "' for drawable " +
                                 drawableName + Quoted(text),
                             "GetJustificationFromAttribute", __LINE__);
        }
    }
    // The counters count letters and not distinct flags, so "ll" is refused just like "lr".
    if (horizontal > 1)
    {
        throw CException("2 horizontal flags in justification type for drawable " + drawableName +
                             Quoted(text),
                         "GetJustificationFromAttribute", __LINE__);
    }
    if (vertical > 1)
    {
        throw CException("2 vertical flags in justification type for drawable " + drawableName + Quoted(text),
                         "GetJustificationFromAttribute", __LINE__);
    }
    if (horizontal == 0)
    {
        flags |= juce::Justification::horizontallyCentred;
    }
    if (vertical == 0)
    {
        flags |= juce::Justification::verticallyCentred;
    }
    return flags;
}

// Turns text into corner flags. The number 1 means all corners and any other number means none, so
// "0" switches rounding off. Letters are taken in either case, one or two at a time, and other
// text throws.
int GetCornerFromAttribute(const std::string& text, const std::string& elementName)
{
    int number = 0;
    if (LeadingInteger(text, number))
    {
        return number == 1 ? ADrawable::kCornerAll : 0;
    }
    if (text.empty() || text.size() > 2)
    {
        throw CException("Bad corner flag for drawable " + elementName + Quoted(text),
                         "GetCornerFromAttribute", __LINE__);
    }
    int flags = 0;
    for (const char letter : text)
    {
        // Letters are combined with OR, so their order does not matter, a repeated letter changes
        // nothing and, unlike justification, no pair is refused: "tb" sets the top and bottom
        // flags together.
        switch (std::tolower(static_cast<unsigned char>(letter)))
        {
        case 'a':
            flags |= ADrawable::kCornerAll;
            break;
        case 't':
            flags |= ADrawable::kCornerTop;
            break;
        case 'b':
            flags |= ADrawable::kCornerBottom;
            break;
        case 'l':
            flags |= ADrawable::kCornerLeft;
            break;
        case 'r':
            flags |= ADrawable::kCornerRight;
            break;
        default:
            throw CException("Unknown Corner flag '" + std::string(1, letter) + "' for drawable " +
                                 elementName + Quoted(text),
                             "GetCornerFromAttribute", __LINE__);
        }
    }
    return flags;
}

} // namespace Vantrel::JuceVantrelLib
