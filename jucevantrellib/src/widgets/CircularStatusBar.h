#pragma once

#include "widgets/IStatusBar.h"

namespace Vantrel::JuceVantrelLib
{

// A progress arc around the centre with the percentage as its text. Fed
// from an outside value it polls that value every 100 ms while shown.
class CircularStatusBar : public IStatusBar
{
public:
    static constexpr int kRefreshIntervalMs = 100;

    CircularStatusBar(const std::string& name, float radius, float thickness);
    ~CircularStatusBar() override;

    // "circularstatusbar": "radius" and "thickness" are required.
    static CircularStatusBar* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);

    void ShowValue(const double* value, bool showPercentage, const std::string& text) override;
    void Hide() override;
    // Also clears the running flag: the ring is drawn again with the next value.
    void Reset() override;
    bool IsActive() const override { return mActive; }
    float GetRadius() const { return mRadius; }
    float GetThickness() const { return mThickness; }

    void timerCallback(int timerId) override;
    void visibilityChanged() override;
    void DrawContent(juce::Graphics& g) override;

private:
    void UpdateText(double value);

    float mRadius;
    float mThickness;
    const double* mSource = nullptr;
    double mLastValue = 0.0;
    bool mActive = false;
    bool mShowPercentage = false;
};

} // namespace Vantrel::JuceVantrelLib
