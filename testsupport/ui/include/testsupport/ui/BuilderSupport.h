#pragma once

#include "FakeParamModel.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetManager.h"

#include "testsupport/TempFolder.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Builder tests: a builder over the fake parameter model, fake preset and
// MIDI-learn models, and temporary resource folders holding descriptions.
namespace Vantrel::TestSupport::Ui
{

using JuceVantrelLib::DeclarativeUI::SmartComponent;
using JuceVantrelLib::DeclarativeUI::SShared;
using JuceVantrelLib::DeclarativeUI::UIBuilder;
using JuceVantrelLib::DeclarativeUI::XmlNode;

// A browser controller that only lists instrument ids.
class FakeBrowserController : public JuceVantrelLib::IPresetBrowserController
{
public:
    std::string GetStoredPresetFilePath(const JuceVantrelLib::PresetDataId&) override { return {}; }
    bool PackNameExists(const std::string&) override { return false; }
    bool PresetNameExists(const std::string&) override { return false; }
    void UpdatePresetEntry(const JuceVantrelLib::PresetDataId&, const std::string&, bool, bool) override {}
    void UpdateSmartFilledControllers(bool) override {}
    JuceVantrelLib::IPlaylistController* GetPlaylistController() override { return nullptr; }
    bool SelectPartFromHardware(int32_t, int32_t, std::string&) override { return false; }
    int32_t GetSelectedPart() const override { return 0; }
    std::vector<std::string> GetInstrumentList() const override { return mInstruments; }

    std::vector<std::string> mInstruments;
};

// A preset manager without presets: the loading flag, the part copies and
// the preferences are plain members that tests set and read.
class FakePresetManager : public JuceVantrelLib::IPresetManager
{
public:
    FakePresetManager() = default;
    ~FakePresetManager() override;
    FakePresetManager(const FakePresetManager&) = delete;
    FakePresetManager& operator=(const FakePresetManager&) = delete;
    bool IsSoundDesignMode() override { return mSoundDesign; }
    // Attaches a browser controller listing the ids.
    void SetInstruments(std::vector<std::string> ids);
    // Attaches the real browser controller on an empty catalogue of its own,
    // with user folders of its own, starting no population task: what the
    // product's description needs (its preset bar and browser page find their
    // controller while they are built). Gone with the manager.
    void UseIdleCatalogue();

    bool IsPresetLoading() override { return mLoading; }
    // Logs the copy (source, destination) and answers mCopyPartAnswer;
    // nothing is copied.
    bool CopyPart(int32_t sourcePart, int32_t destinationPart) override;
    bool GetPreferenceValue(const std::string& name, float& value) override;
    float SetPreferenceValue(const std::string& name, float value) override;
    // Store pack downloads go to the store controller's installed service,
    // as the plug-in's manager hands them; refused without one.
    bool RequestPackDownload(int32_t productId, const std::string& destination) override;
    // The flag behind GetModifiedMarker () ("*" when set).
    void SetModified(bool modified) { mPresetState.mModified = modified; }

    bool mSoundDesign = false;
    bool mLoading = false;
    bool mCopyPartAnswer = true;
    std::vector<std::pair<int32_t, int32_t>> mCopiedParts;
    std::map<std::string, float> mPreferences;

private:
    struct SIdleCatalogue;
    std::shared_ptr<SIdleCatalogue> mIdleCatalogue;
};

// The concert requests that the product's description connects to the
// plug-in's root ("View Component"), served by nothing, and the root's
// "ProjectNameChanged" signal: a root to build the product's description into.
class ProductRootRequests
{
public:
    explicit ProductRootRequests(SmartComponent& root);

private:
    boost::signals2::signal<void(const std::string&)> mProjectNameChanged;
};

class FakeMidiAssignmentManager : public JuceVantrelLib::IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int32_t cc) override { return cc == 128; }
    bool IsPitchBendController(int32_t cc) override { return cc == 129; }
    bool IsMIDIConfigLayoutSupported(int32_t channels, int32_t controllers) override
    {
        mAsked.emplace_back(channels, controllers);
        return mLayoutAnswer;
    }
    bool IsMIDILearnActive() override { return false; }
    uint32_t GetMIDIAssignParamId() override { return 0xFFFFFFFFu; }
    uint32_t GetMIDIAssignmentChangedParamId() override { return 0xFFFFFFFFu; }
    std::string GetParamName(uint32_t) override { return {}; }

    bool mLayoutAnswer = true;
    std::vector<std::pair<int32_t, int32_t>> mAsked;
};

// The builder of the tests: parameter names resolve against the fake model
// (a strict builder refuses unknown names), controllers come from it.
class TestUIBuilder : public UIBuilder
{
public:
    TestUIBuilder(FakeParamModel& model, JuceVantrelLib::IPresetManager& presets,
                  JuceVantrelLib::IMidiAssignmentManager& midi, SmartComponent* root, int32_t slot = 0);

    JuceVantrelLib::IParameterController*
    CreateParameterController(uint32_t id, SmartComponent* owner,
                              JuceVantrelLib::DeclarativeUI::IViewControlled* view) override;
    void UpdateParameterController(JuceVantrelLib::IParameterController* controller, uint32_t id) override;
    uint32_t GetParamIdFromName(const std::string& component, const std::string& param,
                                bool& internal) const override;
    // Strict parameters as the edit controller sets them.
    void SetStrict(bool strict);
    // The plug-in's own elements: mCustomComponent when set; otherwise a
    // plain component in place of a "param-selector" (the real one needs the
    // editor's root and mapping manager).
    SmartComponent* CreateCustomComponent(const XmlNode* element, const std::string& name) override;

    using CustomComponentCreator =
        std::function<SmartComponent*(const XmlNode*, const std::string&, SShared&)>;
    CustomComponentCreator mCustomComponent;
    FakeParamModel& mModel;
};

// A temporary resource folder for descriptions and their sub-files; the
// resource finder points at it while the fixture lives.
class DescriptionFixture
{
public:
    DescriptionFixture();
    ~DescriptionFixture();

    // Writes a file below the folder; returns its path.
    std::string Write(const std::string& relative, const std::string& text) const;
    // A description made of the sections given (inside "rootnode").
    std::string WriteDescription(const std::string& relative, const std::string& sections) const;
    std::string Path(const std::string& relative) const { return mFolder / relative; }
    const std::string& Folder() const { return mFolder.Path(); }

private:
    TempFolder mFolder;
    std::string mPreviousResources;
};

} // namespace Vantrel::TestSupport::Ui
