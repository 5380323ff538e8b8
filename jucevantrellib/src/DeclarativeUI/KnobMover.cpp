#include "DeclarativeUI/KnobMover.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "DeclarativeUI/ISliderView.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "DeclarativeUI/KnobMover";

std::string Text(const XmlAttribute* attribute)
{
    return AttributeText(attribute);
}

const XmlAttribute* Required(const XmlNode* node, const char* name, int line)
{
    return RequiredOwnAttribute(node, name, kUnit, line);
}

// Aliases in the title are replaced before the lookup. A name registered with a null pointer is
// treated as not found, so the result is never null.
SmartComponent* FindRegistered(const XmlNode* child, SShared& shared, int line)
{
    const std::string name = ReplaceAliases(Text(Required(child, "title", line)), shared.mStringConstants);
    const auto it = shared.mComponents.find(name);
    if (it == shared.mComponents.end() || it->second == nullptr)
    {
        throw CException("The child component " + name + " has not been found.", kUnit, line);
    }
    return it->second;
}

} // namespace

SKnobMoverAttributes KnobMover::ReadAttributes(const XmlNode* node)
{
    SKnobMoverAttributes a;
    // atoi gives 0 for text that is not a number. Here that leads to the shortest timer period,
    // while for nb-step it is refused below.
    a.mTimeMs = std::atoi(Text(Required(node, "time-ms", __LINE__)).c_str());
    a.mNbStep = std::atoi(Text(Required(node, "nb-step", __LINE__)).c_str());
    a.mType = Text(Required(node, "type", __LINE__));
    if (a.mType != "show" && a.mType != "hide")
    {
        throw CException("Invalid type for knob mover: valid types are 'show' and 'hide'.", kUnit, __LINE__);
    }
    // The step size and the timer period divide by the step count.
    if (a.mNbStep < 1)
    {
        throw CException("Invalid nb-step for knob mover: must be 1 or more.", kUnit, __LINE__);
    }
    return a;
}

// The unique_ptr frees the mover if GetComponents throws; on success the caller takes over
// ownership.
KnobMover* KnobMover::Create(const XmlNode* node, const std::string& name, SmartComponent* target,
                             SShared& shared)
{
    const SKnobMoverAttributes a = ReadAttributes(node);
    auto mover = std::make_unique<KnobMover>(name, target, a.mTimeMs, a.mNbStep, a.mType);
    mover->GetComponents(node, shared);
    return mover.release();
}

// The step count is raised to at least 1 here as well, since it is a divisor and the constructor
// can be called without ReadAttributes.
KnobMover::KnobMover(const std::string& name, SmartComponent* target, int32_t timeMs, int32_t nbStep,
                     const std::string& type)
    : ISmartComponentListener(name), mTarget(target), mTimeMs(timeMs), mNbStep(std::max(nbStep, 1)),
      mType(type)
{
    RegisterSlot<void()>("StartAnimation", e_void_void, [this]() { StartAnimation(); });
    RegisterSlot<void()>("StopAnimation", e_void_void, [this]() { StopAnimation(); });
    RegisterSignal<void()>("AnimationEnded", e_void_void, &mAnimationEnded);
    RegisterSignal<void()>("AnimationLastStep", e_void_void, &mAnimationLastStep);
    if (mTarget != nullptr)
    {
        mTarget->AddListener(this);
    }
}

KnobMover::~KnobMover()
{
    stopTimer();
    if (mTarget != nullptr)
    {
        mTarget->RemoveListener(this);
    }
    DeleteFakes();
}

void KnobMover::DeleteFakes()
{
    for (auto& fake : mFakeKnobs)
    {
        if (mTarget != nullptr)
        {
            mTarget->removeChildComponent(fake.get());
        }
    }
    for (auto& fake : mFakeComponents)
    {
        if (mTarget != nullptr)
        {
            mTarget->removeChildComponent(fake.get());
        }
    }
    mFakeKnobs.clear();
    mFakeComponents.clear();
}

void KnobMover::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != mTarget)
    {
        return;
    }
    // mTarget is cleared last because DeleteFakes still needs it to detach the children. Once it
    // is null, the destructor leaves the deleted component alone.
    stopTimer();
    DeleteFakes();
    mTarget = nullptr;
}

void KnobMover::GetComponents(const XmlNode* node, SShared& shared)
{
    DeleteFakes();
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string element(child->name(), child->name_size());
        if (element == "knob")
        {
            SmartComponent* component = FindRegistered(child, shared, __LINE__);
            // The registry holds components, so the cast finds out whether this one also offers
            // the slider interface.
            auto* slider = dynamic_cast<ISliderView*>(component);
            if (slider == nullptr)
            {
                throw CException("The child component " + component->getName().toStdString() +
                                     " is not a slider.",
                                 kUnit, __LINE__);
            }
            mFakeKnobs.push_back(std::make_unique<FakeSlider>(slider));
        }
        else if (element == "smartcomponent")
        {
            mFakeComponents.push_back(
                std::make_unique<FakeComponent>(FindRegistered(child, shared, __LINE__)));
        }
        else
        {
            throw CException("[Fake Animator] Unknown node " + element, "GetComponents", __LINE__);
        }
    }
    for (auto& fake : mFakeKnobs)
    {
        fake->CopySourceBounds();
        if (mTarget != nullptr)
        {
            mTarget->addChildComponent(fake.get(), -1);
        }
        fake->setVisible(false);
    }
    for (auto& fake : mFakeComponents)
    {
        fake->CopySourceBounds();
        if (mTarget != nullptr)
        {
            mTarget->addChildComponent(fake.get(), -1);
        }
        fake->setVisible(false);
    }
    if (mTarget != nullptr)
    {
        mTarget->setVisible(false);
    }
}

// The timer period is the total time divided by the steps: 300 ms in 10 steps ticks every 30 ms,
// while 5 ms in 10 steps divides to 0 and is raised to 1.
void KnobMover::StartAnimation()
{
    if (mTarget == nullptr)
    {
        UILog("gui", 3, "Knob mover ", mListenerName, ": its target component no longer exists");
        return;
    }
    if (isTimerRunning())
    {
        stopTimer();
    }
    for (auto& fake : mFakeKnobs)
    {
        // Showing turns the knob from 0.5 to its source value, and hiding turns it from that value
        // back to 0.5.
        const float v = fake->GetSourceValue();
        if (IsShow())
        {
            fake->mStartValue = fake->mCurrentValue = 0.5f;
            fake->mTargetValue = v;
        }
        else
        {
            fake->mStartValue = fake->mCurrentValue = v;
            fake->mTargetValue = 0.5f;
        }
        fake->SyncSourceBounds();
        fake->setVisible(true);
    }
    for (auto& fake : mFakeComponents)
    {
        fake->SyncSourceBounds();
        fake->setVisible(true);
        fake->setAlpha(IsShow() ? 0.0f : 1.0f);
    }
    mTarget->setVisible(true);
    // A period of 0 would stop the timer and the animation would never end.
    startTimer(std::max(mTimeMs / mNbStep, 1));
}

void KnobMover::StopAnimation()
{
    if (isTimerRunning())
    {
        stopTimer();
    }
}

void KnobMover::timerCallback()
{
    if (mTarget == nullptr)
    {
        stopTimer();
        return;
    }
    const int32_t n = mNbStep;
    if (mStep < n - 1)
    {
        // "AnimationLastStep" goes out on the last moving tick, one period before
        // "AnimationEnded". With a single step there is no moving tick, so it is not emitted.
        if (mStep == n - 2)
        {
            mAnimationLastStep();
        }
        for (auto& fake : mFakeKnobs)
        {
            fake->mCurrentValue += (fake->mTargetValue - fake->mStartValue) / static_cast<float>(n);
        }
        float alpha = static_cast<float>(mStep) / static_cast<float>(n);
        if (!IsShow())
        {
            alpha = 1.0f - alpha;
        }
        for (auto& fake : mFakeComponents)
        {
            fake->setAlpha(alpha);
        }
        mTarget->repaint();
        ++mStep;
        return;
    }
    stopTimer();
    for (auto& fake : mFakeKnobs)
    {
        fake->setVisible(false);
    }
    mAnimationEnded();
    mStep = 0;
    // A listener of "AnimationEnded" may have destroyed the target.
    if (mTarget != nullptr)
    {
        mTarget->setVisible(false);
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
