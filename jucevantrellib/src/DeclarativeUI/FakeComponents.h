#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class ISliderView;

// A stand-in that draws like a slider at the value it is given, while the
// knob mover animates it; it never changes the slider or its parameter.
class FakeSlider : public SmartComponent
{
public:
    explicit FakeSlider(ISliderView* source);
    ~FakeSlider() override;

    // The slider's shown main value; 0.5 without a slider.
    float GetSourceValue() const;
    void CopySourceBounds();
    void SyncSourceBounds();
    void DrawContent(juce::Graphics& g) override;

    float mTargetValue = 0.0f;
    float mStartValue = 1.0f;
    float mCurrentValue = 1.0f;

private:
    ISliderView* mSource;
};

// A stand-in that paints like the component it stands for.
class FakeComponent : public SmartComponent
{
public:
    explicit FakeComponent(SmartComponent* source);
    ~FakeComponent() override;

    void CopySourceBounds();
    void SyncSourceBounds();
    void DrawContent(juce::Graphics& g) override;

private:
    SmartComponent* mSource;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
