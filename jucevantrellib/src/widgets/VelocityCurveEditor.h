#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "widgets/BasicCurveEditor.h"
#include "widgets/VelocityCurveParts.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The curve editor whose points are parameters: 128 feedback entries (input
// positions that draw a fading marker under the curve), the point count, then
// an x and a y per point. Every gesture writes the count and all points,
// quantised to 1/127; parameter reports move the points. Message thread only.
class VelocityCurveEditor : public BasicCurveEditor, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kFeedbackCount = 128;
    // The feedback entries, the count and two points.
    static constexpr int kMinimumParams = kFeedbackCount + 1 + 4;
    static constexpr int kFadeTicks = SVelocityMarkers::kFadeTicks;
    static constexpr int kTimerMs = 60;

    using Points = std::vector<std::pair<float, float>>;

    // Throws CException for an odd number of point ids.
    VelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<uint32_t>& ids, bool seqXAxis, bool firstXFixed, bool lastXFixed,
                        int gapSize);
    ~VelocityCurveEditor() override;

    // The builder of "velocitycurveeditor"; refuses fewer than 133 parameters.
    static VelocityCurveEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;

    void WriteCurveToParameters();
    // Throws CException for more points than the maximum or fewer than two.
    void LoadPoints(const Points& points);
    Points GetPoints() const;

    int GetFadeCounter(int entry) const { return mMarkers.mCounters[static_cast<size_t>(entry)]; }
    bool IsFading() const { return isTimerRunning(); }
    // Where the marker of an entry meets the curve (column, row).
    juce::Point<float> MarkerTop(int entry) const;

private:
    float ValueOf(uint32_t id);

    SVelocityCurveIds mIds;
    SVelocityMarkers mMarkers;
};

} // namespace Vantrel::JuceVantrelLib
