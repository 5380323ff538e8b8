/*
 * Replaces the popup menu of a combobox with a separate panel component whose child buttons stand
 * for the parameter's items. The widget listens to the panel, its close button and its item
 * buttons; a click is mapped to an item index by the button's place in mItemButtons and written
 * through Combobox::WriteItem. mOpen says whether clicks count, and a timer closes the panel
 * shortly after a final choice. The panel's position is worked out once after loading, stored as
 * fractions of the parent's size and turned back into pixels by PlacePanel. The panel must exist
 * before this widget is built.
 */
#include "widgets/ComboboxCustom.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/logic/ComboboxOrder.h"
#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/ComboboxCustom";

std::string PanelName(const SmartComponent* panel)
{
    return panel != nullptr ? panel->getName().toStdString() : std::string();
}

} // namespace

// Here x and y are still pixels, or -1 when not given. UpdateAfterChildrenLoading resolves them
// once the component sizes are known.
ComboboxCustom::ComboboxCustom(const std::string& name, IParameterControllerGenerator* generator,
                               uint32_t paramId, SmartComponent* panel, int x, int y, bool relative,
                               bool reposition)
    : Combobox(name, generator, paramId), ISmartComponentListener(name + "_Listener"), mPanel(panel),
      mX(static_cast<float>(x)), mY(static_cast<float>(y)), mRelative(relative), mReposition(reposition),
      mPlacement(Widgets::kNoPlacement), mPadding(0)
{
    Init();
}

// With a placement code the position is computed from the geometry in UpdateAfterChildrenLoading,
// so no coordinates are passed in.
ComboboxCustom::ComboboxCustom(const std::string& name, IParameterControllerGenerator* generator,
                               uint32_t paramId, SmartComponent* panel, int32_t placement, bool reposition,
                               int padding)
    : Combobox(name, generator, paramId), ISmartComponentListener(name + "_Listener"), mPanel(panel),
      mReposition(reposition), mPlacement(placement), mPadding(padding)
{
    Init();
}

ComboboxCustom::~ComboboxCustom()
{
    // The timer and the watched components both refer to this object, so the timer is stopped and
    // the listeners are removed before its members go away.
    stopTimer();
    StopListening();
}

void ComboboxCustom::Init()
{
    // Throwing here precedes the first AddListener. The destructor does not run for a constructor
    // that throws, so a later exit would leave the panel pointing at a dead listener.
    if (mPanel == nullptr)
    {
        throw CException("The window associated to ComboboxCustom " + getName().toStdString() +
                             " has not been found. It needs to be defined in the root XML",
                         kUnit, __LINE__);
    }
    mPanel->AddListener(this);
    // The close button is optional and found by name: a panel called "Menu" is searched for
    // "Menu_Close". A child of another type counts as absent.
    mCloseButton = dynamic_cast<Button*>(mPanel->GetChildByName(PanelName(mPanel) + "_Close", true));
    if (mCloseButton != nullptr)
    {
        mCloseButton->AddListener(this);
    }
    RegisterSlot("OpenCustomComp", e_void_string,
                 std::function<void(const std::string&)>([this](const std::string&) { OpenCustomComp(); }));
    RegisterSlot("CloseCustomComp", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         // The panel is tested when the slot is called, not when it is registered,
                         // because onSmartComponentDeleted may have cleared it in between.
                         if (mPanel != nullptr)
                         {
                             mPanel->CloseComponent("");
                         }
                     }));
    CollectItems();
}

void ComboboxCustom::StopListening()
{
    for (Button* button : mItemButtons)
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    if (mCloseButton != nullptr)
    {
        mCloseButton->RemoveListener(this);
    }
    if (mPanel != nullptr)
    {
        mPanel->RemoveListener(this);
    }
}

void ComboboxCustom::CollectItems()
{
    // The old buttons are detached first, so one that no longer belongs to an item stops reporting
    // clicks.
    for (Button* button : mItemButtons)
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    mItemButtons.clear();
    if (mPanel == nullptr)
    {
        return;
    }
    const int32_t n = ItemCount();
    // Button names count from 1 while item indices count from 0: for a panel "Menu", item 0 is
    // "Menu_Item1".
    for (int32_t i = 1; i <= n; ++i)
    {
        auto* button = dynamic_cast<Button*>(
            mPanel->GetChildByName(PanelName(mPanel) + "_Item" + std::to_string(i), true));
        if (button != nullptr)
        {
            button->AddListener(this);
        }
        // A missing button is stored as null so that the place in the vector always equals the
        // item index, which IndexOf and RefreshItems depend on.
        mItemButtons.push_back(button);
    }
}

ComboboxCustom* ComboboxCustom::Create(const XmlNode* node, const std::string& name,
                                       IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const std::string panelName =
        GetRequiredStringAttribute("custom-comp", node, style, shared.mStringConstants, name);
    // The panel is looked up among components that are already built, so the description must
    // define it before this widget and outside of it.
    if (shared.mRootView == nullptr || shared.mRootView->GetNumChildEntries() == 0)
    {
        throw CException(
            "The RootComponent has not yet loaded its children so the custom component " + panelName +
                " cannot be found. \nPlease move the custom component definition outside of this "
                "component",
            kUnit, __LINE__);
    }
    const auto found = shared.mComponents.find(panelName);
    if (found == shared.mComponents.end() || found->second == nullptr)
    {
        throw CException("The custom component " + panelName + " has not been found.", kUnit, __LINE__);
    }
    SmartComponent* panel = found->second;
    const auto position = [&](const char* absolute, const char* relative)
    {
        // The absolute attribute wins over the relative one on the same axis. A result of -1 means
        // that neither was given.
        if (const auto [has, value] = GetNumberAttribute(absolute, node, style, numeric); has)
        {
            return static_cast<int>(value);
        }
        if (const auto [has, value] = GetNumberAttribute(relative, node, style, numeric); has)
        {
            return static_cast<int>(value);
        }
        return -1;
    };
    const int x = position("custom-comp-x", "custom-comp-x-rel");
    const int y = position("custom-comp-y", "custom-comp-y-rel");
    // One flag serves both axes, so a single relative attribute makes both coordinates count as
    // offsets from the combobox.
    const bool relative = GetAttribute("custom-comp-x-rel", node, style) != nullptr ||
                          GetAttribute("custom-comp-y-rel", node, style) != nullptr;
    int32_t code = Widgets::kNoPlacement;
    int padding = 0;
    if (const XmlAttribute* placement = GetAttribute("custom-comp-placement", node, style))
    {
        code = Widgets::ParsePlacement(ReplaceAliases(
            std::string(placement->value(), placement->value_size()), shared.mStringConstants));
        // A placement computes both coordinates itself, so explicit ones would contradict it. An
        // attribute that parses to kNoPlacement passes and leaves the coordinates in force.
        if (code != Widgets::kNoPlacement && (x != -1 || y != -1))
        {
            throw CException(name + " : " + "custom-comp-placement" +
                                 " is not compatible with custom-comp-{x|y}[-rel]",
                             kUnit, __LINE__);
        }
        padding = GetBoundedAttribute<int>("padding-around-comp", node, style, 0, numeric, 2147483647);
    }
    const bool reposition = GetBoolAttribute("change-comp-pos", node, style, true, numeric);
    std::unique_ptr<ComboboxCustom> combobox =
        code == Widgets::kNoPlacement
            ? std::make_unique<ComboboxCustom>(name, shared.mParameterControllerGenerator,
                                               parameters.mParamId, panel, x, y, relative, reposition)
            : std::make_unique<ComboboxCustom>(name, shared.mParameterControllerGenerator,
                                               parameters.mParamId, panel, code, reposition, padding);
    // If this throws, the unique_ptr destroys the widget, and its destructor detaches it from the
    // panel, which lives on.
    SetComboboxAttributes(*combobox, node, name, midiAssignmentManager, shared, parameters);
    if (const auto [has, value] = GetNumberAttribute("close-on-click", node, style, numeric); has)
    {
        // The number is truncated before the test, so 1 turns the option on, while 0, 0.5 and
        // negative values turn it off.
        combobox->mCloseOnClick = static_cast<int>(value) > 0;
    }
    combobox->mSetItemText = GetBoolAttribute("set-item-text", node, style, false, numeric);
    combobox->mPanelText = GetStringAttribute("custom-comp-text", node, style, "", shared.mStringConstants);
    if (const auto [has, value] = GetNumberAttribute("close-on-double-click", node, style, numeric); has)
    {
        combobox->mCloseOnDoubleClick = static_cast<int>(value) > 0;
    }
    const int delay = GetBoundedAttribute<int>("close-timer", node, style, -1, numeric, 2147483647);
    // The fallback of -1 leaves mCloseDelay at its initial value. An explicit 0 is accepted, and
    // PickItem later raises it to 1 ms.
    if (delay >= 0)
    {
        combobox->mCloseDelay = delay;
    }
    return combobox.release();
}

// Turns the requested position into fractions of the parent's size, then checks that the panel is
// complete. The conversion overwrites mX and mY, so it must run once: a second pass would read the
// fractions as pixels.
void ComboboxCustom::UpdateAfterChildrenLoading()
{
    Combobox::UpdateAfterChildrenLoading();
    if (mPanel == nullptr || mPanel->getParentComponent() == nullptr || getParentComponent() == nullptr)
    {
        return;
    }
    juce::Component* parent = mPanel->getParentComponent();
    // The combobox and the panel may have different parents, so the corner is translated into the
    // panel parent's coordinates.
    const juce::Point<int> corner = parent->getLocalPoint(getParentComponent(), getPosition());
    const auto px = static_cast<float>(corner.x);
    const auto py = static_cast<float>(corner.y);
    const int cw = mPanel->getWidth();
    const int ch = mPanel->getHeight();
    const int pw = parent->getWidth();
    const int ph = parent->getHeight();
    const std::string name = getName().toStdString();
    if (mReposition)
    {
        if (mPlacement == Widgets::kNoPlacement)
        {
            // With neither coordinate given, the panel sits directly above the combobox, left
            // edges aligned. A corner at (100, 300) and a panel height of 120 give (100, 180).
            if (mX == -1.0f && mY == -1.0f)
            {
                mX = px;
                mY = py - static_cast<float>(ch);
            }
            else if (mRelative)
            {
                mX = px + mX;
                mY = py + mY;
            }
        }
        else
        {
            const Widgets::SPanelPlacement p = Widgets::ComputePlacement(
                mPlacement, px, py, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                static_cast<float>(cw), static_cast<float>(ch), static_cast<float>(pw),
                static_cast<float>(ph), static_cast<float>(mPadding));
            mX = p.mX;
            mY = p.mY;
        }
        // The four checks require the panel to lie fully inside its parent. A bad description thus
        // fails at load time instead of showing a clipped panel.
        if (mX < 0.0f)
        {
            throw CException("Custom Component not well positionned - x:" + std::to_string(mX),
                             "UpdateAfterChildrenLoading", __LINE__);
        }
        if (mX + static_cast<float>(cw) > static_cast<float>(pw))
        {
            throw CException("Custom Component too large - x:" + std::to_string(mX) + " w:" +
                                 std::to_string(cw) + " pw:" + std::to_string(pw) + " for component " + name,
                             "UpdateAfterChildrenLoading", __LINE__);
        }
        if (mY < 0.0f)
        {
            throw CException("Custom Component not well positionned - y:" + std::to_string(mY),
                             "UpdateAfterChildrenLoading", __LINE__);
        }
        if (mY + static_cast<float>(ch) > static_cast<float>(ph))
        {
            throw CException("Custom Component too high - y:" + std::to_string(mY) + " h:" +
                                 std::to_string(ch) + " ph:" + std::to_string(ph) + " for component " + name,
                             "UpdateAfterChildrenLoading", __LINE__);
        }
        // Fractions let the position follow a resized parent. In a 400 by 600 parent, (100, 180)
        // becomes (0.25, 0.3), which PlacePanel turns into (200, 360) at 800 by 1200.
        mX = pw > 0 ? mX / static_cast<float>(pw) : 0.0f;
        mY = ph > 0 ? mY / static_cast<float>(ph) : 0.0f;
    }
    // An item that is displayed must have its button, whereas one left out of the display order
    // may lack it. This check also runs when repositioning is off.
    for (int32_t i = 0; i < ItemCount(); ++i)
    {
        const bool missing =
            static_cast<size_t>(i) >= mItemButtons.size() || mItemButtons[static_cast<size_t>(i)] == nullptr;
        if (missing && mOrder.PositionOf(i) != -1)
        {
            throw CException("The item has not been defined " + PanelName(mPanel) + "_Item" +
                                 std::to_string(i + 1) + " for component " + name,
                             kUnit, __LINE__);
        }
    }
}

void ComboboxCustom::PlacePanel()
{
    juce::Component* parent = mPanel != nullptr ? mPanel->getParentComponent() : nullptr;
    if (!mReposition || parent == nullptr)
    {
        return;
    }
    mPanel->setTopLeftPosition(static_cast<int>(static_cast<float>(parent->getWidth()) * mX),
                               static_cast<int>(static_cast<float>(parent->getHeight()) * mY));
    // The parent lays its children out from their entries: keep the panel's entry where it now is.
    if (auto* smartParent = dynamic_cast<SmartComponent*>(parent))
    {
        smartParent->UpdateEntryBounds(mPanel, mPanel->getBounds());
    }
}

void ComboboxCustom::OpenCustomComp()
{
    if (mPanel == nullptr)
    {
        return;
    }
    // mOpen is set before the panel opens because the click handlers and LayoutChildren ignore the
    // panel while it is false.
    mOpen = true;
    // The item count can change after construction. The buttons are then looked up again, so that
    // indices and buttons match before the refresh.
    if (static_cast<size_t>(ItemCount()) != mItemButtons.size())
    {
        CollectItems();
    }
    RefreshItems();
    mPanel->OpenComponent("");
    PlacePanel();
}

void ComboboxCustom::RefreshItems()
{
    if (mPanel == nullptr)
    {
        return;
    }
    if (!mPanelText.empty())
    {
        mPanel->SetText(mPanelText);
    }
    const int shown = GetParamIdxDisplayed();
    const std::vector<std::string>& texts = GetParameterController().GetTextArray();
    for (size_t i = 0; i < mItemButtons.size(); ++i)
    {
        Button* button = mItemButtons[i];
        if (button == nullptr)
        {
            continue;
        }
        const int index = static_cast<int>(i);
        // When no item has a display position, shown is -1 and no button is toggled on. Items
        // outside the display order are hidden, and disabled ones stay visible but inactive.
        button->SetToggleState(index == shown);
        button->setEnabled(!IsItemDisabled(index));
        button->setVisible(mOrder.PositionOf(index) != -1);
        if (mSetItemText && i < texts.size())
        {
            button->SetText(texts[i]);
        }
    }
    if (shown >= 0 && static_cast<size_t>(shown) < mItemButtons.size() &&
        mItemButtons[static_cast<size_t>(shown)] != nullptr)
    {
        mItemButtons[static_cast<size_t>(shown)]->SetToggleState(true);
    }
}

// Returns -1 for a component that is not an item button, such as the panel itself, and PickItem
// ignores that value.
int ComboboxCustom::IndexOf(SmartComponent* component) const
{
    for (size_t i = 0; i < mItemButtons.size(); ++i)
    {
        if (mItemButtons[i] != nullptr && mItemButtons[i] == component)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ComboboxCustom::PickItem(int index, bool close)
{
    if (index < 0)
    {
        return;
    }
    // Writing the item notifies listeners, which may destroy this widget, so no member is touched
    // before the check below.
    const juce::Component::SafePointer<juce::Component> alive(this);
    WriteItem(index);
    if (alive == nullptr)
    {
        return;
    }
    if (close)
    {
        // The panel is closed later by the timer and not inside the button's own callback. mOpen
        // drops at once, so further clicks are ignored while the delay runs.
        startTimer(std::max(1, mCloseDelay));
        mOpen = false;
    }
    else
    {
        RefreshItems();
    }
    // Here the signal carries the item index, while the popup menu of the base class sends the
    // display position.
    if (mClickOnItem != nullptr)
    {
        (*mClickOnItem)(index);
    }
}

void ComboboxCustom::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mOpen || component == nullptr)
    {
        return;
    }
    // A click on the panel itself closes it only with mCloseOnClick, whereas the close button
    // always does. mPanel cannot be null here, since both pointers are cleared together.
    if ((component == mPanel && mCloseOnClick) || (mCloseButton != nullptr && component == mCloseButton))
    {
        mPanel->CloseComponent("");
        mOpen = false;
        return;
    }
    // With mCloseOnDoubleClick set, a single click writes the item and keeps the panel open.
    // Otherwise it is final and starts the close timer.
    PickItem(IndexOf(component), !mCloseOnDoubleClick);
}

void ComboboxCustom::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mOpen || !mCloseOnDoubleClick)
    {
        return;
    }
    // The single-click handler leaves the panel open in this mode, so the double click is what
    // closes it. It writes the item in the same way before starting the timer.
    PickItem(IndexOf(component), true);
}

bool ComboboxCustom::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    // The panel may be hidden by other means than this widget, so mOpen is brought into line here.
    // The result is true in each case.
    if (component == mPanel && !visible && mOpen)
    {
        mOpen = false;
    }
    return true;
}

void ComboboxCustom::onSmartComponentDeleted(SmartComponent* component)
{
    // Forget every watched component; those still alive stop telling us.
    for (Button* button : mItemButtons)
    {
        // The component being deleted is skipped because it is already in destruction; the others
        // are alive and must drop their pointer to this listener.
        if (button != nullptr && button != component)
        {
            button->RemoveListener(this);
        }
    }
    if (mCloseButton != nullptr && mCloseButton != component)
    {
        mCloseButton->RemoveListener(this);
    }
    if (mPanel != nullptr && mPanel != component)
    {
        mPanel->RemoveListener(this);
    }
    // After the loss of one watched component the whole link is given up. With mPanel null, later
    // requests to open return without effect.
    mItemButtons.clear();
    mCloseButton = nullptr;
    mPanel = nullptr;
    mOpen = false;
    stopTimer();
}

void ComboboxCustom::timerCallback()
{
    // A JUCE timer repeats until it is stopped, and this close must happen once.
    stopTimer();
    if (mPanel != nullptr)
    {
        mPanel->CloseComponent("");
    }
}

void ComboboxCustom::mouseDown(const juce::MouseEvent& event)
{
    IParameterController& controller = GetParameterController();
    if (controller.SelectForAssignment(event.mods.isRightButtonDown(), false))
    {
        return;
    }
    // The steps match Combobox::mouseDown, except that mShowPopup is not consulted and a refused
    // click is logged for a disabled widget as well as for an invalid controller.
    if (CanOpen())
    {
        const juce::Component::SafePointer<juce::Component> alive(this);
        SmartComponent::mouseDown(event);
        if (alive != nullptr)
        {
            OpenCustomComp();
        }
        return;
    }
    UILog("parameters", 4, "ComboboxCustom ", getName().toStdString(),
          " cannot open: isEnabled()=", isEnabled(),
          " GetParameterController().IsValid()=", controller.IsValid());
}

void ComboboxCustom::LayoutChildren()
{
    Combobox::LayoutChildren();
    // A new layout can mean a new parent size, so an open panel is placed again from its
    // fractions. A closed one is placed on its next opening.
    if (mOpen)
    {
        PlacePanel();
    }
}

} // namespace Vantrel::JuceVantrelLib
