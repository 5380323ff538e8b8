#pragma once

#include "WidgetModels/SnapshotExchange.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <memory>

namespace Vantrel::JuceVantrelLib
{

// The snapshot a widget's plain painting draws: none while its OpenGL frame
// draws it (a render state attached, no snapshot of the tree being taken).
template <typename T>
std::shared_ptr<const T> SnapshotToPaint(const DeclarativeUI::SmartComponent& widget,
                                         const WidgetModels::SnapshotExchange<T>& frames)
{
    if (widget.GetRenderState() != nullptr && !widget.IsSnapshotMode())
    {
        return nullptr;
    }
    return frames.Take();
}

} // namespace Vantrel::JuceVantrelLib
