/*
 * Places one component beside, or over the last item of, a reference component, following an
 * ordered list of rules. Create and GetInfo turn the node into rules with resolved pointers; the
 * constructor registers the slot "reposition" and subscribes to the components the rules refer to.
 * Each trigger leads to ApplyRules, which tries the rules in order until ApplyRule reports that
 * one applied. The deletion of a watched component sets a stop flag that makes all later rules
 * fail.
 */
#include "actions/RelativePositionner.h"

#include "jucevantrellib/actions/ActionMath.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/RelativePositionner";

// Aliases in the name are replaced before the search. A null entry in the map is treated like a
// missing one, so the result is never null. The location and line come from the caller and make
// the exception point there.
SmartComponent* Lookup(const XmlAttribute* attribute, const std::string& action, SShared& shared,
                       const char* location, int line)
{
    const std::string name = ReplaceAliases(AttributeText(attribute), shared.mStringConstants);
    const auto found = shared.mComponents.find(name);
    if (found == shared.mComponents.end() || found->second == nullptr)
    {
        throw CException("Component " + name + " not found for Positionner " + action, location, line);
    }
    return found->second;
}

// Converts to the plain rectangle that ActionMath works on.
ActionMath::SRect RectOf(const juce::Rectangle<int>& r)
{
    return {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
}

} // namespace

// Rules keep the order of the "condition" children, and that order is their priority. Without such
// a child the node itself is read as the single rule; with one or more, the rule attributes on the
// node are not read.
RelativePositionner* RelativePositionner::Create(const XmlNode* node, const std::string& name,
                                                 SShared& shared)
{
    SmartComponent* component =
        Lookup(RequiredOwnAttribute(node, "comp", kUnit, __LINE__), name, shared, "Create", __LINE__);
    std::vector<SRelativePositionnerInfo> rules;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (std::string(child->name(), child->name_size()) == "condition")
        {
            rules.push_back(GetInfo(child, name, shared));
        }
    }
    if (rules.empty())
    {
        rules.push_back(GetInfo(node, name, shared));
    }
    return new RelativePositionner(name, component, std::move(rules));
}

// Attributes left out keep the defaults of the struct: direction top, offset 0, no size adaption,
// visibility adapted. Presence is tested apart from the value, since giving any of the four
// placing attributes makes the reference mandatory.
SRelativePositionnerInfo RelativePositionner::GetInfo(const XmlNode* node, const std::string& name,
                                                      SShared& shared)
{
    SRelativePositionnerInfo info;
    const XmlAttribute* reference = node->first_attribute("reference_comp");
    if (reference != nullptr)
    {
        info.mReferenceComp = Lookup(reference, name, shared, "GetInfo", __LINE__);
    }
    if (const XmlAttribute* condition = node->first_attribute("if_comp"))
    {
        info.mIfComp = Lookup(condition, name, shared, "GetInfo", __LINE__);
    }
    const XmlAttribute* direction = node->first_attribute("direction");
    if (direction != nullptr)
    {
        const std::string word = ReplaceAliases(AttributeText(direction), shared.mStringConstants);
        // The position in this table becomes mDirection, so "left" gives 2 and "replacelast" gives
        // 4. The order must stay in step with the numbers in the header and with
        // ActionMath::kReplaceLast.
        static const char* const kWords[] = {"top", "bottom", "left", "right", "replacelast"};
        const auto found =
            std::find_if(std::begin(kWords), std::end(kWords), [&](const char* w) { return word == w; });
        if (found == std::end(kWords))
        {
            throw CException("Direction " + word + " unknown for Positionner " + name, "GetInfo", __LINE__);
        }
        info.mDirection = static_cast<int>(found - std::begin(kWords));
    }
    const XmlAttribute* offset = node->first_attribute("offset");
    if (offset != nullptr)
    {
        // Text that does not start with a number gives 0, and "-4.5px" gives -4.5; no error is
        // raised for either.
        info.mOffset = static_cast<float>(std::atof(AttributeText(offset).c_str()));
    }
    const XmlAttribute* adaptSize = node->first_attribute("adapt_size");
    if (adaptSize != nullptr)
    {
        info.mAdaptSize =
            xml_tools::ParseBoolAttribute(AttributeText(adaptSize), "relative-positionner", "adapt_size");
    }
    const XmlAttribute* adaptVisibility = node->first_attribute("adapt_visibility");
    if (adaptVisibility != nullptr)
    {
        info.mAdaptVisibility = xml_tools::ParseBoolAttribute(AttributeText(adaptVisibility),
                                                              "relative-positionner", "adapt_visibility");
    }
    // A rule with only "if_comp" passes this check, but it never applies later for want of a
    // reference.
    if ((direction != nullptr || offset != nullptr || adaptSize != nullptr || adaptVisibility != nullptr) &&
        reference == nullptr)
    {
        throw CException("reference_comp is mandatory for repositionner " + name, "GetInfo", __LINE__);
    }
    // Has to follow the check above: this direction can only come from the attribute, so the
    // reference is known to be set here and the message can use its name.
    if (info.mDirection == ActionMath::kReplaceLast &&
        dynamic_cast<SmartFilledComponent*>(info.mReferenceComp) == nullptr)
    {
        throw CException("Direction replacelast enabled only for smartfilledcomponent, but " +
                             info.mReferenceComp->getName().toStdString() + " is not a smartfilledcomponent" +
                             name,
                         "GetInfo", __LINE__);
    }
    return info;
}

RelativePositionner::RelativePositionner(const std::string& name, SmartComponent* component,
                                         std::vector<SRelativePositionnerInfo> rules)
    : ISmartComponentListener(name), mComponent(component), mRules(std::move(rules))
{
    // Lets other actions or components ask for a new placement, for instance as a target of a
    // SignalDispatcher in a void(void) mode.
    RegisterSlot("reposition", e_void_void, std::function<void()>([this] { ApplyRules(); }));
    for (SmartComponent* watched : Watched())
    {
        watched->AddListener(this);
    }
}

// The rules still hold the pointers of deleted components, so Watched returns those as well. They
// are only compared with mDeleted by address, never called.
RelativePositionner::~RelativePositionner()
{
    for (SmartComponent* watched : Watched())
    {
        if (std::find(mDeleted.begin(), mDeleted.end(), watched) == mDeleted.end())
        {
            watched->RemoveListener(this);
        }
    }
}

// Rules often share a component. Listing it once keeps AddListener and RemoveListener to one call
// each, and so one event leads to one pass.
std::vector<SmartComponent*> RelativePositionner::Watched() const
{
    std::vector<SmartComponent*> watched;
    for (const SRelativePositionnerInfo& rule : mRules)
    {
        for (SmartComponent* component : {rule.mReferenceComp, rule.mIfComp})
        {
            if (component != nullptr && std::find(watched.begin(), watched.end(), component) == watched.end())
            {
                watched.push_back(component);
            }
        }
    }
    return watched;
}

// The flag stops all rules, not just those that use the component. The pointer is kept because the
// destructor must know which components to leave alone.
void RelativePositionner::onSmartComponentDeleted(SmartComponent* component)
{
    mStopped = true;
    mDeleted.push_back(component);
}

// At most one rule takes effect in a pass. With a first rule bound to an "if_comp" and a second
// one without, the second serves as the fallback while that component is hidden.
void RelativePositionner::ApplyRules()
{
    for (const SRelativePositionnerInfo& rule : mRules)
    {
        if (ApplyRule(rule))
        {
            return;
        }
    }
}

bool RelativePositionner::ApplyRule(const SRelativePositionnerInfo& rule)
{
    // A rule without a reference has nothing to copy or to place against.
    if (mStopped || mComponent == nullptr || rule.mReferenceComp == nullptr)
    {
        return false;
    }
    // In JUCE isVisible tells the component's own flag, not whether its parents are shown.
    if (rule.mIfComp != nullptr && !rule.mIfComp->isVisible())
    {
        return false;
    }
    // Must come before the visibility test below: a component that the reference has just shown
    // again is placed in the same pass, and one just hidden is left where it is.
    if (rule.mAdaptVisibility)
    {
        mComponent->setVisible(rule.mReferenceComp->isVisible());
    }
    if (mComponent->isVisible())
    {
        if (rule.mDirection == ActionMath::kReplaceLast)
        {
            const auto* list = dynamic_cast<SmartFilledComponent*>(rule.mReferenceComp);
            // Takes the place of the last visible item: with 3 visible items, that is index 2.
            mComponent->setBounds(list != nullptr ? list->GetItemBounds(list->GetVisibleItemCount() - 1)
                                                  : juce::Rectangle<int>());
            // The component covers the item, so it has to be drawn above it; false leaves the
            // keyboard focus where it is.
            mComponent->toFront(false);
        }
        else
        {
            const ActionMath::SRect bounds = ActionMath::RelativeBounds(
                rule.mDirection, RectOf(mComponent->getBounds()), RectOf(rule.mReferenceComp->getBounds()),
                rule.mOffset, rule.mAdaptSize);
            mComponent->setBounds(bounds.mX, bounds.mY, bounds.mW, bounds.mH);
        }
    }
    // A hidden component still counts as handled, so that no later rule makes a second attempt.
    return true;
}

} // namespace Vantrel::JuceVantrelLib
