#pragma once

// The arithmetic of the tabbed groups, without JUCE: the page of a discrete
// parameter's value and back, and the sliding group's direction, placement
// and motion blur per tick.
namespace Vantrel::JuceVantrelLib::TabbedGroupLogic
{

// The page of a normalised value among n discrete values: 0 for n <= 0,
// else int(v * n) kept within 0 .. n - 1 (NaN counts as 0).
int PageOfValue(float value, int count);

// The normalised value written for a page: 0 for n <= 1, else i / (n - 1).
float ValueOfPage(int page, int count);

// Whether the new page enters from the left (or the top). In circular
// order the shorter way round decides, a tie counting as forward; otherwise
// a lower page comes from the left.
bool SlidesFromLeft(int current, int target, int count, bool circular);

// Where the two pages of a slide stand at an eased progress p (0 .. 1),
// for pages of w x h.
struct SSlidePlacement
{
    int mFromX = 0;
    int mFromY = 0;
    int mToX = 0;
    int mToY = 0;
};
SSlidePlacement SlidePlacement(bool fromLeft, bool horizontal, int width, int height, float progress);

// The motion blur of a page moving by speed (progress per tick) along an
// axis of that many pixels.
float SlideBlurAmount(float speed, int axisLength);

} // namespace Vantrel::JuceVantrelLib::TabbedGroupLogic
