#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;

// Small presets of a few parameters beside the instrument's presets: the
// parameters are grouped into numbered targets; a preset of one target is
// listed, loaded, saved as a user preset and removed here. Factory presets
// come from the read-only resources tree, user presets live in the user's
// own data folder (LocalPresetFiles). Message thread only.
class LocalPresetManager : public IViewControlled,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::Slots
{
public:
    // The base of the views that show a manager's presets (a combo-box-like
    // browser, an envelope editor's preset list). A view registered with
    // AddGuiHandler reads the two lists, calls LoadPreset, SavePreset and
    // RemovePreset for the user, shows GetErrorText after a failed call, and
    // hears of a changed preset name of a target. The manager and its views
    // forget each other when either goes.
    class GuiHandler
    {
    public:
        virtual ~GuiHandler();
        // The target's preset name changed (a load, a save, a restored
        // state): its index and the new name.
        virtual void OnPresetNameChanged(size_t /*targetIdx*/, const std::string& /*name*/) {}

        LocalPresetManager* mManager = nullptr;
    };

    // One entry of a target: a whole view (all its parameters at the time of
    // each load or save) or a single parameter.
    struct ControlledEntry
    {
        IViewControlled* view = nullptr;
        int32_t paramId = -1;
    };

    struct TargetParam
    {
        uint32_t paramId = 0;
        bool shown = true;
    };

    static LocalPresetManager* Create(const XmlNode* node, const std::string& name, SShared& shared);

    LocalPresetManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<uint32_t>& controlledParamIds);
    ~LocalPresetManager() override;

    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}

    void RefreshPresetList();
    const std::vector<std::string>& GetFactoryPresetList() const { return mFactoryPresets; }
    const std::vector<std::string>& GetUserPresetList() const { return mUserPresets; }
    std::string GetPresetPathFromIdx(int index);
    // The index of the listed preset whose file is path, -1 when none is.
    int GetPresetIdxFromPath(const std::string& path) const;
    std::string GetPresetNameFromIdx(int index);

    bool LoadPreset(int presetIdx, size_t targetIdx);
    bool SavePreset(const std::string& name, size_t targetIdx, bool refuseOverwrite);
    bool RemovePreset(int presetIdx);
    bool LoadPrevious();
    bool LoadNext();

    std::string GetPresetNameParam(size_t targetIdx);
    void SetPresetNameParam(size_t targetIdx, const std::string& name);
    std::string GetErrorText() const;
    int GetError() const { return mError; }

    void AddGuiHandler(GuiHandler* handler);
    void RemoveGuiHandler(GuiHandler* handler);
    void SetControlledBlocks(std::vector<std::vector<ControlledEntry>> blocks,
                             std::vector<uint32_t> nameParamIds);
    void SetShowSubfolders(bool on) { mShowSubfolders = on; }
    void SetSaveOnlyShownTargets(bool on) { mSaveOnlyShownTargets = on; }
    void SetSaveAllTargets(bool on) { mSaveAllTargets = on; }
    void SetPrioritaryParamIdx(int index) { mPrioritaryParamIdx = index; }
    // The read-only factory root (ending in "/") and the user folder
    // (ending in "/", empty without a home folder).
    void SetFolders(const std::string& presetRoot, const std::string& userFolder,
                    const std::string& extension);

    const std::string& GetPresetRoot() const { return mPresetRoot; }
    const std::string& GetUserFolder() const { return mUserFolder; }
    size_t GetCurrentTarget() const { return mCurrentTarget; }
    size_t GetCurrentPreset() const { return mCurrentPreset; }
    size_t GetNbTargets() const { return mBlocks.size(); }
    // The working list of the last InitParamIdsFromTarget.
    const std::vector<TargetParam>& GetTargetParams() const { return mTargetParams; }
    bool InitParamIdsFromTarget(size_t targetIdx);

private:
    size_t NbPresets() const { return mFactoryPresets.size() + mUserPresets.size(); }
    std::string PathOf(size_t index) const;
    void TellPresetName(size_t targetIdx, const std::string& name);
    void ApplyValue(size_t k, int id, const std::string& text);

    std::vector<std::vector<ControlledEntry>> mBlocks;
    std::vector<uint32_t> mNameParamIds;
    std::string mExtension;
    std::string mPresetRoot;
    std::string mUserFolder;
    bool mShowSubfolders = false;
    bool mSaveOnlyShownTargets = false;
    bool mSaveAllTargets = false;
    std::vector<TargetParam> mTargetParams;
    int mPrioritaryParamIdx = -1;
    std::vector<std::string> mFactoryPresets;
    std::vector<std::string> mUserPresets;
    int mError = 0;
    std::vector<GuiHandler*> mGuiHandlers;
    size_t mCurrentTarget = 0;
    size_t mCurrentPreset = 0;
};

} // namespace Vantrel::JuceVantrelLib
