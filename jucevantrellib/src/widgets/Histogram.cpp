/*
 * Draws one bar per parameter and lets the mouse or named slots change them. Edits go out through
 * SetBarValue and WriteAll, while changes of the parameters come in through UpdateViewFromModel;
 * both lead to mValues, which DrawContent paints. Mouse handlers record the press and leave the
 * work to Edit, which applies the current tool. During the animation mValues is only the moving
 * picture and mTargets holds the real values, so incoming changes go to mTargets. The arrays
 * indexed by bar must all keep one entry per bar.
 */
#include "widgets/Histogram.h"

#include "WidgetModels/HistogramMaths.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using WidgetModels::EHarmonicShape;

namespace
{

constexpr const char* kUnit = "Histogram";

// Takes the length from the attribute instead of relying on a terminating zero. The pointer must
// not be null, so callers test it first.
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

} // namespace

Histogram* Histogram::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    // A missing attribute gives the fallback, but text that is no number makes std::stoi throw.
    // The flags read through it count as set only when the value is exactly 1.
    const auto integer = [node](const char* attribute, int32_t fallback)
    {
        const XmlAttribute* a = node->first_attribute(attribute);
        return a != nullptr ? std::stoi(Text(a)) : fallback;
    };
    const XmlAttribute* shift = node->first_attribute("shift");
    auto histogram = std::make_unique<Histogram>(
        name, shared.mParameterControllerGenerator, attributes.mParamIds, integer("bars-count", 16),
        integer("signed", 0) == 1, shift != nullptr ? std::stof(Text(shift)) : 0.0f,
        integer("feedback-mode", 0) == 1);
    if (const XmlAttribute* label = node->first_attribute("tooltip-text"))
    {
        histogram->SetTooltipLabel(Text(label));
    }
    return histogram.release();
}

// The base class gets a single kInvalidId in place of an empty id list. Such a histogram is never
// finished, because one of the two checks in the body throws.
Histogram::Histogram(const std::string& name, IParameterControllerGenerator* generator,
                     const std::vector<uint32_t>& paramIds, int32_t barCount, bool isSigned, float shift,
                     bool feedbackMode)
    : SmartComponent(name),
      IViewControlled(generator, paramIds.empty() ? std::vector<uint32_t>{kInvalidId} : paramIds, this),
      mIds(paramIds), mBarCount(barCount), mSigned(isSigned), mShift(shift), mDefault(isSigned ? 0.5f : 0.0f),
      mFeedbackMode(feedbackMode)
{
    // Needed beside the count check below, which zero bars with zero parameters would pass.
    if (barCount <= 0)
    {
        throw CException("Histogram: at least one bar is needed", kUnit, __LINE__);
    }
    if (static_cast<size_t>(barCount) != paramIds.size())
    {
        throw CException("Histogram: The number of bars is different from the number of parameters", kUnit,
                         __LINE__);
    }
    mValues.assign(static_cast<size_t>(barCount), mDefault);
    mScaleBase = mValues;
    mTargets = mValues;
    // Fills mLocks before painting or editing can index it.
    SwitchRestriction(0);
    RegisterSignal("AnimationTriggered", e_void_void, &mAnimationTriggered);
    RegisterSlot("SwitchTool", e_void_int, std::function<void(int)>([this](int tool) { SwitchTool(tool); }));
    RegisterSlot("SwitchRestriction", e_void_int,
                 std::function<void(int)>([this](int restriction) { SwitchRestriction(restriction); }));
    RegisterSlot("Reset", e_void_void,
                 std::function<void()>([this] { WriteAll(std::vector<float>(mValues.size(), 0.0f)); }));
    RegisterSlot("Animate", e_void_void, std::function<void()>([this] { Animate(); }));
    const std::pair<const char*, EHarmonicShape> shapes[] = {
        {"SineHarmonics", EHarmonicShape::kSine},
        {"SawtoothHarmonics", EHarmonicShape::kSawtooth},
        {"TriangleHarmonics", EHarmonicShape::kTriangle},
        {"SquareHarmonics", EHarmonicShape::kSquare},
        {"TrianglePhases", EHarmonicShape::kTrianglePhases},
    };
    for (const auto& [slot, shape] : shapes)
    {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // It is captured by value because the slot outlives this loop.
        const EHarmonicShape chosen = shape;
        RegisterSlot(slot, e_void_void,
                     std::function<void()>([this, chosen]
                                           { WriteAll(WidgetModels::HarmonicShape(chosen, mBarCount)); }));
    }
}

Histogram::~Histogram()
{
    // No tick may arrive while the members it uses are being destroyed.
    stopTimer();
    mAnimationTriggered.disconnect_all_slots();
}

void Histogram::SwitchRestriction(int32_t restriction)
{
    // The locks are rebuilt as a whole; SetBarValue uses them to refuse edits and DrawContent to
    // fade the bars.
    mRestriction = restriction;
    mLocks = WidgetModels::HistogramLocks(mBarCount, restriction);
    repaint();
}

void Histogram::WriteAll(const std::vector<float>& values)
{
    // Stops at the shorter of the two lists. Locks are not consulted, and mValues is not set here:
    // the refresh asked for by true brings the values back through UpdateViewFromModel.
    for (size_t i = 0; i < values.size() && i < mIds.size(); ++i)
    {
        SetValueOf(mIds[i], true, values[i]);
    }
    repaint();
}

void Histogram::Animate()
{
    // A second start would take the half-grown bars in mValues for the targets, and they would
    // stay at that height.
    if (isTimerRunning())
    {
        return;
    }
    // The targets have to be saved before the next line overwrites mValues with the resting level.
    mTargets = mValues;
    std::fill(mValues.begin(), mValues.end(), mDefault);
    mAnimationStep = 0;
    startTimer(50);
    mAnimationTriggered();
    repaint();
}

void Histogram::timerCallback()
{
    // Each bar is computed afresh from the step and its target, not from its last position. Signed
    // with e = 0.25, a target of 0.8 gives 0.5 + 0.25 * 0.8 = 0.7 and a target of 0.2 gives 0.5 -
    // 0.8 * 0.25 = 0.3. Unsigned bars start at 0, so 0.8 gives 0.2.
    const float e = WidgetModels::HistogramEase(mAnimationStep);
    bool reached = true;
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        const float g = mTargets[i];
        if (mSigned && g < 0.5f)
        {
            mValues[i] = std::max(g, mDefault - (1.0f - g) * e);
        }
        else
        {
            mValues[i] = std::min(g, mDefault + e * g);
        }
        // Exact comparison works because min and max return the target itself once the bar would
        // pass it.
        reached = reached && mValues[i] == g;
    }
    if (reached)
    {
        mValues = mTargets;
        stopTimer();
    }
    ++mAnimationStep;
    repaint();
}

float Histogram::DisplayOf(size_t bar, float value)
{
    // The side is judged from the value the bar shows now, so this must be called before
    // mValues[bar] is replaced.
    return WidgetModels::HistogramShifted(value, mShift, mValues[bar] > mDefault);
}

void Histogram::SetBarValue(int32_t bar, bool checkLocks, float v)
{
    // The range test comes first because it guards the index into mLocks. Callers rely on it and
    // may pass -1 for a pointer outside the bars.
    if (bar < 0 || bar >= mBarCount || (checkLocks && mLocks[static_cast<size_t>(bar)]))
    {
        return;
    }
    const auto index = static_cast<size_t>(bar);
    IParameterController& controller = GetParameterController(mIds[index]);
    float written = 0.0f;
    if (controller.IsDiscrete())
    {
        written = WidgetModels::HistogramDiscreteWrite(v, controller.GetNbItems());
        SetValueOf(mIds[index], true, written);
    }
    else
    {
        // The shift wraps around 1: with a shift of 0.25, 0.9 becomes 1.15 and is written as 0.15.
        // Without a shift fmod is avoided, as it would turn a full 1.0 into 0.
        written = mShift != 0.0f ? std::fmod(mShift + v, 1.0f) : v;
        SetValueOf(mIds[index], false, written);
    }
    // The continuous write skips the view's refresh, so the bar is updated by hand, with the
    // shifted parameter value turned back into the shown one.
    mValues[index] = mShift != 0.0f ? DisplayOf(index, written) : written;
}

void Histogram::UpdateHoverText(float x)
{
    const int32_t bar = WidgetModels::HistogramBarAt(x, getWidth(), mBarCount);
    // Outside the bars the previous text stays.
    if (bar < 0)
    {
        return;
    }
    IParameterController& controller = GetParameterController(mIds[static_cast<size_t>(bar)]);
    std::string value;
    const std::vector<std::string>& names = controller.GetTextArray();
    const int32_t item = controller.GetItemIndex();
    // The item index is checked against the names, so a discrete parameter without a matching name
    // falls back to the number.
    if (controller.IsDiscrete() && item >= 0 && static_cast<size_t>(item) < names.size())
    {
        value = names[static_cast<size_t>(item)];
    }
    else
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(mValues[static_cast<size_t>(bar)]));
        value = text;
    }
    // Bars count from 0 but are shown from 1: the first bar at 0.5 with no label reads "Harmonic 1
    // Level: 0.500".
    SetText("Harmonic " + std::to_string(bar + 1) + " " + (mTooltipLabel.empty() ? "Level" : mTooltipLabel) +
            ": " + value);
}

void Histogram::Edit(const juce::MouseEvent& event)
{
    int32_t tool = mTool;
    // Tool 4 picks the real tool from the modifiers at each event: right button resets, shift
    // draws a line, alt scales and none draws freely. The right button wins over shift, and shift
    // over alt.
    if (tool == 4)
    {
        const juce::ModifierKeys keys = event.mods;
        tool = keys.isRightButtonDown() ? 2 : keys.isShiftDown() ? 1 : keys.isAltDown() ? 3 : 0;
    }
    const juce::Point<float> at = event.position;
    mCurrentBar = WidgetModels::HistogramBarAt(at.x, getWidth(), mBarCount);
    mCurrentValue = WidgetModels::HistogramValueAt(at.y, getHeight());
    UpdateHoverText(at.x);
    // Puts press and pointer in left-to-right order, each value staying with its bar, so dragging
    // leftwards works too. Pressed at bar 7 with 0.2 and now at bar 3 with 0.8, the line runs from
    // 0.8 to 0.2 and bar 5 gets 0.8 + 2 * (-0.6) / 4 = 0.5.
    const bool pressFirst = mPressBar <= mCurrentBar;
    const int32_t from = pressFirst ? mPressBar : mCurrentBar;
    const int32_t to = pressFirst ? mCurrentBar : mPressBar;
    const float vFrom = pressFirst ? mPressValue : mCurrentValue;
    const float vTo = pressFirst ? mCurrentValue : mPressValue;
    switch (tool)
    {
    case 0:
        SetBarValue(mCurrentBar, true, mCurrentValue);
        break;
    case 1:
        // Handled apart because the slope below divides by to - from.
        if (from == to)
        {
            SetBarValue(from, true, mCurrentValue);
        }
        else
        {
            for (int32_t k = 0; k <= to - from; ++k)
            {
                SetBarValue(from + k, true,
                            vFrom + static_cast<float>(k) * (vTo - vFrom) / static_cast<float>(to - from));
            }
        }
        break;
    case 2:
        for (int32_t bar = from; bar <= to; ++bar)
        {
            SetBarValue(bar, true, mDefault);
        }
        break;
    case 3:
        // The press itself changes nothing: it only notes the height and a copy of the bars for
        // the drags that follow.
        if (!mDragging)
        {
            mLastY = at.y;
            if (mPressed)
            {
                mScaleBase = mValues;
            }
        }
        else if (getHeight() > 0)
        {
            // Upward movement is positive: 20 pixels up in a height of 200 gives 0.1, and a bar at
            // 0.5 goes to 0.55.
            const float f = (mLastY - at.y) / static_cast<float>(getHeight());
            mLastY = at.y;
            for (size_t i = 0; i < mScaleBase.size(); ++i)
            {
                if (mScaleBase[i] != mDefault)
                {
                    // The base is left unclamped and only the written value is limited. A bar
                    // pushed to 1.08 shows 1.0 but keeps its proportion to the others when the
                    // drag turns back.
                    mScaleBase[i] *= 1.0f + f;
                    SetBarValue(static_cast<int32_t>(i), true, std::clamp(mScaleBase[i], 0.0f, 1.0f));
                }
            }
        }
        break;
    default:
        break;
    }
    repaint();
}

void Histogram::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    UpdateHoverText(event.position.x);
}

void Histogram::mouseDown(const juce::MouseEvent& event)
{
    // The press state must be complete before Edit runs, which reads all three fields.
    mPressed = true;
    mPressBar = WidgetModels::HistogramBarAt(event.position.x, getWidth(), mBarCount);
    mPressValue = WidgetModels::HistogramValueAt(event.position.y, getHeight());
    Edit(event);
}

void Histogram::mouseDrag(const juce::MouseEvent& event)
{
    // Set before Edit, so that the scale tool sees a drag and not another press.
    mDragging = true;
    if (mPressed)
    {
        Edit(event);
    }
}

void Histogram::mouseUp(const juce::MouseEvent&)
{
    mPressed = false;
    mDragging = false;
    mPressBar = -1;
    mCurrentBar = -1;
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& event)
{
    const int32_t bar = WidgetModels::HistogramBarAt(event.position.x, getWidth(), mBarCount);
    if (bar >= 0)
    {
        const uint32_t id = mIds[static_cast<size_t>(bar)];
        // Uses the parameter's own default, which may differ from the resting level mDefault.
        SetValueOf(id, true, GetParameterController(id).GetDefaultValue());
    }
}

void Histogram::UpdateViewFromModel(uint32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    // Ids that belong to no bar are ignored.
    if (found == mIds.end())
    {
        return;
    }
    const auto bar = static_cast<size_t>(found - mIds.begin());
    IParameterController& controller = GetParameterController(paramId);
    const float c = controller.GetValue();
    float display = c;
    if (mShift != 0.0f)
    {
        // Discrete values are converted by their item count, continuous ones by the shift; without
        // a shift the value is shown as it is.
        display = controller.IsDiscrete() ? WidgetModels::HistogramDiscreteDisplay(c, controller.GetNbItems())
                                          : DisplayOf(bar, c);
    }
    if (isTimerRunning())
    {
        // While the animation runs the new value becomes the target and the motion starts over.
        // Written to mValues it would be lost at the next tick.
        mTargets[bar] = display;
        mAnimationStep = 0;
    }
    else
    {
        mValues[bar] = display;
    }
    repaint();
}

void Histogram::DrawContent(juce::Graphics& g)
{
    g.fillAll(GetBgColour());
    const int w = getWidth();
    const int h = getHeight();
    const juce::Colour ink = GetFgColour();
    for (int32_t i = 0; i < mBarCount; ++i)
    {
        const WidgetModels::SBarRect bar =
            WidgetModels::HistogramBar(i, mBarCount, mValues[static_cast<size_t>(i)], mSigned, w, h);
        if (!mFeedbackMode)
        {
            g.setColour(ink.withAlpha(0.1f));
            g.fillRect(bar.mLeft, 0, bar.mWidth, h);
        }
        // A bar without height leaves just its faint column, and in feedback mode nothing at all.
        if (bar.mHeight == 0)
        {
            continue;
        }
        g.setColour(mLocks[static_cast<size_t>(i)] ? ink.withAlpha(0.5f) : ink);
        if (!mFeedbackMode)
        {
            g.fillRect(bar.mLeft, bar.mTop, bar.mWidth, bar.mHeight);
        }
        else
        {
            // Feedback mode draws a 4-pixel marker beyond the bar's free end. With top 30 and
            // height 20 it starts at 26 for an upward bar and at 50 for a downward one.
            g.fillRect(bar.mLeft, bar.mUpwards ? bar.mTop - 4 : bar.mTop + bar.mHeight, bar.mWidth, 4);
        }
    }
    if (!mFeedbackMode)
    {
        g.setColour(ink);
        // The base line lies where bars begin: for a height of 100 at row 50 when signed,
        // otherwise at the last row, 99.
        g.fillRect(0, mDefault == 0.5f ? static_cast<int>(static_cast<float>(h) * 0.5f) : h - 1, w, 1);
    }
}

} // namespace Vantrel::JuceVantrelLib
