// A host process that installs no X error handler, as a render or test
// machine's host may be: the built bundle loaded with dlopen and its editor
// opened and closed in a parent window of ours on the display of $DISPLAY,
// three times, the module loaded and unloaded around each. Exits 0 when every step answered as a host
// expects; an X error on any connection of the process ends it with Xlib's exit status.

#include "BundleHost.h"
#include "FakeRunLoop.h"
#include "RecordingFrame.h"

#include "testsupport/ScopedEnv.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <chrono>
#include <cstdio>
#include <thread>

// Last: Xlib's macros clash with the names above.
#include "X11ParentWindow.h"

using namespace BundleTest;

namespace
{

constexpr int kOpenings = 3;

int Fail(const char* step)
{
    std::fprintf(stderr, "bare display child: %s\n", step);
    return 2;
}

int OpenAndClose(IEditController& controller, Vantrel::Testing::X11ParentWindow& window)
{
    Vantrel::Testing::FakeRunLoop host;
    Vantrel::Testing::RecordingFrame frame(&host, true);
    IPlugView* view = controller.createView(ViewType::kEditor);
    if (view == nullptr)
    {
        return Fail("no editor");
    }
    bool ok = false;
    host.Run(
        [&]
        {
            view->setFrame(&frame);
            ok = view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID) == kResultOk;
        });
    // The editor's timer and repaints run while it is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    host.Run(
        [&]
        {
            ok = view->removed() == kResultOk && ok;
            view->setFrame(nullptr);
            view->release();
        });
    return ok ? 0 : Fail("attached or removed failed");
}

// One session of the module: loaded, a controller and its editor opened
// and closed, unloaded, so that JUCE opens its display anew each time.
int Session(Vantrel::Testing::X11ParentWindow& window)
{
    BundleLibrary library;
    if (!library.IsLoaded() || !library.Enter())
    {
        return Fail("the bundle did not load");
    }
    IPluginFactory* factory = library.Factory();
    void* object = nullptr;
    if (factory == nullptr ||
        factory->createInstance(kControllerCid, IEditController::iid, &object) != kResultOk)
    {
        return Fail("no controller");
    }
    auto* controller = static_cast<IEditController*>(object);
    HostApplication context;
    int result = controller->initialize(&context) == kResultOk ? OpenAndClose(*controller, window)
                                                               : Fail("initialize failed");
    controller->terminate();
    controller->release();
    factory->release();
    if (!library.Exit() && result == 0)
    {
        result = Fail("module exit failed");
    }
    return result;
}

} // namespace

int main()
{
    Vantrel::TestSupport::UsePrivateUserFolders();
    Vantrel::Testing::X11ParentWindow window;
    if (!window.IsOpen())
    {
        return Fail("no display");
    }
    for (int opening = 0; opening < kOpenings; ++opening)
    {
        if (const int result = Session(window); result != 0)
        {
            return result;
        }
    }
    return 0;
}
