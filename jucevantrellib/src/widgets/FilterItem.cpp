/*
 * Builds the filter list button from its XML node and draws its outline as four straight lines
 * joined by four curved corners. The first colour fills the top edge, the second the bottom edge,
 * and gradients along the corners blend both into the dark sides.
 */
#include "widgets/FilterItem.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

FilterItem* FilterItem::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // Without an "editable" attribute the button is not editable. Ownership passes to the caller
    // on release, and the unique_ptr frees the item if ApplyDescription throws.
    auto item = std::make_unique<FilterItem>(
        name, GetBoolAttribute("editable", node, nullptr, false, shared.mNumericConstants));
    item->ApplyDescription(node, nullptr, shared);
    return item.release();
}

void FilterItem::DrawOutline(juce::Graphics& g, juce::Colour first, juce::Colour second, bool /*down*/,
                             float x, float y, float width, float height, float cornerSize)
{
    // The two colours keep their places when pressed.
    if (!isEnabled())
    {
        return;
    }
    // The half pixel inset centres the one pixel stroke on whole pixels: x 0 and width 100 give
    // left 0.5 and right 99.5.
    const float left = x + 0.5f;
    const float top = y + 0.5f;
    const float right = left + width - 1.0f;
    const float bottom = top + height - 1.0f;
    // The radius is capped at half of each side so that opposite corners cannot overlap. Width
    // 100, height 21 and cornerSize 12 give min(49.5, 10, 11.5) = 10, and the side lines shrink to
    // nothing. A cornerSize of 0 gives -0.5: the corners are skipped and the lines reach half a
    // pixel further to close the rectangle.
    const float r = std::min({(width - 1.0f) / 2.0f, (height - 1.0f) / 2.0f, cornerSize - 0.5f});
    // Distance of the curve's control points from the sharp corner; 0.45 of the radius comes close
    // to a quarter circle.
    const float k = 0.45f * r;
    const juce::Colour dark = juce::Colour::fromRGB(30, 30, 35);
    const float stroke = 1.0f;

    auto line = [&](juce::Colour colour, float x1, float y1, float x2, float y2)
    {
        g.setColour(colour);
        g.drawLine(x1, y1, x2, y2, stroke);
    };
    auto corner = [&](juce::Point<float> from, juce::Point<float> c1, juce::Point<float> c2,
                      juce::Point<float> to, juce::Colour fromColour, juce::Colour toColour)
    {
        juce::Path path;
        path.startNewSubPath(from);
        path.cubicTo(c1, c2, to);
        g.setGradientFill(juce::ColourGradient(fromColour, from, toColour, to, false));
        g.strokePath(path, juce::PathStrokeType(stroke));
    };

    line(first, left + r, top, right - r, top);
    line(second, left + r, bottom, right - r, bottom);
    if (r > 0.0f)
    {
        corner({right - r, top}, {right - k, top}, {right, top + k}, {right, top + r}, first, dark);
        corner({left + r, top}, {left + k, top}, {left, top + k}, {left, top + r}, first, dark);
    }
    line(dark, right, top + r, right, bottom - r);
    line(dark, left, top + r, left, bottom - r);
    if (r > 0.0f)
    {
        corner({right, bottom - r}, {right, bottom - k}, {right - k, bottom}, {right - r, bottom}, dark,
               second);
        corner({left, bottom - r}, {left, bottom - k}, {left + k, bottom}, {left + r, bottom}, dark, second);
    }
}

} // namespace Vantrel::JuceVantrelLib
