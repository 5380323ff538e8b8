/*
 * Plays both partners of a controller, a host that records edits and restarts and an audio
 * component that keeps the messages sent to it, around real controllers built from files in a test
 * folder. A test calls Create, makes changes through OnMessageThread, then reads copies of what
 * was recorded. OnMessageThread also flushes the live controllers, so host calls they were holding
 * back are recorded before it returns. The recorders lock their lists because calls can come from
 * more than one thread. SetUp and TearDown both reset the global descriptors, so controllers must
 * be gone before TearDown drops them.
 */
#include "ControllerHarness.h"

#include <algorithm>

#include "Params/ControllerProcessorMessages.h"
#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/Resources.h"

#include <pluginterfaces/base/ustring.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

using namespace Vantrel::WrapperLib;

namespace ControllerTest
{

Steinberg::tresult PLUGIN_API NamedHostApplication::getName(Steinberg::Vst::String128 name)
{
    // The 128 is the length of the String128 buffer and bounds the copy.
    Steinberg::UString(name, 128).fromAscii(mName.c_str());
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::beginEdit(Steinberg::Vst::ParamID id)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Each call is stored with a letter for its kind, and with the thread it came from so that a
    // test can check who called the host.
    mEdits.push_back({'b', id, 0.0, std::this_thread::get_id()});
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::performEdit(Steinberg::Vst::ParamID id,
                                                                     Steinberg::Vst::ParamValue value)
{
    {
        // The lock ends before mOnPerform is called. The callback may enter the controller or read
        // the recorded edits, and taking this mutex a second time on one thread would hang.
        std::lock_guard<std::mutex> lock(mMutex);
        mEdits.push_back({'p', id, value, std::this_thread::get_id()});
    }
    if (mOnPerform)
    {
        mOnPerform(id, value);
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::endEdit(Steinberg::Vst::ParamID id)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mEdits.push_back({'e', id, 0.0, std::this_thread::get_id()});
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::restartComponent(Steinberg::int32 flags)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRestarts.push_back(flags);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::setDirty(Steinberg::TBool state)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // There is no parameter here, so the id is 0 and the state travels as the value: 1.0 for
    // dirty, 0.0 for clean.
    mEdits.push_back({'d', 0, state ? 1.0 : 0.0, std::this_thread::get_id()});
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::startGroupEdit()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mEdits.push_back({'g', 0, 0.0, std::this_thread::get_id()});
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::finishGroupEdit()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mEdits.push_back({'f', 0, 0.0, std::this_thread::get_id()});
    return Steinberg::kResultOk;
}

// Counts only the calls that set the state, so dirty, clean, dirty gives 2.
size_t RecordingComponentHandler::DirtyCount() const
{
    size_t count = 0;
    for (const SEdit& edit : Edits())
    {
        count += edit.mKind == 'd' && edit.mValue == 1.0 ? 1 : 0;
    }
    return count;
}

Steinberg::tresult PLUGIN_API RecordingComponentHandler::queryInterface(const Steinberg::TUID iid, void** obj)
{
    // FUnknown is reached through both handler interfaces, so one of them has to be named for the
    // cast. Each macro returns on a match, and the lines after them run only for an unknown
    // interface.
    QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
    QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
    QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler2::iid, Steinberg::Vst::IComponentHandler2)
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

std::vector<SEdit> RecordingComponentHandler::Edits() const
{
    // The copy is made under the lock, so a caller can walk through it while further edits arrive.
    std::lock_guard<std::mutex> lock(mMutex);
    return mEdits;
}

std::vector<SEdit> RecordingComponentHandler::Performs(Steinberg::Vst::ParamID id) const
{
    std::vector<SEdit> found;
    // Reads through Edits and takes no lock here, because Edits locks the same mutex, which is not
    // recursive.
    for (const SEdit& edit : Edits())
    {
        if (edit.mKind == 'p' && edit.mId == id)
        {
            found.push_back(edit);
        }
    }
    return found;
}

std::vector<Steinberg::int32> RecordingComponentHandler::Restarts() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRestarts;
}

void RecordingComponentHandler::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mEdits.clear();
    mRestarts.clear();
}

// Gives 0.0 when the message is not exactly as long as a float, so a test that expects 0.0 should
// check the size too.
float SPeerMessage::Float() const
{
    float value = 0.0f;
    if (mBytes.size() == sizeof(value))
    {
        // Copied byte by byte, as a byte buffer can't be read directly as a float.
        std::memcpy(&value, mBytes.data(), sizeof(value));
    }
    return value;
}

Steinberg::tresult PLUGIN_API RecordingPeer::notify(Steinberg::Vst::IMessage* message)
{
    uint32_t id = 0;
    const void* data = nullptr;
    uint64_t size = 0;
    // A message is tried first as a parameter change and then as the channel token. One that is
    // neither is answered with kResultFalse and not recorded.
    if (!GetInternalParamMessageData(message, id, data, size))
    {
        uint64_t token = 0;
        if (GetControllerToProcessorMessageData(message, &token))
        {
            // Only the latest token is kept, and it does not show up among the messages.
            mChannelToken.store(token);
            return Steinberg::kResultOk;
        }
        return Steinberg::kResultFalse;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> lock(mMutex);
    // The bytes are copied because they belong to the message, which the sender may release after
    // this call.
    mMessages.push_back({id, std::vector<uint8_t>(bytes, bytes + size)});
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RecordingPeer::queryInterface(const Steinberg::TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IConnectionPoint)
    QUERY_INTERFACE(iid, obj, Steinberg::Vst::IConnectionPoint::iid, Steinberg::Vst::IConnectionPoint)
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

std::vector<SPeerMessage> RecordingPeer::Messages() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mMessages;
}

ComponentLinks::ComponentLinks(const RecordingPeer& peer)
{
    Apply(peer);
}

// The files are loaded first and the recorded messages applied on top, so a change sent later wins
// over the start state.
ComponentLinks::ComponentLinks(const RecordingPeer& peer, const std::vector<std::string>& startFiles)
{
    for (const std::string& file : startFiles)
    {
        Vantrel::JuceVantrelLib::LoadMIDIConfigFile(mLinks, file);
    }
    Apply(peer);
}

void ComponentLinks::Get(int32_t cc, int32_t channel, int32_t& paramId, float& min, float& max,
                         bool& relative, int32_t& takeover) const
{
    mLinks.GetAssignment(cc, channel, paramId, min, max, relative, takeover, true);
}

// Replays the assignment records in the order they arrived, building the link table that a
// receiver of these messages would end up with.
void ComponentLinks::Apply(const RecordingPeer& peer)
{
    for (const SPeerMessage& record :
         peer.MessagesFor(Vantrel::WrapperLib::BaseController::kMidiAssignmentChangedParamId))
    {
        Vantrel::JuceVantrelLib::SMidiAssignmentInfo info{};
        // The record is copied as a whole struct, so one of any other size is skipped and never
        // read past its end.
        if (record.mBytes.size() != sizeof(info))
        {
            continue;
        }
        std::memcpy(&info, record.mBytes.data(), sizeof(info));
        // Bank select records are left out of the table.
        if (Vantrel::JuceVantrelLib::IsBankSelectController(info.mCC))
        {
            continue;
        }
        const bool controller = info.mIsControllerConfig != 0;
        mLinks.SetMIDICCAssigned(info.mParamId, info.mCC, info.mChannel, controller);
        // A controller number of -1 takes an assignment away, so there is no link whose mode or
        // range could be set. For any other number the link is made first and then given both.
        if (info.mCC != -1)
        {
            mLinks.SetMIDICCRelative(info.mIsRelative != 0, info.mCC, info.mChannel, controller);
            mLinks.SetMIDICCRange(info.mCC, info.mChannel, controller, info.mMin, info.mMax);
        }
    }
}

namespace
{

int32_t LinkOf(const Vantrel::JuceVantrelLib::MidiConfigManager& links, int32_t cc, int32_t channel)
{
    // Stays -1 when GetAssignment writes no id, which is how a missing link shows. The other
    // outputs are needed for the call but not used.
    int32_t paramId = -1;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool relative = false;
    int32_t mode = 0;
    links.GetAssignment(cc, channel, paramId, minimum, maximum, relative, mode, true);
    return paramId;
}

} // namespace

int32_t ComponentLinks::At(int32_t cc, int32_t channel) const
{
    return LinkOf(mLinks, cc, channel);
}

int32_t FileLink(int32_t cc, int32_t channel)
{
    // A fresh table is filled from disk on each call, so the answer shows what was saved and not
    // what a controller holds in memory.
    Vantrel::JuceVantrelLib::MidiConfigManager file;
    EXPECT_TRUE(Vantrel::JuceVantrelLib::LoadMIDIConfigFile(
        file, Vantrel::WrapperLib::BaseController::GetUserMidiLearnFilePath()));
    return LinkOf(file, cc, channel);
}

std::vector<SPeerMessage> RecordingPeer::MessagesFor(uint32_t id) const
{
    std::vector<SPeerMessage> found;
    for (const SPeerMessage& message : Messages())
    {
        if (message.mId == id)
        {
            found.push_back(message);
        }
    }
    return found;
}

void RecordingPeer::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mMessages.clear();
}

namespace
{
// The controllers of the running test: what the message thread asked of
// the host is made when the test, as the host, calls again.
std::vector<BaseController*>& LiveControllers()
{
    // One list for the whole program: Construct adds to it and Destroy takes out, so it must be
    // empty again between tests.
    static std::vector<BaseController*> controllers;
    return controllers;
}

void FlushLiveControllers()
{
    for (BaseController* controller : LiveControllers())
    {
        controller->FlushHostCalls();
    }
}
} // namespace

void OnMessageThread(const std::function<void()>& function)
{
    // Without the bundle's message thread there is nothing to wait for (and
    // no message manager may be made here: it would outlive the test).
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || !Vantrel::Vst3::MessageThread::IsRunning())
    {
        // Runs directly on the calling thread, with the same flush afterwards, so tests behave
        // alike in both cases.
        function();
        FlushLiveControllers();
        return;
    }
    // Waits until the lambda has run, so a pointer to the caller's function is enough. The
    // interface takes a plain void pointer, hence the const_cast, and the lambda restores the
    // const before calling.
    manager->callFunctionOnMessageThread(
        [](void* data) -> void*
        {
            (*static_cast<const std::function<void()>*>(data))();
            return nullptr;
        },
        const_cast<std::function<void()>*>(&function));
    // Done on the calling thread, after the function, so the host calls it led to are recorded by
    // the time the test looks.
    FlushLiveControllers();
}

// Returns the answer of InitPresetToLoad. Both steps run in one job on the message thread, so no
// other message can get between choosing the preset and loading it.
int LoadPresetFileNow(Vantrel::WrapperLib::PresetManager& manager, const std::string& file)
{
    int started = -1;
    OnMessageThread(
        [&]
        {
            Vantrel::JuceVantrelLib::PresetLoader& loader = manager.GetPresetLoader();
            started =
                loader.InitPresetToLoad(0, file, 0, static_cast<int32_t>(GetThisInstrumentId()), true, false);
            loader.LoadPendingPresetNow();
        });
    return started;
}

void SyncMessageThread()
{
    // The empty job waits its turn behind those already queued, so they are done when this
    // returns. The flush then makes the host calls they asked for.
    OnMessageThread([] {});
}

Steinberg::IPtr<Steinberg::Vst::IMessage> MakeParamMessage(uint32_t id, const void* bytes, uint32_t size)
{
    // A new message already counts one reference. owned takes that one over without adding
    // another, so the message is freed with the last pointer.
    Steinberg::IPtr<Steinberg::Vst::IMessage> message =
        Steinberg::owned(static_cast<Steinberg::Vst::IMessage*>(new Steinberg::Vst::HostMessage()));
    SetInternalParamMessageData(id, bytes, size, message, nullptr);
    return message;
}

void ControllerFixture::SetUp()
{
    // Descriptors are global and would otherwise still describe the previous test's content.
    InstrumentParamDescArray::DestroyInstance();
    ProcessorDescriptors::DestroyInstance();
    mUserFolders = std::make_unique<Vantrel::TestSupport::ScopedUserFolders>(mFolder.MakeFolder("user"));
    std::ifstream content(CORVANA_CONTENT_FILE, std::ios::binary);
    std::ostringstream text;
    // Kept as text and written out only by Construct, so a test can change it before creating a
    // controller.
    text << content.rdbuf();
    mContent = text.str();
#ifdef CORVANA_MAPPING_FILE
    // When no mapping file is configured, mMappingConfig stays empty and Construct writes none.
    std::ifstream mapping(CORVANA_MAPPING_FILE, std::ios::binary);
    std::ostringstream mappingText;
    mappingText << mapping.rdbuf();
    mMappingConfig = mappingText.str();
#endif
    Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.MakeFolder("Resources"));
    // Lets notices through for the areas the tests search the log for. TearDown puts a stricter
    // setting back.
    CLog::GetInstance()->LoadConf(mFolder.WriteFile(
        "log.conf", "gui notice\nstate notice\nmidi info\naudio_engine notice\ndescription notice\n"));
    mLog = std::make_unique<LogCapture>();
    BaseController::SetProductNameOverride("Corvana");
}

void ControllerFixture::TearDown()
{
    // Jobs still queued may use a controller, so they are finished while all of them exist.
    SyncMessageThread();
    for (BaseController* controller : mControllers)
    {
        // Destroy changes the list of live controllers but not mControllers, so this loop is not
        // disturbed.
        Destroy(controller);
    }
    mControllers.clear();
    // Dropped after the controllers, so what they log while closing is still captured.
    mLog.reset();
    BaseController::SetProductNameOverride("");
    BaseController::SetMidiOutDevicesOverride(nullptr);
    CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "gui warning\n"));
    InstrumentParamDescArray::DestroyInstance();
    ProcessorDescriptors::DestroyInstance();
}

Steinberg::tresult ControllerFixture::Initialize(BaseController* controller, const std::string& hostName)
{
    // The controller is handed a plain pointer, so the fixture owns the host for the rest of the
    // test. Held by unique_ptr, it stays at its address when the list grows.
    mHosts.push_back(std::make_unique<NamedHostApplication>(hostName));
    const Steinberg::tresult result = controller->initialize(mHosts.back().get());
    // The connected-controller search answers before the test goes on.
    controller->WaitForControllerSearch();
    SyncMessageThread();
    return result;
}

BaseController* ControllerFixture::Construct()
{
    // The files must be there before the controller is made and initialized, as it reads its
    // content from the Resources folder.
    mFolder.WriteFile("Resources/Corvana.xml", mContent);
    if (!mMappingConfig.empty())
    {
        mFolder.WriteFile("Resources/mapping.pref.xml", mMappingConfig);
    }
    Steinberg::FUnknown* created = BaseController::CreateInstance(nullptr);
    // FUnknown is a base of the controller by several routes, so the pointer first goes back to
    // IEditController and from there to the class.
    auto* controller = dynamic_cast<BaseController*>(static_cast<Steinberg::Vst::IEditController*>(created));
    EXPECT_NE(controller, nullptr);
    mControllers.push_back(controller);
    LiveControllers().push_back(controller);
    return controller;
}

// Follows the order of a host: initialize, set the handler, connect the peer. The last sync lets
// the messages caused by connecting arrive before the test starts.
BaseController* ControllerFixture::Create(const std::string& hostName)
{
    BaseController* controller = Construct();
    EXPECT_EQ(Initialize(controller, hostName), Steinberg::kResultOk) << mLog->All();
    controller->setComponentHandler(&mHandler);
    controller->connect(&mPeer);
    SyncMessageThread();
    // Only the first controller becomes the default that IdOf, Value and Bytes use. A test with
    // several has to switch mController itself.
    if (mController == nullptr)
    {
        mController = controller;
    }
    return controller;
}

void ControllerFixture::Destroy(BaseController* controller)
{
    auto& live = LiveControllers();
    // Taken off the list first, so that no later flush can reach a controller that is being
    // closed.
    live.erase(std::remove(live.begin(), live.end(), controller), live.end());
    // Undoes Create: the peer is disconnected before terminate, and the release at the end gives
    // back the reference from CreateInstance.
    controller->disconnect(&mPeer);
    controller->terminate();
    controller->setComponentHandler(nullptr);
    static_cast<Steinberg::Vst::IEditController*>(controller)->release();
}

uint32_t ControllerFixture::IdOf(const std::string& name) const
{
    uint32_t id = 0;
    // An unknown name fails the test but does not stop it, and the id returned is then 0.
    EXPECT_TRUE(mController->GetInstrumentParamDescProxy().FindParamIdByName(0, name, id)) << name;
    return id;
}

float ControllerFixture::Value(uint32_t id) const
{
    float value = 0.0f;
    OnMessageThread(
        [&]
        {
            const Vantrel::WrapperLib::ParamValue& stored = mController->GetParameter(id)->GetValue();
            // Type 1 is a float. Anything else gives -2.0, which lies outside the range 0 to 1 and
            // so can't pass for a parameter value.
            value = stored.GetType() == 1 ? stored.GetFloat() : -2.0f;
        });
    return value;
}

std::string ControllerFixture::Bytes(uint32_t id) const
{
    std::string bytes;
    OnMessageThread(
        [&]
        {
            const void* data = nullptr;
            uint32_t size = 0;
            mController->GetParameter(id)->GetValue().GetDataAndSize(data, size);
            // The pointer leads into the stored value, so the bytes are copied within the job,
            // before another change can replace them.
            bytes.assign(static_cast<const char*>(data), size);
        });
    return bytes;
}

} // namespace ControllerTest
