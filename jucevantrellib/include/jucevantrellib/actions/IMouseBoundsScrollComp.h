#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Vantrel::JuceVantrelLib
{

class DraggablePoint;

// Mixed into the envelope editors so that the mouse-bounds scroll can follow
// the point being dragged: the editor stores each drag of one of its points.
class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;

    // The editor's point at that index, or null.
    virtual DraggablePoint* GetDraggablePoint(int index) = 0;

    int GetDragX() const { return mDragX; }
    int GetDraggedPointIdx() const { return mDraggedPointIdx; }
    const juce::MouseEvent* GetLastDragEvent() const { return mLastDragEvent.get(); }
    // Keeps a copy of the event (the previous copy goes).
    void StoreMouseEvent(int x, int index, const juce::MouseEvent& event);
    // Moves the dragged point's grab offset by -delta and drags it again;
    // nothing before a drag.
    void ShiftDraggedPoint(int delta);
    // Whether there is a point at the dragged index, and its half size.
    bool GetDraggedPointHalfSize(int& halfSize);

protected:
    int mDragX = 0;
    int mDraggedPointIdx = -1;
    std::unique_ptr<juce::MouseEvent> mLastDragEvent;
};

} // namespace Vantrel::JuceVantrelLib
