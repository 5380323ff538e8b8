/*
 * Paints two kinds of drawable element, a line and an image. A line keeps its end points as
 * fractions of the parent bounds, so those bounds must be set before the points. An image keeps
 * only a resolved file path and asks the shared image manager for the pixels at each draw, loading
 * them when they aren't there yet.
 */
#include "DrawableImage.h"
#include "DrawableLine.h"
#include "VantrelImageManager.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Marks "no colour". The comparison in DrawableImage::Draw is exact, so another fully transparent
// colour such as 0x00000000 still gets the foreground pass.
const juce::Colour kNoColour(0x00FFFFFF);
}

// Both x values come before the y values. In a 200 by 100 parent, x1 = 50 is stored as 0.25 and y1
// = 50 as 0.5. A zero width or height throws before a field changes.
void DrawableLine::SetRelPoints(int x1, int x2, int y1, int y2)
{
    const int width = mParentBounds.getWidth();
    const int height = mParentBounds.getHeight();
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
        // Shifting by the floor of half the thickness keeps the bar on whole pixels: x1 = 10 with
        // t = 3 fills columns 9 to 11. A thickness below 0.5 rounds to zero width.
        g.fillRect(static_cast<int>(x1 - std::floor(0.5f * t)), static_cast<int>(y1),
                   static_cast<int>(std::round(t)), static_cast<int>(y2 - y1));
    }
    else if (mStraightLine && y1 == y2)
    {
        g.fillRect(static_cast<int>(x1), static_cast<int>(y1 - std::floor(0.5f * t)), static_cast<int>(x2 - x1),
                   static_cast<int>(std::round(t)));
    }
    else if (mArrow)
    {
        // Reached only when the line isn't both flagged straight and parallel to an axis, so such
        // a line gets no arrow head. Head width scales with the parent's width, head length with
        // its height.
        g.drawArrow(juce::Line<float>(x1, y1, x2, y2), t,
                    mArrowWidth * static_cast<float>(mParentBounds.getWidth()),
                    mArrowLength * static_cast<float>(mParentBounds.getHeight()));
    }
    else
    {
        g.drawLine(x1, y1, x2, y2, t);
    }
}

// An empty path clears the image and counts as success. A failed lookup returns false and keeps
// the previous path.
bool DrawableImage::SetImagePath(const std::string& path, bool warnIfMissing)
{
    if (path.empty())
    {
        mImagePath.clear();
        return true;
    }
    std::string full;
    if (!VantrelImageManager::GetInstance()->FindImageFile(path, full, false, warnIfMissing))
    {
        return false;
    }
    mImagePath = full;
    return true;
}

void DrawableImage::Draw(juce::Graphics& g)
{
    // Order is the layering: background, picture, foreground tint over the picture, then border
    // and text on top.
    DrawBackground(g, false, false, kNoColour, false);
    DrawImage(g);
    if (mFgColour != kNoColour)
    {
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
    juce::Image* image = images.FindLoadedImage(mImagePath);
    if (image == nullptr)
    {
        // The reload's outcome shows only in the second lookup; if that finds nothing valid, the
        // picture is skipped.
        images.ReloadImage(mImagePath);
        image = images.FindLoadedImage(mImagePath);
    }
    if (image == nullptr || !image->isValid())
    {
        return;
    }
    const juce::Rectangle<int> bounds = GetBounds();
    const float corner = GetRoundedCornersSize();
    const auto drawStretched = [&] {
        g.drawImage(*image, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0, 0,
                    image->getWidth(), image->getHeight(), false);
    };
    if (corner > 0.0f)
    {
        // Every corner, whatever the corner flags say.
        juce::Graphics::ScopedSaveState state(g);
        // The saved state drops this clip on leaving the block, so the border and text drawn later
        // aren't cut by it.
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
