// The built bundle's editor in a raw X11 host of the test's own: the bundle
// loaded with dlopen, our parent window on the virtual display, a frame that
// records resizeView and offers a poll() run loop on a host thread.

#include "BundleHost.h"
#include "FakeRunLoop.h"
#include "RecordingFrame.h"

#include "testsupport/ScopedEnv.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros clash with the names above.
#include "X11ParentWindow.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace BundleTest;
using Vantrel::Testing::FakeRunLoop;
using Vantrel::Testing::RecordingFrame;
using Vantrel::Testing::WaitUntil;

namespace
{

// SetUp lets a null view through without failing, so each X11Harness test has to check mView and
// skip with this text before its first call on the view.
constexpr const char* kNoEditorYet = "the bundle's createView answers no editor in this build";

// A host name of our own: no host-specific behaviour of the view applies.
class NamedHost : public HostApplication
{
public:
    // The loop has no bound of its own: the caller's String128 holds 128 UTF-16 units, so the
    // literal must stay at 127 characters or fewer. Widening unit by unit is right only because
    // the text is plain ASCII.
    tresult PLUGIN_API getName(String128 name) override
    {
        const char* text = "Corvana X11 Harness";
        int i = 0;
        for (; text[i] != 0; ++i)
        {
            name[i] = static_cast<char16>(text[i]);
        }
        // The loop ends on the zero without copying it. Here i is 19, the length of the text, so
        // the terminator goes to name[19].
        name[i] = 0;
        return kResultOk;
    }
};

// The host's own X error handler, as GUI toolkits install one: without a
// window manager some window properties JUCE sets name atoms that do not
// exist. It records the resources the failed requests named.
std::mutex gErrorMutex;
// Guarded by gErrorMutex and not cleared between tests. A resource id proves something only if no
// earlier test in the process could have provoked an error on it.
std::vector<unsigned long> gErrorResources;
// Returning lets the process go on after a failed request, where Xlib's default handler would
// exit. Xlib ignores the value returned, and the handler must not send requests itself.
int HostErrorHandler(Display*, XErrorEvent* event)
{
    std::lock_guard<std::mutex> lock(gErrorMutex);
    gErrorResources.push_back(event->resourceid);
    return 0;
}
// Errors arrive asynchronously, so sync the display before asking; otherwise a false may just mean
// that the error is still on its way.
bool HostHandlerSaw(unsigned long resource)
{
    std::lock_guard<std::mutex> lock(gErrorMutex);
    return std::find(gErrorResources.begin(), gErrorResources.end(), resource) != gErrorResources.end();
}

class HostWindow : public Vantrel::Testing::X11ParentWindow
{
public:
    HostWindow() : X11ParentWindow(HostErrorHandler) {}
    // Ctrl + a keypad key through XTest, into our child window.
    void PressWithControl(KeySym key)
    {
        // Injected keys go to the window that has the focus, and without a window manager nothing
        // else hands it to the editor. With no child window the focus stays where it is.
        const std::vector<Window> children = Children();
        if (!children.empty())
        {
            XSetInputFocus(mDisplay, children.front(), RevertToParent, CurrentTime);
        }
        // XTest takes keycodes, so the keysyms are translated through the server's current
        // keyboard mapping.
        const KeyCode control = XKeysymToKeycode(mDisplay, XK_Control_L);
        const KeyCode code = XKeysymToKeycode(mDisplay, key);
        // Control goes down first and up last, so both events of the key carry the modifier.
        // Releasing both keys leaves nothing held down for the next press.
        XTestFakeKeyEvent(mDisplay, control, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        XTestFakeKeyEvent(mDisplay, control, False, CurrentTime);
        // Waits until the server has handled the key events, not until the editor has reacted;
        // callers still have to wait for the effect.
        XSync(mDisplay, False);
    }
};

class X11Harness : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Vantrel::TestSupport::UsePrivateUserFolders();
        LogFile() = Vantrel::TestSupport::ConfigureBundleLogs("corvana-x11-harness.log", "gui info\n");
    }

    // One string shared by the suite's set-up, which assigns it through the reference, and the log
    // check in TearDown.
    static std::string& LogFile()
    {
        static std::string file;
        return file;
    }

    // The controller's report of a host call on a thread it does not expect.
    static void ExpectNoWrongThreadReport()
    {
        std::ifstream log(LogFile());
        ASSERT_TRUE(log.is_open()) << "the bundle wrote no log to " << LogFile();
        std::string line;
        // A search for a missing line also passes on an empty or stale log. Finding the view's
        // attached line shows that the log covers a run in which an editor was opened.
        bool attached = false;
        while (std::getline(log, line))
        {
            EXPECT_EQ(line.find("AIE AIE AIE"), std::string::npos) << line;
            attached = attached || line.find("VuzurBaseView::attached") != std::string::npos;
        }
        EXPECT_TRUE(attached) << "the log of another run: " << LogFile();
    }

    // Each step needs the one before it, and the first failed assertion leaves the rest undone.
    // TearDown runs even then, which is why it tests each pointer for null.
    void SetUp() override
    {
        ASSERT_NE(mWindow.GetDisplay(), nullptr);
        ASSERT_TRUE(mLibrary.IsLoaded()) << dlerror();
        ASSERT_TRUE(mLibrary.Enter());
        mFactory = mLibrary.Factory();
        ASSERT_NE(mFactory, nullptr);
        void* obj = nullptr;
        ASSERT_EQ(mFactory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
        mController = static_cast<IEditController*>(obj);
        ASSERT_EQ(mController->initialize(&mHostContext), kResultOk);
        mView = mController->createView(ViewType::kEditor);
    }

    // Undoes SetUp in reverse: view, controller, factory, then the library's exit, because the
    // objects' code lives in the bundle. The view is released on the host thread, where it was
    // attached.
    void TearDown() override
    {
        // The check demands an attached line in the log, so it runs only if an attach succeeded.
        if (mAttachedOnce && !IsSkipped())
        {
            ExpectNoWrongThreadReport();
        }
        if (mView != nullptr)
        {
            mHost.Run(
                [this]
                {
                    mView->setFrame(nullptr);
                    mView->release();
                });
            mView = nullptr;
        }
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
            mController = nullptr;
        }
        if (mFactory != nullptr)
        {
            mFactory->release();
            mFactory = nullptr;
        }
        mLibrary.Exit();
    }

    // Runs the call on the host thread and hands its result back. The captures by reference rely
    // on Run returning only after the call has finished.
    tresult OnHost(const std::function<tresult()>& call)
    {
        // Differs from kResultOk, so a call that never ran cannot pass for a success.
        tresult result = -1;
        mHost.Run([&] { result = call(); });
        return result;
    }

    tresult Attach()
    {
        return OnHost(
            [this]
            {
                // The frame comes before attached because on Linux a view gets the host's run loop
                // through its frame.
                mView->setFrame(&mFrame);
                const tresult result = mView->attached(mWindow.Handle(), kPlatformTypeX11EmbedWindowID);
                // Stays true after removed or a later failed attach, since the log keeps the
                // earlier line.
                mAttachedOnce = mAttachedOnce || result == kResultOk;
                return result;
            });
    }

    // Declared first and so destroyed last: the parent window outlives the frame, the run loop and
    // the library.
    HostWindow mWindow;
    BundleLibrary mLibrary;
    NamedHost mHostContext;
    FakeRunLoop mHost;
    // Holds the address of mHost, so it must be declared after it and is destroyed before it.
    RecordingFrame mFrame{&mHost, true};
    IPluginFactory* mFactory = nullptr;
    IEditController* mController = nullptr;
    IPlugView* mView = nullptr;
    bool mAttachedOnce = false;
};

TEST_F(X11Harness, PlatformTypeTable)
{
    if (mView == nullptr)
    {
        GTEST_SKIP() << kNoEditorYet;
    }
    EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultOk);
    for (const char* type : {"NSView", "HIView", "HWND", ""})
    {
        EXPECT_EQ(mView->isPlatformTypeSupported(type), kResultFalse) << type;
    }
    EXPECT_EQ(mView->isPlatformTypeSupported(nullptr), kResultFalse);
}

TEST_F(X11Harness, ChildWindowAfterAttachedAndNoneAfterRemovedThreeTimes)
{
    if (mView == nullptr)
    {
        GTEST_SKIP() << kNoEditorYet;
    }
    // The same view object is attached again each round, so removed must leave it reusable.
    // Exactly one child also rules out a window left over from the round before.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(Attach(), kResultOk) << round;
        EXPECT_EQ(mWindow.Children().size(), 1u) << round;
        EXPECT_EQ(OnHost([this] { return mView->removed(); }), kResultOk);
        EXPECT_TRUE(mWindow.Children().empty()) << round;
    }
}

TEST_F(X11Harness, SizeBeforeAttachedAndTheSizeConstraint)
{
    if (mView == nullptr)
    {
        GTEST_SKIP() << kNoEditorYet;
    }
    ViewRect size;
    ASSERT_EQ(OnHost([&] { return mView->getSize(&size); }), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_GT(size.getWidth(), 0);
    EXPECT_GT(size.getHeight(), 0);
    // An inverted rectangle, width -100 and height -50, at an offset origin. The view must keep
    // left and top and put its own size in: for an 800 by 600 editor, right becomes 900 and bottom
    // 650.
    ViewRect constraint(100, 50, 0, 0);
    ASSERT_EQ(OnHost([&] { return mView->checkSizeConstraint(&constraint); }), kResultOk);
    EXPECT_EQ(constraint.right, 100 + size.getWidth());
    EXPECT_EQ(constraint.bottom, 50 + size.getHeight());
}

TEST_F(X11Harness, ResolutionKeysResizeOnceEachAndTheEndOfTheListResizesNothing)
{
    if (mView == nullptr)
    {
        GTEST_SKIP() << kNoEditorYet;
    }
    ASSERT_EQ(Attach(), kResultOk);
    ViewRect start;
    OnHost([&] { return mView->getSize(&start); });
    mWindow.PressWithControl(XK_KP_Subtract);
    // The key passes through the server and the editor's event handling, so the resize arrives
    // some time after PressWithControl returns.
    ASSERT_TRUE(WaitUntil([&] { return mFrame.Resizes().size() == 1; }));
    EXPECT_LT(mFrame.Resizes().back().getWidth(), start.getWidth());
    mWindow.PressWithControl(XK_KP_Add);
    ASSERT_TRUE(WaitUntil([&] { return mFrame.Resizes().size() == 2; }));
    EXPECT_EQ(mFrame.Resizes().back().getWidth(), start.getWidth());
    EXPECT_EQ(mFrame.Resizes().back().getHeight(), start.getHeight());
    // Already at the largest resolution: taken, and nothing is resized.
    mWindow.PressWithControl(XK_KP_Add);
    // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
    // third resize time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(mFrame.Resizes().size(), 2u);
    OnHost([this] { return mView->removed(); });
}

// "GUI Visible" is no host parameter: the controller sends it to its
// processor, here a recording peer. Its id is the one that went to 1 when the
// view was attached and goes to 0 when the parent is unmapped.
TEST_F(X11Harness, GuiVisibleFollowsTheParentOnlyWhileTheLoopPolls)
{
    if (mView == nullptr)
    {
        GTEST_SKIP() << kNoEditorYet;
    }
    RecordingPeer peer;
    FUnknownPtr<IConnectionPoint> point(mController);
    ASSERT_TRUE(point);
    ASSERT_EQ(point->connect(&peer), kResultOk);
    // Lists the ids of messages from index from onward whose four-byte payload equals value.
    // Payloads of another size leave v at -1, which matches neither the 1 nor the 0 asked for
    // here. An id appears once per message, so repeats stay visible.
    const auto floats = [&peer](size_t from, float value)
    {
        std::vector<uint32_t> ids;
        const auto received = peer.Received();
        for (size_t i = from; i < received.size(); ++i)
        {
            float v = -1.0f;
            if (received[i].mBytes.size() == 4)
            {
                std::memcpy(&v, received[i].mBytes.data(), 4);
            }
            if (v == value)
            {
                ids.push_back(received[i].mId);
            }
        }
        return ids;
    };
    const size_t beforeAttach = peer.Received().size();
    ASSERT_EQ(Attach(), kResultOk);
    ASSERT_TRUE(WaitUntil([&] { return !floats(beforeAttach, 1.0f).empty(); })) << "nothing went visible";
    const std::vector<uint32_t> shown = floats(beforeAttach, 1.0f);
    // Other parameters may send 0 as well, so only ids that went to 1 on attach count. If 7 and 9
    // went to 1 and zeros then arrive for 9 and 12, the result is just 9.
    const auto hidden = [&](size_t from)
    {
        std::vector<uint32_t> ids;
        for (uint32_t id : floats(from, 0.0f))
        {
            if (std::find(shown.begin(), shown.end(), id) != shown.end())
            {
                ids.push_back(id);
            }
        }
        return ids;
    };
    // JUCE's timers advance only while our loop polls: the view's check waits.
    const size_t beforeUnmap = peer.Received().size();
    mHost.SetPolling(false);
    // A round trip through the host's thread: no check of the view is under
    // way any more when the parent goes.
    OnHost([] { return kResultOk; });
    mWindow.SetMapped(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(hidden(beforeUnmap).empty());
    mHost.SetPolling(true);
    EXPECT_TRUE(WaitUntil([&] { return !hidden(beforeUnmap).empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Duplicates are kept, so a second 0 for the same id would make the size 2.
    EXPECT_EQ(hidden(beforeUnmap).size(), 1u) << "once";
    mWindow.SetMapped(true);
    OnHost([this] { return mView->removed(); });
    // The peer lives on this test's stack and must be disconnected before it goes out of scope.
    point->disconnect(&peer);
}

TEST_F(X11Harness, AfterTheLastViewAValuePostedFromAnotherThreadArrives)
{
    if (mView == nullptr)
    {
        GTEST_SKIP() << kNoEditorYet;
    }
    ASSERT_EQ(Attach(), kResultOk);
    OnHost([this] { return mView->removed(); });
    mHost.Run(
        [this]
        {
            mView->setFrame(nullptr);
            mView->release();
        });
    // Already released above; the null keeps TearDown from releasing it a second time.
    mView = nullptr;
    ASSERT_GT(mController->getParameterCount(), 0);
    ParameterInfo info{};
    ASSERT_EQ(mController->getParameterInfo(0, info), kResultOk);
    // Picks a target at least 0.25 from the current value, so the old value cannot pass: 0.8 gives
    // 0.25, and 0.5 gives 0.75.
    const double wanted = mController->getParamNormalized(info.id) > 0.5 ? 0.25 : 0.75;
    std::thread other([&] { mController->setParamNormalized(info.id, wanted); });
    other.join();
    // The thread has been joined, so this limits only the delivery of the value, to about 100 ms.
    // On a timeout the loop just ends and the final comparison fails.
    const auto start = std::chrono::steady_clock::now();
    while (std::abs(mController->getParamNormalized(info.id) - wanted) > 1e-6 &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NEAR(mController->getParamNormalized(info.id), wanted, 1e-6);
}

// The bundle's JUCE must leave the host's X error handlers in place once it
// is unloaded, editor opened and closed or not.

TEST(X11HarnessModule, HostErrorHandlerRunsAfterThreeOpenCloseUnloadCycles)
{
    Vantrel::TestSupport::UsePrivateUserFolders();
    // Created once, before the first load, and kept through the three cycles, so its handler is
    // not installed afresh after an unload.
    HostWindow window;
    ASSERT_NE(window.GetDisplay(), nullptr);
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // Scoped to the loop body, so each cycle loads the bundle anew and destroys the library
        // object at its end.
        BundleLibrary library;
        ASSERT_TRUE(library.IsLoaded()) << dlerror();
        ASSERT_TRUE(library.Enter());
        IPluginFactory* factory = library.Factory();
        void* obj = nullptr;
        ASSERT_EQ(factory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
        auto* controller = static_cast<IEditController*>(obj);
        NamedHost context;
        ASSERT_EQ(controller->initialize(&context), kResultOk);
        // A null view is no failure here: the cycle still covers loading, initializing and
        // unloading.
        if (IPlugView* view = controller->createView(ViewType::kEditor))
        {
            FakeRunLoop host;
            RecordingFrame frame(&host, true);
            host.Run(
                [&]
                {
                    view->setFrame(&frame);
                    EXPECT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
                    view->removed();
                    view->setFrame(nullptr);
                    view->release();
                });
        }
        controller->terminate();
        controller->release();
        factory->release();
        EXPECT_TRUE(library.Exit());
    }
    // A request on a window that does not exist: the host's handler hears it.
    constexpr unsigned long kNoSuchWindow = 0x7ffffff0ul;
    XWindowAttributes attributes;
    // The reply is an error naming this id, so the attributes are left unread. The id reaches
    // gErrorResources only if HostErrorHandler is still the one installed.
    XGetWindowAttributes(window.GetDisplay(), kNoSuchWindow, &attributes);
    XSync(window.GetDisplay(), False);
    EXPECT_TRUE(HostHandlerSaw(kNoSuchWindow));
}

} // namespace
