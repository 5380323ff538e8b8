#pragma once

#include "WidgetModels/VuMeterModel.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "vumeter": a bar or image-strip level meter of one parameter
// holding a linear amplitude, with a fall back to zero and a held peak
// marker, driven by a 40 ms timer while a fall or a peak can move.
class VuMeter : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public juce::Timer
{
public:
    static VuMeter* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared);

    VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
            uint32_t paramId, bool vertical, bool goBackToZero, int32_t timeToZeroMs, bool showPeak,
            int32_t peakCursorSize, int32_t timeShowPeakMs, bool useParamMapping, bool invert);
    ~VuMeter() override;

    // Throws CException when an image or strip cannot be found.
    void LoadImages(const std::string& fgImage, int32_t frameCount, const std::string& peakImage,
                    int32_t overlap);

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;

    static float MeterScale(float amplitude) { return WidgetModels::MeterScale(amplitude); }
    float ParamMappingScale(float value);
    void Tick();

    const WidgetModels::VuMeterModel& GetModel() const { return mModel; }
    // One slice of a peak strip: offset and size as fractions of the length.
    struct SPeakFrame
    {
        juce::Image mImage;
        float mOffset = 0.0f;
        float mSize = 0.0f;
    };
    const std::vector<SPeakFrame>& GetPeakFrames() const { return mPeakFrames; }

private:
    float DisplayPosition();
    void RepaintIfShowing();
    void DrawScaled(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area);
    juce::Rectangle<int> PeakRectangle() const;

    WidgetModels::VuMeterModel mModel;
    bool mVertical;
    bool mInvert;
    bool mUseParamMapping;
    int32_t mPeakCursorSize;
    float mPeakCursorFraction = 0.1f;
    std::vector<SPeakFrame> mPeakFrames;
};

} // namespace Vantrel::JuceVantrelLib
