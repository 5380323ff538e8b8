#pragma once

namespace Vantrel::JuceVantrelLib
{

// Tag of the widgets whose click opens something of their own (a combo
// box's menu): a click on one hides the tooltip display at once instead of
// refreshing it, so the tooltip never covers what the click opened.
class IHidesTooltipOnClick
{
public:
    virtual ~IHidesTooltipOnClick() = default;
};

} // namespace Vantrel::JuceVantrelLib
