/*
 * Listens to a group of components under one parent and carries a mouse drag from the one that was
 * pressed to the others it passes over. The press records a target value, each drag event looks up
 * the component under the pointer and applies the press to it, and the release resets the state
 * and closes the edits of sliders that joined in. JUCE keeps sending drag events to the component
 * where the press began, which is why positions are converted to the parent's coordinates first.
 * If one watched component is deleted, the whole selector stops working.
 */
#include "widgets/ClickAndDragSelector.h"

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/ButtonControlled.h"
#include "widgets/Slider.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/ClickAndDragSelector";
constexpr const char* kLogUnit = "ClickAndDragSelector";

} // namespace

ClickAndDragSelector::ClickAndDragSelector(const std::string& name, SmartComponent* parent)
    : ISmartComponentListener(name), mParent(parent)
{
}

ClickAndDragSelector::~ClickAndDragSelector()
{
    // The watched components hold a pointer to this listener, so it has to be withdrawn before the
    // object goes away. After a deletion was reported the list is empty and nothing is touched.
    for (SmartComponent* component : mWatched)
    {
        component->RemoveListener(this);
    }
}

ClickAndDragSelector* ClickAndDragSelector::Create(const XmlNode* node, const std::string& name,
                                                   SShared& shared)
{
    const XmlAttribute* parentAttribute = node->first_attribute("parent-name");
    XmlRequireAttribute(parentAttribute, kUnit, __LINE__, "parent-name", name);
    const std::string written(parentAttribute->value(), parentAttribute->value_size());
    // The parent is looked up among the components already built, so it must come before this
    // action in the description. Aliases are replaced for the search, while the error message
    // shows the name as it was written.
    const auto found = shared.mComponents.find(ReplaceAliases(written, shared.mStringConstants));
    if (found == shared.mComponents.end() || found->second == nullptr)
    {
        throw CException("Parentcomponent " + written + " not found for ClickAndDragSelector " + name,
                         "Create", __LINE__);
    }
    SmartComponent* parent = found->second;
    // If a child is missing or refused, the exception destroys the selector, and its destructor
    // unregisters it from the children added so far.
    auto selector = std::make_unique<ClickAndDragSelector>(name, parent);
    ForEachChildNodeImpl(
        node, shared, "children",
        [&](const XmlNode* child)
        {
            const XmlAttribute* attribute = child->first_attribute("component");
            XmlRequireAttribute(attribute, kUnit, __LINE__, "component", "");
            const std::string childName = ReplaceAliases(
                std::string(attribute->value(), attribute->value_size()), shared.mStringConstants);
            SmartComponent* component = parent->GetChildByName(childName, true);
            if (component == nullptr)
            {
                throw CException("Child component " + childName + " not found for ClickAndDragSelector " +
                                     name,
                                 "operator()", __LINE__);
            }
            selector->AddChild(component);
        },
        0);
    return selector.release();
}

void ClickAndDragSelector::AddChild(SmartComponent* component)
{
    // Checked before anything is stored or registered, so a refused component is left unchanged.
    // The target value is taken from the button's state at the press, which requires a button that
    // acts on mouse-down.
    if (!component->GetClickOnMouseDown())
    {
        throw CException("Button " + component->getName().toStdString() +
                             " should be trigonmousedown to be used on ClickAndDragSelector",
                         "AddChild", __LINE__);
    }
    if (auto* slider = dynamic_cast<Slider*>(component))
    {
        slider->SetReleaseHandling(false);
    }
    mWatched.push_back(component);
    component->AddListener(this);
}

bool ClickAndDragSelector::IsWatched(const juce::Component* component) const
{
    return std::find(mWatched.begin(), mWatched.end(), component) != mWatched.end();
}

SmartComponent* ClickAndDragSelector::ComponentAt(juce::Point<int> point) const
{
    // JUCE returns the deepest component at the point, which may be a plain child inside a widget,
    // so the loop climbs to the nearest SmartComponent. Reaching the parent itself counts as no
    // hit.
    juce::Component* hit = mParent != nullptr ? mParent->getComponentAt(point) : nullptr;
    while (hit != nullptr && hit != mParent)
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(hit))
        {
            return smart;
        }
        hit = hit->getParentComponent();
    }
    return nullptr;
}

void ClickAndDragSelector::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (auto* button = dynamic_cast<Button*>(component))
    {
        // Taken after the press changed the button: one that has just turned on gives 1.0, and
        // dragging then turns the others on as well.
        mTargetValue = button->GetToggleState() ? 1.0f : 0.0f;
        UILog("gui", 0, VANTREL_UI_WHERE(kLogUnit), "Click on button ", button->getName().toStdString(),
              " on the ClickAndDragSelector : ", mTargetValue);
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(component))
    {
        slider->SetOwnDragSuspended(false);
        slider->SetFaderPress(true);
        mLastSlider = nullptr;
        mTargetValue =
            slider->GetSteppedParamValue(static_cast<uint32_t>(std::max(0, slider->GetForcedIndex())));
        UILog("gui", 0, VANTREL_UI_WHERE(kLogUnit), "Click on slider ", slider->getName().toStdString(),
              " on the ClickAndDragSelector : ", mTargetValue);
    }
}

void ClickAndDragSelector::onSmartComponentMouseDrag(SmartComponent* dragged, const juce::MouseEvent& event)
{
    if (mParent == nullptr || dragged == nullptr)
    {
        return;
    }
    // For example, with the dragged component at (40, 10) in the parent and the event at (30, 5)
    // within it, the pointer is at (70, 15) in the parent.
    const juce::Point<int> origin = mParent->getLocalPoint(dragged, juce::Point<int>());
    const juce::Point<int> pointer = origin + event.getPosition();
    SmartComponent* under = ComponentAt(pointer);
    // Only the watched buttons follow the drag; others on its path keep their state.
    if (auto* button = dynamic_cast<Button*>(under);
        button != nullptr && IsWatched(button) && button->GetToggleState() != (mTargetValue > 0.0f))
    {
        UILog("gui", 1, "Drag on button ", dragged->getName().toStdString(), "->",
              button->getName().toStdString(), " on the ClickAndDragSelector : ", mTargetValue);
        // Setting the state changes the look; a button bound to a parameter must also send its new
        // state. The test above skips buttons already in the target state, so holding the pointer
        // over one doesn't send repeatedly.
        button->SetToggleState(mTargetValue > 0.0f);
        if (auto* bound = dynamic_cast<ButtonControlled*>(button))
        {
            bound->SendStateToParameter();
        }
    }
    auto* slider = dynamic_cast<Slider*>(dragged);
    if (slider == nullptr)
    {
        return;
    }
    Slider* candidate = dynamic_cast<Slider*>(under);
    // Shift holds on to the slider reached last, even when the pointer is over another one.
    if (event.mods.isShiftDown() && mLastSlider != nullptr)
    {
        candidate = mLastSlider;
    }
    else if (!event.mods.isShiftDown() && candidate == nullptr)
    {
        // The pointer has left the sliders, often because a vertical fader was pulled past its
        // end. The probe keeps the coordinate along the fader at the press position and follows
        // only the other one: a press at (20, 50) dragged by (30, -40) probes (50, 50), which
        // still finds the neighbour in the row.
        const juce::Point<int> press = origin + event.getMouseDownPosition();
        juce::Point<int> probe;
        switch (slider->GetStyle())
        {
        case KnobFader::kVerticalFader:
        case KnobFader::kVerticalBar:
        case KnobFader::kVerticalFaderAndBar:
        case KnobFader::kDraggableIcon:
            probe = {press.x + event.getDistanceFromDragStartX(), press.y};
            break;
        case KnobFader::kHorizontalFader:
        case KnobFader::kHorizontalBar:
        case KnobFader::kHorizontalFaderAndBar:
            probe = {press.x, press.y + event.getDistanceFromDragStartY()};
            break;
        default:
            break;
        }
        candidate = dynamic_cast<Slider*>(ComponentAt(probe));
        if (candidate == nullptr)
        {
            candidate = mLastSlider;
        }
    }
    if (candidate == nullptr)
    {
        return;
    }
    // The drag has moved to another slider, so the pressed one must stop following the mouse and
    // drop its hover look and parameter display.
    if (candidate != slider)
    {
        mSliderDragActive = true;
        slider->SetOwnDragSuspended(true);
        slider->SetShowParamInfo(false);
        slider->mouseExit(event);
    }
    // Stays true until the release, so coming back to the first slider also goes through a
    // forwarded press, its own drag being suspended.
    if (mSliderDragActive)
    {
        candidate->SetOwnDragSuspended(true);
        candidate->mouseDown(event.getEventRelativeTo(candidate));
        // Each slider is recorded once, however often the pointer returns to it, so its edit is
        // ended once at the release. The pressed slider is left out.
        if (candidate != slider &&
            std::find(mTakenOver.begin(), mTakenOver.end(), candidate) == mTakenOver.end())
        {
            mTakenOver.emplace_back(candidate);
        }
    }
    // Stored after the forwarded press, because onSmartComponentClicked clears this field when a
    // slider reports a press.
    mLastSlider = candidate;
}

void ClickAndDragSelector::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent&)
{
    // -1 means no press is in progress; real targets for buttons are 0 and 1.
    mTargetValue = -1.0f;
    mSliderDragActive = false;
    if (auto* view = dynamic_cast<IViewControlled*>(component))
    {
        view->SetShowParamInfo(true);
    }
    // The sliders that took the drag over get no release of their own.
    for (const auto& taken : mTakenOver)
    {
        // A slider deleted during the drag leaves a null SafePointer here and is skipped.
        if (auto* slider = dynamic_cast<Slider*>(taken.getComponent()))
        {
            slider->EndEditGesture();
        }
    }
    mTakenOver.clear();
}

void ClickAndDragSelector::onSmartComponentDeleted(SmartComponent* component)
{
    // The others stop telling a selector that no longer watches them.
    for (SmartComponent* watched : mWatched)
    {
        // The component being deleted is left alone; the others outlive this call and would keep
        // calling the selector. Clearing mParent makes later drag events return at once.
        if (watched != component)
        {
            watched->RemoveListener(this);
        }
    }
    mParent = nullptr;
    mWatched.clear();
    mLastSlider = nullptr;
    mTakenOver.clear();
}

} // namespace Vantrel::JuceVantrelLib
