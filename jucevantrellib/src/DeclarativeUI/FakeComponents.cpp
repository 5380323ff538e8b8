#include "DeclarativeUI/FakeComponents.h"

#include "DeclarativeUI/ISliderView.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

std::string FakeName(const juce::Component* source)
{
    return "Fake " + (source != nullptr ? source->getName().toStdString() : std::string());
}

} // namespace

// The base class is built before mSource is set, so the name has to come from the parameter and
// not from the member.
FakeSlider::FakeSlider(ISliderView* source)
    : SmartComponent(FakeName(source != nullptr ? &source->GetSliderComponent() : nullptr)), mSource(source)
{
}

FakeSlider::~FakeSlider()
{
    mSource = nullptr;
}

float FakeSlider::GetSourceValue() const
{
    return mSource != nullptr ? mSource->GetDisplayedValue(-1) : 0.5f;
}

void FakeSlider::CopySourceBounds()
{
    if (mSource != nullptr)
    {
        setBounds(mSource->GetSliderComponent().getBounds());
    }
}

void FakeSlider::SyncSourceBounds()
{
    if (mSource != nullptr && getBounds() != mSource->GetSliderComponent().getBounds())
    {
        setBounds(mSource->GetSliderComponent().getBounds());
    }
}

void FakeSlider::DrawContent(juce::Graphics& g)
{
    if (mSource == nullptr)
    {
        return;
    }
    SmartComponent& slider = mSource->GetSliderComponent();
    const int frames = mSource->GetFrameCount();
    const int style = mSource->GetImageStyle();
    const float v = mCurrentValue;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const bool fader = style == ISliderView::kVerticalFader || style == ISliderView::kHorizontalFader;
    if (style == ISliderView::kRotaryStrip || (fader && frames > 0))
    {
        // Maps the value to a frame number starting at 1. With 128 frames, 0.5 gives 64 + 1 = 65,
        // and 1.0 gives 128, clamped to 127, + 1 = 128. A rotary strip without a frame count uses
        // frame 1.
        const int frame =
            frames <= 0
                ? 1
                : std::max(0, std::min(frames - 1, static_cast<int>(static_cast<float>(frames) * v))) + 1;
        const juce::Image image = slider.GetImage("image", frame);
        if (image.isValid())
        {
            g.drawImage(image, getLocalBounds().toFloat());
        }
        return;
    }
    // Past this point the whole image is the moving part of a fader; other styles draw nothing.
    if (!fader)
    {
        return;
    }
    const juce::Image* image = slider.FindImage("image");
    if (image == nullptr || !image->isValid())
    {
        return;
    }
    const float imageW = static_cast<float>(image->getWidth());
    const float imageH = static_cast<float>(image->getHeight());
    if (style == ISliderView::kVerticalFader)
    {
        // Scales the image to the full width and keeps its proportions. A 40x60 image in a 20x200
        // fader is drawn 30 high and travels 170: value 1 puts it at the top, 0 at y = 170.
        const int drawn = static_cast<int>(imageH * width / imageW);
        g.drawImage(*image, 0, static_cast<int>((height - static_cast<float>(drawn)) * (1.0f - v)),
                    getWidth(), drawn, 0, 0, image->getWidth(), image->getHeight());
    }
    else
    {
        // Same scaling by height; here the value runs from left to right.
        const int drawn = static_cast<int>(imageW * height / imageH);
        g.drawImage(*image, static_cast<int>((width - static_cast<float>(drawn)) * v), 0, drawn, getHeight(),
                    0, 0, image->getWidth(), image->getHeight());
    }
}

FakeComponent::FakeComponent(SmartComponent* source) : SmartComponent(FakeName(source)), mSource(source) {}

FakeComponent::~FakeComponent()
{
    mSource = nullptr;
}

void FakeComponent::CopySourceBounds()
{
    if (mSource != nullptr)
    {
        setBounds(mSource->getBounds());
    }
}

void FakeComponent::SyncSourceBounds()
{
    if (mSource != nullptr && getBounds() != mSource->getBounds())
    {
        setBounds(mSource->getBounds());
    }
}

void FakeComponent::DrawContent(juce::Graphics& g)
{
    if (mSource != nullptr)
    {
        mSource->DrawContent(g);
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
