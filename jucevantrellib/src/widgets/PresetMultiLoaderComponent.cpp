/*
 * Runs a set of preset rows, each with a selector and optional buttons, over the children of the
 * current preset or of one of its slots. Rows are bound once after the children load, then
 * refilled whenever the manager reports a new preset. Rows with the same group number act as one:
 * a choice, a rename or a modified marker on one is applied to the others. The grouping rules work
 * on a snapshot from GroupRows, and results are copied back into mRows. Changes to row identities
 * are written to the manager by PushRowIdentities before the state signals go out.
 */
#include "widgets/PresetMultiLoaderComponent.h"

#include "basictools/xml_tools/CException.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/PresetLoaderComponent.h"

#include <climits>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Groups = WidgetModels;

namespace
{
constexpr const char* kUnit = "PresetMultiLoaderComponent";
constexpr const char* kLoaderSignal = "ComponentChanged";
constexpr const char* kLoaderSlot = "presetchanged";
// JUCE menus take no item 0: "Create New group" without a free place is
// shown disabled under an id that moves nothing.
constexpr int kNoFreePlaceId = -1;

// An empty ending gives false, so an empty modified marker counts as not shown. The size test
// comes before the subtraction, which would otherwise wrap around for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end)
{
    return !end.empty() && text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

PresetMultiLoaderComponent* PresetMultiLoaderComponent::Create(const XmlNode* node, const std::string& name,
                                                               IPresetManager& presetManager, SShared& shared)
{
    PresetMultiLoaderAttributes attributes;
    attributes.mChildCount =
        GetRequiredBoundedAttribute<int>("nb-child", node, nullptr, shared.mNumericConstants, name, INT_MAX);
    attributes.mSingleType =
        GetStringAttribute("single-type", node, nullptr, "single", shared.mStringConstants);
    attributes.mResetPresetName =
        GetStringAttribute("reset-preset-name", node, nullptr, "", shared.mStringConstants);
    // Slot 0 stands for the current preset itself. Zero and negative indexes both end up there, as
    // a negative value cast to unsigned would become a huge slot number.
    const unsigned slot = shared.mSlotIndex > 0 ? static_cast<unsigned>(shared.mSlotIndex) : 0U;
    return new PresetMultiLoaderComponent(name, presetManager, attributes, slot);
}

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& name, IPresetManager& presetManager,
                                                       const PresetMultiLoaderAttributes& attributes,
                                                       unsigned slotIndex)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      PresetMultiLoaderAttributes(attributes), mPresetManager(presetManager), mSlotIndex(slotIndex)
{
    // Paired with RemoveListener in the destructor; the manager holds this pointer in between.
    mPresetManager.AddListener(this);
    RegisterSignal("Children_State_Changed", e_void_int_int, &mChildrenStateChanged);
    RegisterSignal("CurrentGroupChanged_PresetName", e_void_string, &mCurrentGroupName);
    RegisterSignal("CurrentGroupChanged_Id", e_void_string, &mCurrentGroupId);
    RegisterSignal("SingleWasReset", e_void_int, &mSingleWasReset);
    // The selector's signal carries its component name, which is how OnRowPresetChanged finds the
    // row.
    RegisterSlot(kLoaderSlot, e_void_string,
                 std::function<void(const std::string&)>([this](const std::string& loader)
                                                         { OnRowPresetChanged(loader); }));
    RegisterSlot("presetmodified", e_void_int,
                 std::function<void(int)>(
                     [this](int row)
                     {
                         // The manager is told first because RefreshRowMarkers reads the marker
                         // back from it.
                         mPresetManager.SetPresetModified(row);
                         RefreshRowMarkers(row);
                     }));
    RegisterSlot("EditPreviousGroup", e_void_string,
                 std::function<void(const std::string&)>([this](const std::string&) { StepGroup(-1); }));
    RegisterSlot("EditNextGroup", e_void_string,
                 std::function<void(const std::string&)>([this](const std::string&) { StepGroup(1); }));
    RegisterSlot("SetSingleName", e_void_string_int,
                 std::function<void(const std::string&, int)>([this](const std::string& text, int row)
                                                              { SetSingleName(text, row); }));
}

PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    for (PresetMultiLoaderRow& row : mRows)
    {
        for (SmartComponent* listened :
             {static_cast<SmartComponent*>(row.singleButton),
              static_cast<SmartComponent*>(row.previousButton), static_cast<SmartComponent*>(row.nextButton),
              static_cast<SmartComponent*>(row.saveButton), static_cast<SmartComponent*>(row.resetButton),
              row.groupComponent})
        {
            // A pointer is null when the description has no such component, or when
            // onSmartComponentDeleted has cleared it.
            if (listened != nullptr)
            {
                listened->RemoveListener(this);
            }
        }
        if (row.loader != nullptr)
        {
            SignalConnector(row.loader, this).Disconnect(kLoaderSignal, kLoaderSlot);
        }
    }
    mPresetManager.RemoveListener(this);
}

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A repeated call must not bind the rows again, or they would be listed twice.
    if (!mRows.empty() || mChildCount < 1)
    {
        return;
    }
    // Component names count from 1 and row indexes from 0: i = 1 looks up
    // "PresetMultiLoader_Preset_Single1" and stores index 0.
    for (int i = 1; i <= mChildCount; ++i)
    {
        const std::string number = std::to_string(i);
        // The selector first: a refused row leaves no listener behind.
        const std::string loaderName = "PresetMultiLoader_Preset_Single" + number;
        auto* loader = dynamic_cast<PresetLoaderComponent*>(GetChildByName(loaderName, true));
        if (loader == nullptr)
        {
            throw CException("The PresetLoaderComponent has not been defined - " + loaderName, kUnit, 88);
        }
        loader->SetFilterMenuShown(false);
        if (!SignalConnector(loader, this).Connect(kLoaderSignal, kLoaderSlot))
        {
            throw CException(std::string("Cannot connect signal ") + kLoaderSignal +
                                 " from PresetLoaderComponent to slot " + kLoaderSlot +
                                 " from PresetMultiLoaderComponent",
                             kUnit, 94);
        }
        // Buttons are optional: a missing one gives null and the row works without it. A found one
        // gets this listener at once, so its pointer has to reach mRows for the destructor to
        // remove the listener again.
        const auto button = [this, &number](const char* base)
        {
            auto* found = dynamic_cast<Button*>(GetChildByName(base + number, true));
            if (found != nullptr)
            {
                found->AddListener(this);
            }
            return found;
        };
        PresetMultiLoaderRow row;
        row.index = i - 1;
        row.singleButton = button("PresetMultiLoader_Button_Single");
        row.previousButton = button("PresetMultiLoader_Button_previous");
        row.nextButton = button("PresetMultiLoader_Button_next");
        row.saveButton = button("PresetMultiLoader_Button_save");
        row.resetButton = button("PresetMultiLoader_Button_reset");
        row.groupComponent = GetChildByName("PresetMultiLoader_SC_Group" + number, true);
        if (row.groupComponent != nullptr)
        {
            row.groupComponent->AddListener(this);
        }
        row.loader = loader;
        mRows.push_back(row);
    }
}

void PresetMultiLoaderComponent::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    // The popups are searched from the root because they are shared dialogs outside this
    // component. The save popup is required even when no row has a save button.
    mSavePopup = root != nullptr
                     ? dynamic_cast<PresetSavePopup*>(root->GetChildByName(PresetSavePopup::kName, true))
                     : nullptr;
    if (mSavePopup == nullptr)
    {
        throw std::runtime_error(
            "Mandatory component preset save popup not found in PresetMultiLoaderComponent");
    }
    bool resets = false;
    for (const PresetMultiLoaderRow& row : mRows)
    {
        resets = resets || row.resetButton != nullptr;
    }
    if (resets)
    {
        // The root cannot be null here: a null root leaves mSavePopup null, which has already
        // thrown.
        mMessagePopup = dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true));
        if (mMessagePopup == nullptr)
        {
            throw std::runtime_error(std::string("PresetMultiLoaderComponent: Mandatory component ") +
                                     "MessagePopup" + " not found. (Required if you have Reset buttons)");
        }
    }
    // The first fill of the rows. It needs the bindings made in UpdateAfterChildrenLoading.
    OnCurrentPresetChanged();
}

// The slot index counts from 1. With four children, slot 2 gives mChildren[1], while slots 0 and 5
// give the current preset's own id. The reference points into the manager's state, so copy it
// before a call that may change the preset.
const PresetDataId& PresetMultiLoaderComponent::SlotPreset() const
{
    const PresetData& current = mPresetManager.mPresetState.mPreset;
    if (mSlotIndex >= 1 && mSlotIndex <= current.mChildren.size())
    {
        return current.mChildren[mSlotIndex - 1];
    }
    return current.mId;
}

const std::vector<PresetDataId>& PresetMultiLoaderComponent::ChildList() const
{
    // Static so that the returned reference stays valid after the call.
    static const std::vector<PresetDataId> kNone;
    const PresetData& current = mPresetManager.mPresetState.mPreset;
    if (mSlotIndex >= 1 && mSlotIndex <= current.mChildren.size())
    {
        // A child without an entry in mGroups has an empty list, which makes
        // OnCurrentPresetChanged disable the selectors.
        return mSlotIndex <= current.mGroups.size() ? current.mGroups[mSlotIndex - 1] : kNone;
    }
    return current.mChildren;
}

bool PresetMultiLoaderComponent::SlotIsMulti() const
{
    return SlotPreset().mMode == 1;
}

// Returns copies in row order for the grouping functions. Whatever they change in the copies has
// no effect until the caller writes it back to mRows, as AssignGroups and AssignRowToGroup do.
std::vector<Groups::SMultiLoaderRow> PresetMultiLoaderComponent::GroupRows() const
{
    std::vector<Groups::SMultiLoaderRow> rows;
    rows.reserve(mRows.size());
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        const PresetMultiLoaderRow& row = mRows[i];
        Groups::SMultiLoaderRow& out = rows.emplace_back();
        out.mIndex = static_cast<int>(i);
        out.mName = row.identity.mName;
        out.mHasGroupLabel = row.groupComponent != nullptr;
        out.mHasSingleButton = row.singleButton != nullptr;
        out.mSingleOn = row.singleButton != nullptr && row.singleButton->GetToggleState();
        out.mGroup = row.group;
        out.mGroupSuffixed = row.groupSuffixed;
    }
    return rows;
}

PresetMultiLoaderRow* PresetMultiLoaderComponent::FindRow(int row)
{
    // The sign is tested before the cast, since -1 as size_t would be a very large index. Callers
    // rely on null for a row that does not exist.
    return row >= 0 && static_cast<size_t>(row) < mRows.size() ? &mRows[static_cast<size_t>(row)] : nullptr;
}

PresetMenuEntry PresetMultiLoaderComponent::GetRowEntry(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < mRows.size()
               ? mRows[static_cast<size_t>(row)].loader->GetPopupMenu().GetSelectedEntry()
               : PresetMenuEntry();
}

void PresetMultiLoaderComponent::ShowOnRow(PresetMultiLoaderRow& row, const PresetDataId& id)
{
    // Notify is false: the row only mirrors a preset here. With true, the selector would emit
    // "ComponentChanged", OnRowPresetChanged would run, and the preset would be loaded again.
    row.loader->SelectEntry(PresetMenuEntry{id, 0}, false);
}

void PresetMultiLoaderComponent::OnPresetManagerChanged()
{
    UILog("gui", 2, "PresetMultiLoaderComponent : the preset manager has changed ");
    OnCurrentPresetChanged();
}

// The order matters: identities first, because AssignGroups reads their names through GroupRows,
// and the signals last, because they report the resulting groups.
void PresetMultiLoaderComponent::OnCurrentPresetChanged()
{
    UILog("gui", 2, "PresetMultiLoaderComponent : the current preset has changed ", SlotPreset().ToString());
    const std::vector<PresetDataId>& children = ChildList();
    const bool hasChildren = !children.empty();
    for (PresetMultiLoaderRow& row : mRows)
    {
        const auto index = static_cast<size_t>(row.index);
        // A row past the end of the child list shows the slot's own preset. With three children
        // and four rows, rows 0 to 2 show children and row 3 shows the slot's preset.
        row.identity = index < children.size() ? children[index] : SlotPreset();
        ShowOnRow(row, row.identity);
        row.loader->setEnabled(hasChildren);
        // The single button is left out on purpose of this list's effect: it keeps its state when
        // there are no children.
        for (SmartComponent* shown :
             {static_cast<SmartComponent*>(row.nextButton), static_cast<SmartComponent*>(row.previousButton),
              static_cast<SmartComponent*>(row.saveButton), static_cast<SmartComponent*>(row.resetButton),
              row.groupComponent})
        {
            if (shown != nullptr)
            {
                shown->OpenOrClose(hasChildren ? 1 : 0);
            }
        }
    }
    AssignGroups();
    SendSingleStateChanged();
}

void PresetMultiLoaderComponent::AssignGroups()
{
    std::vector<Groups::SMultiLoaderRow> rows = GroupRows();
    // Fills in the group of each snapshot row and returns the group to make current. The loop
    // below copies the groups back and updates the labels.
    mCurrentGroup = Groups::AssignMultiLoaderGroups(rows, SlotIsMulti());
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        PresetMultiLoaderRow& row = mRows[i];
        row.group = rows[i].mGroup;
        if (row.groupComponent != nullptr)
        {
            row.groupComponent->SetText(Groups::MultiLoaderGroupLabel(row.group));
            row.groupComponent->repaint();
        }
    }
}

void PresetMultiLoaderComponent::SendSingleStateChanged()
{
    UILog("gui", 2, "PresetMultiLoaderComponent : send single state changed ");
    const std::vector<Groups::SMultiLoaderRow> rows = GroupRows();
    // Read by row position below, so there must be one state for each row.
    const std::vector<int> states = Groups::MultiLoaderChildStates(rows, SlotIsMulti(), mCurrentGroup);
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        mChildrenStateChanged(mRows[i].index, states[i]);
    }
    // The group's first row gives it its name. A negative result means that no row belongs to the
    // current group, and then neither name nor id is sent.
    const int first = Groups::FirstRowOfGroup(rows, mCurrentGroup);
    if (first >= 0)
    {
        mCurrentGroupName(mRows[static_cast<size_t>(first)].identity.mName +
                          mPresetManager.GetModifiedMarker());
        // Groups count from 0 inside and from 1 in the signal: group 0 is sent as "1".
        mCurrentGroupId(std::to_string(mCurrentGroup + 1));
    }
}

void PresetMultiLoaderComponent::OnPresetInfoChanged(const PresetDataId& /*id*/, int32_t slot,
                                                     int32_t childIndex)
{
    // A child index of -1 concerns no single row. The slot's sign is tested before the cast, so -1
    // cannot match an unsigned slot.
    if (childIndex != -1 && slot >= 0 && static_cast<unsigned>(slot) == mSlotIndex)
    {
        RefreshRowMarkers(childIndex);
    }
}

void PresetMultiLoaderComponent::RefreshRowMarkers(int row)
{
    PresetMultiLoaderRow* changed = FindRow(row);
    if (changed == nullptr)
    {
        return;
    }
    const std::string marker = mPresetManager.GetModifiedMarker();
    // Has to be read before the loop, which may itself append the marker to this selector's text.
    const bool marked = EndsWith(changed->loader->GetText(), marker);
    for (PresetMultiLoaderRow& other : mRows)
    {
        if (&other == changed || other.group == changed->group)
        {
            other.loader->RefreshModifiedMarker();
        }
    }
    // Sent when the marker was not yet shown, so repeated edits of a marked row do not repeat the
    // signal. With an empty marker, EndsWith is false and the plain name is sent.
    if (!marked && changed->group == mCurrentGroup)
    {
        mCurrentGroupName(changed->identity.mName + marker);
    }
}

void PresetMultiLoaderComponent::OnRowPresetChanged(const std::string& loaderName)
{
    PresetMultiLoaderRow* chosen = nullptr;
    for (PresetMultiLoaderRow& row : mRows)
    {
        if (chosen == nullptr && row.loader->getName().toStdString() == loaderName)
        {
            chosen = &row;
        }
    }
    if (chosen == nullptr)
    {
        return;
    }
    // Taken as a copy, because ShowOnRow in the loop below changes the selection of this same
    // menu.
    const PresetMenuEntry entry = chosen->loader->GetPopupMenu().GetSelectedEntry();
    // A part holds one child, so a whole multi (child index -1, mode 1) is refused. An entry that
    // names one child of a multi passes.
    if (entry.childIndex == -1 && entry.id.mMode == 1)
    {
        UILog("gui", 4, "Cannot copy a complete multi into a part of a multi");
        return;
    }
    const int group = chosen->group;
    // The choice is loaded on the whole group. If rows 0 and 2 share a group, choosing a preset on
    // row 2 loads it on parts 0 and 2.
    for (PresetMultiLoaderRow& row : mRows)
    {
        if (row.group != group)
        {
            continue;
        }
        mPresetManager.LoadPresetOnPart(entry.id, entry.childIndex, row.index);
        ShowOnRow(row, entry.id);
        row.identity = entry.id;
    }
    PushRowIdentities();
    SendSingleStateChanged();
}

// Overwrites the leading entries of the manager's child list with the row identities. The list
// keeps its length: with eight children and four rows, entries 0 to 3 are replaced and 4 to 7
// stay. Update the identities before calling this.
void PresetMultiLoaderComponent::PushRowIdentities()
{
    std::vector<PresetDataId> children = mPresetManager.GetEditedPresetChildren();
    for (size_t k = 0; k < children.size() && k < mRows.size(); ++k)
    {
        children[k] = mRows[k].identity;
    }
    mPresetManager.SetEditedPresetChildren(children);
}

void PresetMultiLoaderComponent::SetSingleName(const std::string& name, int row)
{
    const PresetMultiLoaderRow* named = FindRow(row);
    if (named == nullptr)
    {
        return;
    }
    const int group = named->group;
    for (PresetMultiLoaderRow& member : mRows)
    {
        if (member.group != group)
        {
            continue;
        }
        mPresetManager.SetSubPresetName(name, static_cast<int32_t>(mSlotIndex), member.index);
        // Read again after the rename, so that the row shows the name now held by the manager.
        const std::vector<PresetDataId>& children = ChildList();
        if (static_cast<size_t>(member.index) < children.size())
        {
            ShowOnRow(member, children[static_cast<size_t>(member.index)]);
            // ShowOnRow has just rewritten the text without a marker, so the marker has to be
            // added after it.
            member.loader->RefreshModifiedMarker();
        }
    }
}

// Returns one place per row. A place gets a copy of the row chosen by the grouping function, or
// stays a default row when the index is negative. Changing the result does not change mRows.
std::vector<PresetMultiLoaderRow> PresetMultiLoaderComponent::BuildGroupList() const
{
    std::vector<PresetMultiLoaderRow> places(mRows.size());
    const std::vector<Groups::SMultiLoaderRow> firsts = Groups::BuildMultiLoaderGroupList(GroupRows());
    for (size_t j = 0; j < firsts.size(); ++j)
    {
        if (firsts[j].mIndex >= 0)
        {
            places[j] = mRows[static_cast<size_t>(firsts[j].mIndex)];
        }
    }
    return places;
}

void PresetMultiLoaderComponent::StepGroup(int direction)
{
    // Only the current group moves; the rows keep their groups. Without a free group, nothing
    // changes and no signal is sent.
    const Groups::SGroupStep step = Groups::StepMultiLoaderGroup(GroupRows(), mCurrentGroup, direction);
    if (step.mOutcome == Groups::SGroupStep::EOutcome::kNoFreeGroup)
    {
        UILog("gui", 2, "PresetMultiLoaderComponent : No free group - dont change the active one's");
        return;
    }
    mCurrentGroup = step.mGroup;
    SendSingleStateChanged();
}

void PresetMultiLoaderComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Also needed for the comparisons below: absent buttons are null, so a null component would
    // match one of them.
    if (component == nullptr)
    {
        return;
    }
    for (PresetMultiLoaderRow& row : mRows)
    {
        if (component == row.singleButton)
        {
            return; // the description wires the single button's own signals
        }
        if (component == row.groupComponent)
        {
            OpenGroupMenu(row.index);
            return;
        }
        if (component == row.previousButton || component == row.nextButton)
        {
            StepRow(row, component == row.nextButton);
            return;
        }
        if (component == row.saveButton)
        {
            OpenSave(row.index);
            return;
        }
        if (component == row.resetButton)
        {
            OpenReset(row.index);
            return;
        }
    }
}

void PresetMultiLoaderComponent::onSmartComponentDeleted(SmartComponent* component)
{
    // Clears the pointers so that the destructor, the refresh and the click handler do not touch a
    // deleted component.
    for (PresetMultiLoaderRow& row : mRows)
    {
        for (Button** button :
             {&row.singleButton, &row.previousButton, &row.nextButton, &row.saveButton, &row.resetButton})
        {
            if (*button == component)
            {
                *button = nullptr;
            }
        }
        if (row.groupComponent == component)
        {
            row.groupComponent = nullptr;
        }
    }
}

void PresetMultiLoaderComponent::StepRow(PresetMultiLoaderRow& row, bool next)
{
    PresetPopupMenu& menu = row.loader->GetPopupMenu();
    const auto moved = next ? menu.SelectNextPreset() : menu.SelectPreviousPreset();
    // The end iterator means that the menu found no preset to move to, so the row stays as it is.
    if (moved == menu.GetEntries().cend())
    {
        return;
    }
    if (row.loader->GetDisplayPresetName())
    {
        row.loader->SetText(menu.GetSelectedEntry().id.mName);
    }
    row.loader->repaint();
    // Setting the text emits no "ComponentChanged", so the load is started directly.
    // OnRowPresetChanged then reads the entry that the menu has just selected.
    OnRowPresetChanged(row.loader->getName().toStdString());
}

void PresetMultiLoaderComponent::OpenGroupMenu(int row)
{
    PresetMultiLoaderRow* labelled = FindRow(row);
    if (labelled == nullptr || labelled->groupComponent == nullptr)
    {
        return;
    }
    const Groups::SGroupMenu groups = Groups::BuildMultiLoaderGroupMenu(GroupRows());
    Groups::SMenuTree tree;
    using EKind = Groups::SMenuTreeItem::EKind;
    tree.push_back(Groups::MakeMenuTreeItem(EKind::kHeader, 0, Groups::kGroupMenuHeader));
    for (const Groups::SGroupMenuItem& item : groups.mGroups)
    {
        tree.push_back(Groups::MakeMenuTreeItem(EKind::kItem, item.mId, item.mText));
    }
    tree.push_back(Groups::MakeMenuTreeItem(EKind::kSeparator));
    // An id of 0 means that no group is free.
    const bool free = groups.mCreateNewId != 0;
    tree.push_back(Groups::MakeMenuTreeItem(EKind::kItem, free ? groups.mCreateNewId : kNoFreePlaceId,
                                            Groups::kCreateNewGroupText, free));
    // The component can be deleted while the menu is open. Afterwards the row is passed on by
    // index, not through the pointer found before.
    const juce::Component::SafePointer<juce::Component> alive(this);
    const int chosen = IMenuRunner::Get().Show(ToPopupMenu(tree), labelled->groupComponent);
    if (alive != nullptr)
    {
        // Menu ids are one above the group numbers: id 3 is passed on as group 2. A 0, which JUCE
        // returns for a dismissed menu, becomes -1.
        AssignRowToGroup(row, chosen - 1);
    }
}

void PresetMultiLoaderComponent::AssignRowToGroup(int row, int group)
{
    std::vector<Groups::SMultiLoaderRow> rows = GroupRows();
    // Works out the move on the snapshot. The row is used as an index without a check below, so
    // kNone has to be the answer for a row that does not exist.
    const Groups::SGroupAssignment moved = Groups::AssignMultiLoaderRowToGroup(rows, row, group);
    if (moved.mKind == Groups::SGroupAssignment::EKind::kNone)
    {
        return;
    }
    PresetMultiLoaderRow& target = mRows[static_cast<size_t>(row)];
    UILog("gui", 2, moved.mLogs.front());
    target.group = rows[static_cast<size_t>(row)].mGroup;
    if (target.groupComponent != nullptr)
    {
        target.groupComponent->SetText(Groups::MultiLoaderGroupLabel(target.group));
        target.groupComponent->repaint();
    }
    switch (moved.mKind)
    {
    case Groups::SGroupAssignment::EKind::kNewGroupRenamed:
        UILog("gui", 2, moved.mLogs.back());
        // Kept on the row because GroupRows hands it to the grouping function at the next move.
        target.groupSuffixed = true;
        // The new name comes from the snapshot. It goes into the identity before
        // PushRowIdentities, which passes it to the manager.
        target.identity.mName = rows[static_cast<size_t>(row)].mName;
        ShowOnRow(target, target.identity);
        PushRowIdentities();
        break;
    case Groups::SGroupAssignment::EKind::kCopy:
    {
        UILog("gui", 2, moved.mLogs.back());
        // The row joins an existing group and takes over the preset of the source row. The
        // selector, identity and child list are updated here, and CopyPart then has the manager
        // copy the part.
        const PresetDataId copied = mRows[static_cast<size_t>(moved.mSourceRow)].identity;
        ShowOnRow(target, copied);
        target.identity = copied;
        PushRowIdentities();
        SendSingleStateChanged();
        mPresetManager.CopyPart(moved.mSourceRow, row);
        break;
    }
    // The remaining kinds change only the group number and its label, both already updated above.
    default:
        break;
    }
}

void PresetMultiLoaderComponent::OpenSave(int row)
{
    // Remembered because the popup answers later through OnSavePopupValidated, which gets an id
    // but no row.
    mPendingSaveRow = row;
    if (mSavePopup == nullptr)
    {
        return;
    }
    // The popup receives the row number counted from 1.
    mSavePopup->PrepareSave(GetRowEntry(row).id, this, row + 1);
    mSavePopup->OpenComponent({});
}

void PresetMultiLoaderComponent::OnSavePopupValidated(PresetDataId& id)
{
    if (FindRow(mPendingSaveRow) == nullptr)
    {
        return;
    }
    // The contents come from the row's part and the identity from the popup, so the id is replaced
    // after the record is fetched.
    PresetData record = mPresetManager.GetPresetDataForSlot(GetRowEntry(mPendingSaveRow).id, mPendingSaveRow);
    record.mId = id;
    SaveRowPreset(record, true);
}

void PresetMultiLoaderComponent::SaveRowPreset(const PresetData& record, bool refresh)
{
    PresetMultiLoaderRow* row = FindRow(mPendingSaveRow);
    // The record is already the child alone (no slot to convert); the save
    // stamps the instrument versions. A failed save loads nothing: loading an
    // identity without a file would clear the children's sounds.
    if (row != nullptr && Groups::IsSavableRowPreset(record.mId.mName, record.mId.mPack) &&
        mPresetManager.SavePresetFileAndUpdatePresetList(record, -1, false))
    {
        // Must come before OnRowPresetChanged, which takes the preset to load from this selector's
        // menu. The saved preset is then loaded on the row's whole group.
        ShowOnRow(*row, record.mId);
        OnRowPresetChanged(row->loader->getName().toStdString());
    }
    if (refresh)
    {
        // Runs after a failed or refused save too, so that the rows show the manager's current
        // state again.
        OnCurrentPresetChanged();
    }
}

void PresetMultiLoaderComponent::OpenReset(int row)
{
    // InitAfterAllGUILoaded looks this popup up only when some row has a reset button.
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error(
            "PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset buttons)");
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Reset");
    mMessagePopup->SetMessage(Groups::MultiLoaderResetQuestion(mSingleType));
    // Captures the row's index, which ConfirmReset checks again when the button is pressed.
    mMessagePopup->SetButton(
        0, "Reset", [this, row] { return ConfirmReset(row); }, true, true);
    mMessagePopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->OpenComponent({});
}

bool PresetMultiLoaderComponent::ConfirmReset(int row)
{
    // Unlike a choice in a selector, a reset affects this row alone and not the rest of its group.
    PresetMultiLoaderRow* reset = FindRow(row);
    if (reset == nullptr)
    {
        return true;
    }
    reset->loader->ClearPreset();
    if (!mResetPresetName.empty())
    {
        PresetDataId id(kFactoryFolderName, mResetPresetName, "", "", 0);
        // The reset preset is looked for under the row's present instrument, so this is read
        // before the identity is replaced below.
        id.mInstrumentId = reset->identity.mInstrumentId;
        mPresetManager.LoadPresetOnPart(id, 0, row);
        // The identity is taken from the child list after the load, not from the id built above,
        // so the row matches what the manager holds.
        const std::vector<PresetDataId>& children = ChildList();
        // A row beyond the child list keeps its cleared selector.
        if (static_cast<size_t>(row) < children.size())
        {
            reset->identity = children[static_cast<size_t>(row)];
            ShowOnRow(*reset, reset->identity);
        }
    }
    else
    {
        mPresetManager.ResetPart(row);
    }
    mSingleWasReset(row);
    // Comes after the identity update above, since it sends the identities as they are now.
    PushRowIdentities();
    SendSingleStateChanged();
    return true;
}

} // namespace Vantrel::JuceVantrelLib
