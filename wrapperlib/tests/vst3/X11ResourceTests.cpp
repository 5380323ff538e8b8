// A good guest on the X server: the built bundle's editor, loaded with
// dlopen into a raw X11 host of the test's own, opened and closed many times
// on a server without a window manager. What the plug-in's display
// connection holds on the server and the server's own memory stay as they
// were after warm-up, no X error reaches the host's handler, and a host that
// installs none is not ended by one.

#include "BundleHost.h"
#include "FakeRunLoop.h"
#include "RecordingFrame.h"

#include "testsupport/ScopedEnv.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros clash with the names above.
#include "X11ParentWindow.h"
#include "XServerProbe.h"
#include <X11/Xlib.h>

using namespace BundleTest;
using Vantrel::Testing::FakeRunLoop;
using Vantrel::Testing::RecordingFrame;
using Vantrel::Testing::WaitUntil;

namespace
{

std::atomic<int> gXErrors{0};
int CountXError(Display*, XErrorEvent*)
{
    ++gXErrors;
    return 0;
}

// A host with a counting X error handler, the bundle's controller and its
// editor view, attached to our parent window and removed again.
class EditorOnBareServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vantrel::TestSupport::UsePrivateUserFolders();
        ASSERT_TRUE(mWindow.IsOpen());
        ASSERT_TRUE(mLibrary.IsLoaded()) << dlerror();
        ASSERT_TRUE(mLibrary.Enter());
        mFactory = mLibrary.Factory();
        void* object = nullptr;
        ASSERT_EQ(mFactory->createInstance(kControllerCid, IEditController::iid, &object), kResultOk);
        mController = static_cast<IEditController*>(object);
        ASSERT_EQ(mController->initialize(&mContext), kResultOk);
        mView = mController->createView(ViewType::kEditor);
        ASSERT_NE(mView, nullptr) << "the bundle's createView answers no editor";
    }

    void TearDown() override
    {
        if (mView != nullptr)
        {
            mHost.Run(
                [this]
                {
                    mView->setFrame(nullptr);
                    mView->release();
                });
        }
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
        if (mFactory != nullptr)
        {
            mFactory->release();
            mLibrary.Exit();
        }
    }

    // One opening: attached, shown, its timer run for a while, removed.
    void OpenAndClose()
    {
        tresult attached = kResultFalse;
        mHost.Run(
            [&]
            {
                mView->setFrame(&mFrame);
                attached = mView->attached(mWindow.Handle(), kPlatformTypeX11EmbedWindowID);
            });
        ASSERT_EQ(attached, kResultOk);
        const std::vector<Window> children = mWindow.Children();
        ASSERT_EQ(children.size(), 1u);
        if (mClient == 0)
        {
            mClient = Vantrel::Testing::ClientOfResource(mWindow.GetDisplay(), children.front());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tresult removed = kResultFalse;
        mHost.Run([&] { removed = mView->removed(); });
        ASSERT_EQ(removed, kResultOk);
        // JUCE's desktop runs its callbacks of the window's end.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    std::map<std::string, int> ClientResources()
    {
        XSync(mWindow.GetDisplay(), False);
        return Vantrel::Testing::ClientResources(mWindow.GetDisplay(), mClient);
    }

    Vantrel::Testing::X11ParentWindow mWindow{CountXError};
    BundleLibrary mLibrary;
    HostApplication mContext;
    FakeRunLoop mHost;
    RecordingFrame mFrame{&mHost, true};
    IPluginFactory* mFactory = nullptr;
    IEditController* mController = nullptr;
    IPlugView* mView = nullptr;
    XID mClient = 0;
};

// Every resource type of the plug-in's connection (windows, colormaps,
// pixmaps, pictures, cursors, graphics contexts) counts the same after the
// openings as after the warm-up, and the server grows by no colormap's worth
// per opening.
TEST_F(EditorOnBareServer, OpeningsKeepTheClientsResourcesAndTheServersMemoryFlatAndRaiseNoXError)
{
    constexpr int kWarmUp = 3;
    constexpr int kOpenings = 30;
    const char* display = std::getenv("DISPLAY");
    const pid_t server = Vantrel::Testing::VirtualServerOf(display != nullptr ? display : "");
    for (int i = 0; i < kWarmUp; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(OpenAndClose());
    }
    ASSERT_NE(mClient, 0u) << "the editor's window belongs to no client";
    const std::map<std::string, int> before = ClientResources();
    ASSERT_GT(before.count("WINDOW"), 0u) << Vantrel::Testing::Format(before);
    const long memoryBefore = server != 0 ? Vantrel::Testing::ResidentKb(server) : -1;
    for (int i = 0; i < kOpenings; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(OpenAndClose());
    }
    const std::map<std::string, int> after = ClientResources();
    EXPECT_EQ(after, before) << "before: " << Vantrel::Testing::Format(before)
                             << "\nafter:  " << Vantrel::Testing::Format(after);
    if (memoryBefore > 0)
    {
        const long grown = Vantrel::Testing::ResidentKb(server) - memoryBefore;
        std::printf("server memory: %ld kB over %d openings\n", grown, kOpenings);
        // A colormap kept per opening is about 33 kB of the server's.
        EXPECT_LT(grown, kOpenings * 8) << grown << " kB";
    }
    else
    {
        std::printf("server memory not measured: no virtual server process for %s\n", display);
    }
    EXPECT_EQ(gXErrors.load(), 0);
}

// A host without any X error handler, on a server that no client has used
// yet: a child process of its own, so that Xlib's default handler, which
// exits, would end only it.
TEST(EditorOnFreshServer, AHostWithoutAnXErrorHandlerOpensAndClosesTheEditorAndExitsZero)
{
    Vantrel::Testing::FreshXServer server(CORVANA_XVFB_PROGRAM);
    ASSERT_TRUE(server.IsRunning()) << "no virtual server started";
    const int status =
        Vantrel::Testing::RunProgram({CORVANA_BARE_DISPLAY_CHILD}, "DISPLAY=" + server.Name(), 60000);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
