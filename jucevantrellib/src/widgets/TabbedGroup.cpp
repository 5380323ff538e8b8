/*
 * Keeps a list of button and page pairs in which selecting one entry switches the others off, and
 * creates the group variants from XML. AddConnection fills the list and subscribes to the
 * components; clicks or mouse entries then pass through SelectFromButton to SetActive, which
 * updates buttons and pages and then emits signals. The selecting methods handle a list of one
 * entry as an on/off toggle. In the parameter-bound variant the parameter decides the page: its
 * SetActive ignores the requested index, so code that must show a given page calls
 * TabbedGroup::SetActive by its qualified name.
 */
#include "widgets/TabbedGroup.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/ResizableCornerComponent.h"
#include "widgets/ResizableTabbedGroup.h"
#include "widgets/SlidingTabbedGroup.h"
#include "widgets/logic/TabbedGroupLogic.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cstdlib>
#include <functional>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/TabbedGroup";

std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// An absent attribute leaves out untouched, so the member's initial value serves as the default.
void ReadBool(const XmlNode* node, const char* attribute, const std::string& name, bool& out)
{
    if (const XmlAttribute* found = node->first_attribute(attribute))
    {
        out = xml_tools::ParseBoolAttribute(Text(found), name, attribute);
    }
}

} // namespace

TabbedGroup::TabbedGroup(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("SwitchVisible", e_void_int, &mSwitchVisible);
    RegisterSignal("SwitchVisibleByClick", e_void_int, &mSwitchVisibleByClick);
    RegisterSignal("ChangeFinished", e_void_void, &mChangeFinished);
    RegisterSignal("ChangeFinishedForComponent", e_void_int, &mChangeFinishedForComponent);
    // Opens every button and page of the connections but leaves the toggle states and the off page
    // as they are. The next SetActive closes the other pages again.
    RegisterSlot("AllVisible", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         for (const auto& [button, page] : mConnections)
                         {
                             if (button != nullptr)
                             {
                                 static_cast<SmartComponent*>(button)->OpenComponent({});
                             }
                             if (page != nullptr)
                             {
                                 page->OpenComponent({});
                             }
                         }
                     }));
    // The call is virtual. In a parameter-bound group it therefore shows the parameter's page,
    // whatever index the signal carries.
    RegisterSlot("SetActive", e_void_int,
                 std::function<void(int)>([this](int index) { SetActive(index, false); }));
}

TabbedGroup::~TabbedGroup()
{
    StopWatching(nullptr);
}

// Unsubscribes from the components of all connections and from the off page, skipping null
// pointers. The destructor passes null so that nothing is left out; the deletion callback passes
// the component being deleted, which is then not called.
void TabbedGroup::StopWatching(SmartComponent* except)
{
    auto forget = [&](SmartComponent* component)
    {
        if (component != nullptr && component != except)
        {
            component->RemoveListener(this);
        }
    };
    for (const auto& [button, page] : mConnections)
    {
        forget(static_cast<SmartComponent*>(button));
        forget(page);
    }
    forget(mOffPage);
}

void TabbedGroup::AddConnection(Button* button, SmartComponent* page, SmartComponent* offPage)
{
    // Refused before anything is appended, so a failed build leaves no
    // half-registered connection behind.
    if (mOffPage != nullptr)
    {
        throw CException("Cannot add another connection when using a tabbed group controlled by one toggle "
                         "for component " +
                             mListenerName,
                         kUnit, __LINE__);
    }
    mConnections.emplace_back(button, page);
    const size_t size = mConnections.size();
    const std::string index = std::to_string(size - 1);
    // The slots capture the index and not a reference to the entry, because a growing vector may
    // move its entries.
    const int i = static_cast<int>(size - 1);
    RegisterSlot("HidePage_" + index, e_void_void, std::function<void()>([this, i] { HidePage(i); }));
    RegisterSlot("SetActivePage_" + index, e_void_void,
                 std::function<void()>([this, i] { SetActive(i, false); }));
    if (button != nullptr)
    {
        button->AddListener(this);
        // The first connection starts selected and later ones start off. No signal is emitted for
        // this initial state.
        button->SetToggleState(size == 1);
    }
    if (page != nullptr)
    {
        page->AddListener(this);
        page->OpenOrClose(size == 1 ? 1 : 0);
    }
    if (offPage != nullptr)
    {
        mOffPage = offPage;
        offPage->AddListener(this);
        RegisterSlot("HidePage_1", e_void_void, std::function<void()>([this] { HidePage(1); }));
        RegisterSlot("SetActivePage_1", e_void_void, std::function<void()>([this] { SetActive(1, false); }));
    }
}

// A group of one entry accepts any index, because SetActive only tests whether it is above 0. An
// empty group rejects every index.
void TabbedGroup::CheckIndex(int index) const
{
    if (mConnections.size() == 1)
    {
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= mConnections.size())
    {
        throw CException("Idx " + std::to_string(index) + " not valid for tabbed button group " +
                             mListenerName,
                         kUnit, __LINE__);
    }
}

// With several connections the others are switched off before the chosen one is switched on. With
// one connection the index is an on/off value: 0 closes the page and opens the off page, 1 does
// the reverse.
void TabbedGroup::SetActive(int index, bool byClick)
{
    if (mConnections.size() == 1)
    {
        SetSingleToggle(index > 0);
        return;
    }
    CheckIndex(index);
    for (size_t i = 0; i < mConnections.size(); ++i)
    {
        if (static_cast<int>(i) == index)
        {
            continue;
        }
        if (Button* button = mConnections[i].first)
        {
            button->SetToggleState(false);
        }
        if (SmartComponent* page = mConnections[i].second)
        {
            page->CloseComponent({});
        }
    }
    const auto& [button, page] = mConnections[static_cast<size_t>(index)];
    if (button != nullptr)
    {
        button->SetToggleState(true);
    }
    if (page != nullptr)
    {
        page->OpenComponent({});
    }
    // The signals come after all buttons and pages have been updated, so connected slots find the
    // switch complete. A click emits its own signal first and then the same two as any other
    // change.
    if (byClick)
    {
        mSwitchVisibleByClick(index);
    }
    mSwitchVisible(index);
    mChangeFinishedForComponent(index);
}

// Emits mChangeFinished and not the indexed signals that SetActive sends for several connections.
// The empty check protects the reads of entry 0 below.
void TabbedGroup::SetSingleToggle(bool on)
{
    if (mConnections.empty())
    {
        return;
    }
    if (mOffPage != nullptr)
    {
        mOffPage->OpenOrClose(on ? 0 : 1);
    }
    if (Button* button = mConnections[0].first)
    {
        button->SetToggleState(on);
    }
    if (SmartComponent* page = mConnections[0].second)
    {
        page->OpenOrClose(on ? 1 : 0);
    }
    mChangeFinished();
}

void TabbedGroup::SelectFromButton(SmartComponent* component)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
    {
        return;
    }
    if (mConnections.size() == 1)
    {
        // The group follows the state the button already has; nothing is flipped here.
        SetSingleToggle(button->GetToggleState());
        return;
    }
    for (size_t i = 0; i < mConnections.size(); ++i)
    {
        if (mConnections[i].first != button)
        {
            continue;
        }
        // Without an all-off index, clicking the active button keeps its page selected. With an
        // all-off index of 2, button 0 selects page 0 when it is on and page 2 when it is off. The
        // index must name an existing connection, or SetActive throws.
        int index = mAllOffIndex;
        if (index == -1 || button->GetToggleState())
        {
            index = static_cast<int>(i);
        }
        // The qualified call matters for parameter-bound groups: their override would go back to
        // the parameter's page, and the parameter has not been written yet at this point.
        TabbedGroup::SetActive(index, true);
    }
}

// In a group of one entry, any component other than the off page counts as on, and
// mSetActiveOnShow is not consulted. With several entries the flag decides whether the page
// becomes active.
void TabbedGroup::SetActiveByComponent(SmartComponent* page)
{
    if (mConnections.size() == 1)
    {
        SetSingleToggle(page != mOffPage);
        return;
    }
    if (!mSetActiveOnShow)
    {
        return;
    }
    for (size_t i = 0; i < mConnections.size(); ++i)
    {
        if (mConnections[i].second == page)
        {
            SetActive(static_cast<int>(i), false);
        }
    }
}

// Works on one entry only: the other entries stay as they are, no signal is emitted and a bad
// index does not throw.
void TabbedGroup::HidePage(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mConnections.size())
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Inavlid index for TabbedGroup::HidePage ", "\n",
              "[LOG] ## ", "inIdx", " = ", index, "\n", "[LOG] ## ", "mName", " = ", mListenerName);
        return;
    }
    const auto& [button, page] = mConnections[static_cast<size_t>(index)];
    if (button != nullptr)
    {
        static_cast<SmartComponent*>(button)->CloseComponent({});
    }
    if (page != nullptr)
    {
        page->CloseComponent({});
    }
}

// Reads from the node itself, without a predefined style. An all-off index that is absent stays at
// -1, which SelectFromButton takes as having no such page.
void TabbedGroup::ReadAttributes(const XmlNode* node, const std::string& name, SShared&)
{
    ReadBool(node, "select-on-mouse-entry", name, mSelectOnMouseEntry);
    ReadBool(node, "set-active-on-show", name, mSetActiveOnShow);
    if (const XmlAttribute* allOff = node->first_attribute("all-off-idx"))
    {
        mAllOffIndex = std::atoi(Text(allOff).c_str());
    }
}

// The group listens to its pages too, so the sender is matched against the buttons before anything
// is selected. When selection happens on mouse entry, clicks are ignored.
void TabbedGroup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
    {
        return;
    }
    for (const auto& connection : mConnections)
    {
        if (connection.first != nullptr && static_cast<SmartComponent*>(connection.first) == component)
        {
            SelectFromButton(component);
            return;
        }
    }
}

void TabbedGroup::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
    {
        SelectFromButton(component);
    }
}

void TabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    // The group forgets every component; the survivors no longer call it.
    StopWatching(component);
    // From here the group is empty: SetSingleToggle returns at once, and TabbedGroup::SetActive
    // throws for every index.
    mOffPage = nullptr;
    mConnections.clear();
}

TabbedGroupControlled::TabbedGroupControlled(const std::string& name,
                                             IParameterControllerGenerator* generator, uint32_t paramId)
    : TabbedGroup(name), IViewControlled(generator, paramId, nullptr)
{
    RegisterSlot("ActivateParameter", e_void_int,
                 std::function<void(int)>([this](int index) { ActivateParameter(index); }));
    const int count = GetParameterController().GetNbItems();
    // One slot per item, so a parameter with 3 items gets ActivateParameterIdx_0 to
    // ActivateParameterIdx_2. The item count is read once, at construction.
    for (int i = 0; i < count; ++i)
    {
        RegisterSlot("ActivateParameterIdx_" + std::to_string(i), e_void_void,
                     std::function<void()>([this, i] { ActivateParameter(i); }));
    }
    RegisterSlot("ResetParameter", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         IParameterController& controller = GetParameterController();
                         controller.BeginEdit();
                         SetValue(true, controller.GetDefaultValue());
                         controller.EndEdit();
                         // The page is read back from the controller after the write, so it
                         // follows the default value. The qualified call shows it even when
                         // IsLocked is true.
                         TabbedGroup::SetActive(GetParameterController().GetItemIndex(), false);
                     }));
    RegisterSlot("RefreshParameter", e_void_void,
                 std::function<void()>(
                     [this] { TabbedGroup::SetActive(GetParameterController().GetItemIndex(), false); }));
}

// Goes from value to page; ValueOfPage, used when writing, goes the other way with the same item
// count.
int TabbedGroupControlled::CurrentIndex()
{
    IParameterController& controller = GetParameterController();
    return TabbedGroupLogic::PageOfValue(controller.GetValue(), controller.GetNbItems());
}

void TabbedGroupControlled::ActivateParameter(int index)
{
    // The page is checked first: an invalid one must not move the parameter.
    CheckIndex(index);
    IParameterController& controller = GetParameterController();
    controller.BeginEdit();
    SetValue(true, TabbedGroupLogic::ValueOfPage(index, controller.GetNbItems()));
    controller.EndEdit();
    // The qualified call shows the page that was just written. The override would do nothing in a
    // locked group.
    TabbedGroup::SetActive(index, false);
}

// A single connection stands for two states, on and off, and so needs a parameter with exactly two
// items. Otherwise there must be one connection per item: three connections need three items.
void TabbedGroupControlled::ValidateConnections()
{
    const size_t items = GetParameterController().GetTextArray().size();
    if (mConnections.size() == 1)
    {
        if (items != 2)
        {
            throw CException("Parameter used for tabbed group '" + mListenerName +
                                 "' with 2 elements should have 2 items instead of " + std::to_string(items),
                             kUnit, __LINE__);
        }
        return;
    }
    if (mConnections.size() != items)
    {
        throw CException("There is not as many parameter id as buttons in the tabbed group '" +
                             mListenerName + "'. comp: " + std::to_string(mConnections.size()) +
                             " param: " + std::to_string(items),
                         kUnit, __LINE__);
    }
}

// Both arguments are dropped because the parameter is the only source of the page. A request for
// page 2 while the parameter stands at page 0 shows page 0 again.
void TabbedGroupControlled::SetActive(int, bool)
{
    if (!IsLocked())
    {
        SyncWithParameter();
    }
}

// The lock is tested here as well, since UpdateViewFromModel calls this directly and not through
// SetActive.
void TabbedGroupControlled::SyncWithParameter()
{
    if (!IsLocked())
    {
        TabbedGroup::SetActive(CurrentIndex(), false);
    }
}

void TabbedGroupControlled::UpdateViewFromModel(uint32_t)
{
    SyncWithParameter();
}

// The base version runs first, and the parameter value is then derived from the toggle states it
// leaves behind. If a click falls back to the all-off page, it is that page's value that gets
// written. The lock is not consulted, so a click still changes both page and parameter after
// initialisation.
void TabbedGroupControlled::SelectFromButton(SmartComponent* component)
{
    TabbedGroup::SelectFromButton(component);
    IParameterController& controller = GetParameterController();
    if (mConnections.size() == 1)
    {
        if (Button* button = mConnections[0].first)
        {
            controller.BeginEdit();
            SetValue(true, button->GetToggleState() ? 1.0f : 0.0f);
            controller.EndEdit();
        }
        return;
    }
    const int count = controller.GetNbItems();
    for (size_t i = 0; i < mConnections.size(); ++i)
    {
        Button* button = mConnections[i].first;
        // After the base call only the selected entry's button is on, so this picks the page to
        // write. An entry without a button is passed over.
        if (button != nullptr && button->GetToggleState())
        {
            controller.BeginEdit();
            SetValue(true, TabbedGroupLogic::ValueOfPage(static_cast<int>(i), count));
            controller.EndEdit();
        }
    }
}

void TabbedGroupControlled::ReadAttributes(const XmlNode* node, const std::string& name, SShared& shared)
{
    TabbedGroup::ReadAttributes(node, name, shared);
    ReadBool(node, "no-change-after-init", name, mNoChangeAfterInit);
}

// Announces the starting page to connected slots without touching buttons or pages. Setting
// mInitialised afterwards is what lets the lock take effect if no-change-after-init was read as
// true.
void TabbedGroupControlled::InitAfterAllGUILoaded()
{
    mSwitchVisible(CurrentIndex());
    mInitialised = true;
}

TabbedGroup* TabbedGroup::Create(const XmlNode* node, const std::string& name, SShared& shared, EKind kind)
{
    const XmlNode* defaultNode = node->first_node("default");
    const bool bound = defaultNode != nullptr && defaultNode->first_attribute("param") != nullptr;
    // The sliding kind is built only in its parameter-bound form, so a missing parameter is
    // refused before anything is created.
    if (kind == EKind::kSliding && !bound)
    {
        throw CException("sliding_tabbed_group " + name + ": needs a default child with a param", kUnit,
                         __LINE__);
    }
    uint32_t paramId = IViewControlled::kInvalidId;
    if (bound)
    {
        paramId = GetParametersAttributes(defaultNode, name, shared).mParamId;
    }
    IParameterControllerGenerator* generator = shared.mParameterControllerGenerator;
    std::unique_ptr<TabbedGroup> group;
    // A second pointer to the object that group owns, needed because ReadBaseAttributes is called
    // through this other base. It stays valid after the std::move below, which transfers ownership
    // and leaves the object where it is.
    ResizableTabbedGroupBase* resizable = nullptr;
    switch (kind)
    {
    case EKind::kPlain:
        group = bound ? std::make_unique<TabbedGroupControlled>(name, generator, paramId)
                      : std::make_unique<TabbedGroup>(name);
        break;
    case EKind::kResizable:
        if (bound)
        {
            auto made = std::make_unique<ResizableTabbedGroupControlled>(name, generator, paramId);
            resizable = made.get();
            group = std::move(made);
        }
        else
        {
            auto made = std::make_unique<ResizableTabbedGroup>(name);
            resizable = made.get();
            group = std::move(made);
        }
        break;
    case EKind::kSliding:
        group = std::make_unique<SlidingTabbedGroupControlled>(name, generator, paramId);
        break;
    }
    // Called after construction so that the virtual call reaches the derived version, which it
    // would not do from the base constructor. If it throws, the unique_ptr frees the group.
    group->ReadAttributes(node, name, shared);
    if (resizable != nullptr)
    {
        resizable->ReadBaseAttributes(node, shared);
    }
    return group.release();
}

void RegisterTabbedGroupCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    const std::pair<const char*, TabbedGroup::EKind> kinds[] = {
        {"tabbed_group", TabbedGroup::EKind::kPlain},
        {"resizable_tabbed_group", TabbedGroup::EKind::kResizable},
        {"sliding_tabbed_group", TabbedGroup::EKind::kSliding},
    };
    for (const auto& [keyword, kind] : kinds)
    {
        // These are registered as actions, while the corner below is a component. The init capture
        // copies the kind into the lambda, which outlives the local table.
        registry.RegisterAction(
            keyword, [kind = kind](const SCreationContext& context)
            { return TabbedGroup::Create(context.mNode, context.mName, context.mShared, kind); });
    }
    registry.RegisterComponent(
        "resizablecornercomponent", [](const SCreationContext& context)
        { return ResizableCornerComponent::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
