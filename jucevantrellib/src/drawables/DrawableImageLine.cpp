/*
 * Reads image and line elements from XML into drawables and paints them. Each reader looks up an
 * attribute in the element and the style it names, then hands the converted value to a setter. A
 * line keeps its points and arrow head as fractions of the parent's size, so the parent needs a
 * size before parsing, and painting multiplies by the current one. An image keeps only a path; the
 * pixels come from the shared image manager at paint time.
 */
#include "drawables/DrawableImage.h"
#include "drawables/DrawableLine.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include "jucevantrellib/style/AColour.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/math/SaturatingCast.h"
#include "basictools/xml_tools/CException.h"

#include <cstdlib>

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Equal to the wash colour a DrawableImage starts with, so Draw skips the wash until another
// colour is set.
const juce::Colour kNoColour(0x00FFFFFF);

std::string Text(const DeclarativeUI::XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// The style named by "predefined-style" exactly as written.
const DeclarativeUI::XmlNode* StyleAsWritten(const DeclarativeUI::XmlNode* node,
                                             const DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::XmlAttribute* attribute = node->first_attribute("predefined-style");
    if (attribute == nullptr)
    {
        return nullptr;
    }
    const auto found = shared.mPredefinedStyles.find(Text(attribute));
    // An unknown style name gives nullptr just like a missing attribute, so a misspelt name raises
    // no error here.
    return found != shared.mPredefinedStyles.end() ? found->second : nullptr;
}
} // namespace

void GetDrawableImageAttribute(const DeclarativeUI::XmlNode* node, DrawableImage& drawable,
                               DeclarativeUI::SShared& shared)
{
    GetDrawableAttribute(node, drawable, shared, false);
    const DeclarativeUI::XmlNode* style = StyleAsWritten(node, shared);
    if (const DeclarativeUI::XmlAttribute* image = DeclarativeUI::GetAttribute("bg-image", node, style))
    {
        // The result is ignored: when the file isn't found, the image keeps its earlier path and
        // the rest of the element is still read. Aliases are replaced first, so text that becomes
        // empty clears the image.
        drawable.SetImagePath(DeclarativeUI::ReplaceAliases(Text(image), shared.mStringConstants), true);
    }
    if (const DeclarativeUI::XmlAttribute* colour = DeclarativeUI::GetAttribute("fg-color", node, style))
    {
        drawable.SetFgColour(GetColourFromAttribute(colour, shared));
    }
}

void GetDrawableLineAttribute(const DeclarativeUI::XmlNode* node, DrawableLine& line,
                              DeclarativeUI::SShared& shared)
{
    line.CheckParentBounds();
    const DeclarativeUI::XmlNode* style = StyleAsWritten(node, shared);
    int points[4] = {0, 0, 0, 0};
    const char* const names[4] = {"x1", "x2", "y1", "y2"};
    for (int i = 0; i < 4; ++i)
    {
        const DeclarativeUI::XmlAttribute* attribute = DeclarativeUI::GetAttribute(names[i], node, style);
        if (attribute == nullptr)
        {
            throw CException(std::string("Attribute (") + names[i] + ") required not defined",
                             "GetDrawableLineAttribute", __LINE__);
        }
        points[i] =
            SaturatingCast<int>(DeclarativeUI::EvaluateExpression(Text(attribute), shared.mNumericConstants));
    }
    // Stored only once all four are read, so a missing one throws with the old points intact. The
    // call also rejects a parent of zero width or height, which the arrow division below relies
    // on.
    line.SetRelPoints(points[0], points[1], points[2], points[3]);
    if (const DeclarativeUI::XmlAttribute* colour = DeclarativeUI::GetAttribute("line-color", node, style))
    {
        line.SetLineColour(GetColourFromAttribute(colour, shared));
    }
    if (const DeclarativeUI::XmlAttribute* thickness =
            DeclarativeUI::GetAttribute("line-thickness", node, style))
    {
        // The leading number, as the C library reads it ("2px" is 2).
        line.SetThickness(static_cast<float>(std::strtod(Text(thickness).c_str(), nullptr)));
    }
    const DeclarativeUI::XmlAttribute* arrowWidth = DeclarativeUI::GetAttribute("arrow-width", node, style);
    const DeclarativeUI::XmlAttribute* arrowLength = DeclarativeUI::GetAttribute("arrow-length", node, style);
    // A head needs both sizes; one alone is ignored. strtol reads the leading whole number, so
    // "12.7" gives 12 and text without a number gives 0.
    if (arrowWidth != nullptr && arrowLength != nullptr)
    {
        const float width = static_cast<float>(std::strtol(Text(arrowWidth).c_str(), nullptr, 10));
        const float length = static_cast<float>(std::strtol(Text(arrowLength).c_str(), nullptr, 10));
        // A head 10 px wide in a parent 200 wide is kept as 0.05 and drawn 20 px wide once the
        // parent is 400.
        line.SetArrow(width / static_cast<float>(line.GetParentBounds().getWidth()),
                      length / static_cast<float>(line.GetParentBounds().getHeight()));
    }
    line.SetStraightLine(
        DeclarativeUI::GetBoolAttribute("straight-line", node, style, false, shared.mNumericConstants));
}

void DrawableLine::SetRelPoints(int x1, int x2, int y1, int y2)
{
    const int width = mParentBounds.getWidth();
    const int height = mParentBounds.getHeight();
    // Dividing by zero would store infinity or NaN; the throw comes before any member is written.
    if (width == 0 || height == 0)
    {
        throw CException("Parent Bounds should be defined before parsing the line", "SetRelPoints", __LINE__);
    }
    mX1 = static_cast<float>(x1) / static_cast<float>(width);
    mX2 = static_cast<float>(x2) / static_cast<float>(width);
    mY1 = static_cast<float>(y1) / static_cast<float>(height);
    mY2 = static_cast<float>(y2) / static_cast<float>(height);
}

void DrawableLine::SetArrow(float relWidth, float relLength)
{
    mArrow = true;
    mArrowWidth = relWidth;
    mArrowLength = relLength;
}

void DrawableLine::Draw(juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(mLineColour);
    const float x1 = GetX1();
    const float x2 = GetX2();
    const float y1 = GetY1();
    const float y2 = GetY2();
    const float t = mThickness;
    // Bars are whole pixels, so a straight line stays crisp.
    if (mStraightLine && x1 == x2)
    {
        // Equal pixel values in the XML stay equal after scaling, so the exact comparison holds.
        // With t = 3 and x1 = 10 the left edge is 10 - 1 = 9 and the width 3, so the bar covers
        // columns 9 to 11.
        g.fillRect(static_cast<int>(x1 - std::floor(0.5f * t)), static_cast<int>(y1),
                   static_cast<int>(std::round(t)), static_cast<int>(y2 - y1));
    }
    else if (mStraightLine && y1 == y2)
    {
        // Both bars come before the arrow test, so a straight vertical or horizontal line is drawn
        // without its head; a slanted one falls through to the arrow or the plain line.
        g.fillRect(static_cast<int>(x1), static_cast<int>(y1 - std::floor(0.5f * t)),
                   static_cast<int>(x2 - x1), static_cast<int>(std::round(t)));
    }
    else if (mArrow)
    {
        g.drawArrow(juce::Line<float>(x1, y1, x2, y2), t,
                    mArrowWidth * static_cast<float>(mParentBounds.getWidth()),
                    mArrowLength * static_cast<float>(mParentBounds.getHeight()));
    }
    else
    {
        g.drawLine(x1, y1, x2, y2, t);
    }
}

bool DrawableImage::SetImagePath(const std::string& path, bool warnIfMissing)
{
    if (path.empty())
    {
        mImagePath.clear();
        return true;
    }
    std::string full;
    // The path found goes to a separate string, so a failed search leaves mImagePath as it was.
    if (!VantrelImageManager::GetInstance()->FindImageFile(path, full, false, warnIfMissing))
    {
        return false;
    }
    mImagePath = full;
    return true;
}

void DrawableImage::Draw(juce::Graphics& g)
{
    DrawBackground(g, false, false, kNoColour, false);
    DrawImage(g);
    if (mFgColour != kNoColour)
    {
        // The wash lies over the image but under border and text; an opaque colour would hide the
        // image.
        DrawBackground(g, false, false, mFgColour, false);
    }
    DrawBorder(g);
    DrawText(g, false);
}

void DrawableImage::DrawImage(juce::Graphics& g)
{
    if (mImagePath.empty())
    {
        return;
    }
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    // Images are loaded on first use: a miss triggers one load and a second lookup. A path that
    // can't be loaded is tried again at each paint.
    juce::Image* image = images.FindLoadedImage(mImagePath);
    if (image == nullptr)
    {
        images.ReloadImage(mImagePath);
        image = images.FindLoadedImage(mImagePath);
    }
    if (image == nullptr || !image->isValid())
    {
        return;
    }
    const juce::Rectangle<int> bounds = GetBounds();
    const float corner = GetRoundedCornersSize();
    const auto drawStretched = [&]
    {
        g.drawImage(*image, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0, 0,
                    image->getWidth(), image->getHeight(), false);
    };
    if (corner > 0.0f)
    {
        // Every corner, whatever the corner flags say.
        juce::Graphics::ScopedSaveState state(g);
        juce::Path clip;
        clip.addRoundedRectangle(bounds.toFloat(), corner);
        g.reduceClipRegion(clip);
        drawStretched();
    }
    else
    {
        drawStretched();
    }
}

} // namespace Vantrel::JuceVantrelLib
