// Initialisation and termination of the edit controller, with the steps that
// only these two use.
#include "VST3/PluginFiles.h"
#include "wrapperlib/VST3/BaseController.h"

#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "Params/WrapperHelpers.h"
#include "VantrelProcessor/ThisInstrument.h"
#include "basictools/xml_tools/XmlRequire.h"
#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "basictools/FolderLock.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XMLWriter.h"

#include <algorithm>
#include <iterator>

namespace Vantrel::WrapperLib
{

namespace
{

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

// Passed to the log calls, soft asserts and exceptions below as the place a message comes from.
constexpr const char* kLocation = "BaseControllerInit.cpp";
// An id with all bits set means that a name has no parameter. Zero cannot serve for that, because
// the lookup may return it as an ordinary id.
constexpr uint32_t kNotFound = 0xFFFFFFFFu;
// Consecutive ids of the first well-known internal and hardware entries.
constexpr uint32_t kInternalRanges[] = {128, 128, 2, 3};
// Both tables are indexed by entry number in ForEachWatchedParameter. An entry past the end of its
// table stands for a single id, so a new range entry has to sit at the matching index here.
constexpr uint32_t kHardwareRanges[] = {20, 20};

CLog& Log()
{
    return *CLog::GetInstance();
}

// Cuts at every separator and keeps empty parts, so "a,,b" gives "a", "" and "b". Text without a
// separator comes back as one part. Blanks are not trimmed: "a, b" gives "a" and " b", and a name
// lookup receives that leading blank.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        // Without a further separator the rest of the text is the last part. The npos case is kept
        // apart because end - start would otherwise be computed from npos.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
        {
            return parts;
        }
        start = end + 1;
    }
}

} // namespace

// Runs in three stages: the base class, content and parameters on the calling thread, then the
// managers, then all that touches live parameters in one trip to the message thread. An exception
// that reaches the handlers at the end becomes kResultFalse, so that none crosses into the host.
tresult PLUGIN_API BaseController::initialize(Steinberg::FUnknown* context)
{
    Log().Log("init", 0, "In : ", kLocation, " [ ", "initialize", " ] ");
    Log().Log("description", 2, "VST3 32 bits");
    try
    {
        // The library is acquired before the base class starts and released by terminate after the
        // base class has ended.
        if (!IsGuiUser())
        {
            AcquireGuiLibrary();
        }
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        // The base class comes first. Its failure code is handed back unchanged, before any
        // content is read.
        const tresult base = EditControllerEx1::initialize(context);
        if (base != kResultOk)
        {
            return base;
        }

        std::vector<std::string> controllerNames;
        // Without a controllers file the list stays empty and the loader gets no names.
        if (!mControllersMidiFile.empty())
        {
            controllerNames = PluginFiles::ReadControllerNames(mControllersMidiFile);
        }
        ContentLoader loader(0, controllerNames);
        mHostName = GetHostName(context);
        // The result 3 is the one that stops initialisation here; with any other value the work
        // goes on.
        if (loader.Init(mParamXML, mHostName) == 3)
        {
            return kResultFalse;
        }
        // Slot 0 gets the plug-in's own instrument before the init preset is loaded and the
        // parameters are created.
        mSlots[0].mInstrumentIndex = static_cast<int32_t>(GetThisInstrumentId());
        // Before the init preset: the presets folder is seeded from the
        // resources folder first, so the featured list the init preset is
        // read from is whole.
        const std::string resourcesFolder = GetParentFolder(mParamXML);
        Log().Log("description", 2, "Set Resources Folder to : ", resourcesFolder);
        // LoadMidiLearnFiles builds the factory file's path from this folder, so it has to be set
        // before the message-thread block further down.
        Resources::GetInstance()->SetResourcesFolder(resourcesFolder);
        LoadInitPreset();
        CreateAndAddAllParameters(0, 0);
        AddProgramList();
        // Needs the descriptors, so it follows the loader. A mismatch throws, and initialize then
        // returns kResultFalse.
        CheckInstrumentNames();

        // The per-user configuration folder holds what a system-wide install
        // cannot: preferences and the user's MIDI-learn copy.
        const std::string userFolder = PluginFiles::UserConfigurationFolder();
        // A missing user folder does not stop the plug-in. The path is still handed on, and the
        // later steps deal with an empty one themselves.
        if (userFolder.empty() || !UserFolders::CreateFolders(userFolder))
        {
            Log().Log("init", 4, "could not create the user folder ", userFolder,
                      ": preferences will not be saved");
        }
        mPreferences.SetPath(userFolder);
        // Clears leftovers before the preferences are read and before the first save of this
        // session can start.
        RemoveKilledSaveTemporaries(userFolder);
        AddHostResourcesPaths();
        LoadPreferencesFile();

        // The project manager refers to the preset manager: it goes first.
        mProjectManager.reset();
        // Destroying the old manager before building the new one means that the two never exist
        // side by side when initialize runs again after an earlier attempt.
        mPresetManager.reset();
        mPresetManager = std::make_unique<PresetManager>(*this, this);
        // The folder is set before the project manager receives the preset manager and before the
        // browser is created.
        mPresetManager->mPresetsFolder = JuceVantrelLib::GetPresetsRootFolder();
        mProjectManager = std::make_unique<ProjectManager>(this, mPresetManager.get());
        std::vector<int32_t> instrumentIds;
        // A false result, which means an unreadable GUI file, leaves the plug-in without a browser
        // but running. An unknown instrument name throws instead and ends initialisation.
        InitDatabase(instrumentIds);
        // The actions listen to parameters that already receive messages on
        // the message thread, and some write at once: they are made there.
        // From then on the parameters have listeners and receive messages:
        // the rest runs on the message thread too, as every change of them
        // does, in the same trip.
        bool missingAssignmentParameter = false;
        // The local flag can be captured by reference because this call returns after the block
        // has run. A return inside the block leaves just the block, so the flag carries the
        // failure out to initialize.
        RunOnMessageThreadAndWait(
            [this, &missingAssignmentParameter]
            {
                // Order matters from here: the actions exist before the MIDI-learn files are read,
                // and the mapping manager starts after both. The mapping source needs the preset
                // manager created above, since without it listeners would be dropped.
                CreateAndAddAllParamActions(0, std::string());
                LoadMidiLearnFiles();
                mParamMappingMgr.Init(&mMappingSource);
                mParamMappingMgr.InitMappingParams(0, mPresetManager->mPresetState.mPreset.mId.mInstrumentId);
                JuceVantrelLib::PlaylistController::InitPaths();

                // Both the name and the pack must be set. An init preset lacking either is passed
                // over, and the parameters keep the values they have.
                if (!mInitPreset.mId.mName.empty() && !mInitPreset.mId.mPack.empty())
                {
                    Log().Log("description", 2, "[Controller] Preset Initialization");
                    // The audio component starts from the same preset: its
                    // values are no edits for the host.
                    mHostRestore = true;
                    setStateFromPresetData(mInitPreset, true, false);
                    mHostRestore = false;
                }

                // Checked before the assignment record is posted. On failure the block ends early,
                // so no listener is added, no timer starts and mInitialized stays false; terminate
                // then leaves the user's files alone.
                if (GetParameter(kMidiAssignmentChangedParamId) == nullptr)
                {
                    Log().Log(
                        "internal", 4,
                        "The parameter kParamIdMidiAssignmentChanged could not be retrieved. param file = ",
                        mParamXML);
                    missingAssignmentParameter = true;
                    return;
                }
                PostAssignmentRecord(-1, -1, -1, false);
                ApplyPreferencesToParameters();

                // The interface is used at once without a test, so each id from the walk must have
                // its parameter by now. This is why the listeners come after the parameters and
                // their actions.
                ForEachWatchedParameter([this](uint32_t id) { GetParamInterface(id)->AddListener(this); });
                GetParamInterface(kMidiAssignParamId)->AddListener(this);
                GetParamInterface(kSelectedForAssignmentParamId)->AddListener(this);
                GetParamInterface(kMidiChannelParamId)->AddListener(this);
                // Records the channel item that is current when watching starts.
                mMappedChannelItem = ChannelItemIndex(kMidiChannelParamId);
                // Set after the listeners are added; terminate walks the parameters to leave them
                // only when this is set.
                mWatching = true;

                // Comes after the MIDI-learn files, and also starts the device search. The
                // search's answer is ignored while mInitialized is false, which is set further
                // down in this same block.
                LoadControllersFile();
                mPresetManager->ResetEngineLoading();
                ResetHardwareFilterDisplay();
                StartPreferencesTimer();
                // The changes above acted before the controller counts as
                // initialised, as they do when the host calls on the message thread.
                mInitialized = true;
                // Only a store controller acts on it; this product's browser
                // is never one.
                if (auto* store = dynamic_cast<JuceVantrelLib::SoundStoreController*>(
                        mPresetManager->GetSoundStoreController()))
                {
                    store->OnControllerInitialized();
                }
            });
        // Read after the wait, when the block has finished writing the flag.
        if (missingAssignmentParameter)
        {
            return kResultFalse;
        }
    }
    catch (const std::exception& error)
    {
        // An exception with an empty text is logged as "false", so that the assertion still has a
        // message.
        Log().SoftAssert(false, error.what()[0] != '\0' ? error.what() : "false", __LINE__, kLocation,
                         "internal");
        return kResultFalse;
    }
    catch (...)
    {
        Log().SoftAssert(false, "false", __LINE__, kLocation, "internal");
        return kResultFalse;
    }
    Log().Log("init", 0, "Out : ", kLocation, " [ ", "initialize", " ] ");
    return kResultOk;
}

// Undoes initialize in dependency order: stop what may still call in, save the user's files, drop
// the views and actions, then the managers, and last the parameters. Work on listeners, timers and
// views makes trips to the message thread, as it did at the start.
tresult PLUGIN_API BaseController::terminate()
{
    Log().Log("exit", 0, "In : ", kLocation, " [ ", "terminate", " ] ");
    // Clearing the token keeps disconnect, which makes the same test, from unregistering a second
    // time, whichever of the two the host calls first.
    if (mChannelToken != 0)
    {
        ControllerChannel::Unregister(mChannelToken);
        mChannelToken = 0;
    }
    try
    {
        RunOnMessageThreadAndWait(
            [this]
            {
                // The search goes first, because its answer would use the output manager and post
                // a controller change in the middle of the teardown.
                mControllerSearch.Stop();
                mOutputHWDisplay.ShowText("");
                if (mWatching)
                {
                    // Cleared before the walk, so a second terminate does not repeat it.
                    mWatching = false;
                    ForEachWatchedParameter(
                        [this](uint32_t id)
                        {
                            // The lookup may give null here, for instance when a parameter is
                            // already gone, and such an id is skipped.
                            if (BaseParameter* parameter = GetParameter(id))
                            {
                                parameter->RemoveListener(this);
                            }
                        });
                }
                // The flag is set before registration begins, so listeners are also removed after
                // a registration that failed halfway.
                if (mHardwareListening)
                {
                    mHardwareListening = false;
                    // A parameter that listening could not reach is not reached now either.
                    try
                    {
                        mOutputMidiManager.UnregisterParamListeners();
                    }
                    catch (const std::exception& error)
                    {
                        // Caught inside the block so that the mapping manager and the preferences
                        // timer are still stopped.
                        Log().Log("midi", 4, "Error when leaving the parameters of ", mControllersMidiFile,
                                  ": ", error.what());
                    }
                }
                mParamMappingMgr.Terminate();
                StopPreferencesTimer();
            });
        // A controller that never finished initialising read neither file:
        // writing them would replace the user's with defaults.
        if (mInitialized)
        {
            // Both files are written while the slots still hold their parameters and after the
            // preferences timer has stopped, so no timed save runs beside these two.
            SaveUserMidiLearnFile();
            SaveParamsToPrefFile(-1);
        }
        RunOnMessageThreadAndWait(
            [this]
            {
                // In each slot the interface builder goes before the actions, and all slots are
                // done before the root view is dropped.
                for (uint32_t slot = 0; slot < kSlotCount; ++slot)
                {
                    mSlots[slot].mUIBuilder.reset();
                    DeleteSlotActions(slot);
                }
                // The root view goes before the editor, and both go before the samples managers
                // that the view's loaders listen to.
                mRootView.reset();
                mEditor.reset();
                // The interface's sample loaders listen to their slot's
                // manager until they go with the root view.
                for (uint32_t slot = 0; slot < kSlotCount; ++slot)
                {
                    mSlots[slot].mSamplesManager.reset();
                }
                mKeyColourUpdaterTimer.reset();
            });
        // The project modules refer to the browser's playlists and the
        // project manager to the preset manager: it goes first.
        mProjectManager.reset();
        // The manager is missing when initialize failed before creating it; the trip to the
        // message thread is then left out.
        if (mPresetManager)
        {
            // Its timers belong to the message thread; its population task
            // is joined there before the manager goes.
            RunOnMessageThreadAndWait([this] { mPresetManager->ReleasePresetBrowserController(); });
        }
        mPresetManager.reset();
        // The parameters go last, since the actions, views and managers taken down above work with
        // them.
        for (SSlot& slot : mSlots)
        {
            slot.mInternalParameters.clear();
            slot.mVstParameters.clear();
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("internal", 4, "could not terminate with exception : ", error.what());
        return kResultFalse;
    }
    catch (...)
    {
        Log().Log("internal", 4, "could not terminate");
        return kResultFalse;
    }
    Log().Log("exit", 0, "Out : ", kLocation, " [ ", "terminate", " ] ");
    // The base class ends after this class has let go of its own objects, and its result is what
    // the host receives.
    const tresult result = EditControllerEx1::terminate();
    // After this, a late device answer or a value from the audio component is dropped by the tests
    // on this flag.
    mInitialized = false;
    // Last of all, when the views and the base class have finished with the library.
    ReleaseGuiLibrary();
    return result;
}

// Calls the function for the ids of the internal, helper and hardware entries, in that order.
// Initialize adds listeners and terminate removes them through this same walk, so a change to it
// affects both sides equally.
void BaseController::ForEachWatchedParameter(const std::function<void(uint32_t)>& function)
{
    int32_t id = -1;
    for (uint32_t entry = 0; entry < kInternalParamCount; ++entry)
    {
        // An entry that this plug-in has no id for is skipped, not treated as an error.
        if (!GetInternalParamId(entry, id, 0))
        {
            continue;
        }
        // Entry 2 has a count of 2: if its first id were 500, the function would run for 500 and
        // 501. An entry from 4 on runs once.
        const uint32_t count = entry < std::size(kInternalRanges) ? kInternalRanges[entry] : 1;
        for (uint32_t k = 0; k < count; ++k)
        {
            function(static_cast<uint32_t>(id) + k);
        }
    }
    // Helper entries are single ids, so they need no table of counts.
    for (uint32_t entry = 0; entry < kHelperParamCount; ++entry)
    {
        if (GetHelperParamId(entry, id, 0))
        {
            function(static_cast<uint32_t>(id));
        }
    }
    for (uint32_t entry = 0; entry < kHardwareParamCount; ++entry)
    {
        if (!GetHardwareParamId(entry, id, 0))
        {
            continue;
        }
        // The same rule as for the internal entries: 0 and 1 cover twenty consecutive ids, later
        // entries one.
        const uint32_t count = entry < std::size(kHardwareRanges) ? kHardwareRanges[entry] : 1;
        for (uint32_t k = 0; k < count; ++k)
        {
            function(static_cast<uint32_t>(id) + k);
        }
    }
}

// Compares the item names of two consecutive slot choice parameters with the built-in instrument
// table. A differing name would let the user pick one instrument and get another, so the first
// difference throws.
void BaseController::CheckInstrumentNames()
{
    int32_t first = -1;
    // Without a slot choice parameter there is nothing to compare, and that is accepted.
    if (!GetInternalParamId(kSlotChoice1, first, 0))
    {
        return;
    }
    for (uint32_t id : {static_cast<uint32_t>(first), static_cast<uint32_t>(first) + 1})
    {
        const SParamDescriptor& descriptor = GetDescriptor(id);
        // An empty name marks an id without a usable descriptor; the other of the two is still
        // checked.
        if (descriptor.mName.empty())
        {
            continue;
        }
        for (size_t k = 0; k < descriptor.mItemNames.size(); ++k)
        {
            // The instrument id is the item's processor value where there is one, and otherwise
            // its position. With values {5, 9} and three items, the ids compared are 5, 9 and 2.
            const uint32_t index = k < descriptor.mDiscreteProcessorValues.size()
                                       ? descriptor.mDiscreteProcessorValues[k]
                                       : static_cast<uint32_t>(k);
            const std::string tableName = JuceVantrelLib::GetInstrumentDisplayName(index);
            if (tableName != descriptor.mItemNames[k])
            {
                // The text names the file, the id and both names, so whoever edits the param xml
                // can see which entry differs. initialize logs it.
                throw CException("Error in " + mParamXML + ":\ninstrument id " + std::to_string(index) +
                                     " corresponds to name '" + tableName +
                                     "', but the name in the param xml is '" + descriptor.mItemNames[k] +
                                     "'.\n" +
                                     "Please modify the param xml to match the content of InstrumentIds.\n",
                                 kLocation, __LINE__);
            }
        }
    }
}

// Reads from the GUI file which instruments the browser shows, then creates the browser. The ids
// come back in the order of the names. It returns false when the file cannot be used and throws
// when an instrument name is unknown.
bool BaseController::InitDatabase(std::vector<int32_t>& ids)
{
    ids.clear();
    rapidxml::xml_document<char> document;
    // rapidxml nodes point into the text they were parsed from, so this buffer and the document
    // must live as long as any node or attribute is read.
    std::string buffer;
    rapidxml::xml_node<char>* root = nullptr;
    try
    {
        if (!mGUIXML.empty() && ReadXMLFile(mGUIXML, document, buffer, false))
        {
            root = document.first_node("rootnode");
        }
    }
    catch (const std::exception& error)
    {
        // A file that fails to parse is handled like one that is not there: root stays null and
        // the block below reports it.
        Log().Log("init", 4, error.what());
        root = nullptr;
    }
    if (root == nullptr)
    {
        Log().Log("init", 4, "GUI XML file not found for database initialization ", mGUIXML);
        return false;
    }
    const std::string presetsRoot = JuceVantrelLib::GetPresetsRootFolder();
    // An empty root gives an empty path instead of "/db.db3", which would point to the top of the
    // file system.
    std::string databasePath = presetsRoot.empty() ? std::string() : presetsRoot + "/db.db3";
    const int32_t own = static_cast<int32_t>(GetThisInstrumentId());
    const std::string ownName = JuceVantrelLib::GetInstrumentDisplayName(static_cast<uint32_t>(own));
    std::vector<std::string> names;
    if (rapidxml::xml_node<char>* database = root->first_node("database"))
    {
        if (rapidxml::xml_attribute<char>* instruments = database->first_attribute("instruments"))
        {
            // The attribute is a comma-separated list. Names are compared as written, so a blank
            // after a comma counts as part of the name.
            names = Split(instruments->value(), ',');
            // All names are checked before the first id is stored, so a bad name in the list
            // throws while ids is still empty.
            for (const std::string& name : names)
            {
                if (JuceVantrelLib::FindInstrumentByDisplayName(name) == 0 &&
                    JuceVantrelLib::FindInstrumentByFullName(name) == 0)
                {
                    throw CException("Error: Unknown instrument name '" + name + "' in gui xml. ", kLocation,
                                     __LINE__);
                }
            }
        }
        else if (!ownName.empty())
        {
            // A database element without the attribute means the plug-in's own instrument. That
            // name must be known as a display name; the full name is not tried for it.
            names = {ownName};
            if (JuceVantrelLib::FindInstrumentByDisplayName(ownName) == 0)
            {
                throw CException("Error: Unknown default instrument name '" + ownName +
                                     "' for browser config. ",
                                 kLocation, __LINE__);
            }
        }
        for (const std::string& name : names)
        {
            // The display name is tried first and the full name second, so a text that matches
            // both ways resolves by display name. An index of 0 means not found.
            uint32_t index = JuceVantrelLib::FindInstrumentByDisplayName(name);
            if (index == 0)
            {
                index = JuceVantrelLib::FindInstrumentByFullName(name);
            }
            if (index != 0)
            {
                ids.push_back(static_cast<int32_t>(index));
            }
        }
    }
    else
    {
        // Without a database element the browser is limited to the own instrument. If that has no
        // display name either, the path is emptied and the name list stays empty.
        if (!ownName.empty())
        {
            names = {ownName};
        }
        else
        {
            databasePath.clear();
        }
        ids = {own};
    }
    // The browser is created in both cases, even with an empty path. The last argument is true
    // just for instrument id 1.
    CreatePresetBrowser(databasePath, names, own == 1);
    return true;
}

void BaseController::CreatePresetBrowser(const std::string& databasePath,
                                         const std::vector<std::string>& instruments, bool soundStore)
{
    // The preset manager owns the browser, so without one there is nowhere to put it. The block
    // below captures the arguments by reference, which works because the call waits for it.
    if (!mPresetManager)
    {
        return;
    }
    // The browser's timers, views and hand-offs belong to the message thread.
    RunOnMessageThreadAndWait(
        [this, &databasePath, &instruments, soundStore]
        {
            std::unique_ptr<JuceVantrelLib::IPresetBrowserController> browser =
                mPresetManager->CreatePresetBrowserController(databasePath, instruments, 0, soundStore);
            if (!browser)
            {
                // The creator has said why; the plug-in goes on without a browser.
                return;
            }
            // Fetched before the browser is moved into the manager, because the local pointer is
            // empty afterwards. The move hands over ownership and leaves the object at its
            // address, so this pointer stays valid.
            JuceVantrelLib::IPlaylistController* playlists = browser->GetPlaylistController();
            mPresetManager->SetPresetBrowserController(std::move(browser));
            // The module holds on to the browser's playlists. That is why terminate drops the
            // project manager before it releases the browser.
            if (mProjectManager && playlists != nullptr)
            {
                mProjectManager->AddModule(std::make_unique<PlaylistProjectModule>(
                    mProjectManager->GetResourcesFolder(), *playlists));
            }
        });
}

// Posts a zero to the display parameter when this plug-in has one, and otherwise does nothing.
void BaseController::ResetHardwareFilterDisplay()
{
    int32_t id = -1;
    if (GetHardwareParamId(kHardwareDorvikTwoFilterDisplay, id, 0))
    {
        ParamValue zero;
        zero.SetFloat(0.0f);
        PostParamMessage(ParamMessageKind::kSetValue, kOriginController, static_cast<uint32_t>(id), zero);
    }
}

// Returns a function that resolves parameter names within one slot. It captures the controller's
// pointer, so it must not be called after the controller is gone.
std::function<uint32_t(const std::string&)> BaseController::GetFunParamNameToId(uint32_t slot)
{
    return [this, slot](const std::string& name)
    {
        // The slot number is checked before it reaches the descriptor proxy, and the name is
        // looked up only if the slot holds an instrument. The starting 0 is never returned unless
        // the lookup itself succeeded with it.
        uint32_t id = 0;
        return slot < kSlotCount && mParamDescProxy.HasInstrumentForSlot(slot) &&
                       mParamDescProxy.FindParamIdByName(slot, name, id)
                   ? id
                   : kNotFound;
    };
}

void BaseController::LoadMidiLearnFiles()
{
    // The factory file first, then the user's copy over it.
    const std::string factory =
        Resources::GetInstance()->GetResourcesFolder() + PluginFiles::kMidiLearnFileName;
    // The name is appended without a separator, so the resources folder must end with one. A
    // factory file that cannot be opened is passed over silently.
    if (PluginFiles::CanOpenForReading(factory))
    {
        JuceVantrelLib::LoadMIDIConfigFile(*this, factory);
    }
    const std::string user = GetUserMidiLearnFilePath();
    // A missing user file, as on a first start, fails the first test and is not taken for damage.
    // Just a file that opens but does not load is set aside.
    if (PluginFiles::CanOpenForReading(user) && !JuceVantrelLib::LoadMIDIConfigFile(*this, user))
    {
        // Set aside before terminate writes the factory configurations over
        // it: the user's own configurations may still be read from it.
        std::string reason;
        const std::string aside = KeepDamagedFileAside(user, reason);
        // An empty name means that the copy could not be made. The damaged file then stays where
        // it is, the reason goes to the log, and the user gets no notice.
        if (aside.empty())
        {
            Log().Log("midi", 4, "Damaged MIDI configurations could not be kept aside (", reason,
                      "): ", user);
            return;
        }
        Log().Log("midi", 4, "Damaged MIDI configurations kept as ", aside,
                  ": the factory configurations are used");
        // The notice gives the new name of the file, so that the user can find the old
        // configurations again.
        SetFileNotice("Your MIDI configurations could not be read, so the factory configurations are "
                      "used.\nThe damaged file was kept as " +
                      aside);
    }
}

// Deletes temporary files left next to the preferences and MIDI-learn files by saves that never
// finished. It asks for the folder's lock first, as another instance may be saving there.
void BaseController::RemoveKilledSaveTemporaries(const std::string& userFolder)
{
    if (userFolder.empty())
    {
        return;
    }
    // Every save of the two files writes under this lock: while it is held
    // no temporary file beside them belongs to a live save.
    const FolderLock lock(userFolder);
    // Without the lock a temporary file might belong to a running save, so the files are kept; a
    // later start can try again. Once held, the lock lasts until the end of the function.
    if (!lock.IsHeld())
    {
        Log().Log("init", 3,
                  "Temporary files of stopped saves are kept: the folder cannot be locked: ", userFolder);
        return;
    }
    int removed = 0;
    for (const char* name : {Preferences::kFileName, PluginFiles::kMidiLearnFileName})
    {
        // The name follows the folder directly, so the folder must end with a separator. Both
        // files are handled in turn and their counts added for the log.
        removed += RemoveSaveTemporaries(userFolder + name);
    }
    if (removed != 0)
    {
        Log().Log("init", 2, "Removed ", removed, " temporary files of saves that were stopped in ",
                  userFolder);
    }
}

// Loads the preferences and keeps a damaged file under another name. Any result other than
// kDamaged needs no further step.
void BaseController::LoadPreferencesFile()
{
    if (mPreferences.LoadFile() != Preferences::ELoad::kDamaged)
    {
        return;
    }
    // Set aside before the next save replaces it with the defaults.
    std::string reason;
    const std::string aside = KeepDamagedFileAside(mPreferences.GetPath(), reason);
    // If the copy fails the plug-in still starts, and the log holds the only trace of the reason.
    if (aside.empty())
    {
        Log().Log("gui", 4, "Damaged preferences could not be kept aside (", reason,
                  "): ", mPreferences.GetPath());
        return;
    }
    Log().Log("gui", 4, "Damaged preferences kept as ", aside, ": the defaults are used");
}

// Returns an empty text on success and otherwise the reason. OnMIDIConfigsChanged shows that
// reason to the user, while terminate ignores it.
std::string BaseController::SaveUserMidiLearnFile()
{
    // This is logged but does not stop the save, since the user's file lies in another folder.
    if (Resources::GetInstance()->GetResourcesFolder().empty())
    {
        Log().Log("description", 4, "Resources Folder not yet defined");
    }
    const std::string user = GetUserMidiLearnFilePath();
    // Having no user folder counts as nothing to report: the empty text keeps the caller from
    // showing a notice at each change, and the log has the message.
    if (user.empty())
    {
        Log().Log("midi", 4, "no user folder: the MIDI-learn configurations are not saved");
        return {};
    }
    std::string reason;
    if (!JuceVantrelLib::SaveUserMIDIConfigs(*this, user, reason))
    {
        Log().Log("midi", 4, "MIDI configurations not saved to ", user, ": ", reason);
        // A failed save must never return an empty text, as the caller would read that as success;
        // a general sentence fills in.
        return reason.empty() ? std::string("the file could not be written") : reason;
    }
    return {};
}

// Writes the user's file after a change, so that the configurations do not depend on a proper
// terminate. While mDeferMidiSave is set the change stays in memory.
void BaseController::OnMIDIConfigsChanged()
{
    // Before the end of initialize the files are still being read; the
    // changes stay and are written with the next one or at terminate.
    if (!mInitialized || mDeferMidiSave)
    {
        return;
    }
    const std::string reason = SaveUserMidiLearnFile();
    if (!reason.empty())
    {
        // The configurations in memory are untouched by the failure, and the next change or
        // terminate tries to write them again.
        SetFileNotice("Your MIDI configurations could not be saved (" + reason + ") to " +
                      GetUserMidiLearnFilePath() + ".\nThey are kept while the plug-in is open.");
    }
}

// Reads the hardware controllers' file, starts listening to the parameters it names, shows its
// default controller and begins the search for connected devices. Without a file, or if loading
// fails, none of this starts.
void BaseController::LoadControllersFile()
{
    if (mControllersMidiFile.empty())
    {
        return;
    }
    const std::function<uint32_t(const std::string&)> resolver = GetFunParamNameToId();
    // The MIDI configurations expect a signed id with -1 for an unknown name, so the all-ones
    // value is translated here.
    const JuceVantrelLib::MidiParamNameResolver midiResolver = [resolver](const std::string& name)
    {
        const uint32_t id = resolver(name);
        return id == kNotFound ? -1 : static_cast<int>(id);
    };
    std::vector<std::string> names;
    if (!mOutputMidiManager.TryLoadControllersFile(
            mControllersMidiFile, resolver, names,
            [this, &midiResolver](const std::string& path)
            { return JuceVantrelLib::LoadControllerMIDIConfigs(*this, path, midiResolver); }))
    {
        return;
    }
    try
    {
        // Set before the call, because a throw halfway may leave some listeners registered;
        // terminate then still removes them.
        mHardwareListening = true;
        mOutputMidiManager.RegisterParamListeners();
    }
    catch (const std::exception& error)
    {
        // A failure here costs the link to those parameters, but the controller is still shown and
        // the search still runs.
        Log().Log("midi", 4, "Error when listening to the parameters of ", mControllersMidiFile, ": ",
                  error.what());
    }
    // The file's default controller now; a connected one, once the device
    // search has answered on the message thread, unless something chose
    // meanwhile (a host's state, the user).
    const std::string current = mOutputMidiManager.GetCurrentControllerName();
    // Shows the default at once, so the display does not wait for the search.
    ShowControllerItem(current);
    // The function is called after this method has returned, so it keeps its own copy of the name.
    // It uses the controller itself, which is why terminate stops the search before anything else.
    mControllerSearch.Start(mOutputMidiManager.GetDevices(),
                            [this, current](const std::vector<std::string>& devices)
                            {
                                // The copied name shows whether the choice has changed since the
                                // search began. If "A" was current then and "B" is now, someone
                                // chose "B", and the search must not override it.
                                if (!mInitialized || mHostRestored.load() ||
                                    mOutputMidiManager.GetCurrentControllerName() != current)
                                {
                                    return;
                                }
                                const std::string connected =
                                    mOutputMidiManager.FindConnectedController(devices);
                                // No connected device, or the one already shown, leaves the
                                // display as it is.
                                if (!connected.empty() && connected != current)
                                {
                                    ShowControllerItem(connected);
                                }
                            });
}

// Selects a controller by name in the controller parameter. A name that is not among the items is
// ignored, so the parameter keeps its value.
void BaseController::ShowControllerItem(const std::string& name)
{
    int32_t id = -1;
    if (!GetHardwareParamId(kMIDIController, id, 0))
    {
        return;
    }
    const std::vector<std::string>& items = GetDescriptor(static_cast<uint32_t>(id)).mItemNames;
    const auto found = std::find(items.begin(), items.end(), name);
    if (found == items.end())
    {
        return;
    }
    // The item was found, so the list has at least one entry and the size - 1 below cannot wrap
    // round.
    const size_t position = static_cast<size_t>(found - items.begin());
    ParamValue value;
    // The position is scaled to 0..1: the third of five items has position 2, and 2 / 4 gives 0.5.
    // A single item is handled apart because it would divide 0 by 0.
    value.SetFloat(items.size() == 1 ? 0.0f
                                     : static_cast<float>(position) / static_cast<float>(items.size() - 1));
    PostParamMessage(ParamMessageKind::kSetValue, kOriginController, static_cast<uint32_t>(id), value);
}

// Gives -1 when there is no such parameter, whatever the failed lookup left in id.
int32_t BaseController::GetHardwareDisplayParamId()
{
    int32_t id = -1;
    return GetHardwareParamId(kHardwareDisplay, id, 0) ? id : -1;
}

// Fills the display's view of a parameter from its descriptor. For an unknown id it returns false
// and leaves info untouched.
bool BaseController::GetDisplayParamInfo(int32_t paramId, SDisplayParamInfo& info)
{
    const SParamDescriptor& descriptor = GetDescriptor(static_cast<uint32_t>(paramId));
    if (descriptor.mName.empty())
    {
        return false;
    }
    info.mMappable = descriptor.mMappable;
    info.mNbMapping = descriptor.mNbMapping;
    // Keeps the lowest flag bit alone: flags of 5 become 1, and flags of 4 become 0.
    info.mFlags = descriptor.mVstFlags & 1u;
    info.mItemNames = descriptor.mItemNames;
    // A copy, which the curve below captures, so the curve does not depend on the descriptor
    // staying alive.
    const MappingTools::Mapping mapping = descriptor.mMapping;
    info.mMinimum = mapping.GetMinimum();
    info.mMaximum = mapping.GetMaximum();
    info.mDecimals = mapping.GetPrecision();
    // The input is narrowed to float for the mapping and the result widened again, so the curve
    // has float precision despite its double type.
    info.mCurve = [mapping](double x)
    { return static_cast<double>(mapping.NormalisedToValue(static_cast<float>(x))); };
    info.mCurveInParamUnits = true;
    info.mUnit = descriptor.mUnit;
    info.mDefaultValueSize = descriptor.mData.GetDataSize();
    return true;
}

std::string BaseController::GetMappingName(int32_t paramId)
{
    return mParamMappingMgr.GetMappedParamLabel(static_cast<uint32_t>(paramId), true);
}

// Turns the lookup's success flag and output value into one number, with -1 for a parameter that
// has no target.
int32_t BaseController::GetMappedParamId(int32_t paramId)
{
    int32_t target = -1;
    return mParamMappingMgr.GetMappedParamId(static_cast<uint32_t>(paramId), target) ? target : -1;
}

// Prefers the display name and falls back to the internal one. If the descriptor has neither, the
// result is empty.
std::string BaseController::GetParamName(int32_t paramId)
{
    const SParamDescriptor& descriptor = GetDescriptor(static_cast<uint32_t>(paramId));
    return descriptor.mDisplayName.empty() ? descriptor.mName : descriptor.mDisplayName;
}

// The source is looked up at each call, not stored. The mapping manager can therefore keep one
// pointer to this object while initialize replaces the preset manager and terminate destroys it.
// Each method below has an answer for the time without a manager.
IMappingPresetSource* BaseController::MappingSource::Source() const
{
    return mOwner.mPresetManager ? &mOwner.mPresetManager->GetMappingSource() : nullptr;
}

// Without a preset manager the listener is not remembered for later, so listeners have to be added
// after the manager exists.
void BaseController::MappingSource::AddListener(PresetManagerListener* listener)
{
    if (IMappingPresetSource* source = Source())
    {
        source->AddListener(listener);
    }
}

// Once the manager is gone its listener list is gone too, so there is nothing left to remove.
void BaseController::MappingSource::RemoveListener(PresetManagerListener* listener)
{
    if (IMappingPresetSource* source = Source())
    {
        source->RemoveListener(listener);
    }
}

bool BaseController::MappingSource::IsPresetLoading() const
{
    const IMappingPresetSource* source = Source();
    return source != nullptr && source->IsPresetLoading();
}

int32_t BaseController::MappingSource::GetPresetMode() const
{
    const IMappingPresetSource* source = Source();
    return source != nullptr ? source->GetPresetMode() : 0;
}

bool BaseController::MappingSource::AreMacrosLinked() const
{
    const IMappingPresetSource* source = Source();
    return source != nullptr && source->AreMacrosLinked();
}

int32_t BaseController::MappingSource::GetLastPartSlot() const
{
    const IMappingPresetSource* source = Source();
    return source != nullptr ? source->GetLastPartSlot() : 0;
}

// With no manager the caller gets a default-constructed state.
IMappingPresetSource::SReloadState BaseController::MappingSource::GetReloadState() const
{
    const IMappingPresetSource* source = Source();
    return source != nullptr ? source->GetReloadState() : SReloadState();
}

int32_t BaseController::MappingSource::GetSlot0InstrumentIndex() const
{
    const IMappingPresetSource* source = Source();
    return source != nullptr ? source->GetSlot0InstrumentIndex() : 0;
}

// False also covers the case without a manager, and text then keeps what the caller put in it.
bool BaseController::MappingSource::SelectPartFromHardware(int32_t controllerSlot, int32_t part,
                                                           std::string& text)
{
    IMappingPresetSource* source = Source();
    return source != nullptr && source->SelectPartFromHardware(controllerSlot, part, text);
}

int32_t BaseController::MappingSource::GetSelectedPart() const
{
    const IMappingPresetSource* source = Source();
    return source != nullptr ? source->GetSelectedPart() : 0;
}

// This and the project methods after it pass the request on. Before initialize has built the
// project manager, and after terminate has dropped it, they do nothing and give the caller no sign
// of it.
void BaseController::SaveCurrentProject()
{
    if (mProjectManager)
    {
        mProjectManager->SaveCurrentProject();
    }
}

void BaseController::SaveProject(const std::string& name)
{
    if (mProjectManager)
    {
        mProjectManager->SaveProject(name);
    }
}

void BaseController::DeleteProject(const std::string& name)
{
    if (mProjectManager)
    {
        mProjectManager->DeleteProject(name);
    }
}

void BaseController::LoadProject(const std::string& name)
{
    if (mProjectManager)
    {
        mProjectManager->LoadProject(name, false);
    }
}

void BaseController::ImportProject(const std::string& path)
{
    if (mProjectManager)
    {
        mProjectManager->ImportProject(path);
    }
}

void BaseController::ExportProject(const std::string& name, const std::string& destination)
{
    if (mProjectManager)
    {
        mProjectManager->ExportProject(name, destination);
    }
}

void BaseController::ReloadCurrentProject()
{
    if (mProjectManager)
    {
        mProjectManager->ReloadCurrentProject();
    }
}

void BaseController::NewProject()
{
    if (mProjectManager)
    {
        mProjectManager->NewProject();
    }
}

void BaseController::LoadDemoProject()
{
    if (mProjectManager)
    {
        mProjectManager->LoadDemoProject();
    }
}

} // namespace Vantrel::WrapperLib
