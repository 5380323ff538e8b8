#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "histogram": one bar per bound parameter (bar i is harmonic
// i + 1), edited with the mouse by four tools (draw, line, reset, scale),
// lockable to a family of harmonics, loadable with classic spectra and
// animated from the base line by a 50 ms timer.
class Histogram : public DeclarativeUI::SmartComponent,
                  public DeclarativeUI::IViewControlled,
                  public juce::Timer
{
public:
    static Histogram* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared);

    // Throws CException without bars or when the bar count differs from the ids.
    Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<uint32_t>& paramIds, int32_t barCount, bool isSigned, float shift,
              bool feedbackMode);
    ~Histogram() override;

    void SetTooltipLabel(const std::string& label) { mTooltipLabel = label; }
    void SwitchTool(int32_t tool) { mTool = tool; }
    void SwitchRestriction(int32_t restriction);
    void Animate();

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;

    const std::vector<float>& GetValues() const { return mValues; }
    const std::vector<bool>& GetLocks() const { return mLocks; }
    float GetDefaultValue() const { return mDefault; }

private:
    void SetBarValue(int32_t bar, bool checkLocks, float value);
    void Edit(const juce::MouseEvent& event);
    void UpdateHoverText(float x);
    void WriteAll(const std::vector<float>& values);
    float DisplayOf(size_t bar, float value);

    std::vector<uint32_t> mIds;
    std::vector<float> mValues;
    std::vector<float> mScaleBase;
    std::vector<bool> mLocks;
    int32_t mBarCount;
    bool mSigned;
    float mShift;
    bool mPressed = false;
    bool mDragging = false;
    int32_t mPressBar = -1;
    int32_t mCurrentBar = -1;
    float mPressValue = 0.0f;
    float mCurrentValue = 0.0f;
    float mLastY = 0.0f;
    int32_t mTool = 0;
    int32_t mRestriction = 0;
    float mDefault;
    std::vector<float> mTargets;
    int32_t mAnimationStep = 0;
    bool mFeedbackMode;
    std::string mTooltipLabel;
    boost::signals2::signal<void()> mAnimationTriggered;
};

} // namespace Vantrel::JuceVantrelLib
