/*
 * Runs the plug-in's controller with a store-enabled preset browser and shows its editor in an X11
 * window that plays the host. SetUp prepares the display, global hooks, resources, mirror copy and
 * environment; StartStore then creates the controller and gives its store a local pack service,
 * and OpenWindow attaches the editor view. Store work goes to the message thread through OnJuce,
 * while the view is attached and removed inside the fake run loop. The view has to go before the
 * controller, and the controller before the frame and window.
 */
#include "StoreHarness.h"

#include "FakeRunLoop.h"
#include "RecordingFrame.h"

#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/SoundStore/Local/LocalCatalogueSource.h"
#include "jucevantrellib/SoundStore/Local/LocalPackService.h"
#include "platform/vst3/MessageThread.h"
#include "testsupport/ui/VirtualDisplay.h"
#include "wrapperlib/GUI/ControllerEditor.h"
#include "wrapperlib/VST3/ControllerSamples.h"
#include "wrapperlib/VST3/ParamActionFactory.h"
#include "wrapperlib/VST3/PresetManager.h"

#include <filesystem>
#include <fstream>

// Last: Xlib's macros clash with the names above.
#include "X11ParentWindow.h"

namespace fs = std::filesystem;
using namespace Vantrel;
using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::SoundStoreController;

namespace StoreHarness
{

// The host's parent window on the virtual display, resized with the view.
class HostWindow : public Testing::X11ParentWindow
{
public:
    // 1000 by 700 is only the starting size; OpenWindow changes it to the size the view reports.
    HostWindow() : X11ParentWindow(nullptr, 1000, 700)
    {
        if (mDisplay != nullptr)
        {
            XStoreName(mDisplay, mWindow, "Corvana Store Harness");
        }
    }
    void Resize(int width, int height)
    {
        XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
        // Waits until the server has handled the resize, so the window has its new size when this
        // returns; False keeps queued events.
        XSync(mDisplay, False);
    }
};

// Defaulted here because mWindow owns a HostWindow, which is a complete type only in this file.
StoreHarnessFixture::StoreHarnessFixture() = default;
StoreHarnessFixture::~StoreHarnessFixture() = default;

void StoreHarnessFixture::SetUp()
{
    // Before the bundle's message thread opens JUCE's display.
    TestSupport::Ui::PrepareVirtualDisplay();
    ControllerFixture::SetUp();
    // What the bundle's module start installs, with the preset-host
    // product's browser: the creator builds the store whatever the flag.
    InstallControllerEditor();
    SetPluginUIBuilderFactory(nullptr);
    InstallSamplesManager();
    JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        [](const std::string& databasePath, JuceVantrelLib::IPresetManager& manager,
           const std::vector<std::string>& instruments, bool isDefault, int32_t value, bool /*soundStore*/)
        {
            return JuceVantrelLib::CreatePresetBrowserControllerOrNull(databasePath, manager, instruments,
                                                                       isDefault, value, true);
        });
    AssembleResources();

    // The mirror is named relative to store.json, so its copy sits in the same folder. Being a
    // copy, its catalogue.json can be rewritten by a test without changing the source mirror.
    const std::string configuration = mUserFolders->ConfigHome() + "/Vantrel/Corvana";
    fs::create_directories(configuration);
    std::ofstream(configuration + "/store.json") << R"({"mirror": "demo-mirror"})"
                                                 << "\n";
    mMirror = configuration + "/demo-mirror";
    fs::copy(STORE_MIRROR_DIR, mMirror, fs::copy_options::recursive);

    mUiMap = mFolder / "ui-map.json";
    mUiMapVar = std::make_unique<TestSupport::ScopedEnvVar>("CORVANA_UI_MAP", mUiMap);
    // Drawn without OpenGL: the virtual display's software renderer is slow.
    mOpenGlVar = std::make_unique<TestSupport::ScopedEnvVar>("CORVANA_OPENGL", "0");
}

void StoreHarnessFixture::TearDown()
{
    // Removing the view needs the run loop, so it comes before any reset. It does nothing if the
    // test has already closed the window.
    CloseWindow();
    ControllerFixture::TearDown();
    mHost.reset();
    mFrame.reset();
    mWindow.reset();
    mUiMapVar.reset();
    mOpenGlVar.reset();
    // These registrations are not owned by the fixture and would otherwise carry over into the
    // next test of the process.
    JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        &JuceVantrelLib::CreatePresetBrowserControllerOrNull);
    RegisterSamplesManagerFunctions({});
    SetPluginUIBuilderFactory(nullptr);
    RegisterControllerEditorCreator(nullptr);
    RegisterGuiLibraryHooks(nullptr, nullptr);
}

void StoreHarnessFixture::AssembleResources()
{
    // The product's assembled resources and factory presets, with the
    // harness description in place of the product's and the store page.
    const fs::path resources = mFolder / "Resources";
    for (const auto& entry : fs::directory_iterator(CORVANA_BUILD_RESOURCES))
    {
        const std::string name = entry.path().filename().string();
        // Corvana_gui.xml is left out because the harness description is copied under that name
        // below.
        if (name == "Corvana_gui.xml" || name == "Corvana.xml" || name.front() == '.')
        {
            continue;
        }
        fs::copy(entry.path(), resources / name,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::copy(CORVANA_FACTORY_PRESETS, resources / "presets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(STORE_HOST_DESCRIPTION, resources / "Corvana_gui.xml",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(resources / "store");
    // The store page and the parts it includes, beside each other as in the source tree.
    const fs::path pages = fs::path(STORE_PAGE_DESCRIPTION).parent_path();
    mHasStorePage = fs::exists(STORE_PAGE_DESCRIPTION);
    // A plain text search for the start of the tag, so its attributes do not matter. The file is
    // read only if it exists.
    mHasPackTiles =
        mHasStorePage &&
        Vantrel::TestSupport::TempFolder::ReadFile(STORE_PAGE_DESCRIPTION).find("<purchasablepacksfilter") !=
            std::string::npos;
    // The iterator throws if the folder itself is missing; only the page inside it is optional.
    for (const auto& entry : fs::directory_iterator(pages))
    {
        if (entry.path().extension() == ".xml" && entry.path() != fs::path(STORE_HOST_DESCRIPTION))
        {
            fs::copy_file(entry.path(), resources / "store" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    // mHasStorePage stays false, which still tells this hidden one-by-one page from a real one.
    if (!mHasStorePage)
    {
        // A tree without the store page: the rest of the description still builds.
        std::ofstream(resources / "store" / "soundstore.xml")
            << R"(<?xml version="1.0" encoding="utf-8"?><rootnode><components x="0" y="0" w="1" h="1" hide="1"/></rootnode>)";
    }
}

BaseController* StoreHarnessFixture::StartStore()
{
    BaseController* controller = Create();
    SoundStoreController* store = Store();
    if (store == nullptr)
    {
        return nullptr;
    }
    OnJuce(
        [store]
        {
            auto* source = dynamic_cast<JuceVantrelLib::LocalCatalogueSource*>(store->GetCatalogueSource());
            if (source != nullptr)
            {
                // The service shares the store's temporary folder and the catalogue's own archive
                // lookup. A download of "Amber Tines" is thus expected at Amber
                // Tines/Presets/Amber Tines.json below that folder.
                store->SetPackDownloadService(std::make_unique<JuceVantrelLib::LocalPackService>(
                    store->GetTemporaryFolder(), source->GetArchiveLookup()));
            }
        });
    return controller;
}

SoundStoreController* StoreHarnessFixture::Store() const
{
    if (mController == nullptr || mController->GetPresetManager() == nullptr)
    {
        return nullptr;
    }
    // The cast gives null when the browser was built without a store, which StartStore passes on
    // as null.
    return dynamic_cast<SoundStoreController*>(mController->GetPresetManager()->GetSoundStoreController());
}

std::string StoreHarnessFixture::PresetRoot() const
{
    return mController != nullptr && mController->GetPresetManager() != nullptr
               ? mController->GetPresetManager()->mPresetsFolder
               : std::string();
}

// Returns false without a controller or while a view is already open. After CloseWindow it can be
// called again and reuses the same window, run loop and frame.
bool StoreHarnessFixture::OpenWindow()
{
    if (mController == nullptr || mView != nullptr)
    {
        return false;
    }
    if (!mWindow)
    {
        mWindow = std::make_unique<HostWindow>();
        mHost = std::make_unique<Testing::FakeRunLoop>();
        // The frame answers a resize as a host's editor window does: the
        // window takes the new size, then the view hears it.
        HostWindow* window = mWindow.get();
        mFrame = std::make_unique<Testing::RecordingFrame>(
            mHost.get(), true,
            [window](const Steinberg::ViewRect& rect) { window->Resize(rect.getWidth(), rect.getHeight()); });
    }
    if (!mWindow->IsOpen())
    {
        return false;
    }
    // The view comes with a reference that CloseWindow releases. If attaching fails, mView stays
    // set, so CloseWindow still cleans it up.
    mView = mController->createView(Steinberg::Vst::ViewType::kEditor);
    if (mView == nullptr)
    {
        return false;
    }
    Steinberg::tresult result = Steinberg::kResultFalse;
    mHost->Run(
        [&]
        {
            // Set before attaching, because the view may ask its frame for the run loop or a
            // resize while it attaches.
            mView->setFrame(mFrame.get());
            result = mView->attached(reinterpret_cast<void*>(mWindow->Id()),
                                     Steinberg::kPlatformTypeX11EmbedWindowID);
            Steinberg::ViewRect size;
            if (result == Steinberg::kResultOk && mView->getSize(&size) == Steinberg::kResultOk)
            {
                mWindow->Resize(size.getWidth(), size.getHeight());
            }
        });
    return result == Steinberg::kResultOk;
}

void StoreHarnessFixture::CloseWindow()
{
    if (mView == nullptr)
    {
        return;
    }
    Steinberg::IPlugView* view = mView;
    // Cleared first, so a second call returns early and the view is released once.
    mView = nullptr;
    mHost->Run(
        [view]
        {
            view->removed();
            view->setFrame(nullptr);
            view->release();
        });
    ControllerTest::SyncMessageThread();
}

// Zero until the first OpenWindow; the id stays valid after CloseWindow, since the window lives
// until TearDown.
unsigned long StoreHarnessFixture::WindowId() const
{
    return mWindow ? mWindow->Id() : 0;
}

// Blocks until the function has run, so callers can capture locals by reference and read the
// results straight afterwards.
void StoreHarnessFixture::OnJuce(const std::function<void()>& function)
{
    Vst3::MessageThread::CallAndWait(function);
}

} // namespace StoreHarness
