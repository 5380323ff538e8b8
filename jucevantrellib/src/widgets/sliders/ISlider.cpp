/*
 * Turns mouse, wheel and timed-reset gestures into parameter values and keeps the shown value in
 * step with the model. A press opens an edit and stores anchors in BeginDrag, moves pass through
 * MouseDrag, and the release closes the edit and may start the reset timer. Wheel events either
 * step a discrete parameter or are recast as drags, so they share the same path. Gestures end in
 * WriteValue, which snaps or rounds before setting the parameter. Gesture code works in display
 * direction, where the reverse flag has been applied, and WriteValue converts back. The parameter
 * being edited and the one being painted are tracked separately and may differ.
 */
#include "jucevantrellib/widgets/sliders/ISlider.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using namespace DeclarativeUI;

constexpr int32_t kIntMax = 2147483647;

// The decimal number a text starts with, 0 when it starts with none; the C
// locale's decimal point whatever the process locale says.
float LeadingNumber(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value))
    {
        return 0.0f;
    }
    return static_cast<float>(value);
}

// Reads leading decimal digits and ignores what follows, so "12px" gives 12. Text without a
// leading number gives 0, which differs from the -1 that stands for a missing attribute.
int32_t LeadingInteger(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

int32_t Modifiers(const juce::MouseEvent& e)
{
    return e.mods.getRawFlags();
}

} // namespace

// Begins a reset from the value displayed now, dropping one already under way. With a delay of
// zero or less no timer is started, so the value stays put.
void ISliderTimerReset::Start()
{
    if (isTimerRunning())
    {
        stopTimer();
    }
    mRemainingSteps = SliderLogic::ResetSteps(mDelayMs);
    mStartValue = mOwner.DisplayValueOf(mOwner.CurrentParamId());
    if (mDelayMs > 0)
    {
        startTimer(std::min(mDelayMs, 10));
    }
}

// Performs one step and then arms the timer for the next, because the interval can differ between
// steps. With three steps remaining it writes three times: the first two writes rearm the timer
// and the third leaves it stopped.
void ISliderTimerReset::timerCallback()
{
    stopTimer();
    float target = mOwner.GetParamDefaultValue(IViewControlled::kInvalidId);
    // WriteValue expects display direction, and the start value was captured that way too, so the
    // default is flipped to match.
    if (mOwner.mReverse)
    {
        target = 1.0f - target;
    }
    const float value = SliderLogic::ResetValue(mStartValue, target, mRemainingSteps, mDelayMs);
    const uint32_t id = mOwner.CurrentParamId();
    mOwner.WriteValue(static_cast<int>(id), mOwner.MappingFor(id), false, value);
    if (mRemainingSteps >= 2)
    {
        const int32_t next = SliderLogic::ResetNextInterval(mDelayMs, mRemainingSteps);
        --mRemainingSteps;
        // The interval is kept at one millisecond or more.
        startTimer(std::max(next, 1));
    }
}

ISlider::ISlider(const std::string& name, const ISliderAttribute& attributes,
                 IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISliderAttribute(attributes),
      mResetTimer(*this)
{
    SetTooltipPopup(true);
    // Init runs last because it uses the bindings, the attributes and the reset timer set up
    // above.
    Init();
}

ISlider::~ISlider()
{
    mValueScaledChanged.disconnect_all_slots();
    // The timer calls back into this object, so it must not outlive it.
    mResetTimer.stopTimer();
}

void ISlider::Init()
{
    mGuiOldValueNormalized = 0.0f;
    SetClickOnMouseDown(true);
    const uint32_t id = CurrentParamId();
    if (!mHasMapping)
    {
        // kInvalidId selects the current parameter, as CurrentParamId also relies on. A mapping
        // given in the attributes takes precedence.
        mMapping = GetParameterController(kInvalidId).GetMapping();
    }
    mGuiOldValueNormalized = DisplayValueOf(id);
    float value = GetParameterController(id).GetValue();
    // A NaN or infinite value would spread through the mapping and the offset, so it counts as 0.
    if (!std::isfinite(value))
    {
        value = 0.0f;
    }
    mFineTuneOffset = ComputeFineTuneOffset(mMapping, mMapping.NormalisedToValue(value));
    UpdateViewFromModel(id);
    RegisterSignal<void(double, double)>("ValueScaledChanged", e_void_double_double, &mValueScaledChanged);
    // Negative indices become 0 before the conversion; -1 would otherwise turn into a huge
    // unsigned index.
    RegisterSlot<void(int)>("SetParamIdxToPaint", e_void_int,
                            [this](int index)
                            { SetParamIdxToPaint(static_cast<unsigned>(std::max(index, 0))); });
    // The argument is inverted: above zero turns the wheel off, zero or less turns it on. Turning
    // it on also forgets the drag parameter, which makes MouseDrag take new anchors on its next
    // call.
    RegisterSlot<void(int)>("DisableWheel", e_void_int,
                            [this](int v)
                            {
                                mUseWheel = v <= 0;
                                mWheelOffset = 0.0f;
                                if (v <= 0)
                                {
                                    mDragParamId = -1;
                                }
                            });
    RegisterSlot<void(const std::string&)>("SetSliderTooltip", e_void_string,
                                           [this](const std::string& text) { mSliderTooltip = text; });
    RegisterSlot<void(int)>("Reverse", e_void_int, [this](int v) { mReverse = v > 0; });
    // A precision of -1 means not given and leaves the mapping as it is. Without its own setting,
    // fine tuning uses the coarse precision.
    if (mPrecision != -1)
    {
        mMapping.SetPrecision(mPrecision);
        mMapping.SetFineTunePrecision(mPrecisionFineTune != -1 ? mPrecisionFineTune : mPrecision);
    }
    if (mAutomaticResetMs != -1)
    {
        mResetTimer.mDelayMs = mAutomaticResetMs;
    }
}

// Fills the record from the node and its predefined style. Most settings fall back to the value
// already in the record, so a caller can preset defaults before the call.
void ISlider::ReadAttributes(const XmlNode* node, SShared& shared, ISliderAttribute& record)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    const auto& strings = shared.mStringConstants;
    // Orientation ignores the preset: without the attribute the slider is vertical, stored as 1.
    record.mOrientation = GetBoolAttribute("horizontal", node, style, false, numbers) ? 0 : 1;
    record.mReverse = GetBoolAttribute("reverse", node, style, record.mReverse, numbers);
    record.mFineTune = GetBoolAttribute("fine-tune", node, style, record.mFineTune, numbers);
    record.mFollowMouse = GetBoolAttribute("follow-mouse", node, style, record.mFollowMouse, numbers);
    record.mValueWrap = GetBoolAttribute("value-wrap", node, style, record.mValueWrap, numbers);
    record.mUseWheel = GetBoolAttribute("use-wheel", node, style, record.mUseWheel, numbers);
    record.mDiscreteWheel = GetBoolAttribute("discrete-wheel", node, style, record.mDiscreteWheel, numbers);
    record.mSliderTooltip = GetStringAttribute("slider-tooltip", node, style, record.mSliderTooltip, strings);
    record.mUnboundedDrag = GetBoolAttribute("unbounded-drag", node, style, record.mUnboundedDrag, numbers);
    // An absent attribute keeps the preset position, while an unknown word throws, so a
    // misspelling doesn't pass unnoticed.
    const std::string release = GetStringAttribute("drag-release-pos", node, style, "", strings);
    if (release == "click")
    {
        record.mDragReleasePos = 0;
    }
    else if (release == "middle")
    {
        record.mDragReleasePos = 1;
    }
    else if (release == "value")
    {
        record.mDragReleasePos = 2;
    }
    else if (release == "clip-to-bounds")
    {
        record.mDragReleasePos = 3;
    }
    else if (!release.empty())
    {
        throw CException(std::string(node->name()) + ": unknown drag-release-pos : '" + release + "'",
                         kLocation, __LINE__);
    }
    record.mMoveInParent = GetBoolAttribute("move-in-parent", node, style, record.mMoveInParent, numbers);
    const XmlAttribute* curve = GetAttribute("mapping", node, style);
    const XmlAttribute* minimum = GetAttribute("mapping-min", node, style);
    const XmlAttribute* maximum = GetAttribute("mapping-max", node, style);
    // Giving any one of the three attributes asks for a private mapping, and then both bounds are
    // required. Bounds without a curve name mean a linear mapping.
    if (curve != nullptr || minimum != nullptr || maximum != nullptr)
    {
        if (minimum == nullptr)
        {
            throw CException("Attribute (mapping-min) required not defined", kLocation, __LINE__);
        }
        if (maximum == nullptr)
        {
            throw CException("Attribute (mapping-max) required not defined", kLocation, __LINE__);
        }
        record.mHasMapping = true;
        const std::string tag = curve != nullptr ? curve->value() : "linear";
        record.mMapping =
            MappingTools::Mapping(tag, -1, LeadingNumber(minimum->value()), LeadingNumber(maximum->value()));
    }
    const XmlAttribute* precision = GetAttribute("mapping-precision", node, style);
    const XmlAttribute* fine = GetAttribute("mapping-precision-finetune", node, style);
    record.mPrecision = precision != nullptr ? LeadingInteger(precision->value()) : -1;
    record.mPrecisionFineTune = fine != nullptr ? LeadingInteger(fine->value()) : -1;
    // Either attribute sets this flag, which makes GetParamValueString format with the slider's
    // own mapping.
    record.mHasPrecision = precision != nullptr || fine != nullptr;
    record.mAutomaticResetMs = GetBoundedAttribute<int>("automatic-reset-ms", node, style,
                                                        record.mAutomaticResetMs, numbers, kIntMax);
    record.mDiscreteValueOffset = GetBoundedAttribute<int>("discrete-value-offset", node, style,
                                                           record.mDiscreteValueOffset, numbers, kIntMax);
}

int32_t ISlider::ReadModifierKeysAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                                           int32_t defaultFlags, SShared& shared)
{
    const std::string text = GetStringAttribute(name, node, style, "", shared.mStringConstants);
    return SliderLogic::ParseModifierKeys(text, defaultFlags, kLocation, __LINE__);
}

float ISlider::ComputeFineTuneOffset(const MappingTools::Mapping& mapping, float scaled)
{
    return SliderLogic::ComputeFineTuneOffset(mapping, scaled);
}

// The invalid id stands for "whichever parameter is current", and the controller returned for it
// carries the real id.
uint32_t ISlider::CurrentParamId()
{
    return GetParameterController(kInvalidId).mParamId;
}

// The painted parameter is chosen by index and need not be the one that gestures edit.
uint32_t ISlider::ShownParamId() const
{
    return GetParamIdFromIdx(static_cast<size_t>(mParamIdxToPaint));
}

// Gives the value as the user sees it: a stored 0.25 shows as 0.75 when reversed. Non-finite
// values are replaced before the flip, so they show as 0, or as 1 when reversed.
float ISlider::DisplayValueOf(uint32_t paramId)
{
    float value = GetParameterController(paramId).GetValue();
    if (!std::isfinite(value))
    {
        value = 0.0f;
    }
    return mReverse ? 1.0f - value : value;
}

const MappingTools::Mapping& ISlider::MappingFor(uint32_t paramId)
{
    return mHasMapping ? mMapping : GetParameterController(paramId).GetMapping();
}

juce::Colour ISlider::OverlayColourOf(uint32_t paramId)
{
    // Without bindings there is no parameter to ask, so a fully transparent colour is returned.
    return GetBindings().empty() ? juce::Colour(0x00FFFFFFu) : GetMidiAssignable(paramId).GetOverlayColour();
}

bool ISlider::IsDisabled() const
{
    return !isEnabled();
}

float ISlider::HeightScale() const
{
    return SliderLogic::HeightScale(getHeight(), mReferenceHeight);
}

float ISlider::AxisOf(juce::Point<float> point) const
{
    return mOrientation != 0 ? point.y : point.x;
}

void ISlider::UpdateAfterChildrenLoading()
{
    // The height after loading becomes the reference that HeightScale compares later heights with.
    mReferenceHeight = getHeight();
}

void ISlider::DrawContent(juce::Graphics&) {}

void ISlider::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId != ShownParamId())
    {
        return;
    }
    const float v = DisplayValueOf(paramId);
    // NaN never equals itself, so an undefined value on either side counts as a change and forces
    // a repaint.
    if (v != mDisplayedValue || std::isnan(v) || std::isnan(mDisplayedValue))
    {
        if (mMoveInParent)
        {
            MoveInParent(v);
        }
        mDisplayedValue = v;
        repaint();
    }
    // Emitted even when the displayed value has not changed, so listeners hear of repeated updates
    // of the shown parameter.
    EmitParameterValueChanged(v);
}

void ISlider::UpdateViewFromDisplayValue(uint32_t, float value)
{
    SetGhostValue(value);
}

void ISlider::SetGhostValue(float value)
{
    mGhostValue = value;
}

void ISlider::SetParamIdxToPaint(unsigned index)
{
    mParamIdxToPaint = index;
    // The new parameter's value is fetched at once, because the switch itself brings no model
    // update.
    mDisplayedValue = DisplayValueOf(ShownParamId());
    if (mMoveInParent)
    {
        MoveInParent(mDisplayedValue);
    }
    repaint();
}

void ISlider::MoveInParent(float displayValue)
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
    {
        return;
    }
    // Undoes the reverse flag, so the component's place follows the stored value and not the
    // displayed one.
    const float v = mReverse ? 1.0f - displayValue : displayValue;
    const bool vertical = mOrientation != 0;
    if (vertical)
    {
        const int top = SliderLogic::MoveInParentPosition(parent->getHeight(), getHeight(), v, true);
        // An unchanged pixel position ends the call, which spares the parent a needless bounds
        // update.
        if (top == getY())
        {
            return;
        }
        setTopLeftPosition(getX(), top);
    }
    else
    {
        const int left = SliderLogic::MoveInParentPosition(parent->getWidth(), getWidth(), v, false);
        if (left == getX())
        {
            return;
        }
        setTopLeftPosition(left, getY());
    }
    // UpdateBoundsInParent is called only under a SmartComponent; any other parent just sees the
    // plain move.
    if (dynamic_cast<SmartComponent*>(parent) != nullptr)
    {
        UpdateBoundsInParent();
    }
}

std::string ISlider::GetParamValueString(uint32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    const int32_t n = controller.GetNbItems();
    // Parameters with items show an index instead of a scaled number, shifted by the offset: index
    // 2 with an offset of 1 reads "3".
    if (n >= 1)
    {
        const float display = mReverse ? 1.0f - controller.GetValue() : controller.GetValue();
        return std::to_string(SliderLogic::ItemIndexForText(display, n) + mDiscreteValueOffset);
    }
    float value = controller.GetValue();
    if (!std::isfinite(value))
    {
        value = 0.0f;
    }
    const MappingTools::Mapping& mapping = mHasMapping ? mMapping : controller.GetMapping();
    const float scaled = mapping.NormalisedToValue(value);
    // Scaling and formatting may use different mappings: the slider's own precision can apply to a
    // value scaled by the controller's mapping.
    return SliderLogic::ValueText(mHasPrecision ? mMapping : controller.GetMapping(), scaled);
}

void ISlider::GetTooltipEntries(std::vector<STooltipEntry>& entries)
{
    IViewControlled::GetTooltipEntries(entries);
    if (entries.empty() || mSliderTooltip.empty())
    {
        return;
    }
    std::string text = mSliderTooltip;
    // Only the first '@' is replaced, and only in the last entry: "Cut @" with the value "440"
    // becomes "Cut 440". A text without '@' leaves the entries unchanged.
    const size_t at = text.find('@');
    if (at == std::string::npos)
    {
        return;
    }
    text.replace(at, 1, entries.back().mValue);
    entries.back().mValue = text;
}

void ISlider::OnParamIdChanged(int index, uint32_t paramId)
{
    if (index == static_cast<int>(mParamIdxToPaint))
    {
        mMapping = GetParameterController(paramId).GetMapping();
    }
}

// Places a thumb of the given size so that it stays inside for values from 0 to 1. With a length
// of 110, a size of 10 and a value of 0.25, it starts at 25 from the left when horizontal and at
// 75 from the top when vertical.
juce::Rectangle<float> ISlider::GetValueRectangle(int size, float value)
{
    const auto s = static_cast<float>(size);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mOrientation == 0)
    {
        return {(w - s) * value, 0.0f, s, h};
    }
    return {0.0f, (h - s) * (1.0f - value), w, s};
}

void ISlider::DrawValueArc(juce::Graphics&, juce::Colour, juce::Colour, float, float, bool) {}

void ISlider::DrawRange(juce::Graphics&, juce::Colour, juce::Colour, float, float, std::pair<bool, bool>) {}

void ISlider::DrawValueMarker(juce::Graphics&, juce::Colour, juce::Colour, float, int) {}

void ISlider::RepaintValues(float, float)
{
    // The range is ignored and the whole component is repainted.
    repaint();
}

void ISlider::RepaintRing(std::pair<float, float>, std::pair<float, float>)
{
    repaint();
}

void ISlider::DrawFeedbackValue(juce::Graphics& g, const SFeedbackSummary& summary, juce::Colour colour,
                                juce::Colour overlay, int paramId)
{
    DrawValueMarker(g, colour, overlay, summary.mCurrent, paramId);
}

void ISlider::SetSpecificAttributes(const XmlNode*, SShared&) {}

// False tells the mouse handlers to carry out the gesture themselves on the id they hold; true
// means it has been dealt with and they skip their own handling.
bool ISlider::PickEditedParam(int, const juce::MouseEvent&, int&)
{
    return false;
}

bool ISlider::FeaturesMayPickParam()
{
    return true;
}

// The returned marker value makes GetDragSensitivity work out the default.
float ISlider::GetCustomSensitivity(const juce::MouseEvent&, int)
{
    return SliderLogic::kSensitivityNotMine;
}

SDraggedValue ISlider::GetDraggedValue(int, float start, float delta)
{
    // The sum may leave 0..1; MouseDrag wraps or clamps it afterwards.
    return {start + delta, false};
}

bool ISlider::IsMouseOverSlider()
{
    return isMouseOver(false);
}

// Takes a value in display direction, adjusts it to what the parameter can hold, stores it and
// returns the result in display direction. The result can differ from the request, so callers such
// as MouseDrag use it as their new base.
float ISlider::WriteValue(int paramId, const MappingTools::Mapping& mapping, bool fineRounding,
                          float displayValue, float)
{
    const auto id = static_cast<uint32_t>(paramId);
    IParameterController& controller = GetParameterController(id);
    float v = mReverse ? 1.0f - displayValue : displayValue;
    // Nothing is written for a NaN or infinite request.
    if (!std::isfinite(v))
    {
        return mReverse ? 1.0f - DisplayValueOf(id) : DisplayValueOf(id);
    }
    const int32_t n = controller.GetNbItems();
    // Items take priority over decimal precision, and a precision of -1 leaves the value
    // unrounded.
    if (n > 0)
    {
        const SliderLogic::SItemSnap snap = SliderLogic::SnapToItems(v, n);
        v = snap.mValue;
        EmitDiscreteParameterValueChanged(snap.mIndex);
    }
    else if (mapping.GetPrecision() != -1)
    {
        const float scaled = mapping.NormalisedToValue(v);
        float rounded = 0.0f;
        if (fineRounding)
        {
            rounded = SliderLogic::RoundToDecimals(scaled, mapping.GetFineTunePrecision());
        }
        else
        {
            rounded = SliderLogic::RoundToDecimals(scaled, mapping.GetPrecision());
            // The offset kept from the start of the gesture is added after coarse rounding, so a
            // finely set remainder survives. With no decimals and an offset of 0.25, 3.4 rounds to
            // 3 and is stored as 3.25.
            if (mFineTuneOffset != 0.0f)
            {
                rounded += mFineTuneOffset;
            }
        }
        v = mapping.ValueToNormalised(rounded);
    }
    SetValueOf(id, true, v);
    // The parameter is set before the signals go out, so listeners are told of a change that has
    // already been requested.
    mValueScaledChanged(static_cast<double>(paramId), static_cast<double>(mapping.NormalisedToValue(v)));
    EmitParameterValueChanged(v);
    EmitParameterValueChangedWithParamId(paramId, v);
    return mReverse ? 1.0f - v : v;
}

float ISlider::GetDragSensitivity(const juce::MouseEvent& e, int paramId)
{
    const float hook = GetCustomSensitivity(e, paramId);
    // The marker is compared without its sign. A positive marker yields the default sensitivity, a
    // negative one the default with its direction inverted, and any other number is used as it
    // stands.
    if (std::fabs(hook) != SliderLogic::kSensitivityNotMine)
    {
        return hook;
    }
    SliderLogic::SSensitivityQuery query;
    query.mFollowMouse = mFollowMouse;
    query.mFineTune = mFineTune;
    query.mModifiers = Modifiers(e);
    const auto id = static_cast<uint32_t>(paramId);
    query.mDiscrete = IsParamDiscrete(id);
    query.mNbItems = GetParameterController(id).GetNbItems();
    // The travel is measured along the slider's own axis.
    query.mLength = mOrientation != 0 ? getHeight() : getWidth();
    const float s = SliderLogic::DefaultDragSensitivity(query);
    return hook < 0.0f ? -s : s;
}

// Opens the edit that mouseUp later closes and records where the drag starts. BeginEdit comes
// before the early return below, so a press used for assignment also has an edit for mouseUp to
// end.
void ISlider::BeginDrag(const juce::MouseEvent& e, int paramId, float displayValue)
{
    const auto id = static_cast<uint32_t>(paramId);
    IParameterController& controller = GetParameterController(id);
    controller.BeginEdit();
    const MappingTools::Mapping& mapping = mHasMapping ? mMapping : controller.GetMapping();
    float value = controller.GetValue();
    if (!std::isfinite(value))
    {
        value = 0.0f;
    }
    // The offset is taken once at the press, so the coarse steps of one drag share the same
    // remainder.
    mFineTuneOffset = ComputeFineTuneOffset(mapping, mapping.NormalisedToValue(value));
    controller.SelectForAssignment(e.mods.isRightButtonDown(), false);
    // A parameter highlighted for assignment is not dragged: the anchors stay untouched, and
    // mouseDrag makes the same check.
    if (GetMidiAssignable(id).IsHighlighted())
    {
        return;
    }
    mGuiOldValueNormalized = displayValue;
    mDragParamId = paramId;
    mDragSensitivity = GetDragSensitivity(e, paramId);
    // Both positions are kept because MouseDrag measures from the local one until the sensitivity
    // changes, and from the screen one after that.
    mScreenAnchor = AxisOf(e.getScreenPosition().toFloat());
    mLocalAnchor = AxisOf(e.position);
    mSensitivityChanged = false;
}

// Computes the new display value, where v is the present one and s the change per pixel. Normally
// the distance from the press is added to the value at the press, so rounding does not build up.
// Once the sensitivity has changed, each call adds the movement since the last screen anchor to v
// instead.
float ISlider::MouseDrag(const juce::MouseEvent& e, int paramId, bool write, bool forceAnchor, float v,
                         float s)
{
    const float screen = AxisOf(e.getScreenPosition().toFloat());
    const float local = AxisOf(e.position);
    // A different parameter, including the -1 left by the wheel and release code, or a forced call
    // starts afresh from the present position and value.
    if (paramId != mDragParamId || forceAnchor)
    {
        mDragParamId = paramId;
        mGuiOldValueNormalized = v;
        mScreenAnchor = screen;
        mLocalAnchor = local;
        mDragSensitivity = s;
    }
    // Applying a new sensitivity to the whole distance would make the value jump: 40 pixels at
    // 0.005 give 0.2, but at 0.0005 only 0.02. The flag stays set until BeginDrag clears it.
    if (s != mDragSensitivity)
    {
        mSensitivityChanged = true;
    }
    const bool vertical = mOrientation != 0;
    float p = 0.0f;
    if (mSensitivityChanged)
    {
        // Screen rows grow downwards, so the vertical difference is reversed to make an upward
        // move positive.
        p = vertical ? mScreenAnchor - screen : screen - mScreenAnchor;
    }
    else
    {
        p = vertical ? mLocalAnchor - local : local - mLocalAnchor;
    }
    float b = mSensitivityChanged ? v : mGuiOldValueNormalized;
    if (std::isnan(b))
    {
        b = v;
    }
    const SDraggedValue dragged = GetDraggedValue(paramId, b, p * s);
    bool reanchor = dragged.mReanchor;
    // Wrapping round the ends is limited to the painted parameter; others are clamped.
    const bool wrap = mValueWrap && static_cast<uint32_t>(paramId) == ShownParamId();
    const float n = SliderLogic::WrapOrClamp(dragged.mValue, wrap);
    // Without this, an unbounded pointer pushed far past an end would have to travel all the way
    // back before the value moved again.
    if (mUnboundedDrag && ((n == 0.0f && p < 0.0f) || (n == 1.0f && p > 0.0f)))
    {
        reanchor = true;
    }
    float r = n;
    if (n != v && write)
    {
        r = WriteValue(paramId, MappingFor(static_cast<uint32_t>(paramId)),
                       s >= SliderLogic::kFineSensitivity, n, s);
    }
    // If the write snapped back to the base value, the anchor stays, so small movements can add up
    // until they reach the next step.
    if (reanchor && (n == b || r != b))
    {
        mGuiOldValueNormalized = r;
        mLocalAnchor = local;
    }
    UILog("gui_event", 2, "ISlider::MouseDrag mGuiOldValueNormalized=", mGuiOldValueNormalized,
          " - mParamFloatValue=", r, "\n[LOG] ## inSensitivity = ", s, "\n[LOG] ## mouseDiff = ", p * s,
          "\n[LOG] ## offset = ", p);
    // The screen anchor follows the same idea: it moves on only when the value has left its base,
    // and movement too small for a step is carried over.
    if (r != b)
    {
        mScreenAnchor = screen;
    }
    return r;
}

void ISlider::mouseDown(const juce::MouseEvent& e)
{
    if (IsDisabled())
    {
        return;
    }
    if (mUnboundedDrag)
    {
        e.source.enableUnboundedMouseMovement(true, false);
    }
    // Kept for the release, which may put the pointer back where the press happened.
    mPressPosition = e.getPosition();
    int id = static_cast<int>(CurrentParamId());
    if (!PickEditedParam(kPress, e, id))
    {
        mEditedParamId = id;
        BeginDrag(e, id, DisplayValueOf(static_cast<uint32_t>(id)));
    }
    SmartComponent::mouseDown(e);
}

void ISlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
    {
        return;
    }
    // Set before the assignment check, so mouseUp sees the drag even if no value was written.
    mDragged = true;
    if (!GetMidiAssignable(CurrentParamId()).IsHighlighted())
    {
        int id = static_cast<int>(CurrentParamId());
        if (!PickEditedParam(mGestureKind, e, id))
        {
            mEditedParamId = id;
            MouseDrag(e, id, true, false, DisplayValueOf(static_cast<uint32_t>(id)),
                      GetDragSensitivity(e, id));
        }
    }
    SmartComponent::mouseDrag(e);
}

void ISlider::mouseUp(const juce::MouseEvent& e)
{
    // Unbounded movement ends before the enabled check below, because the slider may have been
    // disabled during the drag.
    if (mUnboundedDrag)
    {
        e.source.enableUnboundedMouseMovement(false);
        if (isEnabled() && mDragged)
        {
            juce::Point<int> local;
            bool place = true;
            switch (mDragReleasePos)
            {
            case 0:
                local = mPressPosition;
                break;
            case 1:
                local = {getWidth() / 2, getHeight() / 2};
                break;
            case 2:
            {
                // The pointer goes to the centre of a thumb-sized rectangle at the shown value,
                // with the thumb scaled by the change in height since loading.
                const int size = static_cast<int>(HeightScale() * SliderLogic::kReferenceThumb);
                local = GetValueRectangle(size, DisplayValueOf(ShownParamId())).getCentre().toInt();
                break;
            }
            // Other positions, among them 3 for "clip-to-bounds", leave the pointer where it is.
            default:
                place = false;
                break;
            }
            if (place && isShowing())
            {
                // The event is const, so a copy of its source is used to set the position.
                juce::MouseInputSource source = e.source;
                source.setScreenPosition(localPointToGlobal(local).toFloat());
            }
        }
    }
    mDragged = false;
    if (!isEnabled())
    {
        return;
    }
    int id = static_cast<int>(CurrentParamId());
    if (!PickEditedParam(kRelease, e, id))
    {
        // The edit opened by the press is closed before the timed reset can begin.
        GetParameterController(static_cast<uint32_t>(id)).EndEdit();
        StartAutomaticReset();
    }
    mWheelOffset = 0.0f;
    if (mUseWheel)
    {
        // The next wheel movement must not continue from this drag's anchors.
        mDragParamId = -1;
    }
    SmartComponent::mouseUp(e);
}

void ISlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    const uint32_t current = CurrentParamId();
    if (GetMidiAssignable(current).IsHighlighted())
    {
        return;
    }
    int id = static_cast<int>(current);
    if (!PickEditedParam(kDoubleClick, e, id))
    {
        IParameterController& controller = GetParameterController(static_cast<uint32_t>(id));
        if (controller.IsResetable())
        {
            // Cleared first, since coarse rounding in WriteValue would otherwise shift the default
            // by the old remainder.
            mFineTuneOffset = 0.0f;
            // With Ctrl held, the chosen parameter takes the current parameter's value instead of
            // its own default.
            const float x = e.mods.isCtrlDown() ? GetParameterController(current).GetValue()
                                                : controller.GetDefaultValue();
            const float d = mReverse ? 1.0f - x : x;
            mGuiOldValueNormalized =
                WriteValue(id, mHasMapping ? mMapping : controller.GetMapping(), false, d);
        }
    }
    SmartComponent::mouseDoubleClick(e);
}

void ISlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled() || wheel.isInertial)
    {
        return;
    }
    if (!mUseWheel)
    {
        // With the wheel switched off, the JUCE base implementation passes the event on to the
        // parent component.
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    // Shift on its own selects the horizontal delta; any other combination of flags reads the
    // vertical one.
    const float delta = Modifiers(e) == SliderLogic::kShift ? wheel.deltaX : wheel.deltaY;
    const uint32_t current = CurrentParamId();
    IParameterController& controller = GetParameterController(current);
    if (mDiscreteWheel && controller.IsDiscrete())
    {
        const int32_t n = controller.GetNbItems();
        // One event moves one item: five items give a step of 0.25, so 0.5 goes to 0.75 or 0.25. A
        // single item, or none, uses a full step and avoids dividing by zero.
        float step = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
        if (std::signbit(delta))
        {
            step = -step;
        }
        WriteValue(static_cast<int>(current), MappingFor(current), false,
                   std::clamp(DisplayValueOf(current) + step, 0.0f, 1.0f));
        return;
    }
    // Makes MouseDrag measure from the screen anchor and add to the present value, which suits a
    // wheel that has no press position.
    mSensitivityChanged = true;
    // The offset accumulates across events, so the simulated pointer keeps travelling and
    // MouseDrag sees the distance since its last anchor.
    const float w = delta * SliderLogic::kWheelPixels + mWheelOffset;
    // The sign is flipped for a horizontal slider because MouseDrag subtracts in opposite orders
    // for the two axes; the wheel therefore acts in the same direction on both.
    const juce::Point<float> position =
        mOrientation != 0 ? juce::Point<float>(0.0f, w) : juce::Point<float>(-w, 0.0f);
    const juce::MouseEvent drag(e.source, position, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX,
                                e.tiltY, this, this, e.eventTime, {0.0f, 0.0f}, e.eventTime,
                                e.getNumberOfClicks(), true);
    mLocalAnchor = 0.0f;
    // PickEditedParam receives this kind through mouseDrag. It is put back straight afterwards so
    // that real drags are not taken for wheel events.
    mGestureKind = kWheel;
    mouseDrag(drag);
    mGestureKind = kDrag;
    mWheelOffset = w;
}

void ISlider::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    PickEditedParam(kHover, e, mEditedParamId);
    // If hovering has picked nothing, the first parameter is used.
    if (mEditedParamId == -1)
    {
        mEditedParamId = static_cast<int>(GetParamIdFromIdx(static_cast<size_t>(0)));
    }
}

void ISlider::mouseEnter(const juce::MouseEvent& e)
{
    // Wheel travel from an earlier visit is dropped, and with the wheel in use the anchors are
    // renewed as well.
    mWheelOffset = 0.0f;
    if (mUseWheel)
    {
        mDragParamId = -1;
    }
    SmartComponent::mouseEnter(e);
}

void ISlider::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
}

} // namespace Vantrel::JuceVantrelLib
