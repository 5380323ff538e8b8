/*
 * Runs the life of the audio component, from finding its description file to rendering blocks and
 * shutting down. The constructor locates the XML from the binary's name; initialize then declares
 * the buses, fills the parameter tables and builds the slot manager, the mixer and the data
 * manager, which share this component through its owner view. Setup and activation calls pass on
 * the sample rate and reset the engines, and process hands each block to the mixer or silences it.
 * Atomic flags for a refused rate, loading engines, a loading state and a loading preset decide
 * between sound and silence. terminate takes the parts down in an order that stops background work
 * before the tables it reads are cleared.
 */
#include "VST3/BaseProcessor.h"

#include "VST3/FactoryRecords.h"
#include "VST3/PluginFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "Params/WrapperHelpers.h"
#include "VantrelProcessor/ScopedProcessorFloatEnv.h"
#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "jucevantrellib/Preset/InitPreset.h"
#include "wrapperlib/Midi/OutputMidiManager.h"
#include "wrapperlib/Params/InitPreset.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"
#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"
#include "wrapperlib/VantrelProcessor/PlugInHandler.h"
#include "wrapperlib/VantrelProcessor/PlugInsManager.h"
#include "wrapperlib/VantrelProcessor/PlugInsMixer.h"
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include <sys/stat.h>

namespace Vantrel::WrapperLib
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Compared exactly with the host's name in initialize, where they decide the width and the bus
// type of the side chain.
const char* kVantrelAaxHostName = "Vantrel AAX Wrapper";
const char* kVst2WrapperHostName = "VST2 Wrapper";
// The host-side control of the engine's reset.
const char* kAllSoundsOffName = "VST3_CtrlAllSoundsOff";

} // namespace

// The description is found through the name of the binary itself: a path such as "/a/b/libFoo.so"
// becomes "libFoo.so", then "Foo.so", and FindDescriptionFiles looks for "Foo.xml". Renaming the
// binary therefore changes which description is loaded.
BaseProcessor::BaseProcessor()
{
    CLog* log = CLog::GetInstance();
    log->Log("init", 0, "In : ", __FILE__, " +", __LINE__, " ", static_cast<const void*>(this));
    // Paired with ReleaseLog in the destructor, so each instance counts as one user of the log.
    AcquireLog();
    setControllerClass(FUID::fromTUID(kControllerClassTuid));
    std::string name = GetCurrentBinaryPath();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
    {
        name = name.substr(slash + 1);
    }
    if (name.compare(0, 3, "lib") == 0)
    {
        name = name.substr(3);
    }
    FindDescriptionFiles(name);
    // Slot 0 has its table entries from the start; AllocateAndInitParameters refuses a slot beyond
    // the size of these tables.
    mInternalValues.resize(1);
    mVstValues.resize(1);
    mMessageAttributes = owned(new HostAttributeList);
    log->Log("init", 0, "In : ", __FILE__, " +", __LINE__, " ", static_cast<const void*>(this));
}

BaseProcessor::~BaseProcessor()
{
    // A destructor is implicitly noexcept, so an exception leaving it would end the host's
    // process; it is swallowed here instead.
    try
    {
        CLog::GetInstance()->Log("exit", 0, "In : ", __FILE__, " +", __LINE__, " ",
                                 static_cast<const void*>(this), " FirstCtorLastDtor::Id ",
                                 GetLogUserCount());
        // The same order as in terminate, after which these pointers are already null and the
        // resets do nothing.
        mProcessDataManager.reset();
        mPlugInsMixer.reset();
        mPlugInsManager.reset();
        ReleaseLog("Last Destructor BaseProcessor");
    }
    catch (...)
    {
    }
}

// A failed construction is logged and reported as null, so that no exception crosses into the
// host. The cast through IAudioProcessor picks one of several FUnknown bases, which would
// otherwise be ambiguous.
FUnknown* BaseProcessor::CreateInstance(void*)
{
    try
    {
        return static_cast<IAudioProcessor*>(new BaseProcessor);
    }
    catch (...)
    {
        CLog::GetInstance()->Log("parameters", 4, "could not create instance of processor\n");
        return nullptr;
    }
}

// Cuts the name at its last dot, so "A.B.so" gives "A.B.xml". When the XML is not found, mParamXML
// is left empty and the search for the controllers file still runs with that empty path.
void BaseProcessor::FindDescriptionFiles(const std::string& fileName)
{
    std::string product = fileName;
    const size_t dot = product.rfind('.');
    if (dot != std::string::npos)
    {
        product = product.substr(0, dot);
    }
    // One product name is mapped to another, so a binary with either name reads the same XML.
    if (product == "Sonvista 3")
    {
        product = "Sonvista 4";
    }
    const std::string xmlName = product + ".xml";
    std::string folder;
    // Only the folders of an installed product: never the current folder.
    if (Resources::GetInstance()->FindFile(xmlName, folder, true, Resources::eSearchScope::kInstalled))
    {
        // Joined without a separator: this relies on FindFile giving the folder with its trailing
        // slash.
        mParamXML = folder + xmlName;
    }
    else
    {
        mParamXML.clear();
        CLog::GetInstance()->Log("description", 4, "assert fail  => ", "fileStatus", "\n",
                                 "at file : ", __FILE__, " +", __LINE__, "\n",
                                 "[XML] File not found, unlock and exit.", "\n", "[LOG] ## ", "filename",
                                 " = ", xmlName, "\n", "[LOG] ## ", "mParamXML", " = ", mParamXML);
    }
    mControllersMidiFile = PluginFiles::FindControllersFile(mParamXML);
}

// Works in a fixed order: buses, content description, folders, slot 0's values, managers, then
// MIDI files and the initial preset. An unparsed description or failed parameter allocation
// returns at once; a failing base class, manager or plug-in load is remembered in ok, and the
// remaining steps still run before kResultFalse is returned. Exceptions are logged and turned into
// kResultFalse too.
tresult PLUGIN_API BaseProcessor::initialize(FUnknown* context)
{
    CLog* log = CLog::GetInstance();
    try
    {
        bool ok = true;
        log->Log("init", 0, "In : ", __FILE__, " +", __LINE__);
        if (IBaseProcessor::initialize(context) != kResultOk)
        {
            log->Log("init", 4, "AudioEffect::initialize(context) failed: ");
            ok = false;
        }
        // A second initialize declares the buses once more from scratch.
        removeAudioBusses();
        removeEventBusses();
        addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
        addEventInput(STR16("Midi In"), 16);

        // The content loader offers these controllers ("None" without any).
        mControllerNames = PluginFiles::ReadControllerNames(mControllersMidiFile);

        const std::string hostName = GetHostName(context);
        {
            // The loader lives in its own scope and is gone before the managers are built. Its
            // result 3 stops the initialisation; other results let it go on.
            ContentLoader loader(0, mControllerNames);
            if (loader.Init(mParamXML, hostName) == 3)
            {
                log->Log("init", 4, "[XML] content description not parsed: ", mParamXML);
                return kResultFalse;
            }
        }

        Resources* resources = Resources::GetInstance();
        // A folder set earlier is kept. Otherwise the XML's parent folder is used, with a slash
        // appended because file names are joined directly to it below.
        if (resources->GetResourcesFolder().empty())
        {
            const std::string folder = GetParentFolder(mParamXML);
            log->Log("description", 2, "Processor : Set Resources Folder to : ", folder);
            if (!folder.empty())
            {
                resources->SetResourcesFolder(folder + "/");
            }
            if (resources->GetResourcesFolder().empty())
            {
                log->Log("description", 4, "Resources Folder not yet defined");
            }
        }

        // The working folder is the per-user configuration folder.
        const std::string userFolder = PluginFiles::UserConfigurationFolder();
        if (userFolder.empty() || !UserFolders::CreateFolders(userFolder))
        {
            log->Log("init", 3, "could not create the user configuration folder ", userFolder);
        }

        AddHostResourcesPaths();

        // On a second initialize the previous data manager may still have its timer running, and
        // the tables it reads are cleared next.
        if (mProcessDataManager)
        {
            mProcessDataManager->StopTimerAndWait();
        }
        // Emptied before being resized, because AllocateAndInitParameters leaves slot 0's existing
        // values alone; without this a second initialize would start from the old values instead
        // of the defaults.
        mInternalValues.clear();
        mVstValues.clear();
        mInternalValues.resize(1);
        mVstValues.resize(1);
        if (!AllocateAndInitParameters(0))
        {
            log->Log("init", 4, "AllocateAndInitParameters() failed: ");
            return kResultFalse;
        }

        // The old slots' libraries are closed before the new manager loads any.
        mProcessDataManager.reset();
        mPlugInsMixer.reset();
        mPlugInsManager.reset();
        mPlugInsManager = std::make_unique<PlugInsManager>();
        mPlugInsMixer = std::make_unique<PlugInsMixer>();
        mProcessDataManager = std::make_unique<ProcessDataManager>();

        // Through the owner view the slots can read and set this component's parameters, so slot
        // 0's values are allocated before this point.
        if (!mPlugInsManager->Init(&mOwnerView))
        {
            log->Log("init", 4, "mPlugInsManager->Init(this) failed: ");
            ok = false;
        }
        if (!mPlugInsManager->LoadPlugIns())
        {
            log->Log("init", 4, "mPlugInsManager->LoadPlugIns() failed: ");
            ok = false;
        }
        mProcessDataManager->SetUp(&mOwnerView);
        // The mixer receives plain pointers and owns neither manager. Replacing one of them later
        // means setting it here again.
        mPlugInsMixer->SetPlugInsManager(mPlugInsManager.get());
        mPlugInsMixer->SetProcessDataManager(mProcessDataManager.get());

        if (PlugInHandler* handler = mPlugInsManager->GetSlotHandler(0))
        {
            // The count is clamped before the cast: -1 would otherwise become 4294967295 streams.
            mProcessDataManager->SetFeedbackStreamCount(
                0, static_cast<uint32_t>(std::max(0, handler->GetFeedbackStreamCount())), 0.0f);
            // The instrument with id 1 gets no audio input, whatever its processor info says.
            if (GetThisInstrumentId() != 1)
            {
                const Processor::ProcessorInfo* info = handler->GetProcessorInfo();
                if (info != nullptr && info->mInputChannels != 0)
                {
                    addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
                }
                if (info != nullptr && info->mAuxInputChannels != 0)
                {
                    // The side chain is stereo and auxiliary by default, mono under the AAX
                    // wrapper and a main bus under the VST2 wrapper. It is added after the stereo
                    // input, so its index is 1 when both exist and 0 when it stands alone.
                    const bool aax = hostName == kVantrelAaxHostName;
                    const bool vst2 = hostName == kVst2WrapperHostName;
                    addAudioInput(STR16("Sidechain"), aax ? SpeakerArr::kMono : SpeakerArr::kStereo,
                                  vst2 ? kMain : kAux);
                }
            }
        }

        // The slot count is known only once the plug-ins are loaded. At least one entry is kept,
        // so slot 0 stays valid even when the manager reports none.
        const size_t slots = std::max<size_t>(1, mPlugInsManager->GetSlotCount());
        mInternalValues.resize(slots);
        mVstValues.resize(slots);

        if (resources->GetResourcesFolder().empty())
        {
            log->Log("description", 4, "Resources Folder not yet defined");
        }

        // MIDI-learn configurations: the factory file, then the user's copy,
        // whose configurations are read after the factory ones. A file that
        // cannot be opened is skipped silently.
        const std::string resourcesFolder = resources->GetResourcesFolder();
        // With an empty folder this would be a bare file name, resolved against the current
        // folder; the test for emptiness below prevents that.
        const std::string factoryMidiLearn = resourcesFolder + PluginFiles::kMidiLearnFileName;
        if (!resourcesFolder.empty() && PluginFiles::CanOpenForReading(factoryMidiLearn))
        {
            JuceVantrelLib::LoadMIDIConfigFile(*this, factoryMidiLearn);
        }
        if (resourcesFolder.empty())
        {
            log->Log("description", 4, "Resources Folder not yet defined");
        }
        const std::string userMidiLearn = userFolder + PluginFiles::kMidiLearnFileName;
        if (!userFolder.empty() && PluginFiles::CanOpenForReading(userMidiLearn))
        {
            JuceVantrelLib::LoadMIDIConfigFile(*this, userMidiLearn);
        }

        JuceVantrelLib::PlaylistController::InitPaths();
        // While this is false, ProcessBlock silences its output and ResetEngineState returns
        // early.
        mInitialized = true;

        if (LoadInitPreset())
        {
            log->Log("description", 2, "[Processor] Preset Initialization");
            int32_t presetLoadingId = -1;
            const bool hasPresetLoading = GetInternalParamId(kPresetLoading, presetLoadingId, 0);
            const float one = 1.0f;
            const float zero = 0.0f;
            // The parameter goes to 1 before the preset is applied and back to 0 afterwards, each
            // time as a four-byte float. An instrument without this parameter gets its preset all
            // the same.
            if (hasPresetLoading)
            {
                SetInternalValue(static_cast<uint32_t>(presetLoadingId), 4, &one, kOriginComponent);
            }
            setStateFromPresetData(mInitPreset, true);
            if (hasPresetLoading)
            {
                SetInternalValue(static_cast<uint32_t>(presetLoadingId), 4, &zero, kOriginComponent);
            }
        }

        if (!mControllersMidiFile.empty())
        {
            LoadControllersFile();
        }

        log->Log("init", 0, "Out : ", __FILE__, " +", __LINE__);
        return ok ? kResultOk : kResultFalse;
    }
    catch (const std::exception& error)
    {
        log->Log("init", 4, "exception caught in ", __FILE__, " +", __LINE__, " what : ", error.what());
    }
    catch (...)
    {
        log->Log("init", 4, "unknown exception caught in ", __FILE__, " +", __LINE__);
    }
    return kResultFalse;
}

void BaseProcessor::LoadControllersFile()
{
    // An unknown name gives 0xFFFFFFFF, which configResolver's cast to int turns into -1, so both
    // forms keep a "not found" value distinct from id 0.
    const ParamNameToIdFunction resolver = [this](const std::string& name) -> uint32_t
    {
        uint32_t id = 0;
        return mParamDescProxy.FindParamIdByName(0, name, id) ? id : 0xFFFFFFFFu;
    };
    const JuceVantrelLib::MidiParamNameResolver configResolver = [&resolver](const std::string& name)
    { return static_cast<int>(resolver(name)); };
    // Only for its controller list and the connected-device search.
    auto outputs = std::make_shared<OutputMidiManager>(nullptr);
    std::vector<std::string> names;
    // The inner function refers to configResolver, and that to resolver, by reference. Both are
    // locals, so they may be called only until this method returns.
    const bool loaded = outputs->TryLoadControllersFile(
        mControllersMidiFile, resolver, names,
        [this, &configResolver](const std::string& path)
        { return JuceVantrelLib::LoadControllerMIDIConfigs(*this, path, configResolver); });
    if (!loaded)
    {
        return;
    }
    // The MIDI configuration belongs to the host's calls: the connected
    // controller found by the search is selected inside the next one.
    mControllerSearch.Start(outputs->GetDevices(),
                            [this, outputs](const std::vector<std::string>& devices)
                            {
                                // The callback holds its own share of the output manager, which
                                // therefore lives on after LoadControllersFile has returned.
                                const std::string connected = outputs->FindConnectedController(devices);
                                std::lock_guard<std::mutex> lock(mConnectedMutex);
                                mConnectedController = connected;
                                // Set after the name is stored, so a thread that sees the flag
                                // finds the name ready. An empty name means no controller was
                                // found and leaves the flag down.
                                mConnectedFound.store(!connected.empty());
                            });
}

// Called at the start of setActive, setProcessing and setupProcessing. The exchange lets one call
// take each result, and without a result it returns before touching the mutex.
void BaseProcessor::SelectConnectedController()
{
    if (!mConnectedFound.exchange(false))
    {
        return;
    }
    std::string connected;
    {
        std::lock_guard<std::mutex> lock(mConnectedMutex);
        // The name is taken out under the lock, and the selection below runs without it, so the
        // search's callback never waits for a configuration change.
        connected.swap(mConnectedController);
    }
    // A restored state has chosen its controller already.
    if (!mStateReceived && mStateSyncStep.load() == 0)
    {
        SetCurrentControllerMIDIConfig(connected);
    }
}

// Fills a slot's internal and host values from its instrument's descriptors. Slot 0 keeps values
// it already has, while other slots are rebuilt on each call. Returns false for a slot outside the
// tables, for a later slot without an instrument, and when the internal values cannot be
// initialised.
bool BaseProcessor::AllocateAndInitParameters(uint32_t slot)
{
    if (slot >= mInternalValues.size() || slot >= mVstValues.size())
    {
        return false;
    }
    if (slot != 0)
    {
        mInternalValues[slot].Clear();
    }
    if (!mParamDescProxy.HasInstrumentForSlot(slot) && slot != 0)
    {
        return false;
    }
    InstrumentParamDesc& instrument = mParamDescProxy.GetInstrumentParamDesc(slot);
    if (!mInternalValues[slot].IsInitialised() && !mInternalValues[slot].Init(instrument))
    {
        return false;
    }
    if (slot != 0 || mVstValues[slot].empty())
    {
        const uint32_t count = instrument.GetNbVstDescriptors();
        // Atomics can be neither copied nor moved, so the vector is made at its final size,
        // filled, and then moved into the table as a whole. Relaxed stores are enough because no
        // other thread can see it yet.
        std::vector<std::atomic<float>> values(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            values[i].store(instrument.GetDescriptor(i).mData.GetFloat(), std::memory_order_relaxed);
        }
        mVstValues[slot] = std::move(values);
    }
    InitSlotParamIds(slot);
    return true;
}

tresult PLUGIN_API BaseProcessor::terminate()
{
    CLog* log = CLog::GetInstance();
    try
    {
        log->Log("exit", 0, "In : ", __FILE__, " +", __LINE__);
        // Stopped first, because its callback writes members of this component. Lowering the flag
        // afterwards drops a name already found, so that a later host call does not select it.
        mControllerSearch.Stop();
        mConnectedFound.store(false);
        mInitialized = false;
        // No more moves of this component reach the host.
        AdoptLedger(nullptr);
        // The data manager's timer reads the values cleared below.
        if (mProcessDataManager)
        {
            mProcessDataManager->StopTimerAndWait();
        }
        for (InternalParamValues& values : mInternalValues)
        {
            values.Clear();
        }
        mInternalValues.clear();
        mVstValues.clear();
        mProcessDataManager.reset();
        mPlugInsMixer.reset();
        mPlugInsManager.reset();
        const tresult result = IBaseProcessor::terminate();
        log->Log("exit", 0, "Out : ", __FILE__, " +", __LINE__);
        return result;
    }
    catch (const std::exception& error)
    {
        log->Log("exit", 4, "exception caught in ", __FILE__, " +", __LINE__, " what : ", error.what());
    }
    catch (...)
    {
        log->Log("exit", 4, "unknown exception caught in ", __FILE__, " +", __LINE__);
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseProcessor::setActive(TBool state)
{
    SelectConnectedController();
    // A refused sample rate blocks activation until a valid one is set up; deactivation still goes
    // through.
    if (state && mRateRefused.load())
    {
        CLog::GetInstance()->Log("init", 4, "not activated: the sample rate set up was refused");
        return kResultFalse;
    }
    const tresult result = IBaseProcessor::setActive(state);
    if (state)
    {
        ResetEngineState(true);
    }
    if (state && mPlugInsMixer)
    {
        mPlugInsMixer->ResetRateStage();
    }
    return result;
}

// The engines are reset on the change from stopped to running, not on a repeated start: the calls
// 1, 1, 0, 1 reset twice, at the first and the last.
tresult PLUGIN_API BaseProcessor::setProcessing(TBool state)
{
    SelectConnectedController();
    if (state && !mHostProcessing)
    {
        ResetEngineState(false);
    }
    if (state && !mHostProcessing && mPlugInsMixer)
    {
        mPlugInsMixer->ResetRateStage();
    }
    // Updated last, since both tests above need the previous value.
    mHostProcessing = state != 0;
    return kResultOk;
}

void BaseProcessor::ResetEngineState(bool settleNow)
{
    // What follows a host's reset is what a new instance plays: nothing of
    // the last pass (voices, echoes, the effects' phases and glides, a seeded
    // noise) carries into the next, so one passage renders the same samples
    // every time. The processors reset before the next block (with
    // processing stopped, so under their lock; a lock held elsewhere while
    // processing starts defers the reset to the block); one without a reset
    // of its own gets a press of all sounds off, which reaches it before the
    // next block's notes.
    if (!mInitialized || !mPlugInsManager || !mProcessDataManager)
    {
        return;
    }
    // The slots' block buffers hold the last frames played before the reset:
    // they start empty, as in a new instance.
    mPlugInsManager->ResetSlots();
    uint32_t id = 0;
    // The parameter is looked up only if ResetSlotSounds returned false. When the lookup fails as
    // well, there is nothing to press and the method ends here.
    if (mPlugInsManager->ResetSlotSounds(settleNow) ||
        !mParamDescProxy.FindParamIdByName(0, kAllSoundsOffName, id))
    {
        return;
    }
    const float pressed = 1.0f;
    mProcessDataManager->PushParamDataFromProcessorNotify(static_cast<int32_t>(id), &pressed, 4,
                                                          *mPlugInsManager);
}

// Checks the first bus in each direction and stores nothing. It must have two channels, so a mono
// main output is refused, while a mono side chain on input bus 1 passes unexamined. A count of
// zero is accepted.
tresult PLUGIN_API BaseProcessor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns > 0 && (inputs == nullptr || SpeakerArr::getChannelCount(inputs[0]) != 2))
    {
        return kResultFalse;
    }
    if (numOuts > 0 && (outputs == nullptr || SpeakerArr::getChannelCount(outputs[0]) != 2))
    {
        return kResultFalse;
    }
    return kResultOk;
}

tresult PLUGIN_API BaseProcessor::setupProcessing(ProcessSetup& setup)
{
    CLog* log = CLog::GetInstance();
    log->Log("init", 2, __FILE__, " +", __LINE__);
    SelectConnectedController();
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // refused along with 0 and negative rates. Infinity passes that test and needs isfinite.
    if (!(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate))
    {
        // Until a rate is set up, nothing plays.
        mRateRefused.store(true);
        log->Log("init", 4, "sample rate ", setup.sampleRate, " Hz refused: not a positive rate");
        return kResultFalse;
    }
    mRateRefused.store(false);
    const tresult result = IBaseProcessor::setupProcessing(setup);
    if (result != kResultOk)
    {
        log->Log("init", 4, "AudioEffect::setupProcessing failed ");
    }
    // Outside the processor's range it runs at an inner rate, resampled.
    if (mPlugInsMixer)
    {
        mPlugInsMixer->SetHostSampleRate(setup.sampleRate);
    }
    else
    {
        log->Log("init", 4, "No plugin mixer at this stage ");
    }
    if (mProcessDataManager)
    {
        // The first block writes the queues: their pages are present first.
        mProcessDataManager->AwaitQueueMemory();
    }
    if (mProcessDataManager && mPlugInsManager)
    {
        // Read after SetHostSampleRate, because the mixer may run the processors at an inner rate.
        // The data manager must follow that rate and not the host's.
        mProcessDataManager->SetSampleRate(mPlugInsMixer ? mPlugInsMixer->GetSampleRate()
                                                         : static_cast<float>(setup.sampleRate));
        SendEngineValuesToController(0);
        // Later slots may be empty and are tested for an instrument; slot 0 has been sent without
        // that test.
        for (uint32_t slot = 1; slot < mPlugInsManager->GetSlotCount(); ++slot)
        {
            if (mParamDescProxy.HasInstrumentForSlot(slot))
            {
                SendEngineValuesToController(slot);
            }
        }
    }
    return result;
}

// Reports slot 0's latency, converted to host frames. A negative latency counts as 0, and a
// missing manager, slot or handler gives 0.
uint32 PLUGIN_API BaseProcessor::getLatencySamples()
{
    if (!mPlugInsManager)
    {
        return 0;
    }
    if (mPlugInsManager->GetSlotCount() == 0)
    {
        CLog::GetInstance()->Log("process", 4, "invalid processor slot id");
        return 0;
    }
    PlugInHandler* handler = mPlugInsManager->GetSlotHandler(0);
    if (handler == nullptr)
    {
        return 0;
    }
    const int64_t latency = std::max(0, handler->GetLatency());
    const int64_t host = mPlugInsMixer ? mPlugInsMixer->ToHostFrames(latency) : latency;
    // Clamped after the conversion, which can raise the count: 3000000000 frames would be reported
    // as 2147483646.
    return static_cast<uint32>(std::min<int64_t>(host, std::numeric_limits<int32_t>::max() - 1));
}

// Takes the longest tail over the slots, skipping those without a handler: 0, 4800 and 200 frames
// give 4800 before the conversion to host frames.
uint32 PLUGIN_API BaseProcessor::getTailSamples()
{
    try
    {
        if (!mPlugInsManager)
            return kNoTail;
        int64_t longest = 0;
        for (uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount(); ++slot)
        {
            PlugInHandler* handler = mPlugInsManager->GetSlotHandler(slot);
            if (handler != nullptr)
                longest = std::max(longest, handler->GetTailFrames());
        }
        // Tested before the conversion and the clamp, which would turn the marker into an ordinary
        // finite count.
        if (longest == Processor::IProcessor::kInfiniteTail)
            return kInfiniteTail;
        // In host frames, before the clamp.
        if (mPlugInsMixer)
            longest = mPlugInsMixer->ToHostFrames(longest);
        // A host reads the count as a signed 32-bit number: the longest
        // finite tail stays below its largest value.
        constexpr int64_t kLongest = std::numeric_limits<int32_t>::max() - 1;
        return static_cast<uint32>(std::min(longest, kLongest));
    }
    catch (...)
    {
        return kNoTail;
    }
}

// A block takes one of three ways: zero samples flush parameters and events, a refused rate gives
// silence and kResultFalse, and anything else is rendered. A negative count is accepted and does
// nothing.
tresult PLUGIN_API BaseProcessor::process(ProcessData& data)
{
    mProcessStarted.store(true);
    if (data.numSamples <= 0)
    {
        // A parameter flush: the values are taken, nothing is rendered.
        if (data.numSamples == 0 && mInitialized && mProcessDataManager && mPlugInsManager)
        {
            mProcessDataManager->FlushParameterChanges(data, *mPlugInsManager);
            // Its events join the processor block being filled: none is dropped.
            if (data.inputEvents != nullptr && data.inputEvents->getEventCount() > 0)
            {
                // A shallow copy whose parameter changes are removed: FlushParameterChanges has
                // already taken them, and they would otherwise be offered a second time.
                ProcessData events = data;
                events.inputParameterChanges = nullptr;
                try
                {
                    ProcessBlock(events);
                }
                catch (...)
                {
                    // ProcessBlock lowers this flag only when it returns normally, so each handler
                    // around it has to do so after an exception.
                    mIsProcessing.store(false);
                    return kResultFalse;
                }
            }
        }
        return kResultOk;
    }
    if (mRateRefused.load())
    {
        SilenceBlock(data);
        return kResultFalse;
    }
    // The outer try covers the inner handler, since an exception thrown by Assert there is not
    // caught by the try it belongs to.
    try
    {
        try
        {
            ProcessBlock(data);
        }
        catch (...)
        {
            mIsProcessing.store(false);
            CLog::GetInstance()->Assert(false, "false", __LINE__, __FILE__, "internal",
                                        "Unknown error in BaseProcessr process");
            return kResultFalse;
        }
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", 4, "assert fail  => ", "false", "\n", "at file : ", __FILE__,
                                 " +", __LINE__, "\n", "Unknown error in BaseProcessr process");
        return kResultFalse;
    }
    return kResultOk;
}

void BaseProcessor::ProcessBlock(ProcessData& data)
{
    mIsProcessing.store(true);
    // Held until the method returns, so the mixer runs inside it.
    ScopedProcessorFloatEnv floatEnvironment;
    bool rendered = false;
    // While engines or a state are loading the mixer is not called at all, and the block ends up
    // silent.
    if (mEnginesToLoad.load() == 0 && !mStateLoading.load())
    {
        rendered = mPlugInsMixer ? mPlugInsMixer->Process(data) : true;
    }
    // With a single slot there is nothing to wait for. With more, one slot from 1 upwards must
    // have a processor: ids 7, -1, -1 give silence, while 7, -1, 3 play.
    bool slotsReady = true;
    if (mPlugInsManager && mPlugInsManager->GetSlotCount() >= 2)
    {
        slotsReady = false;
        for (uint32_t slot = 1; slot < mPlugInsManager->GetSlotCount(); ++slot)
        {
            if (mPlugInsManager->GetSlotProcessorId(slot) != -1)
            {
                slotsReady = true;
                break;
            }
        }
    }
    // A loading preset does not stop the mixer: it has already run above, and its output is
    // overwritten here.
    if (!rendered || mPresetLoading.load() || !slotsReady || !mInitialized)
    {
        SilenceBlock(data);
    }
    mIsProcessing.store(false);
}

void BaseProcessor::SilenceBlock(ProcessData& data)
{
    // 512 samples make 2048 bytes per channel, and a flush with no samples clears nothing. A
    // negative count would become a huge size, so process returns before getting here with one.
    const size_t bytes = static_cast<size_t>(data.numSamples) * sizeof(float);
    for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
    {
        AudioBusBuffers& buffers = data.outputs[bus];
        for (int32 channel = 0; channel < buffers.numChannels && buffers.channelBuffers32 != nullptr;
             ++channel)
        {
            if (buffers.channelBuffers32[channel] != nullptr)
            {
                std::memset(buffers.channelBuffers32[channel], 0, bytes);
            }
        }
    }
    // Frames still buffered in the slots and the rate stage are dropped too, so they are not heard
    // when sound returns.
    if (mPlugInsManager)
    {
        mPlugInsManager->ResetSlots();
    }
    if (mPlugInsMixer)
    {
        mPlugInsMixer->ResetRateStage();
    }
}

} // namespace Vantrel::WrapperLib
