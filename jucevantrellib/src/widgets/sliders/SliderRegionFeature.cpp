/*
 * Shows a highlighted range on a slider and lets the mouse edit it, storing both ends as two
 * floats in a data parameter. ReadRegionAttributes must come first, as it finds that parameter and
 * the optional on, edit and hover switches. Mouse gestures pass through RegionPick to WriteRegion,
 * which stores the new ends, while changes from elsewhere come in through RegionUpdate. Both paths
 * meet in mShown, the copy that DrawRegion paints and that new regions are compared with.
 */
#include "jucevantrellib/widgets/sliders/SliderRegionFeature.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/sliders/SliderFeatures.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using namespace DeclarativeUI;
using Names = SRegionNames;

// The cast would turn -1 into a huge position, so optional indices have to be tested before this
// is called.
uint32_t IdAt(ISlider& slider, int32_t index)
{
    return slider.GetParamIdFromIdx(static_cast<size_t>(index));
}

// A switch parameter as the knob reads it: reversed with the knob, within 0..1.
float SwitchAt(ISlider& slider, int32_t index)
{
    const float value = slider.GetParameterController(IdAt(slider, index)).GetValue();
    const float read = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    return slider.mReverse ? 1.0f - read : read;
}

// Gathers the three optional switches. A missing one reads as 0 with its mHas flag false, which
// lets the rules in SliderLogic tell "absent" from "off".
SliderLogic::SRegionSwitches Switches(ISlider& slider, const SRegionState& state)
{
    SliderLogic::SRegionSwitches s;
    s.mHasOn = state.mOnIndex >= 0;
    s.mOn = s.mHasOn ? SwitchAt(slider, state.mOnIndex) : 0.0f;
    s.mHasEdit = state.mEditIndex >= 0;
    s.mEdit = s.mHasEdit ? SwitchAt(slider, state.mEditIndex) : 0.0f;
    s.mHasHover = state.mHoverIndex >= 0;
    s.mHover = s.mHasHover ? SwitchAt(slider, state.mHoverIndex) : 0.0f;
    return s;
}

// The stored region; a block of another size (an old preset) is no region
// and is reported once.
SliderLogic::SRegion StoredRegion(ISlider& slider, SRegionState& state)
{
    const SDataBlock block = slider.GetParameterController(RegionParamId(slider, state)).GetData();
    if (block.mSize != 2 * sizeof(float) && !state.mWarnedSize)
    {
        state.mWarnedSize = true;
        UILog("gui", 3, slider.getName().toStdString(), ": highlighted region of ", block.mSize,
              " bytes instead of 8, shown as no region");
    }
    return SliderLogic::RegionFromBytes(block.mData, block.mSize);
}

// Stores and repaints only a region that differs from the one shown. mShown is set before the
// write, so a RegionUpdate caused by that write finds nothing new to paint.
void WriteRegion(ISlider& slider, SRegionState& state, const SliderLogic::SRegion& region)
{
    if (region == state.mShown)
    {
        return;
    }
    state.mShown = region;
    const float ends[2] = {region.mLower, region.mUpper};
    slider.SetDataOf(RegionParamId(slider, state), SDataBlock{ends, sizeof(ends)}, true);
    slider.repaint();
}

// Reads the parameter at position 0 as the knob shows it. A non-finite value counts as 0 before
// the reversal, so a reversed knob turns it into 1.
float MainValue(ISlider& slider)
{
    const float v = slider.GetParameterController(IdAt(slider, 0)).GetValue();
    const float read = std::isfinite(v) ? v : 0.0f;
    return slider.mReverse ? 1.0f - read : read;
}

} // namespace

void ReadRegionAttributes(ISlider& slider, const XmlNode* node, const std::string& name, SShared& shared,
                          const SParameterAttribute& params, SRegionState& state)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    state.mColour = GetColourAttribute(NameOf(Names::kColour), node, style, state.mColour, shared);
    state.mEditRange =
        GetBoolAttribute(NameOf(Names::kEditRange), node, style, true, shared.mNumericConstants);
    state.mRegionIndex = TitleIndexOf(params, Names::kRegion);
    if (state.mRegionIndex < 0)
    {
        throw CException("WithHighlightedRegion: Can't find highlighted-region parameter for component " +
                             name,
                         kSliderFeaturesLocation, __LINE__);
    }
    // The index has been checked by now, which RegionParamId depends on.
    IParameterController& region = slider.GetParameterController(RegionParamId(slider, state));
    // GetData is reached only for a data parameter, because the left test ends the condition
    // otherwise. The 8 bytes are the lower and the upper end.
    if (!region.IsDataParameter() || region.GetData().mSize != 2 * sizeof(float))
    {
        throw CException("WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min "
                         "value & max value)" +
                             name,
                         kSliderFeaturesLocation, __LINE__);
    }
    // These three may stay -1; Switches and RegionUpdate test for that before using them.
    state.mOnIndex = TitleIndexOf(params, Names::kOn);
    state.mEditIndex = TitleIndexOf(params, Names::kEdit);
    state.mHoverIndex = TitleIndexOf(params, Names::kHover);
}

void RegisterRegionNames(ISlider& slider, SRegionState& state, std::function<void()> remove)
{
    slider.RegisterSignal<void(int)>(NameOf(Names::kSignal), e_void_int, &state.mHasHighlightSignal);
    slider.RegisterSlot<void()>(NameOf(Names::kRemoveSlot), e_void_void, std::move(remove));
}

uint32_t RegionParamId(ISlider& slider, const SRegionState& state)
{
    return IdAt(slider, state.mRegionIndex);
}

// Brings the shown region up to date with the stored one and repaints for a change of region or
// switches. Other parameters return early and cannot affect the signal.
void RegionUpdate(ISlider& slider, SRegionState& state, uint32_t paramId)
{
    const auto isAt = [&](int32_t index) { return index >= 0 && paramId == IdAt(slider, index); };
    if (isAt(state.mRegionIndex))
    {
        const SliderLogic::SRegion stored = StoredRegion(slider, state);
        if (stored != state.mShown)
        {
            state.mShown = stored;
            slider.repaint();
        }
    }
    else if (isAt(state.mOnIndex) || isAt(state.mHoverIndex) || isAt(state.mEditIndex))
    {
        slider.repaint();
    }
    else
    {
        return;
    }
    // A highlight exists when a region is stored and is hovered or editable. The last state is
    // kept in mHasHighlight, so the signal goes out on a change only.
    const SliderLogic::SRegionSwitches switches = Switches(slider, state);
    const bool has = (SliderLogic::RegionHovered(switches) || SliderLogic::RegionEditable(switches)) &&
                     !SliderLogic::IsNoRegion(StoredRegion(slider, state));
    if (has != state.mHasHighlight)
    {
        state.mHasHighlight = has;
        state.mHasHighlightSignal(has ? 1 : 0);
    }
}

// Paints mShown instead of reading the parameter again, so a stored change becomes visible only
// after RegionUpdate or a write from here.
void DrawRegion(ISlider& slider, const SRegionState& state, juce::Graphics& g)
{
    const SliderLogic::SRegionSwitches switches = Switches(slider, state);
    if (!SliderLogic::RegionShown(switches) || SliderLogic::IsNoRegion(state.mShown))
    {
        return;
    }
    slider.DrawRange(g, state.mColour, juce::Colour(0x00FFFFFFu), state.mShown.mLower, state.mShown.mUpper,
                     {SliderLogic::RegionEditable(switches), SliderLogic::RegionHovered(switches)});
}

// Takes over gestures on the shown parameter while the region is editable and present. True means
// the gesture was handled here; with false the slider goes on, using paramId as it stands on
// return.
bool RegionPick(ISlider& slider, SRegionState& state, int gesture, const juce::MouseEvent& e, int& paramId)
{
    if (!SliderLogic::RegionEditable(Switches(slider, state)) || !state.mEditRange ||
        paramId != static_cast<int>(slider.ShownParamId()))
    {
        return false;
    }
    const SliderLogic::SRegion region = StoredRegion(slider, state);
    if (SliderLogic::IsNoRegion(region))
    {
        return false;
    }
    const auto r = static_cast<int>(RegionParamId(slider, state));
    // Shift or the right button selects the lower end; without them the upper end moves.
    const bool lowerMode = e.mods.isShiftDown() || e.mods.isRightButtonDown();
    switch (gesture)
    {
    case ISlider::kPress:
        slider.BeginDrag(e, r, lowerMode ? region.mLower : region.mUpper);
        state.mLowerEnd = lowerMode;
        return true;
    case ISlider::kDrag:
    case ISlider::kWheel:
    {
        constexpr float kRegionSensitivity = 0.004f;
        // Shift may change in the middle of a drag. With a region of 0.2 to 0.6, pressing it
        // switches from the upper to the lower end, and the drag must restart from 0.2, or the
        // lower end would continue from the upper end's anchor.
        const bool reanchor = lowerMode != state.mLowerEnd;
        const float end = lowerMode ? region.mLower : region.mUpper;
        const float value = slider.MouseDrag(e, r, false, reanchor, end, kRegionSensitivity);
        WriteRegion(slider, state, SliderLogic::MoveRegionEnd(region, lowerMode, value));
        state.mLowerEnd = lowerMode;
        return true;
    }
    case ISlider::kDoubleClick:
        WriteRegion(slider, state, SliderLogic::DoubleClickRegion(MainValue(slider)));
        return true;
    case ISlider::kRelease:
    case ISlider::kHover:
        // The press opened its drag on the region's parameter, so the release has to be carried
        // out on the same one.
        paramId = r;
        return false;
    default:
        return false;
    }
}

// Offers a starting region derived from the knob's value, but never replaces a region that is
// already stored.
void ShowDefaultRegion(ISlider& slider, SRegionState& state)
{
    if (!SliderLogic::IsNoRegion(StoredRegion(slider, state)))
    {
        return;
    }
    WriteRegion(slider, state, SliderLogic::DefaultRegion(MainValue(slider)));
}

// Goes by the region shown, so a second call does nothing.
void RemoveRegion(ISlider& slider, SRegionState& state)
{
    if (SliderLogic::IsNoRegion(state.mShown))
    {
        return;
    }
    state.mShown = SliderLogic::SRegion{};
    const float ends[2] = {-1.0f, -1.0f};
    slider.SetDataOf(RegionParamId(slider, state), SDataBlock{ends, sizeof(ends)}, true);
    slider.repaint();
}

} // namespace Vantrel::JuceVantrelLib
