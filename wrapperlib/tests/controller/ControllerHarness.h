#pragma once

// Headless host for the edit controller: a host application with a chosen
// name, a recording component handler, a recording peer, and waits for the
// bundle's message thread.
#include "wrapperlib/VST3/BaseController.h"

#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"

#include "LogCapture.h"

#include "testsupport/NullPresetBrowser.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ControllerTest
{

class NamedHostApplication : public Steinberg::Vst::HostApplication
{
public:
    explicit NamedHostApplication(std::string name) : mName(std::move(name)) {}
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;

private:
    std::string mName;
};

struct SEdit
{
    char mKind; // 'b' begin, 'p' perform, 'e' end, 'd' dirty, 'g'/'f' group edit
    Steinberg::Vst::ParamID mId;
    double mValue;
    std::thread::id mThread;
};

class RecordingComponentHandler : public Steinberg::Vst::IComponentHandler,
                                  public Steinberg::Vst::IComponentHandler2
{
public:
    // IComponentHandler2: a dirty project is recorded as 'd' (its state as
    // the value), a group edit's ends as 'g' and 'f'.
    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<SEdit> Edits() const;
    std::vector<SEdit> Performs(Steinberg::Vst::ParamID id) const;
    // How many times the host was told its project changed.
    size_t DirtyCount() const;
    std::vector<Steinberg::int32> Restarts() const;
    void Clear();
    // Called from inside performEdit, as a host that echoes at once would.
    std::function<void(Steinberg::Vst::ParamID, double)> mOnPerform;

private:
    mutable std::mutex mMutex;
    std::vector<SEdit> mEdits;
    std::vector<Steinberg::int32> mRestarts;
};

struct SPeerMessage
{
    uint32_t mId;
    std::vector<uint8_t> mBytes;
    float Float() const;
};

class RecordingPeer : public Steinberg::Vst::IConnectionPoint
{
public:
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<SPeerMessage> Messages() const;
    std::vector<SPeerMessage> MessagesFor(uint32_t id) const;
    void Clear();
    // The controller's token in the in-process channel, as it sent it last.
    uint64_t ChannelToken() const { return mChannelToken.load(); }

private:
    mutable std::mutex mMutex;
    std::vector<SPeerMessage> mMessages;
    std::atomic<uint64_t> mChannelToken{0};
};

// The audio component's links as the records the peer received make them,
// each applied as the component applies it (a bank select's refused).
class ComponentLinks
{
public:
    explicit ComponentLinks(const RecordingPeer& peer);
    // From the links it read at its start: the factory file, then the
    // user's (as they were then).
    ComponentLinks(const RecordingPeer& peer, const std::vector<std::string>& startFiles);
    // The parameter the controller on the channel drives; -1 for none.
    int32_t At(int32_t cc, int32_t channel) const;
    // What the audio thread reads for the controller.
    void Get(int32_t cc, int32_t channel, int32_t& paramId, float& min, float& max, bool& relative,
             int32_t& takeover) const;

private:
    void Apply(const RecordingPeer& peer);

    Vantrel::JuceVantrelLib::MidiConfigManager mLinks;
};

// The same as the player's MIDI-learn file holds it.
int32_t FileLink(int32_t cc, int32_t channel);

// Runs everything posted to the message thread so far.
void SyncMessageThread();
// Runs a function on the message thread and waits.
void OnMessageThread(const std::function<void()>& function);
// Loads the preset file into slot 0 at once, on the message thread, as a
// host's preset choice does; the loader's answer to the request.
int LoadPresetFileNow(Vantrel::WrapperLib::PresetManager& manager, const std::string& file);

// A message carrying one internal-parameter value, as the audio component sends it.
Steinberg::IPtr<Steinberg::Vst::IMessage> MakeParamMessage(uint32_t id, const void* bytes, uint32_t size);

using Vantrel::TestSupport::NullPresetBrowser;

// While it lives, the actions files' parameter actions are the stand-ins
// that only record what they were made from (for tests of the file walk).
class ScopedStandInParamActions
{
public:
    ScopedStandInParamActions()
    {
        for (const char* element : Vantrel::WrapperLib::kParamActionElements)
        {
            Vantrel::WrapperLib::RegisterParamActionCreator(element, nullptr);
        }
    }
    ~ScopedStandInParamActions()
    {
        for (const char* element : Vantrel::WrapperLib::kParamActionElements)
        {
            Vantrel::WrapperLib::RegisterParamActionCreator(
                element, Vantrel::WrapperLib::DefaultParamActionCreator(element));
        }
    }
    ScopedStandInParamActions(const ScopedStandInParamActions&) = delete;
    ScopedStandInParamActions& operator=(const ScopedStandInParamActions&) = delete;
};

class ControllerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates, initialises and connects a controller of the product's content.
    Vantrel::WrapperLib::BaseController* Create(const std::string& hostName = "Test Host");
    // Only creates it (the description files are found here); Initialize is the test's.
    Vantrel::WrapperLib::BaseController* Construct();
    Steinberg::tresult Initialize(Vantrel::WrapperLib::BaseController* controller,
                                  const std::string& hostName = "Test Host");
    void Destroy(Vantrel::WrapperLib::BaseController* controller);

    uint32_t IdOf(const std::string& name) const;
    float Value(uint32_t id) const;
    // The bytes a data parameter holds.
    std::string Bytes(uint32_t id) const;

    // The content description that Create installs; tests may edit it first.
    std::string mContent;
    // The product's mapping configuration, installed beside it (empty: none;
    // none either where the test binary names no CORVANA_MAPPING_FILE).
    std::string mMappingConfig;
    Vantrel::TestSupport::TempFolder mFolder;
    std::unique_ptr<Vantrel::TestSupport::ScopedUserFolders> mUserFolders;
    std::unique_ptr<LogCapture> mLog;
    Vantrel::WrapperLib::BaseController* mController = nullptr;
    RecordingComponentHandler mHandler;
    RecordingPeer mPeer;
    std::vector<std::unique_ptr<NamedHostApplication>> mHosts;
    std::vector<Vantrel::WrapperLib::BaseController*> mControllers;
};

} // namespace ControllerTest
