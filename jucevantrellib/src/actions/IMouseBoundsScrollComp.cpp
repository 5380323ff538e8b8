#include "jucevantrellib/actions/IMouseBoundsScrollComp.h"

#include "jucevantrellib/widgets/DraggablePoint.h"

namespace Vantrel::JuceVantrelLib
{

void IMouseBoundsScrollComp::StoreMouseEvent(int x, int index, const juce::MouseEvent& event)
{
    mDragX = x;
    mDraggedPointIdx = index;
    mLastDragEvent = std::make_unique<juce::MouseEvent>(event);
}

void IMouseBoundsScrollComp::ShiftDraggedPoint(int delta)
{
    if (mDraggedPointIdx == -1 || mLastDragEvent == nullptr)
    {
        return;
    }
    if (DraggablePoint* point = GetDraggablePoint(mDraggedPointIdx))
    {
        point->ShiftDragOffset(-delta, *mLastDragEvent);
    }
}

bool IMouseBoundsScrollComp::GetDraggedPointHalfSize(int& halfSize)
{
    DraggablePoint* point = GetDraggablePoint(mDraggedPointIdx);
    if (point == nullptr)
    {
        return false;
    }
    halfSize = point->GetHalfSize();
    return true;
}

} // namespace Vantrel::JuceVantrelLib
