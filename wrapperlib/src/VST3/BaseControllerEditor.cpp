// The editor's creation: the main interface built once through the editor
// seam, the host's editor view around it, the view callbacks, "GUI Visible"
// and the parameter-name dump.
#include "wrapperlib/VST3/BaseController.h"

#include "basictools/timing/CTiming.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace Vantrel::WrapperLib
{

namespace
{

// Printed in the In/Out log lines of createView and the editor callbacks.
constexpr const char* kLocation = "BaseControllerEditor.cpp";

CLog& Log()
{
    return *CLog::GetInstance();
}

// Guards the creator returned by EditorCreator(). That function takes no lock itself, so its
// callers in this file hold this mutex while they touch the reference.
std::mutex gEditorCreatorMutex;
ControllerEditorCreator& EditorCreator()
{
    // Function-local, so it is constructed on first use. A registration that runs during another
    // file's static initialisation still finds a live object.
    static ControllerEditorCreator creator;
    return creator;
}

// The plug-in's description name from its own file: the part after the last
// "/", cut before its last "." when that dot lies in that part.
std::string DescriptionNameFromBinary(const std::string& binary)
{
    // Example: "/plugins/My.Synth.so" gives "My.Synth.so", then "My.Synth", and returns
    // "My.Synth_gui.xml". Without a slash the whole string is taken as the file name.
    const size_t slash = binary.find_last_of('/');
    std::string name = slash == std::string::npos ? binary : binary.substr(slash + 1);
    // The search runs on the name alone, so a dot in a folder, as in "/Synth.vst3/Synth", cuts
    // nothing.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
    {
        name.erase(dot);
    }
    return name + "_gui.xml";
}

} // namespace

void RegisterControllerEditorCreator(ControllerEditorCreator creator)
{
    // A later registration replaces the earlier one. It does not affect a controller whose mEditor
    // already exists, because BuildGUI asks for the creator only while mEditor is empty.
    std::lock_guard<std::mutex> lock(gEditorCreatorMutex);
    EditorCreator() = std::move(creator);
}

bool HasControllerEditorCreator()
{
    std::lock_guard<std::mutex> lock(gEditorCreatorMutex);
    return static_cast<bool>(EditorCreator());
}

// Needs mEditor to be set. Afterwards no slot has a builder, so BuildGUI creates slot 0's again
// straight away.
void BaseController::CreateViewComp()
{
    // The builders refer to the old root's components: they go first.
    for (SSlot& slot : mSlots)
    {
        slot.mUIBuilder.reset();
    }
    // The old root is released before the new one is requested. A plain assignment would create
    // the new root first, while the old one was still held.
    mRootView.reset();
    mRootView = mEditor->CreateRootView();
}

void BaseController::CreateUIBuilder(uint32_t slot, const std::string& name, ISlotComponent* root)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    // Same order as for the root: this slot's old builder is let go before its successor is
    // created.
    mSlots[slot].mUIBuilder.reset();
    mSlots[slot].mUIBuilder = mEditor->CreateUIBuilder(slot, name, root);
}

// Builds or rebuilds the main interface and returns what BuildUI reports, or false when no creator
// is registered. mEditor is created on the first call and kept, while the root view and builders
// are replaced each time, so pointers into the old interface must not be kept across a call.
bool BaseController::BuildGUI(int32_t option)
{
    InstallLookAndFeel();
    if (!mEditor)
    {
        // The creator is copied under the lock and called after it is released. The mutex is not
        // recursive, so a creator that came back to the registration functions with the lock held
        // would deadlock.
        ControllerEditorCreator creator;
        {
            std::lock_guard<std::mutex> lock(gEditorCreatorMutex);
            creator = EditorCreator();
        }
        if (!creator)
        {
            return false;
        }
        mEditor = creator(*this);
        // A factory that is already set is kept. The lambda captures this and reads mEditor when
        // it is called, so it must not be used after the controller is gone.
        if (!mSlotUIBuilderFactory)
        {
            // The slot instruments' interfaces use the same builder.
            mSlotUIBuilderFactory = [this](uint32_t slot, const std::string& name, ISlotComponent* component)
            { return mEditor->CreateUIBuilder(slot, name, component); };
        }
    }
    CreateViewComp();
    CreateUIBuilder(0, "", mRootView->GetRootComponent());
    ISlotUIBuilder& builder = *mSlots[0].mUIBuilder;

    // An explicit mGUIXML wins. Otherwise the name is derived from the binary and looked up; if
    // that fails, path stays empty and the build still goes ahead with it.
    std::string path = mGUIXML;
    if (path.empty())
    {
        const std::string name = DescriptionNameFromBinary(GetCurrentBinaryPath());
        std::string folder;
        if (Resources::GetInstance()->FindFile(name, folder, true))
        {
            path = folder + name;
        }
        else
        {
            Log().Log("description", 4, "[XML] File not found ", name);
        }
    }

    // The image cache is on only during a build with a non-zero option, and is switched off again
    // after BuildUI. createView passes 0, so its build runs without it.
    mRootView->SetImageCache(option != 0);
    SSlotBuilderSettings settings;
    settings.mHosted = false;
    settings.mStandalone = IsStandaloneHostName();
    settings.mSamplesManager = mSlots[0].mSamplesManager.get();
    // Option 0 gives 2 and option 1 gives 6.
    settings.mBuildFlags = 2 + 4 * option;
    settings.mSeparate = true;
    settings.mRecordUsage = option != 0;
    builder.ApplySettings(settings);
    const bool built = builder.BuildUI(path, "");
    mRootView->SetImageCache(false);
    mEditor->OnInterfaceBuilt();

    // True only when the interface is rebuilt under an existing view. On a first opening mPlugView
    // is still null, and createView creates the view and notifies the parameters itself.
    if (mPlugView != nullptr)
    {
        mEditor->AttachRebuiltInterface();
        NotifySlotParameters(0, kOriginController);
    }
    mEditor->NotifyGuiLoaded();
    // The samples managers of all slots go into the popup of slot 0's builder; slots without one
    // are skipped.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (mSlots[slot].mSamplesManager)
        {
            builder.AddSamplesManagerToPopup(mSlots[slot].mSamplesManager.get());
            // The popup hears of every sample that is missing right now.
            mSlots[slot].mSamplesManager->RefreshAllSamples();
        }
    }
    return built;
}

Steinberg::IPlugView* PLUGIN_API BaseController::createView(Steinberg::FIDString)
{
    return createView();
}

Steinberg::Vst::EditorView* BaseController::createView()
{
    // Either a registered creator or an editor made earlier is enough to go on.
    if (!HasControllerEditorCreator() && !mEditor)
    {
        // A build without the editor library: no editor, and no display opened.
        return nullptr;
    }
    Log().Log("init", 0, "In : ", kLocation, " [ ", "createView", " ] ");
    CTiming timing("Create View", 2);
    try
    {
        // The call waits for the lambda, so mPlugView can be read below as soon as it returns.
        RunOnMessageThreadAndWait(
            [this]
            {
                // Edits a write missed (a full disk, a folder made read-only)
                // are written now; where they still cannot be, the editor
                // about to open tells it again.
                CommitMIDIConfigEdits();
                bool built = true;
                // A reopened editor reuses the interface that is still there, and built then stays
                // true.
                if (!mRootView || !mSlots[0].mUIBuilder)
                {
                    built = BuildGUI(0);
                }
                if (!mEditor || !mRootView)
                {
                    return;
                }
                // Exceptions are caught inside the lambda. One thrown after mPlugView is assigned
                // is logged, and the view is still returned to the host.
                try
                {
                    mPlugView = mEditor->CreateView(built);
                    float size = 0.0f;
                    // A stored size is applied through the kGUISize parameter; only without a
                    // stored size is the resolution fitted to the display.
                    if (GetGuiPreference("GUI Size", size))
                    {
                        int32_t id = -1;
                        if (GetInternalParamId(kGUISize, id, 0))
                        {
                            SetParamValue(static_cast<uint32_t>(id), kOriginController, size);
                        }
                    }
                    else
                    {
                        mEditor->FitResolutionToDisplay();
                    }
                    NotifySlotParameters(0, kOriginController);
                    mEditor->PushRootSize();
                    if (mHostKeyColourNotifier != nullptr && mHostKeyColourNotifier->HostSupportsKeyColours())
                    {
                        StartKeyColourRefresh();
                    }
                }
                catch (const std::exception& error)
                {
                    Log().Log("internal", 4, "exception caught when creating view :", error.what());
                }
                catch (...)
                {
                    Log().Log("internal", 4, "non std exception caught when creating view");
                }
            });
    }
    catch (const std::exception& error)
    {
        // The build itself threw (a preset manager of another kind).
        Log().Log("internal", 4, "exception caught when creating view :", error.what());
    }
    if (mPlugView == nullptr)
    {
        Log().Log("gui", 4, "gui not loaded");
        return nullptr;
    }
    Log().Log("init", 0, "Out : ", kLocation, " [ ", "createView", " ] ");
    return mPlugView;
}

Steinberg::tresult PLUGIN_API BaseController::openAboutBox(Steinberg::TBool onlyCheck)
{
    if (onlyCheck == 0 && mPlugView != nullptr && mEditor)
    {
        RunOnMessageThreadAndWait([this] { mEditor->OpenAboutBox(); });
    }
    return Steinberg::kResultOk;
}

void BaseController::ShowMidiAssignDialog(uint32_t id, SmartComponent* anchor)
{
    if (mPlugView != nullptr && mEditor)
    {
        // The anchor is captured as a raw pointer, so it must stay valid until this waiting call
        // returns.
        RunOnMessageThreadAndWait([this, id, anchor]
                                  { mEditor->ShowMidiAssignDialog(static_cast<int32_t>(id), anchor); });
    }
}

void BaseController::HideMidiAssignDialog()
{
    if (mPlugView != nullptr && mEditor)
    {
        RunOnMessageThreadAndWait([this] { mEditor->HideMidiAssignDialog(); });
    }
}

void BaseController::RefreshMidiAssignDialog(int32_t id)
{
    if (mPlugView != nullptr && mEditor)
    {
        RunOnMessageThreadAndWait([this, id] { mEditor->RefreshMidiAssignDialog(id); });
    }
}

void BaseController::ShowProjectMessage(const std::string& name)
{
    // Needs the built interface but no open view, and runs directly on the calling thread.
    if (mInitialized && mEditor && mRootView)
    {
        mEditor->ShowProjectName(name);
    }
}

void BaseController::SetGUIVisible(bool visible)
{
    if (!mInitialized)
    {
        return;
    }
    const float value = visible ? 1.0f : 0.0f;
    PostGuiVisible(0, value);
    const int32_t edited = mPresetManager ? mPresetManager->mEditedSlot : 0;
    // Slot 0 has already been told, so only a higher slot gets a second post. With edited at 2,
    // slots 0 and 2 are told; with 0 or -1, only slot 0. Testing the sign first also keeps a
    // negative value out of the unsigned cast.
    if (edited > 0 && static_cast<uint32_t>(edited) < kSlotCount && mSlots[edited].mUIBuilder)
    {
        PostGuiVisible(static_cast<uint32_t>(edited), value);
    }
}

void BaseController::editorAttached(Steinberg::Vst::EditorView*)
{
    Log().Log("init", 0, "In : ", kLocation, " [ ", "editorAttached", " ] ");
    SetGUIVisible(true);
}

void BaseController::editorRemoved(Steinberg::Vst::EditorView*)
{
    Log().Log("exit", 0, "In : ", kLocation, " [ ", "editorRemoved", " ] ");
    bool connected = false;
    {
        // The lock covers only the read of peerConnection and is released before SetGUIVisible
        // posts anything.
        std::lock_guard<std::mutex> lock(mPeerMutex);
        connected = peerConnection != nullptr;
    }
    if (connected)
    {
        SetGUIVisible(false);
    }
}

void BaseController::editorDestroyed(Steinberg::Vst::EditorView* editor)
{
    Log().Log("exit", 0, "In : ", kLocation, " [ ", "editorDestroyed", " ] ");
    if (editor == nullptr)
    {
        Log().Log("gui", 4, "inView is null");
    }
    if (mPlugView == nullptr)
    {
        Log().Log("gui", 4, "mPlugView already destroyed and null");
        return;
    }
    if (editor == nullptr)
    {
        Log().Log("gui", 3, "mPlugView != null but inView == null -> we delete mPlugView anyway");
    }
    // Only the pointer is forgotten here, nothing is deleted. The root view and builders stay,
    // which lets the next createView skip the build.
    mPlugView = nullptr;
    if (mEditor)
    {
        mEditor->ForgetView();
    }
    Log().Log("exit", 0, "Out : ", kLocation, " [ ", "editorDestroyed", " ] ");
}

// Returns false only for a slot out of range. A file that cannot be opened is logged and still
// returns true.
bool BaseController::DumpParameterNames(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    std::string folder = UserFolders::GetLogFolder();
    if (!folder.empty() && folder.back() != '/')
    {
        folder += '/';
    }
    std::error_code error;
    // The error_code overload does not throw on a file system error. A folder that could not be
    // created shows up below, when the file fails to open.
    std::filesystem::create_directories(folder, error);
    const int32_t instrument = mSlots[slot].mInstrumentIndex;
    // A negative instrument index is raised to 0, so such a slot uses the name of instrument 0.
    // Slots with the same instrument share one path, and the later dump replaces the earlier.
    const std::string path =
        folder + JuceVantrelLib::GetInstrumentDisplayName(static_cast<uint32_t>(std::max(instrument, 0))) +
        "_ParamNames.txt";
    std::ofstream file(path, std::ios::trunc);
    if (!file)
    {
        Log().Log("gui", 3, "cannot write the parameter names to ", path);
        return true;
    }
    const InstrumentParamDescProxy& proxy = GetInstrumentParamDescProxy();
    for (uint32_t index = 0; index < proxy.GetNbVstParams(slot); ++index)
    {
        // Flushed line by line, so the names written so far are in the file if a later descriptor
        // lookup fails.
        file << "[VST] " << proxy.GetDescriptor(slot, index).mName << "\n" << std::flush;
    }
    for (uint32_t index = 0; index < proxy.GetNbInternalParams(slot); ++index)
    {
        uint32_t id = 0;
        // Internal parameters are looked up by an encoded id, not by slot and index; an index that
        // cannot be encoded is left out of the list.
        if (proxy.EncodeParamId(slot, index, false, id))
        {
            file << "[Internal] " << proxy.GetDescriptor(id).mName << "\n" << std::flush;
        }
    }
    return true;
}

} // namespace Vantrel::WrapperLib
