#pragma once

#include "WidgetModels/EnvelopeEditorMaths.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SEnvelopeMixerAttribute
{
    std::vector<std::string> mImageFiles;
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -5;
    bool mComputeCoefficients = false;
    juce::Colour mLineColour{0x00000000u};
    juce::Colour mHighlightColour{0x00000000u};
};

// The element "envelopemixer": a path of five points in a mixing square
// shown as a diamond whose corners each take a weight. Parameters 0..9 are
// the points' X and Y; with "compute-coeff", 10..13 receive the dragged
// point's four corner weights. Slots "segment-N-hl" / "segment-N-no-hl"
// (N = 1..4) highlight a segment; the lowest flagged one is drawn highlighted.
class EnvelopeMixer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static EnvelopeMixer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared);

    EnvelopeMixer(const std::string& name, const SEnvelopeMixerAttribute& attribute,
                  DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<uint32_t>& paramIds);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    const std::array<WidgetModels::SMixerPoint, WidgetModels::kMixerPoints>& GetPoints() const
    {
        return mPoints;
    }
    int GetDraggedPoint() const { return mDragged; }
    int GetHighlightedSegment() const { return WidgetModels::MixerHighlightedSegment(mHighlights); }
    juce::Point<int> GetPointCentre(int point) const;

private:
    float Read(size_t index);

    SEnvelopeMixerAttribute mAttribute;
    std::vector<uint32_t> mIds;
    int32_t mCurrentPrecision = -1;
    WidgetModels::SMixerPoint mDown;
    WidgetModels::SMixerPoint mStart;
    std::array<WidgetModels::SMixerPoint, WidgetModels::kMixerPoints> mPoints{};
    std::array<bool, 4> mHighlights{};
    int mDragged = -1;
    float mHandleWidth = 0.0f;
    float mHandleHeight = 0.0f;
};

} // namespace Vantrel::JuceVantrelLib
