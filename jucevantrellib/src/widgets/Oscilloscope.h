#pragma once

#include "jucevantrellib/DeclarativeUI/ISteadyClock.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/ScopeModel.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "oscilloscope": a live trace of a feedback stream of the
// processor. The stream parameter's value is the stream's token; every
// 20 ms the scope reads what arrived through the processor bridge's
// ReadFeedbackRing (never holding the stream itself), picks a window from
// the frequencies parameter so that the notes stand still, triggers on a
// level crossing and draws one point per pixel column.
class Oscilloscope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled,
                     public juce::Timer
{
public:
    // Polls the stream parameter every 100 ms until a stream is bound.
    class InitTimer : public juce::Timer
    {
    public:
        InitTimer(Oscilloscope* owner, int32_t paramId) : mOwner(owner), mParamId(paramId) {}
        void timerCallback() override;

    private:
        Oscilloscope* mOwner;
        int32_t mParamId;
    };

    static constexpr int kRefreshMs = 20;
    static constexpr int kInitPollMs = 100;

    static Oscilloscope* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    // Throws CException when the second parameter is not a data parameter.
    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds,
                 const DeclarativeUI::ISteadyClock& clock = DeclarativeUI::DefaultSteadyClock());
    ~Oscilloscope() override;

    void SetSampleRate(float rate) { mModel.SetSampleRate(rate); }
    void SetFrequency(size_t index, float value) { mModel.SetFrequency(index, value); }
    void SetZoom(float zoom) { mZoom = zoom; }
    float GetZoom() const { return mZoom; }

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void SetShowing(bool showing) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;

    bool HasStream() const { return mModel.IsBound(); }
    uint64_t GetStreamToken() const { return mToken; }
    const WidgetModels::ScopeModel& GetModel() const { return mModel; }
    InitTimer& GetInitTimer() { return mInitTimer; }

protected:
    // Called after a refresh computed new points.
    virtual void PointsChanged() {}
    void DrawTexts(juce::Graphics& g);
    void DrawTrace(juce::Graphics& g, const std::vector<float>& points);

    WidgetModels::ScopeModel mModel;

private:
    void BindStream();

    std::vector<uint32_t> mIds;
    float mZoom = 1.0f;
    const DeclarativeUI::ISteadyClock& mClock;
    uint64_t mToken = 0;
    std::set<uint64_t> mWarnedTokens;
    WidgetModels::ScopeModel::Reader mReader;
    InitTimer mInitTimer;
};

} // namespace Vantrel::JuceVantrelLib
