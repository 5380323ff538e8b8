#pragma once

#include "WidgetModels/TimeRulerModel.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The element "timeruler": numbered time values from 0 to a maximum time in a
// band at the top, zoomed and scrolled with the mouse. It is the scrolled
// content of its parent: its width is the visible width times the zoom and
// its left edge sits at 0 or to the left of it. Every change of the window is
// published as "ZoomChanged" (visible fraction, start fraction). Message
// thread only.
class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    static TimeRuler* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared);

    TimeRuler(const std::string& name, float maxTime, int32_t rulerHeight, float defaultZoom);

    void SetZoom(float z);
    void ZoomBy(float factor);
    void SetVisibleWindow(double visible, double start);
    void ScrollBy(int32_t delta);
    int32_t ClampScrollDelta(int32_t position, int32_t margin);
    void SetMaxTime(float t);
    void SetMaxZoomFactor(int32_t n);
    void SetMinTimeInterval(float t);
    void SetZoomReset(bool on);
    void SetAutoZoomReset(bool on);
    void NotifyZoomChanged();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

    const WidgetModels::TimeRulerModel& GetModel() const { return mModel; }

protected:
    // The component's bounds into the model, before an operation.
    void SyncModel();
    // The model's width and left edge onto the component.
    void ApplyModelGeometry();
    WidgetModels::TimeRulerModel mModel;

private:
    bool mZooming = false;
    boost::signals2::signal<void()> mAutoZoomResetSignal;
    boost::signals2::signal<void(double, double)> mZoomChangedSignal;
};

} // namespace Vantrel::JuceVantrelLib
