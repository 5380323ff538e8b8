#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "widgets/VelocityCurveParts.h"
#include "widgets/quillane1/DeprecatedBasicCurveEditor.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The older slot views' velocity curve: 128 played-velocity entries shown as
// fading markers under the curve, the point count, then an x and a y per
// point. Every edit writes the count and all points without a refresh.
// Message thread only.
class DeprecatedVelocityCurveEditor : public DeprecatedBasicCurveEditor,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    static constexpr int kMarkerCount = 128;
    // The markers, the count and two points.
    static constexpr int kMinimumParams = kMarkerCount + 1 + 4;
    static constexpr int kFadeTicks = SVelocityMarkers::kFadeTicks;
    static constexpr int kTimerMs = 60;

    // (x, y) with y upwards, 0..1.
    using Points = std::vector<std::pair<float, float>>;

    // Throws CException for an odd number of point ids.
    DeprecatedVelocityCurveEditor(const std::string& name,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<uint32_t>& ids, bool seqXAxis, bool firstXFixed,
                                  bool lastXFixed, int gap);
    ~DeprecatedVelocityCurveEditor() override;

    // Refuses fewer than 133 parameters.
    static DeprecatedVelocityCurveEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Throws CException for more points than the maximum or fewer than two;
    // neither the parameters nor the modified flag change.
    void SetPoints(const Points& points);
    void WritePointsToParameters();

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void PointMoved(int index, juce::Point<int> position) override;
    void PointClicked(int index, const juce::MouseEvent& event) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;

    int GetMarkerCounter(int marker) const { return mMarkers.mCounters[static_cast<size_t>(marker)]; }
    // Column and row where a marker's line starts.
    juce::Point<float> MarkerTop(int marker) const;

private:
    SVelocityCurveIds mIds;
    SVelocityMarkers mMarkers;
};

} // namespace Vantrel::JuceVantrelLib
