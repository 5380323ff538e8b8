/*
 * Blends one colour of each registered component towards a flash colour and back, a step per timer
 * tick. Create builds a flasher from a description node and registers its targets through
 * AddComponentToFlash. StartFlash and FlashComponent both go through Begin, which undoes a running
 * flash, saves the current colours, applies the first step and starts the timer; timerCallback
 * does the rest. One step counter serves every entry, while colour, strength and the modified flag
 * are kept per component. The map holds plain pointers, so entries must go when their components
 * are deleted.
 */
#include "widgets/ComponentFlasher.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <cstring>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;
using Widgets::FlashSteps;

namespace
{

constexpr const char* kUnit = "widgets/ComponentFlasher";
// A marker compared by its full value, alpha included. Another colour with zero alpha is not the
// marker: it is taken as given and blends with strength 0.
const juce::Colour kUseFlasherColour(0x00FFFFFFu);

// Replaces a rate of zero or below before the timer interval is derived from it. Step counts
// already in the attributes are kept as they are.
ComponentFlasherAttributes Checked(ComponentFlasherAttributes attributes, const std::string& name)
{
    if (attributes.mRefreshRate <= 0)
    {
        DeclarativeUI::UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "component-flasher ", name, ": refresh rate ",
                             attributes.mRefreshRate, " replaced by 20");
        attributes.mRefreshRate = 20;
    }
    return attributes;
}

} // namespace

ComponentFlasherAttributes::ComponentFlasherAttributes(int32_t refreshRate, uint32_t fadeInMs,
                                                       uint32_t fadeOutMs)
    : mFadeInSteps(FlashSteps::FadeInSteps(fadeInMs, static_cast<uint32_t>(refreshRate))),
      mFadeOutSteps(FlashSteps::FadeOutSteps(fadeOutMs, static_cast<uint32_t>(refreshRate))),
      mRefreshRate(refreshRate)
{
}

ComponentFlasher* ComponentFlasher::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const auto number = [&](const char* attribute, int defaultValue)
    {
        const XmlAttribute* found = node->first_attribute(attribute);
        return found == nullptr ? defaultValue
                                : static_cast<int>(DeclarativeUI::EvaluateExpression(
                                      DeclarativeUI::AttributeText(found), shared.mNumericConstants));
    };
    const int refreshRate = number("refresh-rate", 20);
    // Tested before the attributes are built, because their constructor already converts the rate
    // to unsigned for the step counts. A description with a bad rate is refused here, whereas a
    // direct construction falls back to 20.
    if (refreshRate <= 0)
    {
        throw CException("component-flasher " + name + ": refresh-rate must be above 0", kUnit, __LINE__);
    }
    const int fadeIn = number("fade-in", 0);
    const int fadeOut = number("fade-out", 1000);
    ComponentFlasherAttributes attributes(refreshRate, static_cast<uint32_t>(fadeIn),
                                          static_cast<uint32_t>(fadeOut));
    if (const XmlAttribute* colour = node->first_attribute("flash-color"))
    {
        // The alpha of the given colour is the blend strength, not a transparency: 0x80FF0000
        // becomes opaque red at strength 128/255, about 0.5.
        const juce::Colour given = GetColourFromAttribute(colour, shared);
        attributes.mFlashAlpha = given.getFloatAlpha();
        attributes.mFlashColour = given.withAlpha(1.0f);
    }
    // Owned here until the end, since the loop can throw; the destructor then unregisters the
    // flasher from the components already added.
    auto flasher = std::make_unique<ComponentFlasher>(name, attributes);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (std::strcmp(child->name(), "smartcomponent") != 0)
        {
            continue;
        }
        const XmlAttribute* title = DeclarativeUI::RequiredOwnAttribute(child, "title", kUnit, __LINE__);
        const XmlAttribute* type = DeclarativeUI::RequiredOwnAttribute(child, "flash-type", kUnit, __LINE__);
        const std::string target =
            DeclarativeUI::ReplaceAliases(DeclarativeUI::AttributeText(title), shared.mStringConstants);
        // Targets are looked up at once, so a component has to be in the shared map before the
        // flasher that names it is created.
        const auto found = shared.mComponents.find(target);
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException("[ComponentFlasher] Unknown component " + target, "Create", __LINE__);
        }
        const std::string typeText = DeclarativeUI::AttributeText(type);
        int flashType = kBackground;
        if (typeText == "bg-color")
        {
            flashType = kBackground;
        }
        else if (typeText == "fg-color")
        {
            flashType = kForeground;
        }
        else if (typeText == "text-color")
        {
            flashType = kText;
        }
        else
        {
            throw CException("Unknown flash-type in component-flasher " + name + ": " + typeText, kUnit,
                             __LINE__);
        }
        const XmlAttribute* colour = child->first_attribute("flash-color");
        flasher->AddComponentToFlash(found->second, flashType,
                                     colour != nullptr ? GetColourFromAttribute(colour, shared)
                                                       : kUseFlasherColour);
    }
    return flasher.release();
}

// mSteps reads the checked mAttributes, which works because mAttributes is declared first in the
// class and so is initialised first.
ComponentFlasher::ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes)
    : ISmartComponentListener(name), mAttributes(Checked(attributes, name)),
      mSteps(mAttributes.mFadeInSteps, mAttributes.mFadeOutSteps)
{
    RegisterSlot<void()>("FlashComponents", DeclarativeUI::e_void_void, [this] { StartFlash(); });
    RegisterSlot<void(int)>("FlashComponentsInt", DeclarativeUI::e_void_int, [this](int) { StartFlash(); });
}

ComponentFlasher::~ComponentFlasher()
{
    // No tick may run while the entries are being left, and no surviving component may keep a
    // listener pointer to a destroyed flasher.
    stopTimer();
    for (auto& [component, entry] : mEntries)
    {
        component->RemoveListener(this);
    }
}

void ComponentFlasher::AddComponentToFlash(SmartComponent* component, int flashType, juce::Colour colour)
{
    if (component == nullptr)
    {
        return;
    }
    SEntry entry;
    entry.mFlashType = flashType;
    if (colour == kUseFlasherColour)
    {
        entry.mFlashColour = mAttributes.mFlashColour;
        entry.mFlashAlpha = mAttributes.mFlashAlpha;
    }
    else
    {
        entry.mFlashColour = colour.withAlpha(1.0f);
        entry.mFlashAlpha = colour.getFloatAlpha();
    }
    entry.mSavedColour = entry.mCurrentColour = GetComponentColour(flashType, component);
    // Entries are keyed by component, so adding one again replaces its entry: a component flashes
    // only one of its colours, the last one given.
    mEntries[component] = entry;
    component->AddListener(this);
}

void ComponentFlasher::StopFlash()
{
    stopTimer();
    mSteps.Reset();
    for (auto& [component, entry] : mEntries)
    {
        // Entries released to somebody else's colour, or already finished, are not written back.
        if (entry.mModified)
        {
            ApplyColour(entry.mFlashType, component, entry.mSavedColour);
        }
    }
}

void ComponentFlasher::Begin(SmartComponent* only)
{
    // Has to come before the colours are read below. Otherwise a restart in mid-flash would save a
    // half-blended colour as the original, and the component would drift towards the flash colour.
    StopFlash();
    // Every entry blends by its own strength; the counter is shared.
    const float proportion = mSteps.Start(1.0f);
    for (auto& [component, entry] : mEntries)
    {
        if (only != nullptr && component != only)
        {
            continue;
        }
        entry.mSavedColour = GetComponentColour(entry.mFlashType, component);
        entry.mCurrentColour =
            entry.mSavedColour.interpolatedWith(entry.mFlashColour, proportion * entry.mFlashAlpha);
        entry.mModified = true;
        ApplyColour(entry.mFlashType, component, entry.mCurrentColour);
    }
    startTimer(FlashSteps::IntervalMs(mAttributes.mRefreshRate));
}

void ComponentFlasher::StartFlash()
{
    Begin(nullptr);
}

void ComponentFlasher::FlashComponent(SmartComponent* component)
{
    // The pointer serves only as a lookup key here, so an unregistered component is ignored and a
    // running flash goes on undisturbed.
    if (component == nullptr || mEntries.count(component) == 0)
    {
        return;
    }
    Begin(component);
}

void ComponentFlasher::SetFlashColour(SmartComponent* component, juce::Colour colour)
{
    // During a flash the new colour shows from the next tick, as each blend reads the entry
    // afresh; the saved colour is not touched.
    const auto found = mEntries.find(component);
    if (found != mEntries.end())
    {
        found->second.mFlashAlpha = colour.getFloatAlpha();
        found->second.mFlashColour = colour.withAlpha(1.0f);
    }
}

juce::Colour ComponentFlasher::GetComponentColour(int flashType, SmartComponent* component)
{
    switch (flashType)
    {
    case kBackground:
        return component->GetBgColour();
    case kForeground:
        return component->GetFgColour();
    case kText:
        return component->GetEnabledTextColour();
    default:
        // An unknown type reads as the marker colour, and ApplyColour ignores such a type, so the
        // component stays unchanged.
        return kUseFlasherColour;
    }
}

void ComponentFlasher::ApplyColour(int flashType, SmartComponent* component, juce::Colour colour)
{
    switch (flashType)
    {
    case kBackground:
        component->SetBgColour(colour);
        break;
    case kForeground:
        component->SetFgColour(colour);
        break;
    case kText:
        component->SetTextColor(colour);
        break;
    default:
        return;
    }
    component->repaint();
}

void ComponentFlasher::onSmartComponentDeleted(SmartComponent* component)
{
    // Drops the pointer before a later tick, StopFlash or the destructor could use it.
    mEntries.erase(component);
}

void ComponentFlasher::timerCallback()
{
    const FlashSteps::STick tick = mSteps.Tick(1.0f);
    // A stop tick ends the timer without touching any colour; the last blend belongs to the tick
    // marked finished.
    if (tick.mStop)
    {
        stopTimer();
        return;
    }
    for (auto& [component, entry] : mEntries)
    {
        if (!entry.mModified)
        {
            continue;
        }
        // The component must still show exactly what the previous step wrote. This is why
        // mCurrentColour is stored at every step.
        if (GetComponentColour(entry.mFlashType, component) != entry.mCurrentColour)
        {
            // Somebody else changed it: theirs from now on.
            entry.mModified = false;
            continue;
        }
        // Blended from the saved colour rather than the current one, so rounding does not add up
        // over the steps.
        entry.mCurrentColour =
            entry.mSavedColour.interpolatedWith(entry.mFlashColour, tick.mProportion * entry.mFlashAlpha);
        ApplyColour(entry.mFlashType, component, entry.mCurrentColour);
        if (tick.mFinished)
        {
            // From here on the colour belongs to the component again, and a later StopFlash will
            // not overwrite it.
            entry.mModified = false;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
