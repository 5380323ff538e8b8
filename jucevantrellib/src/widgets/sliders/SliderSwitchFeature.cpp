/*
 * Joins a knob to an on/off switch held in a second parameter, so that dragging or wheeling the
 * knob can also flip the switch. ReadSwitchAttributes must run first, since the other functions
 * need the switch's position. SwitchPick receives the mouse gestures, SliderLogic decides on the
 * step, and Turn or a plain write carries it out. SwitchUpdate takes the state back from the
 * parameters, and mIsOn and mDragOrigin link one gesture event to the next.
 */
#include "jucevantrellib/widgets/sliders/SliderSwitchFeature.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/sliders/SliderFeatures.h"

#include <algorithm>
#include <cfloat>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using namespace DeclarativeUI;
using Names = SSwitchNames;

// Depends on mSwitchParamIdx being a real position, which ReadSwitchAttributes ensures by throwing
// when the parameter is missing.
uint32_t SwitchId(ISlider& slider, const SSwitchState& state)
{
    return slider.GetParamIdFromIdx(state.mSwitchParamIdx);
}

float SwitchValue(ISlider& slider, const SSwitchState& state)
{
    return SliderLogic::SwitchReadValue(slider.DisplayValueOf(SwitchId(slider, state)));
}

// The switch's writes lie outside the gesture a press opened on the knob's
// parameter, so each is a host gesture of its own.
void WriteOwnGesture(ISlider& slider, uint32_t id, float value)
{
    IParameterController& controller = slider.GetParameterController(id);
    controller.BeginEdit();
    slider.WriteValue(static_cast<int>(id), slider.MappingFor(id), false, value);
    controller.EndEdit();
}

// Flips the switch at a pointer position. That position becomes the new drag origin, so the travel
// that caused the flip is not counted a second time.
void Turn(ISlider& slider, SSwitchState& state, bool on, float pointer)
{
    state.mDragOrigin = pointer;
    state.mIsOn = on;
    WriteOwnGesture(slider, SwitchId(slider, state), on ? state.mOnValue : state.mOffValue);
    slider.mDisplayMode = on ? 1 : 0;
}

// Uses screen coordinates along the slider's axis, y for a non-zero mOrientation and x otherwise.
// mDragOrigin is kept in the same measure.
float PointerOf(const ISlider& slider, const juce::MouseEvent& e)
{
    const juce::Point<int> screen = e.getScreenPosition();
    return static_cast<float>(slider.mOrientation != 0 ? screen.y : screen.x);
}

// The travel of a wheel step, measured as the slider's own drag measures it.
float SliderTravel(const ISlider& slider, const juce::MouseEvent& e, int paramId)
{
    // The anchors belong to the parameter last dragged, so for another one they say nothing and
    // the travel is 0.
    if (paramId != slider.mDragParamId)
    {
        return 0.0f;
    }
    const bool vertical = slider.mOrientation != 0;
    // Screen and local anchors must not be mixed; this flag tells which pair is current. Vertical
    // travel is anchor minus pointer because y grows downwards: an anchor of 300 and a pointer at
    // 280 give +20, an upward move.
    if (slider.mSensitivityChanged)
    {
        const float screen = PointerOf(slider, e);
        return vertical ? slider.mScreenAnchor - screen : screen - slider.mScreenAnchor;
    }
    const float local = vertical ? e.position.y : e.position.x;
    return vertical ? slider.mLocalAnchor - local : local - slider.mLocalAnchor;
}

// Turns the travel since mDragOrigin into a flip of the switch, a new knob value or nothing. With
// a vertical origin of 400, a pointer at 380 and a sensitivity of 0.004, the travel is 20 and d is
// 0.08. The drag always counts as handled, even when nothing was written.
bool SwitchDrag(ISlider& slider, SSwitchState& state, const juce::MouseEvent& e, int paramId)
{
    const float p = PointerOf(slider, e);
    const float m = slider.mOrientation != 0 ? state.mDragOrigin - p : p - state.mDragOrigin;
    const auto id = static_cast<uint32_t>(paramId);
    const float t = slider.DisplayValueOf(id);
    const float d = m * slider.GetDragSensitivity(e, paramId);
    // While the switch is on the knob is not being dragged, so its present value is the candidate
    // and GetDraggedValue is not asked.
    const float candidate = state.mIsOn ? t : slider.GetDraggedValue(paramId, t, d).mValue;
    const SliderLogic::SSwitchStep step = SliderLogic::SwitchDragStep(
        state.mIsOn, state.mSwitchOnMin, state.mSwitchSensitivity, t, d, candidate);
    switch (step.mStep)
    {
    case SliderLogic::ESwitchStep::kTurnOn:
    case SliderLogic::ESwitchStep::kTurnOff:
        Turn(slider, state, step.mStep == SliderLogic::ESwitchStep::kTurnOn, p);
        break;
    case SliderLogic::ESwitchStep::kWrite:
        slider.WriteValue(paramId, slider.MappingFor(id), false, step.mValue);
        if (step.mReanchor)
        {
            // Restarts the travel at 0 from here. Without a re-anchor the next event is still
            // measured from the old origin.
            state.mDragOrigin = p;
        }
        break;
    case SliderLogic::ESwitchStep::kNothing:
        break;
    }
    slider.repaint();
    return true;
}

} // namespace

void ReadSwitchAttributes(ISlider& slider, const XmlNode* node, const std::string& name, SShared& shared,
                          const SParameterAttribute& params, SSwitchState& state)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    const auto& strings = shared.mStringConstants;
    // The image is optional, but once named it has to load; an empty path is refused before
    // AddImage is tried.
    if (const XmlAttribute* image = GetAttribute(NameOf(Names::kImage), node, style); image != nullptr)
    {
        const std::string path = GetStringAttribute(NameOf(Names::kImage), node, style, "", strings);
        if (path.empty() || !slider.AddImage(NameOf(Names::kImage), path, false))
        {
            throw CException("Can't find switch image " + std::string(image->value()) + " for component " +
                                 name,
                             kSliderFeaturesLocation, __LINE__);
        }
    }
    const bool hasMin = GetAttribute(NameOf(Names::kOnMin), node, style) != nullptr;
    const bool hasMax = GetAttribute(NameOf(Names::kOnMax), node, style) != nullptr;
    // Both attributes set the same flag from opposite sides, so having the two together could be
    // contradictory and is rejected.
    if (hasMin && hasMax)
    {
        throw CException("Can't have both switch-on-min & switch-on-max in Switch Slider " + name,
                         kSliderFeaturesLocation, __LINE__);
    }
    if (hasMin)
    {
        state.mSwitchOnMin = GetBoolAttribute(NameOf(Names::kOnMin), node, style, true, numbers);
    }
    else if (hasMax)
    {
        // Stored inverted: switch-on-max="true" makes mSwitchOnMin false. With neither attribute
        // the preset value stays.
        state.mSwitchOnMin = !GetBoolAttribute(NameOf(Names::kOnMax), node, style, false, numbers);
    }
    state.mOnValue = GetBoundedAttribute<float>(NameOf(Names::kOnState), node, style, 1.0f, numbers, FLT_MAX);
    state.mOffValue = SliderLogic::SwitchOffValue(state.mOnValue);
    state.mSwitchSensitivity =
        GetBoundedAttribute<float>(NameOf(Names::kSensitivity), node, style, 0.15f, numbers, FLT_MAX);
    state.mSwitchParamIdx = TitleIndexOf(params, Names::kParam);
    if (state.mSwitchParamIdx < 0)
    {
        throw CException("Can't find switch parameter for component " + name, kSliderFeaturesLocation,
                         __LINE__);
    }
    state.mTooltipOn = GetStringAttribute(NameOf(Names::kTooltipOn), node, style, state.mTooltipOn, strings);
    state.mTooltipOff =
        GetStringAttribute(NameOf(Names::kTooltipOff), node, style, state.mTooltipOff, strings);
}

// Follows changes of the switch parameter, whether they come from this slider or from elsewhere.
void SwitchUpdate(ISlider& slider, SSwitchState& state, uint32_t paramId)
{
    if (paramId != SwitchId(slider, state))
    {
        return;
    }
    // This is an exact comparison, so any value other than mOnValue counts as off.
    state.mIsOn = SwitchValue(slider, state) == state.mOnValue;
    const float end = SliderLogic::SwitchEnd(state.mSwitchOnMin);
    const uint32_t shown = slider.ShownParamId();
    // While the switch is on the knob rests at the end chosen by mSwitchOnMin. Writing only when
    // it is elsewhere avoids an empty host gesture on repeated updates.
    if (state.mIsOn && slider.DisplayValueOf(shown) != end)
    {
        WriteOwnGesture(slider, shown, end);
    }
    slider.mDisplayMode = state.mIsOn ? 1 : 0;
    slider.repaint();
}

// Returns true when the gesture is used up here and false when the slider should carry on with it.
// Gestures on the switch's own parameter are left to the slider.
bool SwitchPick(ISlider& slider, SSwitchState& state, int gesture, const juce::MouseEvent& e, int paramId)
{
    if (paramId == static_cast<int>(SwitchId(slider, state)))
    {
        return false;
    }
    switch (gesture)
    {
    case ISlider::kPress:
        // Set for each press, on or off, because SwitchDrag measures from it in both states.
        state.mDragOrigin = PointerOf(slider, e);
        if (state.mIsOn)
        {
            // The press is ours, but the release still closes a host
            // gesture on the knob's parameter: open it here.
            slider.GetParameterController(static_cast<uint32_t>(paramId)).BeginEdit();
        }
        return state.mIsOn;
    case ISlider::kRelease:
        // JUCE reports a click when the mouse was released without a real drag, so a press and
        // release in place ends with the switch off.
        if (e.mouseWasClicked())
        {
            Turn(slider, state, false, state.mDragOrigin);
        }
        return false;
    case ISlider::kDrag:
        return SwitchDrag(slider, state, e, paramId);
    case ISlider::kDoubleClick:
        if (state.mIsOn)
        {
            // The paint mode follows the model's echo.
            state.mIsOn = false;
            WriteOwnGesture(slider, SwitchId(slider, state), state.mOffValue);
        }
        return false;
    case ISlider::kWheel:
    {
        // The wheel goes by the slider's own anchors and not by mDragOrigin, which only presses,
        // flips and re-anchored drags set.
        const float h = SliderTravel(slider, e, paramId);
        const float v = slider.DisplayValueOf(static_cast<uint32_t>(paramId));
        const SliderLogic::SSwitchStep step =
            SliderLogic::SwitchWheelStep(state.mIsOn, state.mSwitchOnMin, h, v);
        // If the step does not flip the switch, the slider handles the wheel as an ordinary value
        // change.
        if (step.mStep == SliderLogic::ESwitchStep::kNothing)
        {
            return false;
        }
        Turn(slider, state, step.mStep == SliderLogic::ESwitchStep::kTurnOn, PointerOf(slider, e));
        slider.repaint();
        return true;
    }
    default:
        return false;
    }
}

// Replaces the whole tooltip with the text for the present switch value. If that text is empty,
// the entries collected so far remain.
void SwitchTooltip(ISlider& slider, const SSwitchState& state, std::vector<STooltipEntry>& entries)
{
    const bool nonZero = SwitchValue(slider, state) != 0.0f;
    const std::string& text = nonZero ? state.mTooltipOn : state.mTooltipOff;
    if (text.empty())
    {
        return;
    }
    const uint32_t id = SwitchId(slider, state);
    entries.clear();
    STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(id);
    entry.mName = slider.GetParamName(id);
    entry.mValue = text;
    entry.mColour = juce::Colour(0x00FFFFFFu);
    entry.mFlag = false;
    entries.push_back(std::move(entry));
}

// Stretches the whole image over the slider's bounds while the switch is on. The image is
// optional, so a missing or invalid one simply draws nothing.
void DrawSwitch(ISlider& slider, const SSwitchState& state, juce::Graphics& g)
{
    if (!state.mIsOn)
    {
        return;
    }
    if (juce::Image* image = slider.FindImage(NameOf(Names::kImage)); image != nullptr && image->isValid())
    {
        g.drawImage(*image, 0, 0, slider.getWidth(), slider.getHeight(), 0, 0, image->getWidth(),
                    image->getHeight(), false);
    }
}

} // namespace Vantrel::JuceVantrelLib
