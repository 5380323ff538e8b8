/*
 * Builds an animator from its XML node and moves components through lists of rectangles, held as
 * fractions of a root view's size. A start, from a slot or the position parameter, goes through
 * StartAll, which makes records in mRunning and runs the first tick itself. Each tick moves the
 * recorded components by the time that has passed and takes them to their next step when one is
 * over. Once no record is active, the records are cleared, the timer stops and the end is
 * signalled.
 */
#include "DeclarativeUI/MultipleStepComponentAnimator.h"

#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

constexpr const char* kUnit = "MultipleStepComponentAnimator.cpp";

float Number(const XmlNode* node, const char* name, const NumericConstants& numeric)
{
    return static_cast<float>(GetNumberAttribute(name, node, nullptr, numeric).second);
}

bool StrictFlag(const XmlNode* node, const char* name, bool defaultValue)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? xml_tools::ParseBoolAttribute(Text(attribute), NameOf(node), name)
                                : defaultValue;
}

// Both ends are cut to whole pixels first, and the result never passes the target: from 100 to 200
// an eased value of 1.1 gives 210, which is held at 200. The test turns round for a falling value,
// as from 100 to 50, where 0.5 gives 75.
int Toward(float fromValue, float toValue, float eased)
{
    const int a = static_cast<int>(fromValue);
    const int b = static_cast<int>(toValue);
    const int v = static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * eased);
    return b >= a ? std::min(v, b) : std::max(v, b);
}

} // namespace

MultipleStepComponentAnimator* MultipleStepComponentAnimator::Create(const XmlNode* node,
                                                                     const std::string& name, SShared& shared)
{
    SmartComponent* root = shared.mRootView;
    if (const XmlAttribute* component = node->first_attribute("component"))
    {
        const auto found = shared.mComponents.find(Text(component));
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException("The Animator root component " + Text(component) + " has not been found.", kUnit,
                             __LINE__);
        }
        root = found->second;
    }
    const SParameterAttribute params = GetParametersAttributes(node, name, shared);
    // Held by a unique_ptr while the children are read, since an unknown title below throws and
    // the half-built animator must then be deleted. At the end it is released to the caller, who
    // owns it.
    std::unique_ptr<MultipleStepComponentAnimator> animator(
        params.mParamIds.empty()
            ? new MultipleStepComponentAnimator(name, root, shared.mParameterControllerGenerator,
                                                params.mParamId)
            : new MultipleStepComponentAnimator(name, root, shared.mParameterControllerGenerator,
                                                params.mParamIds, params.mParamTitles));
    const NumericConstants& numeric = shared.mNumericConstants;
    animator->SetOneWay(GetBoolAttribute("is-one-way", node, nullptr, false, numeric));
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (NameOf(child) != "smartcomponent")
        {
            continue;
        }
        const std::string title =
            GetRequiredStringAttribute("title", child, nullptr, shared.mStringConstants, std::string());
        const auto found = shared.mComponents.find(title);
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException("[MultipleStepComponentAnimator] Unknown component " + title, kUnit, __LINE__);
        }
        SmartComponent* component = found->second;
        for (const XmlNode* stepNode = child->first_node(); stepNode != nullptr;
             stepNode = stepNode->next_sibling())
        {
            const XmlAttribute* time = stepNode->first_attribute("time-ms");
            // Steps without time-ms are skipped without an error, so they do not count in the
            // numbering that init-step uses.
            if (NameOf(stepNode) != "step" || time == nullptr)
            {
                continue;
            }
            AnimationStep step;
            step.mDuration = static_cast<float>(std::atof(Text(time).c_str()));
            if (const XmlAttribute* easing = stepNode->first_attribute("easing"))
            {
                step.mEasing = Easing::GetEasingType(Text(easing));
            }
            step.mInitialX = Number(stepNode, "initial-pos-x", numeric);
            step.mInitialY = Number(stepNode, "initial-pos-y", numeric);
            step.mInitialW = Number(stepNode, "initial-width", numeric);
            step.mInitialH = Number(stepNode, "initial-height", numeric);
            step.mFinalX = Number(stepNode, "final-pos-x", numeric);
            step.mFinalY = Number(stepNode, "final-pos-y", numeric);
            step.mFinalW = Number(stepNode, "final-width", numeric);
            step.mFinalH = Number(stepNode, "final-height", numeric);
            step.mToFront = StrictFlag(stepNode, "to-front", false);
            step.mDrawAsImage = StrictFlag(stepNode, "draw-as-image", true);
            animator->AddStep(component, step);
        }
        if (child->first_attribute("init-step") != nullptr)
        {
            animator->SetInitialStep(component, GetBoundedAttribute<unsigned long>(
                                                    "init-step", child, nullptr, kNoInitialStep, numeric,
                                                    static_cast<unsigned long>(kNoInitialStep)));
        }
    }
    return animator.release();
}

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& name, SmartComponent* root,
                                                             IParameterControllerGenerator* generator,
                                                             uint32_t paramId)
    : ISmartComponentListener(name), IViewControlled(generator, std::vector<uint32_t>{paramId}, nullptr),
      mRoot(root), mDisableParameter(static_cast<int32_t>(paramId))
{
    Construct();
}

// Each id needs a title at the same index, as at() throws when there are fewer titles. "Disable"
// is looked for first, so it wins in a title with both words, and of several ids with the same
// role the last one stays. A role that no title gives stays at -1.
MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& name, SmartComponent* root,
                                                             IParameterControllerGenerator* generator,
                                                             const std::vector<uint32_t>& paramIds,
                                                             const std::vector<std::string>& paramTitles)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mRoot(root)
{
    for (size_t i = 0; i < paramIds.size(); ++i)
    {
        const std::string& title = paramTitles.at(i);
        if (title.find("Disable") != std::string::npos)
        {
            mDisableParameter = static_cast<int32_t>(paramIds[i]);
        }
        else if (title.find("Position") != std::string::npos)
        {
            mPositionParameter = static_cast<int32_t>(paramIds[i]);
        }
    }
    Construct();
}

void MultipleStepComponentAnimator::Construct()
{
    mIsRunning = std::make_unique<boost::signals2::signal<void(int)>>();
    mEnded = std::make_unique<boost::signals2::signal<void()>>();
    mDirectionSignal = std::make_unique<boost::signals2::signal<void(int)>>();
    RegisterSignal("mscompanim_isrunning", e_void_int, mIsRunning.get());
    RegisterSignal("mscompanim_ended", e_void_void, mEnded.get());
    RegisterSignal("mscompanim_direction", e_void_int, mDirectionSignal.get());
    // The cap matters because StartStep goes forward only for exactly 1: an uncapped 5 would step
    // from index -1 to -2 and finish at once.
    RegisterSlot("animate", e_void_int,
                 std::function<void(int)>([this](int v) { StartAll(std::min(v, 1)); }));
    RegisterSlot("animateVoid", e_void_void, std::function<void()>([this] { StartAll(1); }));
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    stopTimer();
}

void MultipleStepComponentAnimator::AddStep(SmartComponent* component, const AnimationStep& step)
{
    mSteps[component].push_back(step);
}

void MultipleStepComponentAnimator::SetInitialStep(SmartComponent* component, uint64_t index)
{
    mInitialSteps[component] = index;
}

juce::Rectangle<int> MultipleStepComponentAnimator::ToPixels(float x, float y, float w, float h) const
{
    const float width = mRoot != nullptr ? static_cast<float>(mRoot->getWidth()) : 0.0f;
    const float height = mRoot != nullptr ? static_cast<float>(mRoot->getHeight()) : 0.0f;
    return {static_cast<int>(x * width), static_cast<int>(y * height), static_cast<int>(w * width),
            static_cast<int>(h * height)};
}

void MultipleStepComponentAnimator::PlaceInRoot(SmartComponent* component, juce::Rectangle<int> bounds)
{
    component->setBounds(bounds);
    if (mRoot != nullptr)
    {
        mRoot->UpdateEntryBounds(component, bounds);
    }
}

void MultipleStepComponentAnimator::InitAfterAllGUILoaded()
{
    for (const auto& [component, index] : mInitialSteps)
    {
        const auto steps = mSteps.find(component);
        // kNoInitialStep is the largest uint64_t, so it fails the size test like any index past
        // the end, and the component stays where it is.
        if (steps == mSteps.end() || index >= steps->second.size())
        {
            continue;
        }
        const AnimationStep& s = steps->second[static_cast<size_t>(index)];
        PlaceInRoot(component, ToPixels(s.mInitialX, s.mInitialY, s.mInitialW, s.mInitialH));
    }
    if (mPositionParameter != -1)
    {
        const bool disabled = mDisabled;
        // Set for this one call, so that the components jump to the place the parameter asks for
        // instead of travelling there when the view opens.
        mDisabled = true;
        UpdateViewFromModel(static_cast<uint32_t>(mPositionParameter));
        mDisabled = disabled;
    }
}

void MultipleStepComponentAnimator::StartAll(int direction)
{
    stopTimer();
    for (auto& [component, steps] : mSteps)
    {
        StartComponentAnimation(component, direction);
    }
    (*mDirectionSignal)(direction);
    // Besides making the first tick, this direct call is what sets the timer going, as startTimer
    // is called nowhere else.
    timerCallback();
}

// The disable parameter only sets a flag, on for any value above 0, which the next start or tick
// obeys. The position parameter is a switch at 0.5: a change from 0.3 to 0.6 starts forward play,
// one from 0.6 to 0.9 starts nothing.
void MultipleStepComponentAnimator::UpdateViewFromModel(uint32_t paramId)
{
    const float value = std::clamp(GetParameterController(paramId).GetValue(), 0.0f, 1.0f);
    if (static_cast<int32_t>(paramId) == mDisableParameter)
    {
        mDisabled = value > 0.0f;
        return;
    }
    if (static_cast<int32_t>(paramId) != mPositionParameter)
    {
        return;
    }
    const bool direction = value >= 0.5f;
    // mDirection begins as false, so without mFirstUpdatePending a first value below 0.5 would
    // look unchanged and place nothing.
    if (direction == mDirection && !mFirstUpdatePending)
    {
        return;
    }
    mDirection = direction;
    StartAll(direction ? 1 : 0);
    mFirstUpdatePending = false;
}

void MultipleStepComponentAnimator::StartComponentAnimation(SmartComponent* component, int direction)
{
    // A one-way animator ignores a backward start, but records already in mRunning stay, so a
    // forward run in progress goes on.
    if (direction == 0 && mOneWay)
    {
        return;
    }
    const std::vector<AnimationStep>& steps = mSteps[component];
    // A component listed with no step has nowhere to go.
    if (steps.empty())
    {
        return;
    }
    if (mDisabled)
    {
        const AnimationStep& s = direction != 0 ? steps.back() : steps.front();
        if (s.mToFront)
        {
            component->toFront(false);
        }
        PlaceInRoot(component, direction != 0 ? ToPixels(s.mFinalX, s.mFinalY, s.mFinalW, s.mFinalH)
                                              : ToPixels(s.mInitialX, s.mInitialY, s.mInitialW, s.mInitialH));
        return;
    }
    const auto running = mRunning.find(component);
    if (running != mRunning.end())
    {
        RunningStep& r = running->second;
        // A component still moving is turned round where it is. With a duration of 400 and 100
        // elapsed, elapsed becomes 300; with linear easing, three quarters of the way from the old
        // end to the old start is the spot it had reached.
        if (r.mActive)
        {
            r.mDirection = 1 - r.mDirection;
            std::swap(r.mFrom, r.mTo);
            r.mElapsed = r.mDuration - r.mElapsed;
        }
        return;
    }
    // The first step's flag decides for the whole run; StartStep reads the same flag to switch the
    // snapshot off, so the two stay paired.
    if (steps.front().mDrawAsImage)
    {
        component->SetSnapshotMode(true);
    }
    if (direction != 0)
    {
        // StartStep moves the index by one before using it: forward play begins at -1 to reach
        // step 0, and with three steps backward play begins at 3 to reach step 2.
        StartStep(component, direction, -1);
    }
    else
    {
        StartStep(component, 0, static_cast<int>(steps.size()));
    }
}

// Takes the component from the step at index to its neighbour, or marks the record inactive when
// there is none. During a tick the record already exists, so try_emplace adds nothing to the map
// that timerCallback is looping over.
void MultipleStepComponentAnimator::StartStep(SmartComponent* component, int direction, int index)
{
    const std::vector<AnimationStep>& steps = mSteps[component];
    const int next = direction == 1 ? index + 1 : index - 1;
    const auto [entry, inserted] = mRunning.try_emplace(component);
    RunningStep& r = entry->second;
    if (next < 0 || static_cast<size_t>(next) >= steps.size())
    {
        // A component that arrives without having moved keeps where it
        // arrived, so that later ticks finish it again instead of starting it.
        if (inserted)
        {
            r.mStepIndex = next;
            r.mDirection = direction;
        }
        // Equal ends and a zero duration keep later ticks from placing this component while others
        // still move; the record just comes back here and finishes again.
        r.mFrom = {-1.0f, -1.0f, -1.0f, -1.0f};
        r.mTo = r.mFrom;
        r.mDuration = 0.0f;
        r.mEasing = Easing::Linear;
        r.mElapsed = 0.0;
        r.mActive = false;
        if (!steps.empty() && steps.front().mDrawAsImage)
        {
            component->SetSnapshotMode(false);
        }
        return;
    }
    const AnimationStep& s = steps[static_cast<size_t>(next)];
    const float w = mRoot != nullptr ? static_cast<float>(mRoot->getWidth()) : 0.0f;
    const float h = mRoot != nullptr ? static_cast<float>(mRoot->getHeight()) : 0.0f;
    // Turned into pixels once per step, so a root resized in mid-step changes only the steps that
    // follow.
    const std::array<float, 4> initial{s.mInitialX * w, s.mInitialY * h, s.mInitialW * w, s.mInitialH * h};
    const std::array<float, 4> final{s.mFinalX * w, s.mFinalY * h, s.mFinalW * w, s.mFinalH * h};
    if (s.mToFront)
    {
        component->toFront(false);
    }
    r.mStepIndex = next;
    r.mDirection = direction;
    r.mFrom = direction != 0 ? initial : final;
    r.mTo = direction != 0 ? final : initial;
    r.mDuration = s.mDuration;
    r.mEasing = s.mEasing;
    // 0 marks a step that has had no tick yet; timerCallback replaces it with the present time, so
    // that no time from before the step is counted.
    r.mLastTick = 0;
    r.mElapsed = 0.0;
    r.mActive = true;
}

// Adds whole milliseconds to the elapsed time. Time past the end of a step is not carried over:
// for 100 ms and ticks 40 ms apart, elapsed goes 0, 40, 80, 120, and the next step counts from 0
// on the tick after.
void MultipleStepComponentAnimator::StepComponent(SmartComponent* component, RunningStep& r, int64_t now)
{
    r.mElapsed += static_cast<double>((now - r.mLastTick) / 1000000);
    r.mLastTick = now;
    const float duration = static_cast<float>(static_cast<int64_t>(r.mDuration));
    // A step whose two rectangles are equal places nothing and only waits out its duration, which
    // makes a pause.
    if (r.mFrom != r.mTo)
    {
        // A step of no duration is at its end at once (no 0 / 0).
        const float f = duration > 0.0f ? std::min(static_cast<float>(r.mElapsed) / duration, 1.0f) : 1.0f;
        const float e = Easing::Ease(f, r.mEasing);
        const juce::Rectangle<int> bounds(Toward(r.mFrom[0], r.mTo[0], e), Toward(r.mFrom[1], r.mTo[1], e),
                                          Toward(r.mFrom[2], r.mTo[2], e), Toward(r.mFrom[3], r.mTo[3], e));
        PlaceInRoot(component, bounds);
        component->repaint();
    }
    if (r.mDuration == 0.0f || r.mElapsed > r.mDuration)
    {
        StartStep(component, r.mDirection, r.mStepIndex);
    }
}

void MultipleStepComponentAnimator::timerCallback()
{
    // Reached by a start while disabled and also when the flag is set during a run; listeners get
    // the same closing signals as after a played animation.
    if (mDisabled)
    {
        stopTimer();
        (*mIsRunning)(0);
        (*mEnded)();
        return;
    }
    if (mRunning.empty())
    {
        return;
    }
    const int64_t now = mClock->NowNanoseconds();
    for (auto& [component, record] : mRunning)
    {
        if (record.mLastTick == 0)
        {
            record.mLastTick = now;
        }
        StepComponent(component, record, now);
        startTimer(40);
        (*mIsRunning)(1);
    }
    // Finished records stay until the last component is done, so the end is signalled once for the
    // whole group.
    const bool active =
        std::any_of(mRunning.begin(), mRunning.end(), [](const auto& entry) { return entry.second.mActive; });
    if (active)
    {
        return;
    }
    // Cleared before the signals go out: a slot that starts the animation again from mEnded gets
    // new records, which a later clear would wipe out.
    mRunning.clear();
    stopTimer();
    (*mIsRunning)(0);
    (*mEnded)();
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
