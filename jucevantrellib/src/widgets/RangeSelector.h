#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "widgets/logic/RangeSelectorLogic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "rangeselector": start and stop handles over the child "<name>_Child" (a
// keyboard, say), bound to two parameters; outside the range is dimmed. The
// handles never cross: dragging one past the other takes the other. Optional
// split parameters push their values into the stop and the start.
class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr uint32_t kNoSplit = 0xFFFFFFFFu;

    // Throws CException for a start or stop outside 0 .. 1 or a stop below
    // the start.
    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<uint32_t>& paramIds, const std::vector<juce::Image>& handles,
                  uint32_t splitStop, uint32_t splitStart);

    // Throws CException for a missing required attribute or handle image.
    static RangeSelector* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared);

    // Throws CException without the child.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void LayoutChildren() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawOverChildren(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void SetMarkerColour(juce::Colour colour) { mMarkerColour = colour; }
    float GetGrabTolerance() const { return mGrabTolerance; }
    bool IsDragging() const { return mDragging; }
    uint32_t GetDraggedId() const { return mDraggedId; }
    uint32_t GetSplitStopId() const { return mSplitStop; }
    uint32_t GetSplitStartId() const { return mSplitStart; }
    float HandleX(uint32_t id);

private:
    float Value(uint32_t id);
    void OpenGesture(uint32_t id);
    void CloseGesture();

    DeclarativeUI::SmartComponent* mChild = nullptr;
    uint32_t mStart;
    uint32_t mStop;
    bool mDragging = false;
    uint32_t mDraggedId = kNoSplit;
    uint32_t mGestureId = kNoSplit;
    uint32_t mSplitStop;
    uint32_t mSplitStart;
    int mReferenceWidth = 1;
    float mGrabTolerance = 10.0f;
    std::vector<juce::Image> mHandles;
    juce::Colour mMarkerColour = juce::Colours::transparentWhite;
};

} // namespace Vantrel::JuceVantrelLib
