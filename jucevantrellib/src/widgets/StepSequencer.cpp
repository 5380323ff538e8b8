/*
 * Shows a row of step sliders, one child per step, and lets the sequencer rather than the sliders
 * handle mouse gestures. Create reads the element and checks the ids, and the constructor loads
 * the first state. UpdateAfterChildrenLoading must follow once the sliders exist, since it checks
 * their number, caches colours and widths and starts listening to them. After that, mouse events
 * choose a step and a tool and write values through the sliders, while parameter changes pass
 * through Refresh into cached arrays and from there through UpdateChildren into colours and
 * widths.
 */
#include "widgets/StepSequencer.h"

#include "widgets/EnvelopeEditor.h"
#include "widgets/Slider.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "WidgetModels/StepSequencerMaths.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "widgets/CurveStroke.h"

#include <cmath>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;
namespace Models = WidgetModels;

namespace
{
constexpr const char* kUnit = "src/widgets/StepSequencer";
// Id 0 is the active step count and id 1 the current step, so the link flags of the steps begin at
// 2.
constexpr size_t kLinkIndex = 2;

// A whole decimal count; anything else (empty, trailing text) is refused
// with the element's name so a malformed sequencer never gets built.
int64_t ReadCount(const DeclarativeUI::XmlAttribute* attribute, const char* key, const std::string& name)
{
    if (attribute == nullptr)
    {
        throw CException(name + ": " + key + " must be given", kUnit, __LINE__);
    }
    const std::string text = attribute->value();
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "16x" leaves end on the x and is
    // refused. An empty text leaves end on the terminator and needs its own test. A sign is
    // accepted here; the constructor later refuses a step count below 2.
    if (text.empty() || end == nullptr || *end != '\0')
    {
        throw CException(name + ": " + key + " must be a whole number, not \"" + text + "\"", kUnit,
                         __LINE__);
    }
    return static_cast<int64_t>(value);
}

} // namespace

StepSequencer* StepSequencer::Create(const XmlNode* node, const std::string& name,
                                     IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    SStepSequencerAttribute a;
    // Writes only when the attribute exists, so a missing one keeps the value already in the
    // struct.
    const auto colour = [&](const char* key, juce::Colour& out)
    {
        if (const auto* attribute = DeclarativeUI::GetAttribute(key, node, style))
        {
            out = GetColourFromAttribute(attribute, shared);
            return true;
        }
        return false;
    };
    const auto flag = [&](const char* key, bool& out)
    {
        if (const auto* attribute = DeclarativeUI::GetAttribute(key, node, style))
        {
            out = xml_tools::ParseBoolAttribute(attribute->value(), name, key);
        }
    };
    colour("accent-color", a.mAccentColour);
    colour("current-color", a.mCurrentColour);
    // The axis shares the current step's colour unless "axis-color" is given, so this copy has to
    // stay between the two reads.
    a.mAxisColour = a.mCurrentColour;
    colour("axis-color", a.mAxisColour);
    flag("draw-gradient", a.mDrawGradient);
    if (a.mDrawGradient)
    {
        if (const auto* attribute = DeclarativeUI::GetAttribute("gradient-alpha", node, style))
        {
            a.mGradientAlpha = std::strtof(attribute->value(), nullptr);
        }
    }
    flag("glow-on-axis", a.mGlowOnAxis);
    a.mSteps = ReadCount(DeclarativeUI::GetAttribute("max-step", node, style), "max-step", name);
    a.mMinimumSteps = ReadCount(DeclarativeUI::GetAttribute("min-step", node, style), "min-step", name);
    flag("link", a.mLink);
    flag("accent", a.mAccent);
    flag("uniform-steps-color", a.mUniformStepsColour);
    // Every flag read later must have its parameter.
    if (a.mSteps >= 2)
    {
        // With link and accent both on, 16 steps need 2 + 16 + 16 = 34 ids. Counts below 2 skip
        // this block because the constructor throws for them, and a negative one would become a
        // huge size_t.
        const size_t steps = static_cast<size_t>(a.mSteps);
        RequireParameters(parameters.mParamIds.size(),
                          kLinkIndex + (a.mLink ? steps : 0) + (a.mAccent ? steps : 0), name);
    }
    auto sequencer =
        std::make_unique<StepSequencer>(name, a, shared.mParameterControllerGenerator, parameters.mParamIds);
    sequencer->InitMidiAssignables(&midiAssignmentManager, sequencer.get());
    DeclarativeUI::RegisterParamTooltip(sequencer.get(), sequencer.get(), shared.mParamTooltipManager,
                                        parameters);
    return sequencer.release();
}

StepSequencer::StepSequencer(const std::string& name, const SStepSequencerAttribute& attribute,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISmartComponentListener(name),
      mAttribute(attribute), mIds(paramIds)
{
    // Must come before the vectors are sized, for the same reason as the range test in Create.
    if (mAttribute.mSteps < 2)
    {
        throw CException("Invalid number of steps, must be at least 2", kUnit, __LINE__);
    }
    const size_t steps = static_cast<size_t>(mAttribute.mSteps);
    mLinks.assign(steps, 0.0f);
    mAccents.assign(steps, 0.0f);
    mWidths.assign(steps, 0);
    for (size_t i = 0; i < steps; ++i)
    {
        if (mAttribute.mLink)
        {
            mLinks[i] = Read(kLinkIndex + i);
        }
        if (mAttribute.mAccent)
        {
            mAccents[i] = Read((mAttribute.mLink ? steps + 2 : steps + 1) + i);
        }
    }
    mCurrentStep = GetParameterController(mIds.at(1)).GetItemIndex();
    mActiveSteps = GetParameterController(mIds.at(0)).GetItemIndex();
    RegisterSlot("SelectCurrentTool", DeclarativeUI::e_void_int,
                 std::function<void(int)>([this](int tool) { SelectTool(tool); }));
    RegisterSlot("EraseAll", DeclarativeUI::e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         for (int i = 0; i < GetStepCount(); ++i)
                         {
                             // Erasing writes 0.5, not 0: that is the middle of the height, where
                             // the axis is drawn.
                             SetStep(i, 0.5f);
                         }
                     }));
    RegisterSlot("Randomize", DeclarativeUI::e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         for (int i = 0; i < GetStepCount(); ++i)
                         {
                             SetStep(i, juce::Random::getSystemRandom().nextFloat());
                         }
                     }));
}

float StepSequencer::Read(size_t index)
{
    return GetParameterController(mIds.at(index)).GetValue();
}

void StepSequencer::SelectTool(int tool)
{
    // A number outside this range is ignored and the present tool stays. mSelectedTool is the
    // lasting choice; mActiveTool is what a gesture uses, which mouse down may swap and mouse up
    // sets back.
    if (tool >= kDraw && tool <= kErase)
    {
        mSelectedTool = tool;
        mActiveTool = tool;
    }
}

Slider* StepSequencer::GetStep(int index) const
{
    // Null for an index out of range and also for a child that is not a Slider; SetStep then does
    // nothing.
    return index >= 0 && index < GetNumChildEntries() ? dynamic_cast<Slider*>(GetChild(index)) : nullptr;
}

void StepSequencer::SetStep(int index, float value)
{
    if (Slider* slider = GetStep(index))
    {
        slider->SetValueFromView(value);
    }
}

std::vector<int> StepSequencer::LeftEdges() const
{
    std::vector<int> edges;
    for (int i = 0; i < GetNumChildEntries(); ++i)
    {
        edges.push_back(GetChild(i)->getX());
    }
    return edges;
}

void StepSequencer::SetSlidersDragThemselves(bool on)
{
    for (int i = 0; i < GetNumChildEntries(); ++i)
    {
        if (Slider* slider = GetStep(i))
        {
            // The two flags move in opposite directions. Normally the slider's own drag is
            // suspended and the sequencer writes the values; only a Ctrl gesture hands dragging
            // back to the sliders.
            slider->SetOwnDragSuspended(!on);
            slider->SetUnboundedDrag(on);
        }
    }
}

void StepSequencer::UpdateAfterChildrenLoading()
{
    // Has to pass before the children are used: it keeps the mWidths index in range and makes sure
    // that there is a first child to take colours from.
    if (GetNumChildEntries() != GetStepCount())
    {
        throw CException("Incompatible number of steps and sliders in sequencer", kUnit, __LINE__);
    }
    // The first slider's colours stand for all steps. They are read before UpdateChildren
    // recolours the foregrounds, otherwise the current step's colour could be kept as the plain
    // one.
    mStepBackground = GetChild(0)->GetBgColour();
    mStepForeground = GetChild(0)->GetFgColour();
    mStepDisabled = GetChild(0)->GetDisableColour();
    for (int i = 0; i < GetNumChildEntries(); ++i)
    {
        GetChild(i)->AddListener(this);
        if (mAttribute.mLink)
        {
            mWidths[static_cast<size_t>(i)] = GetChild(i)->getWidth();
        }
    }
    SetSlidersDragThemselves(false);
}

void StepSequencer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mAttribute.mLink && GetNumChildEntries() == GetStepCount())
    {
        for (int i = 0; i < GetNumChildEntries(); ++i)
        {
            // Measured after the base layout and before UpdateChildren stretches linked steps. In
            // the other order a stretched width would be remembered as the normal one, and
            // unlinking could not shrink the step again.
            mWidths[static_cast<size_t>(i)] = GetChild(i)->getWidth();
        }
        UpdateChildren();
    }
}

void StepSequencer::UpdateChildren()
{
    const int steps = std::min(GetStepCount(), GetNumChildEntries());
    for (int i = 0; i < steps; ++i)
    {
        SmartComponent* child = GetChild(i);
        const size_t k = static_cast<size_t>(i);
        // The current step wins over an accent, and an accent over the plain colour. One of the
        // three is set on every pass, which also clears the highlight from the step that was
        // current before.
        if (i == mCurrentStep)
        {
            child->SetFgColour(mAttribute.mCurrentColour);
        }
        else if (mAttribute.mAccent && mAccents[k] > 0.0f)
        {
            child->SetFgColour(mAttribute.mAccentColour);
        }
        else
        {
            child->SetFgColour(mStepForeground);
        }
        // A linked step reaches the next one's left edge; the last link is never used.
        if (mAttribute.mLink && i < steps - 1)
        {
            // A step at x 0 that is 18 wide, with the next at x 20, becomes 20 wide when linked
            // and closes the gap; unlinked, it goes back to 18.
            child->SetWidth(mLinks[k] > 0.0f ? GetChild(i + 1)->getX() - child->getX() : mWidths[k]);
        }
        child->repaint();
    }
}

void StepSequencer::Refresh()
{
    const size_t steps = static_cast<size_t>(mAttribute.mSteps);
    for (size_t i = 0; i < steps; ++i)
    {
        if (mAttribute.mLink)
        {
            mLinks[i] = Read(kLinkIndex + i);
        }
        if (mAttribute.mAccent)
        {
            mAccents[i] = Read((mAttribute.mLink ? steps + 2 : steps + 1) + i);
        }
    }
    const int n = GetStepCount();
    mCurrentStep = Models::CurrentStep(Read(1), n);
    mActiveSteps = Models::ActiveStepCount(Read(0), n, static_cast<int>(mAttribute.mMinimumSteps));
}

void StepSequencer::UpdateViewFromModel(uint32_t)
{
    // It does not matter which parameter changed, since all of them are read again; this is why
    // the mouse handlers can pass kInvalidId. Refresh goes first because UpdateChildren works from
    // the cached values.
    Refresh();
    UpdateChildren();
    repaint();
}

void StepSequencer::ApplyTool(int x, int y)
{
    // A drag can run off the left edge; nothing is written then and mMouseValue keeps its last
    // value.
    if (x < 0)
    {
        return;
    }
    const float value = Models::StepValueAt(y, getHeight());
    switch (mActiveTool)
    {
    case kDraw:
        SetStep(mMouseStep, value);
        break;
    case kLine:
        // The line starts at the press point on every event, not at the previous mouse position.
        // Steps written by an earlier event and not covered now keep those values.
        for (const auto& [step, v] : Models::StepLine(mStartStep, mStartValue, mMouseStep, value))
        {
            SetStep(step, v);
        }
        break;
    case kErase:
        SetStep(mMouseStep, 0.5f);
        break;
    // kSliderDrag ends up here, as the slider then changes its value by itself.
    default:
        break;
    }
    mMouseValue = value;
}

void StepSequencer::onSmartComponentMouseDown(SmartComponent* child, const juce::MouseEvent& event)
{
    // Event positions are relative to the child, so its offset is added to get sequencer
    // coordinates: a press at 7 inside a child at x 40 gives 47.
    const int x = child->getX() + juce::roundToInt(event.mouseDownPosition.x);
    const int y = child->getY() + juce::roundToInt(event.position.y);
    if (x < 0 || y < 0)
    {
        return;
    }
    if (event.mods.isRightButtonDown() && mActiveTool == kDraw)
    {
        mActiveTool = kErase;
    }
    // Both overrides start only from kDraw. With the right button and Ctrl together, the tool is
    // already kErase here, so erasing wins.
    if (event.mods.isCtrlDown() && mActiveTool == kDraw)
    {
        mActiveTool = kSliderDrag;
        SetSlidersDragThemselves(true);
    }
    mMouseStep = std::min(Models::StepUnderMouse(LeftEdges(), x), GetStepCount() - 1);
    mStartStep = mMouseStep;
    const int h = getHeight();
    // Values grow upwards: a press at y 25 in a height of 100 gives 0.75, and a height of 0 gives
    // 0 instead of a division by zero. The start step and value must be set before ApplyTool,
    // which uses them for kLine.
    mStartValue = h > 0 ? static_cast<float>(h - y) / static_cast<float>(h) : 0.0f;
    ApplyTool(x, y);
    UpdateViewFromModel(kInvalidId);
}

void StepSequencer::onSmartComponentMouseDrag(SmartComponent* child, const juce::MouseEvent& event)
{
    // JUCE keeps sending the drag to the child that was pressed, so x may lie over another step: a
    // child at 40, pressed at 7 and dragged by 30, gives 77.
    const int x = child->getX() + juce::roundToInt(event.mouseDownPosition.x) +
                  juce::roundToInt(static_cast<float>(event.getDistanceFromDragStartX()));
    const int y = child->getY() + juce::roundToInt(event.position.y);
    mMouseStep = std::min(Models::StepUnderMouse(LeftEdges(), x), GetStepCount() - 1);
    if (mMouseStep != mStartStep)
    {
        if (auto* slider = dynamic_cast<Slider*>(child))
        {
            // Once the drag is over another step, the pressed slider is told that the mouse has
            // left and its parameter info is turned off. Coming back does not turn it on again;
            // mouse up does.
            slider->mouseExit(event);
            slider->SetShowParamInfo(false);
        }
    }
    ApplyTool(x, y);
    UpdateViewFromModel(kInvalidId);
}

void StepSequencer::onSmartComponentMouseUp(SmartComponent* child, const juce::MouseEvent& event)
{
    if (mActiveTool == kSliderDrag)
    {
        mActiveTool = mSelectedTool;
        SetSlidersDragThemselves(false);
    }
    // In JUCE the modifiers of a mouse up still include the button being released, so this test
    // holds at the end of a right-button gesture.
    if (event.mods.isRightButtonDown())
    {
        mActiveTool = mSelectedTool;
    }
    if (auto* slider = dynamic_cast<Slider*>(child))
    {
        slider->SetShowParamInfo(true);
    }
}

void StepSequencer::DrawContent(juce::Graphics& g)
{
    const juce::Colour faint = mStepBackground.withMultipliedAlpha(0.6f);
    juce::Colour colour = mStepBackground;
    for (int i = 0; i < GetNumChildEntries(); ++i)
    {
        // The colour changes only at every fourth step and is carried over in between: steps 0 to
        // 3 are full, 4 to 7 faint, 8 to 11 full again. With uniform colours it never changes.
        if (i % 4 == 0 && !mAttribute.mUniformStepsColour)
        {
            colour = (i / 4) % 2 == 0 ? mStepBackground : faint;
        }
        g.setColour(colour);
        g.fillRect(GetChild(i)->getBounds());
    }
}

void StepSequencer::DrawOverChildren(juce::Graphics& g)
{
    if (GetNumChildEntries() == 0)
    {
        SmartComponent::DrawOverChildren(g);
        return;
    }
    const float h = static_cast<float>(getHeight());
    const juce::Rectangle<int> first = GetChild(0)->getBounds();
    const juce::Rectangle<int> last = GetChild(GetNumChildEntries() - 1)->getBounds();
    juce::Graphics::ScopedSaveState state(g);
    // Limits drawing to the span from the first to the last step. The saved state lasts until the
    // function returns, so the base drawing and the disabled fill at the end are clipped as well.
    g.reduceClipRegion(first.getX(), 0, last.getRight() - first.getX(), getHeight());

    juce::Path axis;
    axis.startNewSubPath(0.0f, h / 2.0f);
    axis.lineTo(static_cast<float>(getWidth()), h / 2.0f);
    StrokeCurve(g, *this, axis, mAttribute.mAxisColour, 2.0f, 16.0f, mAttribute.mGlowOnAxis);

    if (mAttribute.mDrawGradient && mCurrentStep >= 0 && mCurrentStep < GetNumChildEntries())
    {
        const juce::Rectangle<int> current = GetChild(mCurrentStep)->getBounds();
        const float right = static_cast<float>(current.getRight());
        const float start = right - 5.0f * static_cast<float>(current.getWidth());
        // The trail covers five step widths. For a step at x 200 that is 20 wide, right is 220 and
        // start 120. For step 2 at x 40, start is -40, so the fill begins at 0 while the gradient
        // keeps its full length and is already partly visible there.
        const float x0 = mCurrentStep < 5 ? 0.0f : start;
        g.setGradientFill(juce::ColourGradient(juce::Colours::transparentWhite, start, 0.0f,
                                               mAttribute.mAxisColour.withAlpha(mAttribute.mGradientAlpha),
                                               right, 0.0f, false));
        g.fillRect(juce::Rectangle<float>(x0, 0.0f, right - x0, h));
    }

    // With 12 of 16 steps active, one rectangle from step 12 to the end of step 15 covers the
    // inactive ones, gaps included. The range test protects the GetChild call below.
    if (mActiveSteps != GetStepCount() && mActiveSteps >= 0 && mActiveSteps < GetNumChildEntries())
    {
        const juce::Rectangle<int> from = GetChild(mActiveSteps)->getBounds();
        g.setColour(mStepDisabled);
        g.fillRect(juce::Rectangle<int>::leftTopRightBottom(from.getX(), from.getY(), last.getRight(),
                                                            last.getBottom()));
    }

    SmartComponent::DrawOverChildren(g);
    // Comes last so that the disabled colour lies over the steps, the axis and the base drawing
    // alike.
    if (!isEnabled())
    {
        g.setColour(GetDisableColour());
        g.fillRect(getLocalBounds());
    }
}

} // namespace Vantrel::JuceVantrelLib
