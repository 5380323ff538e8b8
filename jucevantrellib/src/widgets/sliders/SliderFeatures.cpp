/*
 * Implements the optional behaviours a slider can take on: a fader thumb, stepped and magnetic
 * values, a secondary parameter, a ghost value, custom sensitivities, overlays, limits set by
 * other parameters and special reset or release handling. For a given behaviour, a read function
 * runs first on the XML node; it fills a small state struct or returns a value, and several of
 * them throw CException on a bad setup. Pick, sensitivity, value, update, draw and tooltip
 * functions then work from that state and the live slider. The caller owns the state and passes it
 * in. Drag hooks that do not apply return a "not mine" constant, and pick hooks returning bool
 * answer true once they have handled the gesture.
 */
#include "jucevantrellib/widgets/sliders/SliderFeatures.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/drawables/ADrawable.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "jucevantrellib/style/ColourAlpha.h"
#include "jucevantrellib/widgets/sliders/SliderViews.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using namespace DeclarativeUI;

// Transparent white is the marker for a colour that was not given. All four channels are compared,
// so transparent black (ARGB 0) counts as a colour that was set.
bool IsUnset(juce::Colour c)
{
    return c.getARGB() == 0x00FFFFFFu;
}

} // namespace

// Returns the position of the first exact match, or -1. Callers pass the result to
// GetParamIdFromIdx, so titles must be in the same order as the slider's parameters: with titles
// "main" and "secondary", "secondary" gives 1.
int32_t TitleIndexOf(const SParameterAttribute& params, std::string_view title)
{
    const auto& titles = params.mParamTitles;
    const auto found = std::find(titles.begin(), titles.end(), title);
    return found == titles.end() ? -1 : static_cast<int32_t>(found - titles.begin());
}

// Reads the orientation and automatic reset time from the slider, so both must be set before this
// call. Values already in state serve as the fallbacks for colour, glow, shadow, corners and text.
void ReadFaderAttributes(ISlider& slider, const XmlNode* node, const std::string& name, SShared& shared,
                         SFaderState& state)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    const auto& strings = shared.mStringConstants;
    const std::string image = GetStringAttribute("fader-image", node, style, "", strings);
    // Zero doubles as "no size given"; the size is then taken from the image further down.
    state.mSize = GetBoundedAttribute<float>("fader-size", node, style, 0.0f, numbers, FLT_MAX);
    const std::string shape = GetStringAttribute("fader-shape", node, style, "rectangle", strings);
    if (shape == "rectangle")
    {
        state.mShape = 0;
    }
    else if (shape == "circle")
    {
        state.mShape = 1;
    }
    else
    {
        throw CException("Fader shape" + shape + " doesn't exists.", kSliderFeaturesLocation, __LINE__);
    }
    // The image has to be registered under "fader-image" before its size can be asked for below,
    // and DrawFader finds it by the same key.
    if (!image.empty())
    {
        if (!slider.AddImage("fader-image", image, false))
        {
            throw CException("Fader image " + image + " doesn't exists.", kSliderFeaturesLocation, __LINE__);
        }
    }
    else if (state.mSize == 0.0f)
    {
        // With neither an image nor a size there is nothing to derive the thumb from, so the setup
        // is rejected here rather than at paint time.
        throw CException("Fader " + name + " needs a fader-image or a fader-size", kSliderFeaturesLocation,
                         __LINE__);
    }
    if (state.mSize == 0.0f)
    {
        int w = 0;
        int h = 0;
        if (!slider.GetImageSize("fader-image", w, h) || w <= 0 || h <= 0)
        {
            throw CException("Can't get size of image: " + image, kSliderFeaturesLocation, __LINE__);
        }
        // The size is measured along the travel: a 20 by 40 image gives 40 when the orientation is
        // 1 and 20 otherwise.
        state.mSize = static_cast<float>(slider.mOrientation == 1 ? h : w);
    }
    state.mColour = GetColourAttribute("fader-color", node, style, state.mColour, shared);
    // Looked up on the node alone, so a predefined style has no effect on this attribute.
    if (const XmlAttribute* jump = node->first_attribute("jump-to-mouse"); jump != nullptr)
    {
        state.mJumpToMouse = GetAttributeBoolValueResolved(jump, node->name(), numbers, strings);
    }
    // The fallback of -1 tells "absent" apart from an explicit 0. Giving a size also turns the
    // glow on.
    const float glowSize =
        GetBoundedAttribute<float>("fader-glow-size", node, style, -1.0f, numbers, FLT_MAX);
    if (glowSize != -1.0f)
    {
        state.mGlowSize = glowSize;
        state.mGlow = true;
    }
    // Read after the size so that an explicit fader-glow has the last word: a size of 4 with
    // fader-glow set to false keeps the size but draws no glow.
    state.mGlow = GetBoolAttribute("fader-glow", node, style, state.mGlow, numbers);
    state.mInnerShadowRadius = GetBoundedAttribute<float>("fader-inner-shadow-radius", node, style,
                                                          state.mInnerShadowRadius, numbers, FLT_MAX);
    state.mCornerSize =
        GetBoundedAttribute<float>("fader-corners-size", node, style, state.mCornerSize, numbers, FLT_MAX);
    state.mWithText = GetBoolAttribute("fader-with-text", node, style, state.mWithText, numbers);
    // Has to follow the reads of both settings, because the glow may have been switched on by its
    // size alone.
    if (state.mGlow && state.mInnerShadowRadius > 0.0f)
    {
        throw CException(name + ": fader-glow and fader-inner-shadow-radius are exclusive.",
                         kSliderFeaturesLocation, __LINE__);
    }
    // Only the presence of the attribute matters here. When it is absent, the release position
    // follows from the automatic reset: 2 when the reset time is -1, otherwise 1.
    if (GetAttribute("drag-release-pos", node, style) == nullptr)
    {
        slider.mDragReleasePos = slider.mAutomaticResetMs == -1 ? 2 : 1;
    }
}

// Both painting and the hit test in FaderPick use this rectangle, so what the user sees and what
// counts as the thumb stay the same.
juce::Rectangle<float> FaderThumbRect(ISlider& slider, const SFaderState& state)
{
    const float v = slider.DisplayValueOf(slider.ShownParamId());
    // The scaled size is cut to whole pixels: 10 at a scale of 1.25 is 12.5 and becomes 12.
    const int side = static_cast<int>(state.mSize * slider.HeightScale());
    const int w = slider.getWidth();
    const int h = slider.getHeight();
    SliderLogic::SRect r;
    // A SoftKnob carries the radius and angle needed to place the thumb on a ring; other sliders
    // get a straight travel whose direction follows the orientation.
    if (const auto* knob = dynamic_cast<const SoftKnob*>(&slider); knob != nullptr)
    {
        r = SliderLogic::FaderThumbOnRing(w, h, knob->mRadius, knob->mAngle, v, side);
    }
    else
    {
        r = SliderLogic::FaderThumbLinear(w, h, v, side, slider.mOrientation != 0);
    }
    return {r.mX, r.mY, r.mW, r.mH};
}

// Paints either the image or a drawn shape. The image branch returns early, so colour, glow, inner
// shadow and text apply to drawn shapes only.
void DrawFader(ISlider& slider, const SFaderState& state, juce::Graphics& g)
{
    const juce::Rectangle<float> thumb = FaderThumbRect(slider, state);
    const uint32_t shown = slider.ShownParamId();
    // A disabled slider is tinted only if a disable colour was given; the unset marker leaves the
    // thumb as it is.
    const bool disabled = !slider.isEnabled() && !IsUnset(slider.GetDisableColour());
    if (juce::Image* image = slider.FindImage("fader-image"); image != nullptr && image->isValid())
    {
        const juce::Rectangle<int> r = OutwardRect(thumb);
        g.setColour(juce::Colours::white);
        g.drawImage(*image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image->getWidth(),
                    image->getHeight());
        // The final true makes JUCE use the image's alpha channel as a mask for the current brush,
        // so the overlay follows the outline of the image instead of filling its rectangle.
        if (slider.GetMidiAssignable(shown).PaintOverlay(g))
        {
            g.drawImage(*image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image->getWidth(),
                        image->getHeight(), true);
        }
        if (disabled)
        {
            g.setColour(slider.GetDisableColour());
            g.fillRect(thumb);
        }
        return;
    }
    // A fully zero colour means no thumb at all, which also leaves out the glow and the text.
    if (state.mColour.getARGB() == 0u)
    {
        return;
    }
    const float s = slider.HeightScale();
    juce::Path path;
    if (state.mShape == 1)
    {
        // The circle uses the scaled size before it is cut to whole pixels and is centred on the
        // thumb, so a size of 10 at scale 1.25 has a diameter of 12.5.
        const float d = state.mSize * s;
        path.addEllipse(thumb.getCentreX() - d / 2.0f, thumb.getCentreY() - d / 2.0f, d, d);
    }
    else if (state.mCornerSize > 0.0f)
    {
        path.addRoundedRectangle(thumb, state.mCornerSize * s);
    }
    else
    {
        path.addRectangle(thumb);
    }
    // Stroked before the fill, so the fill covers the part of the glow that falls inside the
    // shape.
    if (state.mGlow)
    {
        if (ALookAndFeel* lookAndFeel = ALookAndFeel::GetInstance(); lookAndFeel != nullptr)
        {
            lookAndFeel->StrokePathWithGlow(g, path, state.mColour, 1.0f, state.mGlowSize * s);
        }
    }
    g.setColour(state.mColour.overlaidWith(slider.OverlayColourOf(shown)));
    g.fillPath(path);
    // Drawn after the fill, which would otherwise hide it.
    if (state.mInnerShadowRadius > 0.0f)
    {
        DrawSoftShadow(g, path, juce::Colours::black.withAlpha(0.3f), state.mInnerShadowRadius * s, 0.0f);
    }
    if (disabled)
    {
        g.setColour(slider.GetDisableColour());
        g.fillRect(thumb);
    }
    // Comes last so that neither the fill nor the disable colour covers the value.
    if (state.mWithText)
    {
        g.setFont(slider.GetFont());
        g.setColour(slider.GetEnabledTextColour());
        g.drawText(slider.GetParamValueString(shown), OutwardRect(thumb), juce::Justification::centred, true);
    }
}

// Makes the value jump to the mouse at the press. Other gestures are ignored, as are presses for a
// parameter that is not the shown one or whose MIDI assignment is highlighted.
void FaderPick(ISlider& slider, const SFaderState& state, int gesture, const juce::MouseEvent& e, int paramId)
{
    if (gesture != ISlider::kPress || !state.mJumpToMouse)
    {
        return;
    }
    const uint32_t shown = slider.ShownParamId();
    if (slider.GetMidiAssignable(shown).IsHighlighted() || static_cast<uint32_t>(paramId) != shown)
    {
        return;
    }
    const juce::Rectangle<float> thumb = FaderThumbRect(slider, state);
    // A press on the thumb itself leaves the value alone, so grabbing the thumb off centre does
    // not shift it.
    if (SliderLogic::ContainsHalfOpen({thumb.getX(), thumb.getY(), thumb.getWidth(), thumb.getHeight()},
                                      e.position.x, e.position.y))
    {
        return;
    }
    // At least one pixel is assumed, which keeps the divisions below defined for a slider without
    // a size.
    const float w = static_cast<float>(std::max(slider.getWidth(), 1));
    const float h = static_cast<float>(std::max(slider.getHeight(), 1));
    // Screen y grows downwards, so the vertical case is flipped: y = 25 in a height of 100 gives
    // 0.75, while x = 25 in a width of 100 gives 0.25.
    const float target =
        slider.mOrientation != 0 ? std::clamp(1.0f - e.position.y / h, 0.0f, 1.0f) : e.position.x / w;
    const int id =
        paramId == -1 ? static_cast<int>(slider.GetParamIdFromIdx(static_cast<size_t>(0))) : paramId;
    // The target goes in as the start of a drag with no movement, so the jump passes through the
    // same value rules as a real drag before it is written.
    const SDraggedValue value = slider.GetDraggedValue(id, target, 0.0f);
    slider.WriteValue(id, slider.MappingFor(static_cast<uint32_t>(id)), false, value.mValue);
}

// Applies when the parameter has a list of items, the orientation is 1 and no fine-adjust modifier
// is held. The result depends on the height alone: 200 pixels give 1 / 400 = 0.0025.
float FaderSensitivity(ISlider& slider, const juce::MouseEvent& e, int paramId)
{
    if ((e.mods.getRawFlags() & SliderLogic::kFineMask) == 0 &&
        slider.GetParameterController(static_cast<uint32_t>(paramId)).GetNbItems() > 0 &&
        slider.mOrientation == 1)
    {
        return 1.0f / (2.0f * static_cast<float>(std::max(slider.getHeight(), 1)));
    }
    // Tells the caller that this hook has no opinion, so another sensitivity has to be used.
    return SliderLogic::kSensitivityNotMine;
}

int32_t ReadDiscretizationSteps(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = nullptr;
    if (const XmlAttribute* named = node->first_attribute("predefined-style"); named != nullptr)
    {
        // A style name that is not in the table is treated like no style at all instead of raising
        // an error here.
        const auto found = shared.mPredefinedStyles.find(named->value());
        style = found != shared.mPredefinedStyles.end() ? found->second : nullptr;
    }
    if (GetAttribute("steps", node, style) == nullptr)
    {
        return -1;
    }
    const double steps =
        GetBoundedAttribute<double>("steps", node, style, 1.0, shared.mNumericConstants, DBL_MAX);
    // Converting a double outside the int32_t range is undefined, so such values are handled
    // first: 1e12 becomes 2147483647 and -1e12 becomes -1. The negated test also catches NaN,
    // which ends up as -1.
    if (!(std::fabs(steps) < 2147483647.0))
    {
        return steps > 0 ? 2147483647 : -1;
    }
    // The fraction is dropped: 7.9 gives 7 steps.
    return static_cast<int32_t>(steps);
}

// Adapts the result of SliderLogic::Discretize to the slider's own type. The re-anchor flag must
// travel with the value, since both describe the same drag step.
SDraggedValue DiscretizedValue(ISlider& slider, int32_t nbSteps, float start, float delta)
{
    const SliderLogic::SDragged dragged = SliderLogic::Discretize(
        nbSteps, start, delta, slider.GetParameterController(IViewControlled::kInvalidId).GetMapping());
    return {dragged.mValue, dragged.mReanchor};
}

// ---------------------------------------------------------------- WithMagnetism

void ReadMagneticZones(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, SMagnetismState& state)
{
    using namespace DeclarativeUI;
    const auto& numbers = shared.mNumericConstants;
    const std::string context = "zone (" + name + ")";
    // Reading again replaces the earlier zones instead of adding to them.
    state.mZones.clear();
    for (const XmlNode* child = node->first_node("zone"); child != nullptr;
         child = child->next_sibling("zone"))
    {
        SliderLogic::SMagneticZone zone;
        zone.mFrom = GetRequiredBoundedAttribute<float>("from", child, nullptr, numbers, context, FLT_MAX);
        zone.mTo = GetRequiredBoundedAttribute<float>("to", child, nullptr, numbers, context, FLT_MAX);
        // The single "val" is shorthand for a flat zone: val = 0.5 sets both ends to 0.5. Without
        // it, val-from and val-to are both required.
        const float val = GetBoundedAttribute<float>("val", child, nullptr, SliderLogic::kMagneticValAbsent,
                                                     numbers, FLT_MAX);
        if (val != SliderLogic::kMagneticValAbsent)
        {
            zone.mValFrom = val;
            zone.mValTo = val;
        }
        else
        {
            zone.mValFrom =
                GetRequiredBoundedAttribute<float>("val-from", child, nullptr, numbers, context, FLT_MAX);
            zone.mValTo =
                GetRequiredBoundedAttribute<float>("val-to", child, nullptr, numbers, context, FLT_MAX);
        }
        zone.mSkipAtDragStart = GetBoolAttribute("skip-at-drag-start", child, nullptr, false, numbers);
        // Each zone is checked before it is stored, so a bad one is reported on its own and does
        // not reach the sort.
        SliderLogic::CheckMagneticZone(zone, name);
        zone.mTooltip = GetStringAttribute("tooltip", child, nullptr, "", shared.mStringConstants);
        state.mZones.push_back(std::move(zone));
    }
    // Sorting waits until the last zone is in, because the XML may list them in any order. The
    // drag and tooltip code below gets this sorted list.
    SliderLogic::SortMagneticZones(state.mZones, name);
}

// Keeps the press record tied to the shown parameter. MagneticValue reads that record later, so a
// gesture on another parameter has to be reported to it as well.
void MagneticPick(ISlider& slider, SMagnetismState& state, int gesture, int paramId)
{
    const uint32_t shown = slider.ShownParamId();
    if (paramId == static_cast<int>(shown))
    {
        state.mPress.OnPick(gesture, slider.DisplayValueOf(shown));
    }
    else
    {
        state.mPress.OnOtherParameter();
    }
}

SDraggedValue MagneticValue(ISlider& slider, const SMagnetismState& state, int paramId, float start,
                            float delta)
{
    // Zones act on the shown parameter only. With no zones the drag is declined too, so an empty
    // list behaves like a plain slider.
    if (paramId != static_cast<int>(slider.ShownParamId()) || state.mZones.empty())
    {
        return {SliderLogic::kDraggedValueNotMine, false};
    }
    // The press record lets the calculation take account of how the drag began, and the re-anchor
    // flag is passed on to the caller with the value.
    const SliderLogic::SDragged d =
        SliderLogic::MagneticDraggedValue(state.mZones, state.mPress, start, delta, slider.mValueWrap);
    return {d.mValue, d.mReanchor};
}

// Adds at most one entry of its own, built from the zone that holds the current value. A slider
// without zones adds nothing.
void MagneticTooltip(ISlider& slider, const SMagnetismState& state,
                     std::vector<DeclarativeUI::STooltipEntry>& entries)
{
    if (state.mZones.empty())
    {
        return;
    }
    const uint32_t current = slider.CurrentParamId();
    const float v = slider.DisplayValueOf(current);
    const SliderLogic::SMagneticZone& zone = SliderLogic::ZoneOfValue(state.mZones, v);
    if (zone.mTooltip.empty())
    {
        std::vector<DeclarativeUI::STooltipEntry> standard;
        // The qualified call bypasses virtual dispatch, so an override that leads here is not
        // entered again. The entries are collected separately and appended, which keeps those
        // already in the list.
        slider.ISlider::GetTooltipEntries(standard);
        entries.insert(entries.end(), standard.begin(), standard.end());
        return;
    }
    IParameterController& controller = slider.GetParameterController(current);
    const int32_t n = controller.GetNbItems();
    float mval = 0.0f;
    // Parameters with items use the item's value, with the discrete offset applied. Others convert
    // the controller's normalised value through the mapping, not the displayed v.
    if (n > 0)
    {
        mval = SliderLogic::MagneticItemValue(n, v, slider.mDiscreteValueOffset);
    }
    else
    {
        mval = slider.MappingFor(current).NormalisedToValue(controller.GetValue());
    }
    std::string text;
    // The text may hold expressions over the position, the position relative to the zone and the
    // mapped value. If one cannot be evaluated, the failure is logged and no entry is added.
    if (!SliderLogic::ExpandZoneTooltip(zone.mTooltip, v, SliderLogic::ZoneRelativeValue(zone, v), mval,
                                        text))
    {
        DeclarativeUI::UILog("gui", 4, slider.getName().toStdString(), " Failed to evaluate expression ",
                             zone.mTooltip);
        return;
    }
    DeclarativeUI::STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(slider.ShownParamId());
    entry.mName = slider.GetTooltipName();
    entry.mValue = text;
    // Transparent white again means that no colour was chosen.
    entry.mColour = juce::Colour(0x00FFFFFFu);
    entries.push_back(std::move(entry));
}

} // namespace Vantrel::JuceVantrelLib

// ---------------------------------------------------------------- WithSecondaryParam

namespace Vantrel::JuceVantrelLib
{

namespace
{

// This mask has two bits, and either one alone is enough to make a click secondary.
constexpr int32_t kSecondaryClickMask = 0x21;
constexpr int32_t kCtrlMask = 0x02;

// The id is looked up at each use, so state only has to hold the index. That index must already
// have been set by ReadSecondaryAttributes.
uint32_t SecondaryId(ISlider& slider, const SSecondaryState& state)
{
    return slider.GetParamIdFromIdx(static_cast<size_t>(state.mIndex));
}

bool IsSecondaryClick(const juce::MouseEvent& e)
{
    return (e.mods.getRawFlags() & kSecondaryClickMask) != 0;
}

} // namespace

// Stores the index of the "secondary" title and the display options. Values already in state are
// the fallbacks for the options.
void ReadSecondaryAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                             SSecondaryState& state)
{
    using namespace DeclarativeUI;
    const auto& titles = params.mParamTitles;
    const auto found = std::find(titles.begin(), titles.end(), "secondary");
    if (found == titles.end())
    {
        throw CException("(" + name +
                             ") WithSecondaryParam requires a multiple-param with title \"secondary\" ",
                         kSliderFeaturesLocation, __LINE__);
    }
    state.mIndex = static_cast<int32_t>(found - titles.begin());
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    state.mHideTooltip = GetBoolAttribute("hide-secondary-tooltip", node, style, state.mHideTooltip, numbers);
    state.mShowBoth = GetBoolAttribute("show-both-params", node, style, state.mShowBoth, numbers);
    state.mColour = GetColourAttribute("secondary-color", node, style, state.mColour, shared);
}

// Redirects gestures from the first parameter to the secondary one by rewriting paramId. A
// secondary press sets mActive, later gestures are redirected while it is set, and the release is
// redirected once more before control returns to the first parameter. Gestures on any other
// parameter pass through untouched.
void SecondaryPick(ISlider& slider, SSecondaryState& state, int gesture, const juce::MouseEvent& e,
                   int& paramId)
{
    if (paramId != static_cast<int>(slider.GetParamIdFromIdx(static_cast<size_t>(0))))
    {
        return;
    }
    // The release closes the gesture the secondary click opened, on the
    // parameter it edited.
    const bool endsSecondaryGesture = gesture == ISlider::kRelease && state.mActive;
    if (gesture == ISlider::kRelease)
    {
        if (state.mActive && !state.mShowBoth)
        {
            slider.SetParamIdxToPaint(0);
        }
        // Cleared only after endsSecondaryGesture has been taken from it; otherwise the release
        // would go to the first parameter and leave the secondary's edit open.
        state.mActive = false;
    }
    else if (gesture == ISlider::kPress && IsSecondaryClick(e))
    {
        state.mActive = true;
        // With one marker, the slider shows the secondary value while it is being edited, and the
        // release switches back to index 0. With both shown, no switch is needed.
        if (!state.mShowBoth)
        {
            slider.mParamIdxToPaint = static_cast<unsigned>(state.mIndex);
            // Refreshed at once, because the stored value still belongs to the first parameter.
            // The move in the parent below relies on it.
            slider.mDisplayedValue = slider.DisplayValueOf(SecondaryId(slider, state));
            if (slider.mMoveInParent)
            {
                slider.MoveInParent(slider.mDisplayedValue);
            }
            slider.repaint();
        }
    }
    // A double click is tested for itself, since it can arrive when no secondary press is active.
    if ((gesture == ISlider::kDoubleClick && IsSecondaryClick(e)) || state.mActive || endsSecondaryGesture)
    {
        paramId = static_cast<int>(SecondaryId(slider, state));
    }
}

// Gives the secondary parameter the default sensitivity. With the Ctrl bit set, or for another
// parameter, the choice is left to the caller.
float SecondarySensitivity(ISlider& slider, const SSecondaryState& state, const juce::MouseEvent& e,
                           int paramId)
{
    if (paramId != static_cast<int>(SecondaryId(slider, state)) || (e.mods.getRawFlags() & kCtrlMask) != 0)
    {
        return SliderLogic::kSensitivityNotMine;
    }
    return SliderLogic::kDefaultSensitivity;
}

// Matters only when both values are shown; otherwise the secondary has no marker of its own to
// refresh.
void SecondaryUpdate(ISlider& slider, SSecondaryState& state, uint32_t paramId)
{
    if (!state.mShowBoth || paramId != SecondaryId(slider, state))
    {
        return;
    }
    const float v = slider.DisplayValueOf(paramId);
    if (v != state.mShownValue)
    {
        // Needs both the old and the new value so that the old marker is erased too, hence the
        // stored value is replaced afterwards.
        slider.RepaintValues(state.mShownValue, v);
        state.mShownValue = v;
    }
}

void DrawSecondary(ISlider& slider, const SSecondaryState& state, juce::Graphics& g)
{
    if (!state.mShowBoth)
    {
        return;
    }
    const uint32_t id = SecondaryId(slider, state);
    slider.DrawValueMarker(g, state.mColour, slider.OverlayColourOf(id), slider.DisplayValueOf(id),
                           static_cast<int>(id));
}

// The entry is added whether or not both markers are shown; only the hide option suppresses it.
// Its flag tells whether the secondary is being edited at that moment.
void SecondaryTooltip(ISlider& slider, const SSecondaryState& state,
                      std::vector<DeclarativeUI::STooltipEntry>& entries)
{
    if (state.mHideTooltip)
    {
        return;
    }
    const uint32_t id = SecondaryId(slider, state);
    DeclarativeUI::STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(id);
    entry.mName = slider.GetParamName(id);
    entry.mValue = slider.GetParamValueText(id);
    entry.mColour = juce::Colour(0x00FFFFFFu);
    entry.mFlag = state.mActive;
    entries.push_back(std::move(entry));
}

} // namespace Vantrel::JuceVantrelLib

// ---------------------------------------------------------------- WithGhost

namespace Vantrel::JuceVantrelLib
{

// The colour passed in is the fallback when neither the node nor its style names one.
juce::Colour ReadGhostColour(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared,
                             juce::Colour colour)
{
    const DeclarativeUI::XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    return GetColourAttribute("ghost-color", node, style, colour, shared);
}

void DrawGhost(ISlider& slider, juce::Colour colour, juce::Graphics& g)
{
    const float ghost = slider.mGhostValue;
    // Written as a negated test so that NaN is rejected along with negative values, which mean
    // there is no ghost.
    if (!(ghost >= 0.0f))
    {
        return;
    }
    const uint32_t current = slider.CurrentParamId();
    const float v = slider.DisplayValueOf(current);
    // The extent is signed: from 0.3 to a ghost of 0.7 it is 0.4, and to a ghost of 0.1 it is
    // -0.2.
    slider.DrawValueArc(g, colour, slider.OverlayColourOf(current), v, ghost - v, false);
}

} // namespace Vantrel::JuceVantrelLib

// ---------------------------------------------------- WithMappedSensitivity

namespace Vantrel::JuceVantrelLib
{

// Builds the mapping once, so MappedSensitivity only has to evaluate it during a drag.
void ReadMappedSensitivity(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared, SMappedSensitivityState& state)
{
    using namespace DeclarativeUI;
    using Names = SMappedSensitivityNames;
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    const float minimum =
        GetBoundedAttribute<float>(NameOf(Names::kMin), node, style, 0.004f, numbers, FLT_MAX);
    // A sensitivity of zero would make the slider immovable. The negated comparison also rejects
    // NaN.
    if (!(minimum > 0.0f))
    {
        throw CException("(" + name + ") WithMappedSensitivity: Invalid min sensitivity",
                         kSliderFeaturesLocation, __LINE__);
    }
    const float maximum =
        GetBoundedAttribute<float>(NameOf(Names::kMax), node, style, 0.004f, numbers, FLT_MAX);
    if (!(maximum > 0.0f))
    {
        throw CException("(" + name + ") WithMappedSensitivity: Invalid max sensitivity",
                         kSliderFeaturesLocation, __LINE__);
    }
    const std::string tag =
        GetStringAttribute(NameOf(Names::kMapping), node, style, "linear", shared.mStringConstants);
    state.mMapping = MappingTools::Mapping(tag, -1, minimum, maximum);
    state.mBipolar = GetBoolAttribute(NameOf(Names::kBipolar), node, style, false, numbers);
}

// Turns the current value into a position for the mapping, so the sensitivity can change along the
// travel.
float MappedSensitivity(ISlider& slider, const SMappedSensitivityState& state, const juce::MouseEvent& e,
                        int paramId)
{
    IParameterController& controller = slider.GetParameterController(static_cast<uint32_t>(paramId));
    const float value = controller.GetValue();
    // A reversed slider mirrors the position: a value of 0.2 sits at 0.8.
    const float position = slider.mReverse ? 1.0f - value : value;
    // In bipolar mode the distance is measured on the parameter's own value,
    // where its default lives.
    const float t = SliderLogic::MappedSensitivityPosition(position, value, controller.GetDefaultValue(),
                                                           state.mBipolar, controller.IsResetable());
    float s = state.mMapping.NormalisedToValue(t);
    // Ctrl or the right button scales the mapped result, so fine dragging still follows the curve.
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
    {
        s *= SliderLogic::kMappedFineFactor;
    }
    return s;
}

} // namespace Vantrel::JuceVantrelLib

// ------------------------------------------ WithHideOnDefaultValue, WithVaryingColor

namespace Vantrel::JuceVantrelLib
{

juce::Colour ReadHidingColour(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared,
                              juce::Colour colour)
{
    using namespace DeclarativeUI;
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    return GetColourAttribute(NameOf(SHideNames::kColour), node, style, colour, shared);
}

// Covers the slider with the given colour while its parameter rests at the default and nobody is
// using it. Being held, having a pressed button, a focused child or a value off the default each
// reveals it.
void DrawHidingOverlay(ISlider& slider, juce::Colour colour, juce::Graphics& g)
{
    const uint32_t id = slider.ShownParamId();
    IParameterController& controller = slider.GetParameterController(id);
    // The parameter's own value against its default, also on reversed knobs.
    const float value = controller.GetValue();
    const bool held = juce::Desktop::getInstance().getMainMouseSource().isDragging() &&
                      juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &slider;
    // The first call also counts children and the second does not, so this is true only when a
    // child, not the slider itself, has the focus.
    const bool childFocused = slider.hasKeyboardFocus(true) && !slider.hasKeyboardFocus(false);
    // The comparison is exact, so even a tiny deviation from the default reveals the slider.
    // Through the negation, NaN reveals it too.
    const bool inUse =
        held || slider.isMouseButtonDown() || childFocused || !(value == controller.GetDefaultValue());
    const float b = slider.GetBorderThickness();
    // Inset by the border on every side: a width of 100 with a border of 2 leaves 96, starting at
    // 2.
    const juce::Rectangle<float> area(b, b, static_cast<float>(slider.getWidth()) - 2.0f * b,
                                      static_cast<float>(slider.getHeight()) - 2.0f * b);
    // Filling with a fully transparent colour leaves the slider visible as painted.
    g.setColour(inUse ? juce::Colour(0x00FFFFFFu) : colour);
    const float corners = slider.GetRoundedCornersSize();
    if (corners > 0.0f)
    {
        g.fillRoundedRectangle(area, corners);
    }
    else
    {
        g.fillRect(area);
    }
}

void ReadVaryingAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared, SVaryingState& state)
{
    using namespace DeclarativeUI;
    using Names = SVaryingNames;
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    state.mMinAlpha = GetBoundedAttribute<float>(NameOf(Names::kMin), node, style, 0.5f, numbers, FLT_MAX);
    // All three values must lie within 0 to 1, and the negated form rejects NaN as well. The
    // minimum is settled first because the maximum is checked against it.
    if (!(state.mMinAlpha >= 0.0f && state.mMinAlpha <= 1.0f))
    {
        throw CException("(" + name + ") WithVaryingColor: Invalid min alpha", kSliderFeaturesLocation,
                         __LINE__);
    }
    state.mMaxAlpha = GetBoundedAttribute<float>(NameOf(Names::kMax), node, style, 1.0f, numbers, FLT_MAX);
    if (!(state.mMaxAlpha >= state.mMinAlpha && state.mMaxAlpha <= 1.0f))
    {
        throw CException("(" + name + ") WithVaryingColor: Invalid max alpha", kSliderFeaturesLocation,
                         __LINE__);
    }
    state.mOrigin = GetBoundedAttribute<float>(NameOf(Names::kOrigin), node, style, 0.5f, numbers, FLT_MAX);
    if (!(state.mOrigin >= 0.0f && state.mOrigin <= 1.0f))
    {
        throw CException("(" + name + ") WithVaryingColor: Invalid alpha origin", kSliderFeaturesLocation,
                         __LINE__);
    }
    // The larger distance from the origin to either alpha limit: limits 0.2 and 0.6 with origin
    // 0.5 give max(0.1, 0.3) = 0.3. It cannot be negative, since the two distances add up to
    // maximum minus minimum.
    state.mRange = std::max(state.mMaxAlpha - state.mOrigin, state.mOrigin - state.mMinAlpha);
}

// Recomputes the background alpha when the shown parameter changes; updates for other parameters
// are ignored.
void VaryingUpdate(ISlider& slider, const SVaryingState& state, uint32_t paramId)
{
    const uint32_t id = slider.ShownParamId();
    if (paramId != id)
    {
        return;
    }
    const float value = slider.GetParameterController(id).GetValue();
    const float position = slider.mReverse ? 1.0f - value : value;
    const float alpha =
        SliderLogic::VaryingAlpha(position, state.mOrigin, state.mMinAlpha, state.mMaxAlpha, state.mRange);
    // Starts from the current background colour, so a colour change made elsewhere is kept and
    // only the alpha is supplied here.
    slider.SetBgColour(WithAlphaOf(slider.GetBgColour(), alpha));
    slider.repaint();
}

} // namespace Vantrel::JuceVantrelLib

// ------------------------------------------------------ WithParamConstrainer

namespace Vantrel::JuceVantrelLib
{

// One bound is enough. A bound that is not configured keeps the index -1, which IsBound treats as
// absent.
void ReadConstrainerAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                               SConstrainerState& state)
{
    using namespace DeclarativeUI;
    using Names = SConstrainerNames;
    state.mUpperIndex = TitleIndexOf(params, Names::kUpper);
    state.mLowerIndex = TitleIndexOf(params, Names::kLower);
    if (state.mUpperIndex < 0 && state.mLowerIndex < 0)
    {
        throw CException("(" + name +
                             ") WithParamConstrainer requires at least a multiple-param with title \"" +
                             NameOf(Names::kUpper) + "\" or \"" + NameOf(Names::kLower) + "\"",
                         kSliderFeaturesLocation, __LINE__);
    }
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    state.mUpperMargin =
        GetBoundedAttribute<float>(NameOf(Names::kUpperMargin), node, style, 0.0f, numbers, FLT_MAX);
    state.mLowerMargin =
        GetBoundedAttribute<float>(NameOf(Names::kLowerMargin), node, style, 0.0f, numbers, FLT_MAX);
}

namespace
{

// Whether the entry at index (absent when negative) is the parameter id.
bool IsBound(ISlider& slider, int32_t index, uint32_t id)
{
    // The sign is tested first, because -1 cast to size_t would become a huge index.
    return index >= 0 && slider.GetParamIdFromIdx(static_cast<size_t>(index)) == id;
}

} // namespace

// Stores the limits that ConstrainedValue applies during a drag. A limit changes only when an
// update for its own bound arrives, so bounds must be reported here before a drag can respect
// them.
void ConstrainerUpdate(ISlider& slider, SConstrainerState& state, uint32_t paramId)
{
    const bool upper = IsBound(slider, state.mUpperIndex, paramId);
    if (!upper && !IsBound(slider, state.mLowerIndex, paramId))
    {
        return;
    }
    const float value = slider.GetParameterController(paramId).GetValue();
    // Limits are kept as travel positions, so a reversed slider mirrors the bound's value before
    // the margin is applied.
    const float position = slider.mReverse ? 1.0f - value : value;
    if (upper)
    {
        // The margin keeps a gap below the upper bound: a position of 0.8 with a margin of 0.1
        // gives a limit of 0.7.
        state.mUpperLimit = position - state.mUpperMargin;
    }
    else
    {
        // Here the gap lies above the bound: 0.2 with a margin of 0.1 gives 0.3.
        state.mLowerLimit = position + state.mLowerMargin;
    }
}

SDraggedValue ConstrainedValue(ISlider& slider, const SConstrainerState& state, int paramId, float start,
                               float delta)
{
    const auto id = static_cast<uint32_t>(paramId);
    // A bound edited through this knob moves freely.
    if (IsBound(slider, state.mUpperIndex, id) || IsBound(slider, state.mLowerIndex, id))
    {
        return {SliderLogic::kDraggedValueNotMine, false};
    }
    // The target is the start plus the movement, so 0.6 dragged by 0.2 asks for 0.8, which is then
    // checked against both limits. No re-anchoring is requested.
    return {SliderLogic::ConstrainedPosition(start + delta, state.mUpperLimit, state.mLowerLimit), false};
}

} // namespace Vantrel::JuceVantrelLib

// ------------------------------------------------------ WithCustomResetValue

namespace Vantrel::JuceVantrelLib
{

// The value is not limited to the travel here; CustomResetPick does that when it is used.
float ReadCustomResetValue(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared)
{
    using namespace DeclarativeUI;
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    return GetBoundedAttribute<float>(NameOf(SCustomResetNames::kValue), node, style, 0.5f,
                                      shared.mNumericConstants, FLT_MAX);
}

// Handles a double click by writing the custom value, and returns false when the slider should
// deal with the gesture itself: when the option is off, Ctrl is held or the parameter cannot be
// reset. The value returned by the write is kept as the slider's old GUI value, so the two agree.
bool CustomResetPick(ISlider& slider, bool use, float value, int gesture, const juce::MouseEvent& e,
                     int paramId)
{
    if (gesture != ISlider::kDoubleClick || !use || e.mods.isCtrlDown())
    {
        return false;
    }
    const auto id = static_cast<uint32_t>(paramId);
    if (!slider.GetParameterController(id).IsResetable())
    {
        return false;
    }
    // A value outside the travel is taken at the nearer end.
    slider.mGuiOldValueNormalized =
        slider.WriteValue(paramId, slider.MappingFor(id), false, SliderLogic::CustomResetPosition(value));
    return true;
}

} // namespace Vantrel::JuceVantrelLib

// ------------------------------------------------------- WithNotifyOnMouseUp

namespace Vantrel::JuceVantrelLib
{

// Fails at setup when the title is missing, so the index passed on to NotifyOnMouseUpPick is never
// negative.
int32_t ReadNotifiedIndex(const std::string& name, const SParameterAttribute& params)
{
    const int32_t index = TitleIndexOf(params, SNotifyOnMouseUpNames::kSecondary);
    if (index < 0)
    {
        throw CException("(" + name +
                             ") WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" ",
                         kSliderFeaturesLocation, __LINE__);
    }
    return index;
}

// Copies the edited parameter's position to the secondary one when the mouse is released, so the
// secondary receives one write per gesture instead of following the drag. Returning true claims
// the release.
bool NotifyOnMouseUpPick(ISlider& slider, int32_t secondaryIndex, int gesture, int paramId)
{
    if (gesture != ISlider::kRelease)
    {
        return false;
    }
    const uint32_t secondary = slider.GetParamIdFromIdx(static_cast<size_t>(secondaryIndex));
    IParameterController& edited = slider.GetParameterController(static_cast<uint32_t>(paramId));
    const float value = edited.GetValue();
    // WriteValue is given a travel position, so a reversed slider mirrors the value first: 0.25 is
    // passed as 0.75.
    const float position = slider.mReverse ? 1.0f - value : value;
    // The release is ours, so the slider does not close the gesture its press
    // opened: the secondary's write is an edit of its own, then the edited
    // parameter's gesture is closed here. The automatic reset stays unarmed.
    IParameterController& target = slider.GetParameterController(secondary);
    // The begin and end calls must enclose the write so that it counts as one complete edit of the
    // secondary.
    target.BeginEdit();
    slider.WriteValue(static_cast<int>(secondary), slider.MappingFor(secondary), false, position);
    target.EndEdit();
    edited.EndEdit();
    return true;
}

} // namespace Vantrel::JuceVantrelLib
