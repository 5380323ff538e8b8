#pragma once

#include <cstdint>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;

// What stand-ins and movers read of a knob or fader without touching it.
class ISliderView
{
public:
    enum eImageStyle : int32_t
    {
        kRotaryStrip = 0,
        kVerticalFader = 1,
        kHorizontalFader = 4
    };

    // The slider as a component: its name, bounds and images ("image").
    virtual SmartComponent& GetSliderComponent() = 0;
    // Frames of the strip "image"; 0 or less for a single image.
    virtual int32_t GetFrameCount() const = 0;
    virtual int32_t GetImageStyle() const = 0;
    // The value as shown, 0..1 (index -1: the main value).
    virtual float GetDisplayedValue(int32_t index) const = 0;
    // The parameter's value as the slider shows it (steps, reversal).
    virtual float GetSteppedParamValue(uint32_t paramId) const = 0;

protected:
    ~ISliderView() = default;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
