/*
 * Adds two optional layers to a slider: a feedback marker or ring fed by an extra parameter, and a
 * modulation arc driven by an amount parameter. The functions work on the slider plus an
 * SFeedbackState or SModulationState that the caller owns and passes in. The two Read functions
 * have to run first, because updates, drawing and mouse handling rely on the parameter positions
 * they resolve. Parameter changes then arrive through FeedbackUpdate and ModulationUpdate, which
 * refresh the state and ask for repaints, while the Draw functions read that state without
 * changing it. Both layers write the slider's mDisplayMode, and ModeFor combines their claims on
 * it.
 */
#include "jucevantrellib/widgets/sliders/SliderModulationFeatures.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/sliders/ISlider.h"

#include <algorithm>
#include <bitset>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using namespace DeclarativeUI;

constexpr const char* kLocation = "jucevantrellib/src/widgets/sliders/SliderFeatures";
// Stands for a parameter that is not bound; IdAt returns it and ModulationPick tests for it before
// redirecting a gesture.
constexpr uint32_t kNoId = IViewControlled::kInvalidId;

// Gives the position of the first parameter with this title, or -1 when none has it. The result is
// used as an index into the slider's bindings, so titles and bindings must keep the same order.
int TitleIndex(const SParameterAttribute& params, const char* title)
{
    const auto found = std::find(params.mParamTitles.begin(), params.mParamTitles.end(), title);
    return found == params.mParamTitles.end() ? -1 : static_cast<int>(found - params.mParamTitles.begin());
}

// The controller bound at a position of the slider's list; null for -1 or a
// position past the list.
IParameterController* ControllerAt(ISlider& slider, int index)
{
    const std::vector<SParameterBinding>& bindings = slider.GetBindings();
    if (index < 0 || static_cast<size_t>(index) >= bindings.size())
    {
        return nullptr;
    }
    return bindings[static_cast<size_t>(index)].mController.get();
}

// A missing parameter has index -1, which must not reach GetParamIdFromIdx, so it is turned into
// kNoId here.
uint32_t IdAt(ISlider& slider, int index)
{
    return index < 0 ? kNoId : slider.GetParamIdFromIdx(index);
}

// The value at a position as the slider shows it (1 - value when reversed);
// a non-finite value shows as 0.
float DisplayValueAt(ISlider& slider, int index)
{
    IParameterController* controller = ControllerAt(slider, index);
    float value = controller != nullptr ? controller->GetValue() : 0.0f;
    if (!std::isfinite(value))
    {
        value = 0.0f;
    }
    return slider.mReverse ? 1.0f - value : value;
}

// Null counts as not being a data parameter, so the result of ControllerAt can be passed in
// unchecked.
bool IsData(IParameterController* controller)
{
    return controller != nullptr && controller->IsDataParameter();
}

// Sets -1 as the mark for "nothing summarised yet". DrawFeedback compares the mean with exactly
// this number, so the two must change together.
void ResetSummary(SliderLogic::SFeedbackSummary& summary)
{
    summary.mMin = -1.0f;
    summary.mMax = -1.0f;
    summary.mMean = -1.0f;
}

// The view's summary record: the range, the mean, and how recent each end is.
SFeedbackSummary ViewSummary(const SliderLogic::SFeedbackSummary& summary)
{
    return {summary.mMin, summary.mMax, summary.mMean, summary.mMinPos, summary.mMaxPos};
}

// A slider without a "mod-activated" parameter counts as activated. With one, the shown value has
// to exceed 0.5, so exactly 0.5 is off, and on a reversed slider it is a raw value below 0.5 that
// activates.
bool Activated(ISlider& slider, const SModulationState& state)
{
    return state.mActivatedIndex < 0 || DisplayValueAt(slider, state.mActivatedIndex) > 0.5f;
}

// Modulation alone is enough for mode 2. Feedback needs both flags: it must be assigned and also
// set to hide the main parameter. In other cases the mode is 0.
int ModeFor(bool hasModulation, const SFeedbackState& feedback)
{
    return hasModulation || (feedback.mAssigned && feedback.mHideMainParam) ? 2 : 0;
}

} // namespace

// ---------------------------------------------------------------- WithFeedback

void ReadFeedbackAttributes(ISlider& slider, const XmlNode* node, const std::string& name, SShared& shared,
                            const SParameterAttribute& params, SFeedbackState& state)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    // The values already in the state are passed as defaults, so presets made before this call
    // survive when an attribute is absent.
    state.mColour = GetColourAttribute("feedback-color", node, style, state.mColour, shared);
    state.mReverse = GetBoolAttribute("feedback-reverse", node, style, state.mReverse, numbers);
    state.mHideMainParam =
        GetBoolAttribute("feedback-hide-main-param", node, style, state.mHideMainParam, numbers);
    // Either index may be -1. Without "feedback" nothing is drawn, and without "assigned"
    // FeedbackUpdate leaves mAssigned as it is.
    state.mFeedbackIndex = TitleIndex(params, "feedback");
    state.mAssignedIndex = TitleIndex(params, "assigned");
    state.mSmoothWindow = GetBoundedAttribute<unsigned int>("feedback-smooth-window", node, style,
                                                            state.mSmoothWindow, numbers, UINT_MAX);
    const std::string type =
        GetStringAttribute("feedback-data-type", node, style, "float", shared.mStringConstants);
    if (type == "float")
    {
        state.mDataType = SliderLogic::EFeedbackData::kFloat;
    }
    else if (type == "byte")
    {
        state.mDataType = SliderLogic::EFeedbackData::kByte;
    }
    else
    {
        throw CException(name + ": feedback-data-type unknown: " + type, kLocation, __LINE__);
    }
    // mBaseOffset stays fixed as the start of slot 0, while MoveFeedbackTo shifts mCurrentOffset
    // away from it.
    state.mBaseOffset =
        GetBoundedAttribute<unsigned long>("feedback-data-offset", node, style, 0ul, numbers, ULONG_MAX);
    state.mCurrentOffset = state.mBaseOffset;
    state.mDataSize =
        GetBoundedAttribute<unsigned long>("feedback-data-size", node, style, 0ul, numbers, ULONG_MAX);
    state.mHistorySize =
        GetBoundedAttribute<unsigned long>("feedback-history-size", node, style, 0ul, numbers, ULONG_MAX);
    // A float sample takes 4 bytes, so a size of 6 would cut one in half. A size of 0 passes this
    // test and may be filled in below.
    if (state.mDataType == SliderLogic::EFeedbackData::kFloat && state.mDataSize % 4 != 0)
    {
        throw CException(name + ": feedback-data-size must be a multiple of 4 for float data-type. Got " +
                             std::to_string(state.mDataSize) + " bytes.",
                         kLocation, __LINE__);
    }
    // The sizes can be checked against a real block only if the feedback parameter is bound and
    // carries data. For a plain value parameter they stay as read, and a history size of 0 then
    // selects the single-value path of FeedbackUpdate.
    if (IParameterController* feedback = ControllerAt(slider, state.mFeedbackIndex); IsData(feedback))
    {
        // With a length of 64, an offset of 48 and a data size of 32, the rest is 64 - 48 = 16,
        // which is less than 32, so the layout is refused. The offset is compared first because
        // the subtraction would wrap for an offset past the end.
        const size_t length = feedback->GetData().mSize;
        const size_t offset = state.mCurrentOffset;
        // Written so that no sum can wrap.
        if (length < offset || length - offset < state.mDataSize)
        {
            // The total serves the message alone; a sum that does not fit is named as an overflow
            // instead of being printed as a wrapped number.
            const std::string total =
                state.mDataSize > ULONG_MAX - offset ? "overflow" : std::to_string(offset + state.mDataSize);
            throw CException(name + ": bad data size. Param has size " + std::to_string(length) +
                                 ", feedback-data-offset is " + std::to_string(offset) +
                                 ", feedback-data-size is " + std::to_string(state.mDataSize) +
                                 "(total: " + total + ").",
                             kLocation, __LINE__);
        }
        // Zero stands for "the rest of the block": 64 bytes with an offset of 16 give 48, here and
        // for the data size below. Left at 0, the history size would send a data parameter down
        // the single-value path.
        if (state.mHistorySize == 0)
        {
            state.mHistorySize = length - offset;
        }
        if (state.mDataSize == 0)
        {
            state.mDataSize = length - offset;
        }
    }
    // Has to follow the block above, which may still replace a history size of 0.
    state.mHistory.SetCapacity(state.mHistorySize);
    ResetSummary(state.mSummary);
}

// Serves both feedback parameters in two separate steps, so one id can trigger either. Without a
// history the parameter's value is shown directly and mMean just remembers the last one; with a
// history the new bytes are appended and the whole is summarised again.
void FeedbackUpdate(ISlider& slider, SFeedbackState& state, uint32_t paramId)
{
    if (state.mFeedbackIndex >= 0 && paramId == IdAt(slider, state.mFeedbackIndex))
    {
        if (state.mHistorySize == 0)
        {
            float v = DisplayValueAt(slider, state.mFeedbackIndex);
            // DisplayValueAt has already applied the slider's own reversal, so two reversals
            // cancel out: a raw 0.3 becomes 0.7 and then 0.3 again.
            v = state.mReverse ? 1.0f - v : v;
            if (v != state.mSummary.mMean)
            {
                // The repaint takes the old and the new value, so mMean may be overwritten only
                // afterwards.
                slider.RepaintValues(state.mSummary.mMean, v);
                state.mSummary.mMean = v;
            }
        }
        else if (state.mAssigned)
        {
            // Reached only while feedback is assigned, so blocks that arrive at other times do not
            // enter the history.
            if (IParameterController* controller = ControllerAt(slider, state.mFeedbackIndex);
                controller != nullptr)
            {
                const SDataBlock block = controller->GetData();
                state.mHistory.Append(static_cast<const uint8_t*>(block.mData), block.mSize,
                                      state.mCurrentOffset, state.mDataSize, state.mDataType);
            }
            const SliderLogic::SFeedbackSummary summary =
                state.mHistory.Summarise(state.mSmoothWindow, state.mReverse);
            if (summary != state.mSummary)
            {
                // Keeps the previous range, since the ring repaint needs it next to the new one.
                const SliderLogic::SFeedbackSummary old = state.mSummary;
                state.mSummary = summary;
                slider.RepaintRing({old.mMin, old.mMax}, {summary.mMin, summary.mMax});
            }
        }
    }
    if (state.mAssignedIndex >= 0 && paramId == IdAt(slider, state.mAssignedIndex))
    {
        const bool assigned = DisplayValueAt(slider, state.mAssignedIndex) > 0.5f;
        // Stopping here on an unchanged flag avoids a needless repaint and keeps a repeated
        // "unassigned" from clearing the history again.
        if (assigned == state.mAssigned)
        {
            return;
        }
        state.mAssigned = assigned;
        // Samples of an ended assignment must not mix with those of the next one. The single-value
        // path has no history to clear and keeps its last mean for comparison.
        if (!assigned && state.mHistorySize > 0)
        {
            state.mHistory.Clear();
            ResetSummary(state.mSummary);
        }
        // Looks at feedback alone. ModulationUpdate works out the mode again with mHasModulation
        // taken into account.
        if (state.mHideMainParam)
        {
            slider.mDisplayMode = assigned ? 2 : 0;
        }
        slider.repaint();
    }
}

// Draws one of three things: the summary, the latest raw sample while no summary exists, or a
// single value when there is no history. Unassigned feedback draws nothing.
void DrawFeedback(ISlider& slider, const SFeedbackState& state, juce::Graphics& g)
{
    if (state.mFeedbackIndex < 0 || !state.mAssigned)
    {
        return;
    }
    const int id = static_cast<int>(IdAt(slider, state.mFeedbackIndex));
    if (state.mHistorySize > 0)
    {
        // A mean of -1 is the mark left by ResetSummary, for instance right after MoveFeedbackTo.
        // The code below then falls back to the last sample in the parameter's present block.
        if (state.mSummary.mMean != -1.0f)
        {
            slider.DrawFeedbackValue(g, ViewSummary(state.mSummary), state.mColour, NoColour(), id);
            return;
        }
        IParameterController* controller = ControllerAt(slider, state.mFeedbackIndex);
        if (controller == nullptr)
        {
            return;
        }
        const SDataBlock block = controller->GetData();
        float sample = 0.0f;
        if (SliderLogic::LastFeedbackSample(static_cast<const uint8_t*>(block.mData), block.mSize,
                                            state.mCurrentOffset, state.mDataSize, state.mDataType, sample))
        {
            // The sample was read straight from the block, so only the feedback's reversal applies
            // here and not the slider's mReverse.
            slider.DrawValueMarker(g, state.mColour, NoColour(), state.mReverse ? 1.0f - sample : sample, id);
        }
        return;
    }
    const float v = DisplayValueAt(slider, state.mFeedbackIndex);
    slider.DrawValueMarker(g, state.mColour, NoColour(), state.mReverse ? 1.0f - v : v, id);
}

// Selects another slot of the feedback block, counted in steps of mDataSize from the base: base
// 16, data size 8 and destination 3 give 16 + 3 * 8 = 40. History and summary are dropped because
// their samples came from the former slot.
void MoveFeedbackTo(ISlider& slider, SFeedbackState& state, size_t destination)
{
    state.mCurrentOffset = state.mBaseOffset + destination * state.mDataSize;
    state.mHistory.Clear();
    ResetSummary(state.mSummary);
    // Unassigned feedback is not drawn, so there would be nothing to refresh.
    if (state.mAssigned)
    {
        slider.repaint();
    }
}

// ---------------------------------------------------------------- WithModulationDisplay

void ReadModulationAttributes(ISlider& slider, const XmlNode* node, const std::string& name, SShared& shared,
                              const SParameterAttribute& params, SModulationState& state)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    state.mColour = GetColourAttribute("mod-color", node, style, state.mColour, shared);
    state.mInactiveColour =
        GetColourAttribute("mod-inactive-color", node, style, state.mInactiveColour, shared);
    state.mNoAmountColour =
        GetColourAttribute("mod-no-amount-color", node, style, state.mNoAmountColour, shared);
    state.mHoverColour = GetColourAttribute("mod-hover-color", node, style, state.mHoverColour, shared);
    state.mAmountClick =
        ISlider::ReadModifierKeysAttribute("mod-amount-click", node, style, state.mAmountClick, shared);
    state.mBaseClick =
        ISlider::ReadModifierKeysAttribute("mod-base-click", node, style, state.mBaseClick, shared);
    // The amount is the one parameter this layer cannot do without, hence the exception.
    // "mod-activated" is optional, and its absence is read by Activated as always on.
    state.mAmountIndex = TitleIndex(params, "mod-amount");
    if (state.mAmountIndex < 0)
    {
        throw CException("(" + name +
                             ") : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ",
                         kLocation, __LINE__);
    }
    state.mActivatedIndex = TitleIndex(params, "mod-activated");
    state.mAmountReverse = GetBoolAttribute("mod-reverse", node, style, state.mAmountReverse, numbers);
    state.mShowEmptyAmount =
        GetBoolAttribute("show-empty-amount", node, style, state.mShowEmptyAmount, numbers);
    state.mDestIndexAsFeedbackOffset = GetBoolAttribute("use-dest-index-as-feedback-offset", node, style,
                                                        state.mDestIndexAsFeedbackOffset, numbers);
    state.mRangeMultiplier = GetBoundedAttribute<float>("mod-range-multiplier", node, style,
                                                        state.mRangeMultiplier, numbers, FLT_MAX);
    state.mDeadZone =
        GetBoundedAttribute<float>("mod-dead-zone", node, style, state.mDeadZone, numbers, FLT_MAX);

    // The slider receives the address of the signal, and the slots below hold references to slider
    // and state. The state must therefore stay in place for as long as these can be used.
    slider.RegisterSignal<void(int)>("HasModulation", e_void_int, &state.mHasModulationSignal);
    // Colours and polarity may be changed while no modulation is present. The new setting is kept,
    // and the repaint is left out because DrawModulation would return at once.
    auto repaintWhenShown = [&slider, &state]
    {
        if (state.mHasModulation)
        {
            slider.repaint();
        }
    };
    // The repaint helper is captured by copy because it is a local that ends with this function;
    // the copy itself holds only references.
    slider.RegisterSlot<void(const std::string&)>("SetModColor", e_void_string,
                                                  [&state, repaintWhenShown](const std::string& text)
                                                  {
                                                      state.mColour = ColourFromHexStringOr(text);
                                                      repaintWhenShown();
                                                  });
    slider.RegisterSlot<void(const std::string&)>("SetModHoverColor", e_void_string,
                                                  [&state, repaintWhenShown](const std::string& text)
                                                  {
                                                      state.mHoverColour = ColourFromHexStringOr(text);
                                                      repaintWhenShown();
                                                  });
    // This slot and the next change only the flag handed to DrawValueArc; the amount parameter
    // keeps its value.
    slider.RegisterSlot<void()>("SetAmountUnipolar", e_void_void,
                                [&state, repaintWhenShown]
                                {
                                    state.mBipolarAmount = false;
                                    repaintWhenShown();
                                });
    slider.RegisterSlot<void()>("SetAmountBipolar", e_void_void,
                                [&state, repaintWhenShown]
                                {
                                    state.mBipolarAmount = true;
                                    repaintWhenShown();
                                });
}

uint32_t ModulationAmountId(ISlider& slider, const SModulationState& state)
{
    return IdAt(slider, state.mAmountIndex);
}

// Refreshes the display mode for any parameter, then reacts to the amount and activation
// parameters alone, and only while modulation is present.
void ModulationUpdate(ISlider& slider, SModulationState& state, const SFeedbackState& feedback,
                      uint32_t paramId)
{
    // Stands before the early returns so that a change of the assigned flag reaches the mode even
    // without modulation. Sliders with no "assigned" parameter keep the mode they have.
    if (feedback.mAssignedIndex >= 0)
    {
        slider.mDisplayMode = ModeFor(state.mHasModulation, feedback);
    }
    if (!state.mHasModulation)
    {
        return;
    }
    // The index is tested before the ids are compared, so that an invalid paramId cannot match the
    // kNoId which IdAt returns for a missing parameter.
    if (paramId != ModulationAmountId(slider, state) &&
        (state.mActivatedIndex < 0 || paramId != IdAt(slider, state.mActivatedIndex)))
    {
        return;
    }
    slider.repaint();
    // A shown amount of 0.5 means no modulation, since DrawModulation maps it to 2 * 0.5 - 1 = 0.
    // The result is sent on each update that gets this far, even if it equals the last one.
    const bool acting = DisplayValueAt(slider, state.mAmountIndex) != 0.5f && Activated(slider, state);
    state.mHasModulationSignal(acting ? 1 : 0);
}

// Turns the layer on or off. Repeating the current value neither repaints nor signals.
void SetHasModulation(ISlider& slider, SModulationState& state, const SFeedbackState& feedback, bool on)
{
    if (on == state.mHasModulation)
    {
        return;
    }
    // Stored before the signal goes out, so a receiver that calls back finds the new state.
    state.mHasModulation = on;
    slider.repaint();
    state.mHasModulationSignal(on && DisplayValueAt(slider, state.mAmountIndex) != 0.5f ? 1 : 0);
    slider.mDisplayMode = ModeFor(on, feedback);
}

// Draws the arc from the knob's present value over the scaled amount; ModArcColour decides whether
// there is an arc at all and which colour it takes.
void DrawModulation(ISlider& slider, const SModulationState& state, juce::Graphics& g)
{
    if (!state.mHasModulation)
    {
        return;
    }
    // Maps the shown 0..1 to -1..1, so 0.75 gives 0.5, or -0.5 with mAmountReverse. A range
    // multiplier of 0.5 would then lead to an arc of 0.25 or -0.25.
    float amount = 2.0f * DisplayValueAt(slider, state.mAmountIndex) - 1.0f;
    amount = state.mAmountReverse ? -amount : amount;
    // The colour is chosen from the amount before the range multiplier is applied. A fully
    // transparent hover colour is passed on as "no hover colour".
    const SliderLogic::EModArcColour choice =
        SliderLogic::ModArcColour(amount, state.mShowEmptyAmount, Activated(slider, state),
                                  state.mHoverColour.getAlpha() != 0, slider.IsMouseOverSlider());
    juce::Colour colour;
    switch (choice)
    {
    case SliderLogic::EModArcColour::kNone:
        return;
    case SliderLogic::EModArcColour::kInactive:
        colour = state.mInactiveColour;
        break;
    case SliderLogic::EModArcColour::kHover:
        colour = state.mHoverColour;
        break;
    case SliderLogic::EModArcColour::kNoAmount:
        colour = state.mNoAmountColour;
        break;
    case SliderLogic::EModArcColour::kModulation:
        colour = state.mColour;
        break;
    }
    const float base = slider.DisplayValueOf(slider.CurrentParamId());
    slider.DrawValueArc(g, colour, slider.OverlayColourOf(ModulationAmountId(slider, state)), base,
                        amount * state.mRangeMultiplier, state.mBipolarAmount);
}

// Appends one entry for the amount and leaves the entries already in the list alone.
void ModulationTooltip(ISlider& slider, const SModulationState& state, std::vector<STooltipEntry>& entries)
{
    if (!state.mHasModulation)
    {
        return;
    }
    IParameterController* amount = ControllerAt(slider, state.mAmountIndex);
    if (amount == nullptr)
    {
        return;
    }
    STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(ModulationAmountId(slider, state));
    entry.mName = amount->GetParameterName();
    const std::string text = amount->GetValueText();
    // The reversal is a setting of this slider and GetValueText takes no account of it, so the
    // finished text is converted.
    entry.mValue = state.mAmountReverse ? SliderLogic::ReversedAmountText(text) : text;
    entry.mColour = state.mColour;
    entries.push_back(std::move(entry));
}

// Redirects a gesture to the amount by overwriting paramId; when the modifiers do not ask for
// that, paramId keeps the value it came with.
void ModulationPick(ISlider& slider, const SModulationState& state, const juce::MouseEvent& e, int& paramId)
{
    if (!state.mHasModulation)
    {
        return;
    }
    const int32_t m = e.mods.getRawFlags();
    const int32_t a = state.mAmountClick;
    const int32_t b = state.mBaseClick;
    // A combination matches when all its flags are set, and further flags do no harm. A mask of 0
    // therefore matches any event.
    const bool allOfAmount = (m & a) == a;
    const bool allOfBase = (m & b) == b;
    // Settles the case where both combinations match, in favour of the one with more flags. If the
    // base needs the left button and the amount needs left button plus shift, a shift-click
    // matches both, and 1 < 2 gives it to the amount. With equal counts paramId stays unchanged.
    const bool baseHasFewer =
        std::bitset<32>(static_cast<uint32_t>(b)).count() < std::bitset<32>(static_cast<uint32_t>(a)).count();
    const uint32_t amountId = ModulationAmountId(slider, state);
    if (allOfAmount && (!allOfBase || baseHasFewer) && amountId != kNoId)
    {
        paramId = static_cast<int>(amountId);
    }
}

// Offers a sensitivity for drags on the amount. kSensitivityNotMine is the answer for other
// parameters or while there is no modulation.
float ModulationSensitivity(ISlider& slider, const SModulationState& state, const juce::MouseEvent& e,
                            int paramId)
{
    if (!state.mHasModulation || static_cast<uint32_t>(paramId) != ModulationAmountId(slider, state))
    {
        return SliderLogic::kSensitivityNotMine;
    }
    // The amount's own sensitivity applies only without a fine modifier. In both cases
    // mAmountReverse flips the sign, so that the drag direction agrees with the reversed arc.
    if ((e.mods.getRawFlags() & SliderLogic::kFineMask) == 0)
    {
        return state.mAmountReverse ? -SliderLogic::kModAmountSensitivity
                                    : SliderLogic::kModAmountSensitivity;
    }
    return state.mAmountReverse ? -SliderLogic::kSensitivityNotMine : SliderLogic::kSensitivityNotMine;
}

// Works out the amount during a drag. Other parameters get kDraggedValueNotMine with no
// re-anchoring.
SDraggedValue ModulationDraggedValue(ISlider& slider, const SModulationState& state, int paramId, float start,
                                     float delta)
{
    if (static_cast<uint32_t>(paramId) != ModulationAmountId(slider, state))
    {
        return {SliderLogic::kDraggedValueNotMine, false};
    }
    // The knob's shown value goes into the calculation together with the dead zone, so the same
    // mouse travel may give another amount when the knob stands elsewhere.
    const float base = slider.DisplayValueOf(slider.CurrentParamId());
    const SliderLogic::SDragged d = SliderLogic::ModAmountDraggedValue(start, delta, base, state.mDeadZone);
    return {d.mValue, d.mReanchor};
}

} // namespace Vantrel::JuceVantrelLib
