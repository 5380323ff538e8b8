#pragma once

#include "jucevantrellib/actions/IMouseBoundsScrollComp.h"

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <juce_events/juce_events.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

class TimeRuler;

// Scrolls a time ruler while a point of an envelope editor is dragged near or
// past the edge of the visible range, moving the point with the scroll, every
// 30 ms while the mouse is held. A deleted editor is forgotten.
class MouseBoundsScroll : public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kScrollIntervalMs = 30;

    static MouseBoundsScroll* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);

    // Throws CException for a null editor or ruler, or an editor without the
    // scroll interface.
    MouseBoundsScroll(const std::string& name, TimeRuler* ruler, DeclarativeUI::SmartComponent* dragged);
    ~MouseBoundsScroll() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    int GetScrollAmount() const { return mScrollAmount; }

private:
    int ComputeScrollAmount();

    TimeRuler* mTimeRuler;
    IMouseBoundsScrollComp* mScrollComp = nullptr;
    DeclarativeUI::SmartComponent* mDraggedComp;
    int mScrollAmount = 0;
    bool mIsScrolling = false;
};

} // namespace Vantrel::JuceVantrelLib
