/*
 * Plays a show, hide, on or off effect on one component, step by step on a juce timer. Visibility
 * requests that are to be played go from onSmartComponentVisibilityChanging through Start and
 * Begin to Step, at once or, with trig-on-signal, when the TrigAnimation slot is called; toggles
 * go from onSmartComponentToggled straight to Step. mCurrentStep counts up from 0 while playing,
 * and past the last step Step cleans up and carries out a hide that was held back. Signals run
 * connected code that may delete the component, so mComponent is tested again after them.
 */
#include "DeclarativeUI/Animation.h"

#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/widgets/Button.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

const XmlAttribute* Required(const XmlNode* node, const char* name)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    XmlRequireAttribute(attribute, "GetAnimationAttributes", __LINE__, name, std::string());
    return attribute;
}

bool Flag(const XmlNode* node, const char* name)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute != nullptr && xml_tools::ParseBoolAttribute(Text(attribute), NameOf(node), name);
}

} // namespace

// Leaves the check of the type to Create. Text without a leading number makes atoi return 0, and
// with 0 steps Step goes straight to the ending.
Animation::SAttributes Animation::GetAnimationAttributes(const XmlNode* node, SShared& shared)
{
    SAttributes a;
    a.mTime = std::atoi(Text(Required(node, "time-ms")).c_str());
    a.mStepCount = std::atoi(Text(Required(node, "nb-step")).c_str());
    a.mType = Text(Required(node, "type"));
    if (const XmlAttribute* path = node->first_attribute("img-path"))
    {
        a.mImagePath = xml_tools::ResolveConstants(Text(path), shared.mStringConstants);
        if (const XmlAttribute* extension = node->first_attribute("img-ext"))
        {
            a.mImageExtension = "." + Text(extension);
        }
    }
    a.mReverse = Flag(node, "reverse");
    a.mAlphaFading = Flag(node, "alpha-fading");
    a.mDrawAsImage = Flag(node, "draw-as-image");
    const bool show = a.mType == "show";
    if (const XmlAttribute* begin = node->first_attribute("alpha-begin"))
    {
        a.mAlphaBegin = static_cast<float>(std::atof(Text(begin).c_str()));
    }
    else
    {
        // Without a given value a fade runs from 0 to 1 for show and from 1 to 0 for the other
        // types. -1 means no fade: Step leaves the alpha alone if either end is negative.
        a.mAlphaBegin = a.mAlphaFading ? (show ? 0.0f : 1.0f) : -1.0f;
    }
    if (const XmlAttribute* end = node->first_attribute("alpha-end"))
    {
        a.mAlphaEnd = static_cast<float>(std::atof(Text(end).c_str()));
    }
    else
    {
        a.mAlphaEnd = a.mAlphaFading ? (show ? 1.0f : 0.0f) : -1.0f;
    }
    if (const XmlAttribute* easing = node->first_attribute("easing"))
    {
        a.mEasing = Easing::GetEasingType(Text(easing));
    }
    a.mTrigOnSignal = Flag(node, "trig-on-signal");
    a.mTrigEvenOnFirstTime = Flag(node, "trig-even-on-first-time");
    a.mLoop = Flag(node, "loop");
    if (!a.mImagePath.empty())
    {
        VantrelImageManager& images = *VantrelImageManager::GetInstance();
        // Frame files count from 1: path glow with 3 steps and the default extension needs
        // glow1.png to glow3.png. A gap fails here, while the description is read, instead of
        // during playback.
        for (int32_t n = 1; n <= a.mStepCount; ++n)
        {
            const std::string path = a.mImagePath + std::to_string(n) + a.mImageExtension;
            std::string full;
            if (!images.FindImageFile(path, full, false, false))
            {
                throw CException("Can't find image " + path + " for animation. ", "GetAnimationAttributes",
                                 __LINE__);
            }
        }
    }
    return a;
}

Animation* Animation::Create(const XmlNode* node, const std::string& name, SmartComponent* component,
                             SShared& shared)
{
    const SAttributes attributes = GetAnimationAttributes(node, shared);
    const std::string& type = attributes.mType;
    if (type != "show" && type != "hide" && type != "on" && type != "off")
    {
        throw CException("Type not known for animation " + name + ". Enabled are show or hide", "Create",
                         __LINE__);
    }
    // The cast also gives null for a null component, so on and off need a real button.
    if ((type == "on" || type == "off") && dynamic_cast<Button*>(component) == nullptr)
    {
        throw CException(name + " should be a button to have access to type on or off", "Create", __LINE__);
    }
    auto animation = std::make_unique<Animation>(name, component, attributes);
    animation->SetDrawAsImage(attributes.mDrawAsImage);
    return animation.release();
}

Animation::Animation(const std::string& name, SmartComponent* component, const SAttributes& a)
    : ISmartComponentListener(name), mComponent(component), mTime(a.mTime), mStepCount(a.mStepCount),
      mEasing(a.mEasing), mReverse(a.mReverse), mDrawAsImage(false), mType(a.mType), mImagePath(a.mImagePath),
      mImageExtension(a.mImageExtension), mAlphaBegin(a.mAlphaBegin), mAlphaEnd(a.mAlphaEnd),
      mTargetVisible(component != nullptr && component->GetRequestedVisibility()),
      mTrigOnSignal(a.mTrigOnSignal), mTrigEvenOnFirstTime(a.mTrigEvenOnFirstTime), mLoop(a.mLoop)
{
    if (mComponent != nullptr)
    {
        mComponent->AddListener(this);
        if (!mImagePath.empty())
        {
            for (int32_t i = 1; i <= mStepCount; ++i)
            {
                // Frames are stored in playing order, so Step need not look at mReverse: with 3
                // steps reversed, key 0 gets image 3 and key 2 gets image 1.
                const int32_t n = mReverse ? mStepCount - i + 1 : i;
                mComponent->AddImage(FrameKey(i - 1), mImagePath + std::to_string(n) + mImageExtension, true);
            }
        }
    }
    RegisterSignal("AnimationStarted", e_void_void, &mStarted);
    RegisterSignal("AnimationEnded", e_void_void, &mEnded);
    RegisterSignal("AnimationLastStep", e_void_void, &mLastStep);
    // Does nothing without trig-on-signal. Otherwise it plays the request last kept in
    // mPendingVisible, which is false, a hide, until one has come.
    RegisterSlot("TrigAnimation", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         if (mTrigOnSignal)
                         {
                             Start(mPendingVisible);
                         }
                     }));
}

Animation::~Animation()
{
    stopTimer();
    if (mComponent != nullptr)
    {
        mComponent->RemoveListener(this);
    }
}

std::string Animation::FrameKey(int index) const
{
    return GetListenerName() + "img-path" + std::to_string(index);
}

// The first step runs at once, so 6 steps have 5 gaps: 500 ms give 100 ms each, and the end
// follows one period after the last step.
int Animation::Period() const
{
    // One step waits its whole time before the end.
    const int32_t divisor = mStepCount > 1 ? mStepCount - 1 : 1;
    return std::max(1, mTime / divisor);
}

// Returns false when the request has to wait or the animation sets the visibility itself, true
// when it may take effect at once.
bool Animation::onSmartComponentVisibilityChanging(SmartComponent*, bool visible)
{
    if (!mFirstRequestSeen)
    {
        mFirstRequestSeen = true;
        if (!mTrigEvenOnFirstTime)
        {
            mTargetVisible = visible;
            return true;
        }
    }
    // A repeated request must not restart an animation that is already heading there.
    if (visible == mTargetVisible)
    {
        return false;
    }
    if (!mTrigOnSignal)
    {
        return Start(visible);
    }
    // The request is kept for TrigAnimation. The direction opposite to the type has nothing to
    // play, so it passes at once and becomes the new target.
    mPendingVisible = visible;
    if ((mType == "hide" && visible) || (mType == "show" && !visible))
    {
        mTargetVisible = visible;
        return true;
    }
    return false;
}

bool Animation::Start(bool visible)
{
    if (mComponent == nullptr)
    {
        return true;
    }
    for (int32_t i = 0; i < mStepCount && !mImagePath.empty(); ++i)
    {
        mComponent->FindImage(FrameKey(i));
    }
    mTargetVisible = visible;
    UILog("gui", 2, "I'm visible ", visible ? 1 : 0, " :", mComponent->getName().toStdString(),
          " for animation ", GetListenerName());
    // A call during playback starts over from the first step instead of going on from the current
    // one.
    mCurrentStep = 0;
    stopTimer();
    if (!visible)
    {
        if (mType == "hide")
        {
            Begin();
            return false;
        }
        return true;
    }
    mComponent->juce::Component::setVisible(true);
    if (mType == "show")
    {
        Begin();
        return false;
    }
    return mType == "hide";
}

void Animation::Begin()
{
    if (mDrawAsImage && mComponent != nullptr)
    {
        mComponent->SetSnapshotMode(true);
    }
    mStarted();
    Step();
}

void Animation::Step()
{
    if (mComponent == nullptr)
    {
        return;
    }
    if (mCurrentStep >= 0 && mCurrentStep < mStepCount)
    {
        if (mCurrentStep == mStepCount - 1)
        {
            mLastStep();
            if (mComponent == nullptr)
            {
                return;
            }
        }
        if (mAlphaBegin >= 0.0f && mAlphaEnd >= 0.0f)
        {
            // Dividing by one less than the step count lets the last step reach mAlphaEnd: 5 steps
            // from 0 to 1 give 0, 0.25, 0.5, 0.75 and 1 before easing.
            const float progress =
                mStepCount > 1 ? static_cast<float>(mCurrentStep) / static_cast<float>(mStepCount - 1) : 1.0f;
            const float x = mAlphaBegin + (mAlphaEnd - mAlphaBegin) * progress;
            mComponent->setAlpha(Easing::Ease(x, mEasing));
        }
        if (!mImagePath.empty() && !mDrawAsImage)
        {
            // A frame that exists but does not load leaves the normal drawing.
            const juce::Image* frame = mComponent->FindImage(FrameKey(mCurrentStep));
            mComponent->SetOverrideImage(frame != nullptr && frame->isValid() ? *frame : juce::Image());
        }
        mComponent->repaint();
        ++mCurrentStep;
        // Armed after the last step too, so that it stays for one period and the next tick reaches
        // the ending.
        startTimer(Period());
        return;
    }
    mEnded();
    mCurrentStep = -1;
    if (mComponent == nullptr)
    {
        stopTimer();
        return;
    }
    if (mDrawAsImage)
    {
        mComponent->SetSnapshotMode(false);
    }
    stopTimer();
    // A hide takes effect only now, since its steps need a visible component.
    if (!mTargetVisible)
    {
        mComponent->juce::Component::setVisible(false);
    }
    if (mLoop)
    {
        Start(mTargetVisible);
    }
    // Start runs connected code too, so the component may be gone by now.
    if (mComponent != nullptr)
    {
        mComponent->SetOverrideImage(juce::Image());
        mComponent->repaint();
    }
}

// Only the switch that matches the type plays. This path does not pass through Begin, so
// AnimationStarted is not emitted for on and off.
void Animation::onSmartComponentToggled(SmartComponent* component)
{
    const auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
    {
        return;
    }
    const bool on = button->GetToggleState();
    if ((!on && mType == "off") || (on && mType == "on"))
    {
        mCurrentStep = 0;
        stopTimer();
        Step();
    }
}

// The tests in Start, Step and the destructor rely on this null; other components leave the
// animation running.
void Animation::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mComponent)
    {
        stopTimer();
        mComponent = nullptr;
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
