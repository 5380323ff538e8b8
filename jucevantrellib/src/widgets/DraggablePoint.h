#pragma once

// Interim: the draggable handle of the envelope editors and the interface of
// the editors that own such handles, reduced to what the mouse-bounds scroll
// and the multi-envelope auto-zoom use. The curve and envelope editors' own
// classes replace them.

#include "DeclarativeUI/SmartComponent.h"

namespace Vantrel::JuceVantrelLib
{

class DraggablePoint : public DeclarativeUI::SmartComponent
{
public:
    // The editors that own draggable points.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // Position of the owner's last point; 0 by default.
        virtual float GetLastPointPosition() { return 0.0f; }
    };

    DraggablePoint(const std::string& name, int diameter) : SmartComponent(name), mDiameter(diameter) {}

    // Half of the drawn diameter, truncated.
    int GetHalfSize() const { return mDiameter / 2; }
    // Adds delta to the grab offset and drags again with the event, so that
    // the point follows a scrolling view.
    void ShiftDragOffset(int delta, const juce::MouseEvent& event)
    {
        mGrabOffset += delta;
        mouseDrag(event);
    }
    void mouseDrag(const juce::MouseEvent& event) override
    {
        setTopLeftPosition(event.getEventRelativeTo(getParentComponent() != nullptr ? getParentComponent() : this)
                                   .getPosition()
                                   .x -
                               mGrabOffset,
                           getY());
    }
    int GetGrabOffset() const { return mGrabOffset; }

private:
    int mDiameter;
    int mGrabOffset = 0;
};

} // namespace Vantrel::JuceVantrelLib
