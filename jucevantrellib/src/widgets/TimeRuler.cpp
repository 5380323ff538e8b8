/*
 * Connects the zoom and scroll arithmetic held in mModel to a component's bounds, mouse events,
 * signals and slots. An operation that depends on geometry first copies the component's left edge
 * and width into the model, lets the model work on them, and writes the outcome back through
 * ApplyModelGeometry. Limits and reset switches go straight to the model and move nothing.
 * SetZoom, ZoomBy, ScrollBy and SetVisibleWindow do not publish the new window themselves;
 * NotifyZoomChanged does, and the drag and double-click handlers call it.
 */
#include "widgets/TimeRuler.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <cmath>
#include <string>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::e_void_double;
using DeclarativeUI::e_void_double_double;
using DeclarativeUI::e_void_int;
using DeclarativeUI::e_void_void;
using DeclarativeUI::GetAttribute;
using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;

namespace
{

constexpr const char* kUnit = "TimeRuler";

// The length comes from the attribute, so the value need not end in a zero byte.
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

} // namespace

// Attributes are looked up with both the node and its predefined style. A missing max_time or
// ruler_height throws before a ruler exists. The pointer returned is released from its unique_ptr,
// so the caller takes over ownership.
TimeRuler* TimeRuler::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    const XmlAttribute* maxTimeAttribute = GetAttribute("max_time", node, style);
    if (maxTimeAttribute == nullptr)
    {
        throw CException("Time Ruler - undefined max time value", kUnit, __LINE__);
    }
    // A plain decimal number; text that does not begin with one fails here.
    const float maxTime = std::stof(Text(maxTimeAttribute));
    const auto height =
        DeclarativeUI::GetNumberAttribute("ruler_height", node, style, shared.mNumericConstants);
    if (!height.first)
    {
        throw CException("Time Ruler - undefined ruler height", kUnit, __LINE__);
    }
    const auto zoom =
        DeclarativeUI::GetNumberAttribute("default_zoom", node, style, shared.mNumericConstants);
    // The height is cut to whole pixels, 24.9 becoming 24, and a missing default_zoom means 1.
    auto ruler = std::make_unique<TimeRuler>(name, maxTime, static_cast<int32_t>(std::trunc(height.second)),
                                             zoom.first ? static_cast<float>(zoom.second) : 1.0f);
    // auto_zoom_reset is read only beside zoom_reset; on its own it has no effect, and both
    // switches keep the model's initial state.
    if (GetAttribute("zoom_reset", node, style) != nullptr)
    {
        ruler->SetZoomReset(
            DeclarativeUI::GetBoolAttribute("zoom_reset", node, style, false, shared.mNumericConstants));
        ruler->SetAutoZoomReset(
            DeclarativeUI::GetBoolAttribute("auto_zoom_reset", node, style, false, shared.mNumericConstants));
    }
    const auto maxZoom =
        DeclarativeUI::GetNumberAttribute("max-zoom-factor", node, style, shared.mNumericConstants);
    const auto interval =
        DeclarativeUI::GetNumberAttribute("min-time-interval", node, style, shared.mNumericConstants);
    // The two zoom limits exclude each other, so giving both is an error and not a matter of
    // precedence. The unique_ptr still holds the ruler here and destroys it on the throw.
    if (maxZoom.first && interval.first)
    {
        throw CException("TimeRuler '" + name + "': " + "max-zoom-factor" + " and " + "min-time-interval" +
                             " are mutually exclusive.",
                         kUnit, __LINE__);
    }
    if (maxZoom.first)
    {
        ruler->SetMaxZoomFactor(static_cast<int32_t>(std::trunc(maxZoom.second)));
    }
    if (interval.first)
    {
        ruler->SetMinTimeInterval(static_cast<float>(interval.second));
    }
    return ruler.release();
}

// Signals are registered by the address of members and the slots capture this, so the
// registrations are valid only as long as this object lives.
TimeRuler::TimeRuler(const std::string& name, float maxTime, int32_t rulerHeight, float defaultZoom)
    : SmartComponent(name), mModel(maxTime, rulerHeight, defaultZoom)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    RegisterSignal("AutoZoomReset", e_void_void, &mAutoZoomResetSignal);
    RegisterSignal("ZoomChanged", e_void_double_double, &mZoomChangedSignal);
    RegisterSlot("AutoZoom", e_void_double,
                 std::function<void(double)>(
                     [this](double span)
                     {
                         SyncModel();
                         mModel.AutoZoom(span);
                         ApplyModelGeometry();
                     }));
    RegisterSlot("NewZoom", e_void_double_double,
                 std::function<void(double, double)>([this](double visible, double start)
                                                     { SetVisibleWindow(visible, start); }));
    RegisterSlot("SetMaxValue", e_void_double,
                 std::function<void(double)>([this](double t) { SetMaxTime(static_cast<float>(t)); }));
    // The integer passes through float, which is exact up to 16777216; 16777217 arrives as
    // 16777216.
    RegisterSlot("SetMaxValueInt", e_void_int,
                 std::function<void(int)>([this](int t) { SetMaxTime(static_cast<float>(t)); }));
}

// The bounds can change outside this class, so the model's copy may be stale between operations.
void TimeRuler::SyncModel()
{
    mModel.SetGeometry(getX(), getWidth());
}

void TimeRuler::ApplyModelGeometry()
{
    // The resize below lays out again and re-reads the bounds into the model.
    const int32_t x = mModel.GetX();
    const int32_t width = mModel.GetWidth();
    // Tells LayoutChildren, which runs during the resize, that the new width comes from the model
    // and not from the surroundings.
    mZooming = true;
    if (width != getWidth())
    {
        SetWidth(width);
    }
    if (x != getX())
    {
        setTopLeftPosition(x, getY());
    }
    mZooming = false;
    // Restores the intended pair after the nested layout. Going from left edge 0 and width 400 to
    // -200 and 800, that layout still sees the old edge and stores 0 with 800; this line puts -200
    // back.
    mModel.SetGeometry(x, width);
}

void TimeRuler::SetZoom(float z)
{
    SyncModel();
    mModel.SetZoom(z);
    ApplyModelGeometry();
}

void TimeRuler::ZoomBy(float factor)
{
    SyncModel();
    mModel.ZoomBy(factor);
    ApplyModelGeometry();
}

void TimeRuler::SetVisibleWindow(double visible, double start)
{
    SyncModel();
    mModel.SetVisibleWindow(visible, start);
    ApplyModelGeometry();
    // Explicit because ApplyModelGeometry leaves the component alone when its bounds already
    // match.
    repaint();
}

void TimeRuler::ScrollBy(int32_t delta)
{
    SyncModel();
    mModel.ScrollBy(delta);
    ApplyModelGeometry();
}

// Only computes the permitted delta; the ruler moves when a caller passes a delta to ScrollBy.
int32_t TimeRuler::ClampScrollDelta(int32_t position, int32_t margin)
{
    SyncModel();
    return mModel.ClampScrollDelta(position, margin);
}

void TimeRuler::SetMaxTime(float t)
{
    SyncModel();
    if (mModel.SetMaxTime(t))
    {
        ApplyModelGeometry();
    }
    // Labels and ticks depend on the maximum time, so the ruler is redrawn even when its geometry
    // stays the same.
    repaint();
}

void TimeRuler::SetMaxZoomFactor(int32_t n)
{
    mModel.SetMaxZoomFactor(n);
}

void TimeRuler::SetMinTimeInterval(float t)
{
    mModel.SetMinTimeInterval(t);
}

void TimeRuler::SetZoomReset(bool on)
{
    mModel.SetZoomReset(on);
}

void TimeRuler::SetAutoZoomReset(bool on)
{
    mModel.SetAutoZoomReset(on);
}

// Call it after ApplyModelGeometry, not before: SyncModel takes the component's bounds as the
// truth and would overwrite a model change not yet applied.
void TimeRuler::NotifyZoomChanged()
{
    SyncModel();
    mZoomChangedSignal(mModel.VisibleFraction(), mModel.StartFraction());
}

void TimeRuler::mouseDown(const juce::MouseEvent& event)
{
    SyncModel();
    // The horizontal drag is followed in screen coordinates because the ruler itself moves and
    // grows under the pointer, which would shift a local x. The top edge is not moved by zooming,
    // so a local y is enough.
    mModel.Press(event.getPosition().x, event.getPosition().y, event.getScreenPosition().x, getHeight());
}

void TimeRuler::mouseDrag(const juce::MouseEvent& event)
{
    SyncModel();
    // When the model reports no change, neither the bounds are touched nor the signal sent.
    if (!mModel.Drag(event.getScreenPosition().x, event.getPosition().y, getHeight()))
    {
        return;
    }
    ApplyModelGeometry();
    NotifyZoomChanged();
}

void TimeRuler::mouseUp(const juce::MouseEvent&)
{
    mModel.Release();
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    SyncModel();
    switch (mModel.DoubleClick())
    {
    case WidgetModels::TimeRulerModel::EDoubleClick::kNothing:
        return;
    case WidgetModels::TimeRulerModel::EDoubleClick::kAutoZoomReset:
        // Listeners run before this call returns, so a zoom they set is already in the bounds that
        // NotifyZoomChanged reads below.
        mAutoZoomResetSignal();
        break;
    case WidgetModels::TimeRulerModel::EDoubleClick::kReset:
        ApplyModelGeometry();
        break;
    }
    NotifyZoomChanged();
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    SyncModel();
    mModel.ChildrenLoaded(getWidth(), getHeight());
    ApplyModelGeometry();
}

void TimeRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    SyncModel();
    // Applying the result may resize the ruler and enter this method once more, then with mZooming
    // set.
    if (mModel.Layout(getWidth(), getHeight(), mZooming))
    {
        ApplyModelGeometry();
    }
}

void TimeRuler::DrawContent(juce::Graphics& g)
{
    const int32_t band = mModel.BandHeight(getHeight());
    g.setColour(GetBgColour());
    g.fillRect(0, 0, getWidth(), band);
    const float maxTime = mModel.GetMaxTime();
    // Without a time range there are no ticks to place; the empty band has already been painted.
    if (maxTime == 0.0f)
    {
        return;
    }
    g.setColour(GetFgColour());
    const juce::Font font = GetFont();
    g.setFont(font);
    // The width of one text, made from the maximum time, serves for every label.
    const float labelWidth = font.getStringWidthFloat(WidgetModels::RulerLabelWidthText(maxTime));
    const int32_t tick = band / 4;
    // With a band of 20 the tick part is 5, leaving 15 for the label; a font 12 high asks for 18
    // and is held to 15.
    const int32_t labelHeight = std::min(band - tick, static_cast<int32_t>(font.getHeight() * 1.5f));
    const juce::Rectangle<int> clip = g.getClipBounds();
    WidgetModels::ForEachRulerTick(
        getWidth(), maxTime, labelWidth, band, clip.getX(), clip.getWidth(),
        [&](const WidgetModels::SRulerTick& t)
        {
            g.drawVerticalLine(t.mX, 0.0f, static_cast<float>(t.mLength));
            if (t.mLabel)
            {
                // The label is centred on its tick: at x 100 with a label width of 30 it spans 85
                // to 115.
                g.drawText(WidgetModels::FormatRulerLabel(t.mValue),
                           juce::Rectangle<float>(t.mX - labelWidth / 2.0f, static_cast<float>(tick),
                                                  labelWidth, static_cast<float>(labelHeight)),
                           juce::Justification::centred, true);
            }
        });
}

} // namespace Vantrel::JuceVantrelLib
