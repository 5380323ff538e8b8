#pragma once

#include "WidgetModels/MultiLoaderGroups.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetMenuModel.h"
#include "widgets/PresetSavePopup.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class MessagePopup;
class PresetLoaderComponent;

// What the description gives the multi-preset selector.
struct PresetMultiLoaderAttributes
{
    // "nb-child": the number of rows (required).
    int mChildCount = 0;
    // "single-type": the word of the reset question.
    std::string mSingleType = "single";
    // "reset-preset-name": the factory preset a reset loads; empty clears the
    // child's parameters instead.
    std::string mResetPresetName;
};

// One row of the selector: the compact selector of one child, its optional
// buttons and group label, the preset it shows and its group.
struct PresetMultiLoaderRow
{
    int index = -1;
    Button* nextButton = nullptr;
    Button* previousButton = nullptr;
    Button* saveButton = nullptr;
    Button* resetButton = nullptr;
    Button* singleButton = nullptr;
    PresetLoaderComponent* loader = nullptr;
    PresetDataId identity;
    DeclarativeUI::SmartComponent* groupComponent = nullptr;
    int group = -1;
    bool groupSuffixed = false;
};

// The multi-preset selector ("presetmultiloader"): one row per child of the
// preset its user-interface slot shows. Rows showing the same preset form a
// group; a choice in a row loads into every child of its group, and the
// current group's name and number go out through named signals. The group
// label moves a row into another group, the row buttons step, save and reset
// its child. Rebuilt on every change of the current preset. Must not outlive
// its preset manager; message thread only.
class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public IPresetManager::IListener,
                                   public SavePopupListener,
                                   public PresetMultiLoaderAttributes
{
public:
    PresetMultiLoaderComponent(const std::string& name, IPresetManager& presetManager,
                               const PresetMultiLoaderAttributes& attributes, unsigned slotIndex);
    ~PresetMultiLoaderComponent() override;

    static PresetMultiLoaderComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                              IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    // Finds the rows' children; throws CException when a row has no selector.
    void UpdateAfterChildrenLoading() override;
    // Finds the save and message popups (std::runtime_error when missing),
    // then shows the current preset.
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    // A row child that goes first is forgotten.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnPresetManagerChanged() override;
    void OnCurrentPresetChanged() override;
    void OnPresetInfoChanged(const PresetDataId& id, int32_t slot, int32_t childIndex) override;
    void OnSavePopupValidated(PresetDataId& id) override;

    // Moves the row into group g (a place of the group list); out of range
    // changes nothing.
    void AssignRowToGroup(int row, int group);
    // The group menu of the row's label, shown through the menu runner.
    void OpenGroupMenu(int row);
    // What the reset button's confirmation runs.
    bool ConfirmReset(int row);

    void SendSingleStateChanged();
    std::vector<PresetMultiLoaderRow> BuildGroupList() const;
    void PushRowIdentities();
    PresetMenuEntry GetRowEntry(int row) const;

    const std::vector<PresetMultiLoaderRow>& GetRows() const { return mRows; }
    int GetCurrentGroup() const { return mCurrentGroup; }
    unsigned GetSlotIndex() const { return mSlotIndex; }
    PresetSavePopup* GetSavePopup() const { return mSavePopup; }
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

private:
    using IntIntSignal = boost::signals2::signal<void(int, int)>;

    // The preset the slot shows and its children.
    const PresetDataId& SlotPreset() const;
    const std::vector<PresetDataId>& ChildList() const;
    bool SlotIsMulti() const;
    std::vector<WidgetModels::SMultiLoaderRow> GroupRows() const;
    // The row's selector shows the identity.
    void ShowOnRow(PresetMultiLoaderRow& row, const PresetDataId& id);
    void AssignGroups();
    void RefreshRowMarkers(int row);
    void OnRowPresetChanged(const std::string& loaderName);
    void StepRow(PresetMultiLoaderRow& row, bool next);
    void StepGroup(int direction);
    void SetSingleName(const std::string& name, int row);
    void OpenSave(int row);
    void OpenReset(int row);
    void SaveRowPreset(const PresetData& record, bool refresh);
    PresetMultiLoaderRow* FindRow(int row);

    IPresetManager& mPresetManager;
    PresetSavePopup* mSavePopup = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    int mPendingSaveRow = -1;
    unsigned mSlotIndex = 0;
    std::vector<PresetMultiLoaderRow> mRows;
    int mCurrentGroup = -1;
    IntIntSignal mChildrenStateChanged;
    StringSignal mCurrentGroupName;
    StringSignal mCurrentGroupId;
    IntSignal mSingleWasReset;
};

} // namespace Vantrel::JuceVantrelLib
