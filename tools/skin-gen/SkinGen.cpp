/*
 * Draws PNG pictures from XML descriptions, once for each skin and size. ReadSkinSet loads the
 * colour variables of the skins and the scale of each size; RenderSources then walks the source
 * files and sends each key set to its keyboard renderer and each image, frame by frame, to
 * RenderImage. Coordinates are given in unscaled units, and an SContext carries the skin and the
 * named numbers that colours and expressions are resolved against. Bad input ends the run with an
 * exception, and pictures saved before that stay on disk. The result is the list of written files,
 * relative to the output root.
 */
#include "SkinGen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/ExpressionParser.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cmath>
#include <stdexcept>

namespace Vantrel::SkinGen
{

namespace
{

using Node = rapidxml::xml_node<char>;

// The fallback stands in for a missing attribute only; one that is present but empty gives an
// empty string. The value is copied with its size, so the result does not depend on the XML buffer
// afterwards.
std::string Attribute(const Node& node, const char* name, const std::string& fallback = std::string())
{
    const auto* attribute = node.first_attribute(name);
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : fallback;
}

bool Has(const Node& node, const char* name)
{
    return node.first_attribute(name) != nullptr;
}

// Marked noreturn so that functions such as Number may end on a call to it without returning a
// value.
[[noreturn]] void Fail(const Node& node, const std::string& message)
{
    throw std::runtime_error(std::string("<") + node.name() + ">: " + message);
}

// What an attribute is resolved against: colours by name in the skin, numbers by name in
// expressions.
struct SContext
{
    // A reference, so the skin has to outlive the context. ReadSkinSet relies on it to see colours
    // that are added after the context was made.
    const SSkin& mSkin;
    // RenderImage supplies T, F, W and H here. For key sets the map stays empty, so their
    // attributes can use constants but no names.
    std::map<std::string, double> mNumbers;
};

// Evaluates an attribute as an expression: with H at 72, the text H gives 72. A missing attribute
// gives the fallback without any parsing.
double Number(const Node& node, const char* name, const SContext& context, double fallback = 0.0)
{
    if (!Has(node, name))
    {
        return fallback;
    }
    const std::string text = Attribute(node, name);
    try
    {
        ExpressionParser parser(text);
        return parser.evaluate(context.mNumbers);
    }
    catch (const CException& error)
    {
        // Rethrown with the element and attribute name, because the parser knows only the text of
        // the expression.
        Fail(node, std::string(name) + ": " + error.what());
    }
}

// A skin variable is looked up first, so a variable whose name looks like hexadecimal wins over
// the literal colour.
juce::Colour ColourOf(const Node& node, const std::string& text, const SContext& context)
{
    const auto variable = context.mSkin.mColours.find(text);
    if (variable != context.mSkin.mColours.end())
    {
        return variable->second;
    }
    std::string digits = text.rfind("0x", 0) == 0 ? text.substr(2) : text;
    // Exactly eight digits are required after an optional 0x, so a six-digit colour without alpha
    // is rejected and not read as one with zero alpha. For example, 80FF0000 is red at about half
    // opacity.
    if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    {
        Fail(node, "colour " + text + " is neither a skin variable of " + context.mSkin.mName +
                       " nor AARRGGBB hexadecimal");
    }
    return juce::Colour(static_cast<juce::uint32>(std::stoul(digits, nullptr, 16)));
}

// The fill of a shape: one colour, or a linear gradient from fill to fill2
// along "gradient" (x1 y1 x2 y2, expressions separated by commas).
bool ApplyFill(juce::Graphics& g, const Node& node, const SContext& context)
{
    // Answering false tells DrawShape to skip the fill; the shape may still have a stroke.
    if (!Has(node, "fill"))
    {
        return false;
    }
    const juce::Colour first = ColourOf(node, Attribute(node, "fill"), context);
    if (!Has(node, "fill2"))
    {
        g.setColour(first);
        return true;
    }
    const juce::Colour second = ColourOf(node, Attribute(node, "fill2"), context);
    juce::StringArray points;
    // The default runs from 0,0 to 0,H, that is from top to bottom of the whole image and not of
    // the single shape. Shapes with the same two colours therefore shade as one surface.
    points.addTokens(Attribute(node, "gradient", "0,0,0,H").c_str(), ",", "");
    if (points.size() != 4)
    {
        Fail(node, "gradient needs x1,y1,x2,y2");
    }
    double values[4];
    for (int i = 0; i < 4; ++i)
    {
        const std::string text = points[i].trim().toStdString();
        ExpressionParser parser(text);
        values[i] = parser.evaluate(context.mNumbers);
    }
    // The last argument selects a linear gradient and not a radial one.
    g.setGradientFill(
        juce::ColourGradient(first, static_cast<float>(values[0]), static_cast<float>(values[1]), second,
                             static_cast<float>(values[2]), static_cast<float>(values[3]), false));
    return true;
}

// Builds the outline for one element by its tag name. Coordinates that are not given count as 0,
// and an unknown tag fails, so a misspelt shape does not vanish silently.
juce::Path ShapeOf(const Node& node, const SContext& context)
{
    const std::string kind = node.name();
    juce::Path path;
    auto n = [&](const char* name, double fallback = 0.0)
    { return static_cast<float>(Number(node, name, context, fallback)); };
    if (kind == "rect")
    {
        path.addRectangle(n("x"), n("y"), n("w"), n("h"));
    }
    else if (kind == "rrect")
    {
        path.addRoundedRectangle(n("x"), n("y"), n("w"), n("h"), n("r"));
    }
    else if (kind == "ellipse")
    {
        path.addEllipse(n("x"), n("y"), n("w"), n("h"));
    }
    else if (kind == "line")
    {
        path.startNewSubPath(n("x1"), n("y1"));
        path.lineTo(n("x2"), n("y2"));
    }
    else if (kind == "arc")
    {
        // The source gives degrees, JUCE takes radians, clockwise from the top: start 0 and end 90
        // draw the quarter from twelve to three o'clock.
        const float toRadians = juce::MathConstants<float>::pi / 180.0f;
        path.addCentredArc(n("cx"), n("cy"), n("r"), n("r"), 0.0f, n("start") * toRadians,
                           n("end") * toRadians, true);
    }
    else if (kind == "path")
    {
        path = juce::Drawable::parseSVGPath(Attribute(node, "d").c_str());
        // Text that the parser cannot use leaves an empty path, as does a missing d attribute, so
        // both are reported here.
        if (path.isEmpty())
        {
            Fail(node, "d holds no path");
        }
    }
    else
    {
        Fail(node, "unknown shape");
    }
    return path;
}

// Fills first and strokes second, so the outline lies on top of the fill and keeps its full width.
void DrawShape(juce::Graphics& g, const Node& node, const SContext& context)
{
    const juce::Path path = ShapeOf(node, context);
    const std::string kind = node.name();
    // Lines and arcs are open outlines, so they skip ApplyFill altogether; a fill attribute on
    // them is neither used nor checked.
    if (kind != "line" && kind != "arc" && ApplyFill(g, node, context))
    {
        g.fillPath(path);
    }
    if (Has(node, "stroke"))
    {
        g.setColour(ColourOf(node, Attribute(node, "stroke"), context));
        const auto cap =
            Attribute(node, "cap") == "round" ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt;
        // The width is in unscaled units with a default of 1, and the transform of the Graphics
        // scales it along with the path.
        g.strokePath(path,
                     juce::PathStrokeType(static_cast<float>(Number(node, "stroke-width", context, 1.0)),
                                          juce::PathStrokeType::curved, cap));
    }
}

void WritePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // A JUCE file stream opens an existing file at its end, so without the delete a second run
    // would append the new picture to the old one.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    // The open test comes first, so nothing is encoded into a stream that is not there.
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
    }
}

// "knob.png", frame 3 -> "knob3.png": the numbered frames of a strip, from 1,
// which is the frame the image manager looks for to recognise a strip.
std::string FrameName(const std::string& name, int frame)
{
    // The last dot counts, so a.b.png with frame 2 becomes a.b2.png. A name without a dot gets the
    // number at its end.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
    {
        return name + std::to_string(frame);
    }
    return name.substr(0, dot) + std::to_string(frame) + name.substr(dot);
}

} // namespace

// Reads the sizes and the skins with their colours. Throws if the file cannot be read, has no
// rootnode, or ends up without a skin or a size.
SSkinSet ReadSkinSet(const std::string& path)
{
    rapidxml::xml_document<char> document;
    // The parsed nodes point into this text, so it has to live as long as the document is used.
    std::string buffer;
    if (!ReadXMLFile(path, document, buffer, false) || document.first_node("rootnode") == nullptr)
    {
        throw std::runtime_error("cannot read skins " + path);
    }
    SSkinSet set;
    const Node& root = *document.first_node("rootnode");
    if (const Node* sizes = root.first_node("sizes"))
    {
        for (const Node* size = sizes->first_node("size"); size != nullptr; size = size->next_sibling("size"))
        {
            // A size without a scale counts as 1. Text that is not a number makes std::stof throw.
            set.mSizes.push_back({Attribute(*size, "name"), std::stof(Attribute(*size, "scale", "1"))});
        }
    }
    for (const Node* skin = root.first_node("skin"); skin != nullptr; skin = skin->next_sibling("skin"))
    {
        SSkin entry{Attribute(*skin, "name"), {}};
        // The context refers to entry while it is still being filled, so a variable may name one
        // declared earlier in the same skin. A name that comes later in the file is not known yet
        // and fails as a bad colour.
        const SContext context{entry, {}};
        for (const Node* variable = skin->first_node("var"); variable != nullptr;
             variable = variable->next_sibling("var"))
        {
            // A name that occurs twice keeps its last value.
            entry.mColours[Attribute(*variable, "name")] =
                ColourOf(*variable, Attribute(*variable, "value"), context);
        }
        // Moved only after the last variable is read, because the context looks into entry until
        // then.
        set.mSkins.push_back(std::move(entry));
    }
    // RenderSources takes the front skin for fixed outputs and loops over skins and sizes for the
    // rest, so it needs at least one of each.
    if (set.mSkins.empty() || set.mSizes.empty())
    {
        throw std::runtime_error("skins " + path + " needs at least one skin and one size");
    }
    return set;
}

// Draws one frame at one scale. T is the position in the strip from 0 to 1 and F the frame number,
// so a single description can yield a whole strip.
juce::Image RenderImage(const Node& image, const SSkin& skin, float scale, double t, int frame)
{
    // T and F are known before the size is read, so w and h may depend on them. W and H are added
    // afterwards and serve the shapes only.
    SContext context{skin, {{"T", t}, {"F", static_cast<double>(frame)}}};
    const double width = Number(image, "w", context);
    const double height = Number(image, "h", context);
    // Written as a negated condition so that a NaN from an expression is rejected too, since each
    // comparison with NaN is false.
    if (!(width >= 1 && height >= 1 && width <= 8192 && height <= 8192))
    {
        Fail(image, "w and h must be 1 to 8192");
    }
    context.mNumbers["W"] = width;
    context.mNumbers["H"] = height;
    // Rounded to whole pixels and at least 1: a width of 25 at scale 1.5 is 37.5 and becomes 38.
    const int pixelsWide = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int pixelsHigh = std::max(1, static_cast<int>(std::lround(height * scale)));
    // Cleared to transparent at the start, so areas that no shape covers stay see-through.
    juce::Image picture(juce::Image::ARGB, pixelsWide, pixelsHigh, true, juce::SoftwareImageType());
    juce::Graphics g(picture);
    // The factor is taken from the rounded size and not from scale: 38 / 25 gives 1.52 instead of
    // 1.5. The drawing then ends exactly at the picture's edge, without a partly covered last
    // column or row.
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(pixelsWide / width),
                                                static_cast<float>(pixelsHigh / height)));
    for (const Node* shape = image.first_node(); shape != nullptr; shape = shape->next_sibling())
    {
        // Comments and text between the shapes are nodes as well and are passed over. Shapes are
        // drawn in document order, so later ones cover earlier ones.
        if (shape->type() == rapidxml::node_element)
        {
            DrawShape(g, *shape, context);
        }
    }
    return picture;
}

namespace
{

// The key images of one keyboard source: white keys with notches where the
// black keys lie, black keys over the upper part; every image has the full
// keyboard height (the bitmap keyboard scales each key to its own height),
// transparent where another key shows.
struct SKeyboardSpec
{
    // ReadKeyboardSpec replaces the note range with defaults of its caller, while the measures
    // below are real defaults for attributes that are not given. Measures are unscaled units.
    int mFirst = 36;
    int mLast = 96;
    double mWhiteWidth = 26;
    double mGap = 1;
    double mHeight = 72;
    double mBlackWidth = 15;
    double mBlackHeight = 44;
};

// The note within the octave selects a bit of the mask, whose set bits are 0, 2, 4, 5, 7, 9 and
// 11. Note 60 gives 0 and is white, note 61 gives 1 and is black. The note must not be negative,
// as the remainder would then be no valid shift.
bool IsWhite(int note)
{
    return ((0xAB5 >> (note % 12)) & 1) != 0;
}

// The key layout of a key-set source; Fail()s on one that cannot be drawn.
SKeyboardSpec ReadKeyboardSpec(const Node& node, const SContext& context, int first, int last, int maxSpan)
{
    SKeyboardSpec spec;
    spec.mFirst = static_cast<int>(Number(node, "first", context, first));
    spec.mLast = static_cast<int>(Number(node, "last", context, last));
    spec.mWhiteWidth = Number(node, "white-w", context, spec.mWhiteWidth);
    spec.mGap = Number(node, "gap", context, spec.mGap);
    spec.mHeight = Number(node, "h", context, spec.mHeight);
    spec.mBlackWidth = Number(node, "black-w", context, spec.mBlackWidth);
    spec.mBlackHeight = Number(node, "black-h", context, spec.mBlackHeight);
    // The range tests stand before IsWhite, so it is not called with a negative note. Both ends
    // must be white because a black key is placed against the white key before it; a black first
    // note would start left of 0.
    if (spec.mFirst < 0 || spec.mLast > 127 || spec.mFirst > spec.mLast ||
        spec.mLast - spec.mFirst > maxSpan || !IsWhite(spec.mFirst) || !IsWhite(spec.mLast) ||
        spec.mWhiteWidth < 4 || spec.mHeight < 8 || spec.mBlackWidth < 2 ||
        spec.mBlackWidth >= spec.mWhiteWidth + spec.mGap || spec.mBlackHeight < 2 ||
        spec.mBlackHeight >= spec.mHeight)
    {
        Fail(node, "needs white first and last notes in 0..127 at most " + std::to_string(maxSpan) +
                       " apart and black keys narrower and shorter than white");
    }
    return spec;
}

// Writes two pictures per key, up and down, plus info.txt. The position of a key travels in its
// file name, since each picture is only as wide as its key.
void RenderKeyboard(const Node& keyboard, const SSkin& skin, float scale, const juce::File& folder,
                    std::vector<std::string>& written, const std::string& relative)
{
    const SContext context{skin, {}};
    const SKeyboardSpec spec = ReadKeyboardSpec(keyboard, context, 36, 96, 127);
    // Each colour attribute may name a skin variable or be a literal, and the fallback goes
    // through the same check.
    const auto colour = [&](const char* name, const char* fallback)
    { return ColourOf(keyboard, Attribute(keyboard, name, fallback), context); };
    const juce::Colour whiteTop = colour("white-top", "FFF4F0E6");
    const juce::Colour whiteBottom = colour("white-bottom", "FFDCD6C8");
    const juce::Colour whiteDown = colour("white-down", "FFC9C1AE");
    const juce::Colour whiteEdge = colour("white-edge", "FF6E6A62");
    const juce::Colour blackTop = colour("black-top", "FF2A2C31");
    const juce::Colour blackBottom = colour("black-bottom", "FF121316");
    const juce::Colour blackDown = colour("black-down", "FF3C3324");
    const juce::Colour accent = colour("accent", "FFE0A040");

    const double pitch = spec.mWhiteWidth + spec.mGap;
    // Scales an absolute position and then rounds it, so rounding errors do not add up from key to
    // key.
    const auto px = [scale](double value) { return static_cast<int>(std::lround(value * scale)); };
    const int height = std::max(1, px(spec.mHeight));
    const int blackHeight = px(spec.mBlackHeight);
    folder.createDirectory();
    const juce::File marker = folder.getChildFile("info.txt");
    marker.replaceWithText("key images of the on-screen keyboard\n");
    written.push_back(relative + "/info.txt");
    // The number of white keys already passed, which is also the index of the next white key.
    int whiteIndex = 0;
    for (int note = spec.mFirst; note <= spec.mLast; ++note)
    {
        // With the default measures the pitch is 27. Note 36 covers 0 to 26, and black note 37
        // starts at 27 - 0.5 - 7.5 = 19 and ends at 34, centred on the gap between 26 and 27.
        const bool white = IsWhite(note);
        // A black key is centred on the boundary of the white keys around it.
        const double x =
            white ? whiteIndex * pitch : whiteIndex * pitch - spec.mGap / 2 - spec.mBlackWidth / 2;
        const double width = white ? spec.mWhiteWidth : spec.mBlackWidth;
        const int left = px(x);
        // The width is the difference of two rounded edges, not a rounded width, so it agrees with
        // the positions of the neighbours. At scale 1.25 the key from 27 to 53 runs from pixel 34
        // to 66 and is 32 wide, though 32.5 rounded alone would give 33.
        const int pixelsWide = std::max(1, px(x + width) - left);
        for (const bool down : {false, true})
        {
            juce::Image picture(juce::Image::ARGB, pixelsWide, height, true, juce::SoftwareImageType());
            juce::Graphics g(picture);
            const float w = static_cast<float>(pixelsWide);
            const float h = static_cast<float>(height);
            if (white)
            {
                juce::Path shape;
                // Only the two bottom corners are rounded.
                shape.addRoundedRectangle(0.0f, 0.0f, w, h, 2.0f * scale, 2.0f * scale, false, false, true,
                                          true);
                // Notches where the black keys of the range lie.
                const float notch = static_cast<float>((spec.mBlackWidth + spec.mGap) / 2 * scale);
                // One pixel more than the black key's height keeps a thin clear line below its
                // foot. The notch width of (15 + 1) / 2 = 8 likewise exceeds the 7 units that the
                // black key overlaps, which leaves one gap's width free beside it.
                const float notchHeight = static_cast<float>(blackHeight) + 1.0f;
                // The end keys get no notch on their outer side, because no black key is drawn
                // there. The range test also keeps IsWhite from seeing note -1.
                if (note > spec.mFirst && !IsWhite(note - 1))
                {
                    // With the even-odd rule an area covered twice counts as outside, so adding a
                    // rectangle over the key cuts it out. Under the default non-zero rule the
                    // notch would be filled like the rest.
                    shape.setUsingNonZeroWinding(false);
                    shape.addRectangle(0.0f, 0.0f, notch, notchHeight);
                }
                if (note < spec.mLast && !IsWhite(note + 1))
                {
                    shape.setUsingNonZeroWinding(false);
                    shape.addRectangle(w - notch, 0.0f, notch, notchHeight);
                }
                g.setGradientFill(juce::ColourGradient(down ? whiteDown : whiteTop, 0.0f, 0.0f,
                                                       down ? whiteDown.darker(0.15f) : whiteBottom, 0.0f, h,
                                                       false));
                g.fillPath(shape);
                g.setColour(whiteEdge);
                // The outline is at least one pixel wide, so it stays visible at scales below 1.
                g.strokePath(shape, juce::PathStrokeType(std::max(1.0f, scale)));
                if (down)
                {
                    // A pressed key gets an accent line from 6 to 4 units above its front edge.
                    g.setColour(accent.withAlpha(0.8f));
                    g.fillRect(juce::Rectangle<float>(2.0f * scale, h - 6.0f * scale, w - 4.0f * scale,
                                                      2.0f * scale));
                }
            }
            else
            {
                // The black key fills the upper part of the full-height picture; everything below
                // stays transparent.
                const float bh = static_cast<float>(blackHeight);
                g.setGradientFill(juce::ColourGradient(down ? blackDown : blackTop, 0.0f, 0.0f,
                                                       down ? blackDown.darker(0.3f) : blackBottom, 0.0f, bh,
                                                       false));
                g.fillRoundedRectangle(0.0f, 0.0f, w, bh, 2.0f * scale);
                // A faint white layer serves as a sheen, weaker while the key is down.
                g.setColour(juce::Colours::white.withAlpha(down ? 0.05f : 0.12f));
                g.fillRect(juce::Rectangle<float>(2.0f * scale, 1.0f, w - 4.0f * scale, bh - 5.0f * scale));
                if (down)
                {
                    g.setColour(accent.withAlpha(0.8f));
                    g.fillRect(juce::Rectangle<float>(2.0f * scale, bh - 5.0f * scale, w - 4.0f * scale,
                                                      2.0f * scale));
                }
            }
            // The name carries the left edge and the edge just past the right one, in pixels. At
            // scale 1 the default note 37 becomes key_up_37_bounds_19_34.png.
            const std::string file = std::string("key_") + (down ? "down" : "up") + "_" +
                                     std::to_string(note) + "_bounds_" + std::to_string(left) + "_" +
                                     std::to_string(left + pixelsWide) + ".png";
            WritePng(picture, folder.getChildFile(file));
            written.push_back(relative + "/" + file);
        }
        // Advanced after both pictures of a white key, so the black key that follows sees the
        // boundary at that key's right side.
        if (white)
        {
            ++whiteIndex;
        }
    }
}

// The eight-position keyboard's key set: one folder per key with an image per
// position (bit 1 the key down, bit 2 the black key below down, bit 4 the
// white key below down). A white key has an upper image (notched where the
// black keys lie) and a lower one (its front, below the black keys); a black
// key has its two positions. Every image has the full keyboard height.
void RenderEightKeys(const Node& keys, const SSkin& skin, float scale, const juce::File& folder,
                     std::vector<std::string>& written, const std::string& relative)
{
    const SContext context{skin, {}};
    // Defaults to notes 60 to 72 and allows at most 24 semitones between the ends, as each white
    // key yields sixteen pictures.
    const SKeyboardSpec spec = ReadKeyboardSpec(keys, context, 60, 72, 24);
    const auto colour = [&](const char* name, const char* fallback)
    { return ColourOf(keys, Attribute(keys, name, fallback), context); };
    const juce::Colour whiteTop = colour("white-top", "FFF4F0E6");
    const juce::Colour whiteBottom = colour("white-bottom", "FFDCD6C8");
    const juce::Colour whiteEdge = colour("white-edge", "FF6E6A62");
    const juce::Colour blackTop = colour("black-top", "FF2A2C31");
    const juce::Colour blackBottom = colour("black-bottom", "FF121316");
    // A translucent black by default, so a shaded strip darkens the key's gradient instead of
    // hiding it.
    const juce::Colour shade = colour("shade", "40000000");
    const juce::Colour accent = colour("accent", "FFE0A040");

    const double pitch = spec.mWhiteWidth + spec.mGap;
    const auto px = [scale](double value) { return static_cast<int>(std::lround(value * scale)); };
    const int height = std::max(1, px(spec.mHeight));
    const float blackHeight = static_cast<float>(px(spec.mBlackHeight));
    folder.createDirectory();
    folder.getChildFile("info.txt").replaceWithText("key images of the eight-position keyboard\n");
    written.push_back(relative + "/info.txt");
    int whiteIndex = 0;
    for (int note = spec.mFirst; note <= spec.mLast; ++note)
    {
        // The layout is the same as in RenderKeyboard, and edges are rounded in the same way, so
        // both key sets line up at equal measures.
        const bool white = IsWhite(note);
        const double x =
            white ? whiteIndex * pitch : whiteIndex * pitch - spec.mGap / 2 - spec.mBlackWidth / 2;
        const int left = px(x);
        const int pixelsWide = std::max(1, px(x + (white ? spec.mWhiteWidth : spec.mBlackWidth)) - left);
        const std::string keyFolder = "key_" + std::to_string(note);
        const float w = static_cast<float>(pixelsWide);
        const float h = static_cast<float>(height);
        // White keys run through all combinations of the three bits. A black key uses the first
        // bit alone, so it stops after up and down.
        for (int position = 0; position < (white ? 8 : 2); ++position)
        {
            const bool down = (position & 1) != 0;
            const bool blackBelow = (position & 2) != 0;
            const bool whiteBelow = (position & 4) != 0;
            const auto write = [&](const juce::Image& picture, const std::string& prefix)
            {
                // Numbers in file names start at 1. Position 5 has bits 1 and 4 set, so key 60 is
                // down with the white key below it down, saved as key_60/pos_6_x_0.png and
                // key_60/lower_pos_6_x_0.png. WritePng creates the key's folder on first use.
                const std::string file = keyFolder + "/" + prefix + "pos_" + std::to_string(position + 1) +
                                         "_x_" + std::to_string(left) + ".png";
                WritePng(picture, folder.getChildFile(file));
                written.push_back(relative + "/" + file);
            };
            // A pressed key sinks: darker, with the accent line near its front.
            const juce::Colour top = down ? whiteTop.darker(0.18f) : whiteTop;
            const juce::Colour bottom = down ? whiteBottom.darker(0.22f) : whiteBottom;
            if (!white)
            {
                juce::Image picture(juce::Image::ARGB, pixelsWide, height, true, juce::SoftwareImageType());
                juce::Graphics g(picture);
                g.setGradientFill(juce::ColourGradient(down ? blackTop.brighter(0.25f) : blackTop, 0.0f, 0.0f,
                                                       blackBottom, 0.0f, blackHeight, false));
                g.fillRoundedRectangle(0.0f, 0.0f, w, blackHeight, 2.0f * scale);
                g.setColour(juce::Colours::white.withAlpha(down ? 0.05f : 0.12f));
                g.fillRect(
                    juce::Rectangle<float>(2.0f * scale, 1.0f, w - 4.0f * scale, blackHeight - 5.0f * scale));
                if (down)
                {
                    g.setColour(accent.withAlpha(0.8f));
                    g.fillRect(juce::Rectangle<float>(2.0f * scale, blackHeight - 5.0f * scale,
                                                      w - 4.0f * scale, 2.0f * scale));
                }
                write(picture, "");
                // A black key has no lower picture, so the rest of this pass applies to white keys
                // only.
                continue;
            }
            const float notch = static_cast<float>((spec.mBlackWidth + spec.mGap) / 2 * scale);
            // As in RenderKeyboard, the outer sides of the range stay straight because no black
            // key is drawn there.
            const bool notchLeft = note > spec.mFirst && !IsWhite(note - 1);
            const bool notchRight = note < spec.mLast && !IsWhite(note + 1);
            // The upper part: between the black keys, down to their foot.
            juce::Image upper(juce::Image::ARGB, pixelsWide, height, true, juce::SoftwareImageType());
            {
                juce::Graphics g(upper);
                const float l = notchLeft ? notch : 0.0f;
                const float r = notchRight ? w - notch : w;
                // Reaches one pixel past the black keys' foot, where the front part begins, so the
                // two pictures overlap and no gap shows between them.
                const juce::Rectangle<float> part(l, 0.0f, r - l, blackHeight + 1.0f);
                // The gradient spans the full keyboard height here and in the front part, so the
                // colours meet without a step where the pictures join.
                g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, h, false));
                g.fillRect(part);
                // Edges at the sides only: the front part continues below.
                g.setColour(whiteEdge);
                const float edge = std::max(1.0f, scale);
                g.fillRect(juce::Rectangle<float>(l, 0.0f, edge, part.getHeight()));
                g.fillRect(juce::Rectangle<float>(r - edge, 0.0f, edge, part.getHeight()));
                if (blackBelow)
                {
                    // A strip of shade along the left side, where the lower neighbour has moved
                    // down. It is wider for a black neighbour (3 units) than for a white one (2),
                    // and when both are down the strips overlap and darken twice.
                    g.setColour(shade);
                    g.fillRect(juce::Rectangle<float>(l, 0.0f, 3.0f * scale, blackHeight));
                }
                if (whiteBelow)
                {
                    g.setColour(shade);
                    g.fillRect(juce::Rectangle<float>(l, 0.0f, 2.0f * scale, blackHeight + 1.0f));
                }
            }
            write(upper, "");
            // The front part, below the black keys.
            juce::Image lower(juce::Image::ARGB, pixelsWide, height, true, juce::SoftwareImageType());
            {
                juce::Graphics g(lower);
                juce::Path front;
                // Starts at the black keys' foot and takes the whole key width, since no notch
                // reaches this far down.
                front.addRoundedRectangle(0.0f, blackHeight, w, h - blackHeight, 2.0f * scale, 2.0f * scale,
                                          false, false, true, true);
                g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, h, false));
                g.fillPath(front);
                g.setColour(whiteEdge);
                const float edge = std::max(1.0f, scale);
                g.fillRect(juce::Rectangle<float>(0.0f, blackHeight, edge, h - blackHeight));
                g.fillRect(juce::Rectangle<float>(w - edge, blackHeight, edge, h - blackHeight));
                // The front edge is drawn here alone, as the upper picture ends above it.
                g.fillRect(juce::Rectangle<float>(0.0f, h - edge, w, edge));
                // The black neighbour does not reach the front part, so its bit changes nothing
                // here: lower_pos_1 and lower_pos_3 hold the same picture. Both are still written,
                // which gives every position number its file.
                if (whiteBelow)
                {
                    g.setColour(shade);
                    g.fillRect(juce::Rectangle<float>(0.0f, blackHeight, 2.0f * scale, h - blackHeight));
                }
                if (down)
                {
                    g.setColour(accent.withAlpha(0.8f));
                    g.fillRect(juce::Rectangle<float>(2.0f * scale, h - 6.0f * scale, w - 4.0f * scale,
                                                      2.0f * scale));
                }
            }
            write(lower, "lower_");
        }
        if (white)
        {
            ++whiteIndex;
        }
    }
}

} // namespace

// Processes the sources in the order given and, within each, the keyboards first, then the
// eight-position sets, then the images. A file that is written twice is overwritten and listed
// twice.
std::vector<std::string> RenderSources(const SSkinSet& skins, const std::vector<std::string>& sources,
                                       const std::string& outputRoot)
{
    std::vector<std::string> written;
    const juce::File root(outputRoot);
    for (const std::string& source : sources)
    {
        rapidxml::xml_document<char> document;
        std::string buffer;
        const Node* rootNode = nullptr;
        // The lookup runs only after a successful read, and its result is kept in rootNode for the
        // loops below.
        if (!ReadXMLFile(source, document, buffer, false) ||
            (rootNode = document.first_node("rootnode")) == nullptr)
        {
            throw std::runtime_error("cannot read source " + source);
        }
        // Key sets: a folder of their own in every skin and size.
        const auto keySets = [&](const char* kind, auto render)
        {
            for (const Node* keys = rootNode->first_node(kind); keys != nullptr;
                 keys = keys->next_sibling(kind))
            {
                // The element name doubles as the folder name, so two unnamed sets of one kind
                // would write into the same folder and need names to stay apart.
                const std::string name = Attribute(*keys, "name", kind);
                // The name becomes part of the output path, so a slash or two dots are refused. An
                // empty name attribute also fails here, because the fallback covers a missing one
                // only.
                if (name.empty() || name.find('/') != std::string::npos ||
                    name.find("..") != std::string::npos)
                {
                    throw std::runtime_error(source + ": a " + kind + " needs a plain folder name");
                }
                for (const SSkin& skin : skins.mSkins)
                {
                    for (const SSize& size : skins.mSizes)
                    {
                        // The same relative path picks the folder and prefixes the entries in
                        // written, for example bitmap/Dark/Large/keyboard for a skin Dark and a
                        // size Large.
                        const std::string relative = "bitmap/" + skin.mName + "/" + size.mName + "/" + name;
                        render(*keys, skin, size.mScale, root.getChildFile(relative), written, relative);
                    }
                }
            }
        };
        keySets("keyboard", RenderKeyboard);
        keySets("eightkeys", RenderEightKeys);
        for (const Node* image = rootNode->first_node("image"); image != nullptr;
             image = image->next_sibling("image"))
        {
            const std::string name = Attribute(*image, "name");
            // std::stoi throws on text that is not a number, before the range test below is
            // reached.
            const int frames = std::stoi(Attribute(*image, "frames", "1"));
            // Strips number their frames from 1 unless they say otherwise (a digit strip starts at 0).
            const int first = std::stoi(Attribute(*image, "first-frame", "1"));
            if (name.empty() || name.find('/') != std::string::npos || frames < 1 || frames > 1000 ||
                first < 0 || first > 1)
            {
                throw std::runtime_error(source +
                                         ": an image needs a plain name, 1 to 1000 frames and a first "
                                         "frame of 0 or 1");
            }
            // Images a widget reads by number sit in a plain sub-folder of their own.
            const std::string sub = Attribute(*image, "folder");
            if (sub.find('/') != std::string::npos || sub.find("..") != std::string::npos)
            {
                throw std::runtime_error(source + ": an image's folder must be a plain name");
            }
            // Writes all frames of this image for one skin and scale below base, going through the
            // optional sub-folder.
            auto render = [&](const SSkin& skin, float scale, const std::string& base)
            {
                const std::string folder = sub.empty() ? base : base + "/" + sub;
                for (int frame = 0; frame < frames; ++frame)
                {
                    // The first frame gets 0 and the last exactly 1: five frames give 0, 0.25,
                    // 0.5, 0.75 and 1. A single frame gets 0, which also avoids dividing by zero.
                    const double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
                    // Only a strip has numbers in its file names. digit.png with 10 frames and
                    // first-frame 0 becomes digit0.png to digit9.png, and F in the expressions is
                    // that same number. A single image keeps its plain name, with F equal to
                    // first-frame.
                    const std::string file =
                        folder + "/" + (frames > 1 ? FrameName(name, first + frame) : name);
                    WritePng(RenderImage(*image, skin, scale, t, first + frame), root.getChildFile(file));
                    written.push_back(file);
                }
            };
            const std::string fixed = Attribute(*image, "output");
            if (!fixed.empty())
            {
                // An image with an output folder is independent of skin and size, so it is drawn
                // once, with the first skin's colours at scale 1, and skips the loops below.
                render(skins.mSkins.front(), 1.0f, fixed);
                continue;
            }
            for (const SSkin& skin : skins.mSkins)
            {
                for (const SSize& size : skins.mSizes)
                {
                    render(skin, size.mScale, "bitmap/" + skin.mName + "/" + size.mName);
                }
            }
        }
    }
    return written;
}

} // namespace Vantrel::SkinGen
