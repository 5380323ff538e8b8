#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/FeedbackHistory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "feedbacktracer": a scrolling line graph of the feedback
// values that each change of one data parameter brings, oldest on the left,
// over graduation lines and a centre line, unipolar or bipolar.
class FeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static FeedbackTracer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   uint32_t paramId);

    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void OnParamIdChanged(int index, uint32_t newId) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void ClearHistory() { mHistory.Clear(); }
    const WidgetModels::FeedbackHistory& GetHistory() const { return mHistory; }
    bool IsBipolar() const { return mBipolar; }
    bool IsShowingFeedback() const { return mShowFeedback; }
    juce::Colour GetFeedbackColour() const { return mFeedbackColour; }
    // Repaints asked for by the feed and the slots (tests count them).
    int GetRepaintCount() const { return mRepaints; }

    juce::Colour mFeedbackColour{0xFFFF0000u};
    juce::Colour mCentreColour{0x00FFFFFFu};
    juce::Colour mGraduationColour{0x00FFFFFFu};
    float mLineThickness = 1.0f;
    int32_t mDataType = 0;
    bool mPretty = true;
    bool mBipolar = false;
    bool mWithAlpha = false;

private:
    void Repaint();
    void Rule(juce::Graphics& g, float fraction, float lt, float w, float h) const;

    WidgetModels::FeedbackHistory mHistory;
    bool mShowFeedback = true;
    int mRepaints = 0;
    std::vector<float> mSamples;
};

} // namespace Vantrel::JuceVantrelLib
