// The editor view and its Linux platform module in a process of their own:
// the bundle's message thread, a host thread with a poll() run loop, and our
// own X parent window on the virtual display.

#include "FakeRunLoop.h"
#include "RecordingFrame.h"

#include "GUI/MouseMoveForwarder.h"
#include "GUI/VuzurBaseView.h"
#include "GUI/VuzurViewComp.h"
#include "GUI/platform/linux/LinuxPlatform.h"
#include "platform/vst3/MessageThread.h"
#include "platform/vst3/RunLoopBridge.h"

#include "dialogs/VantrelDialog.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "widgets/Tooltip.h"

#include "basictools/logger/CLog.h"
#include "testsupport/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros clash with the names above.
#include "X11ParentWindow.h"
#include "XServerProbe.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef KeyPress

using namespace Vantrel;
using namespace Vantrel::WrapperLib;
using Vantrel::Testing::FakeRunLoop;
using Vantrel::Testing::RecordingFrame;
using Vantrel::Testing::WaitUntil;

namespace
{

// Like a GUI host, the test owns the process's X error handler: without a
// window manager some of the window properties JUCE sets name atoms that do
// not exist, and Xlib's default handler would end the process.
int RecordXError(Display*, XErrorEvent*)
{
    return 0;
}

// Our host's parent window, on a connection of the test's own.
class HostWindow : public Vantrel::Testing::X11ParentWindow
{
public:
    HostWindow() : X11ParentWindow(RecordXError) {}
    // The keyboard focus, and a key through XTest: both done, their events
    // sent, when the call returns.
    void Focus(unsigned long window)
    {
        XSetInputFocus(mDisplay, window, RevertToParent, CurrentTime);
        XSync(mDisplay, False);
    }
    void Key(const char* keysym, bool down)
    {
        XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, XStringToKeysym(keysym)), down ? True : False,
                          CurrentTime);
        XSync(mDisplay, False);
    }
};

// Counts the key presses and key-ups that reach a component.
class KeyRecorder final : public juce::KeyListener
{
public:
    bool keyPressed(const juce::KeyPress&, juce::Component*) override
    {
        ++mPresses;
        return true;
    }
    bool keyStateChanged(bool isKeyDown, juce::Component*) override
    {
        if (!isKeyDown)
        {
            ++mReleases;
        }
        return false;
    }
    std::atomic<int> mPresses{0};
    std::atomic<int> mReleases{0};
};

// Log lines of the "gui" category.
class LogLines : public CLog::Output
{
public:
    void Write(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& line : mLines)
        {
            if (line.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

TEST(LinuxPlatform, PlatformTypeTable)
{
    struct SRow
    {
        const char* mType;
        Steinberg::tresult mExpected;
    };
    const SRow rows[] = {{"X11EmbedWindowID", 0}, {"NSView", 1}, {"HIView", 1}, {nullptr, 1}, {"", 1},
                         {"x11embedwindowid", 1}, {"HWND", 1}};
    for (const SRow& row : rows)
    {
        EXPECT_EQ(Platform::IsPlatformTypeSupported(row.mType), row.mExpected)
            << (row.mType != nullptr ? row.mType : "null");
    }
}

TEST(LinuxPlatform, MapStateOfAWindowThatIsGoneCannotBeRead)
{
    EXPECT_EQ(Platform::GetMapState(0), -1);
    // No window has this id on a fresh server; no X error handler runs.
    EXPECT_EQ(Platform::GetMapState(0x7ffffff0ul), -1);
}

TEST(MouseMoveForwarder, ActiveOnlyInTheAudioUnitWrapperOfTheMaskedHosts)
{
    const int32_t active[] = {1, 2, 3, 4, 7, 14, 15, 17};
    for (int32_t type = -1; type <= 40; ++type)
    {
        const bool expected = std::find(std::begin(active), std::end(active), type) != std::end(active);
        EXPECT_EQ(MouseMoveForwarder::IsActiveFor(true, type), expected) << type;
        EXPECT_FALSE(MouseMoveForwarder::IsActiveFor(false, type)) << type;
    }
}

TEST(MouseMoveForwarder, DecisionsForInjectedPositions)
{
    juce::ScopedJuceInitialiser_GUI library;
    juce::Component editor;
    juce::Component* under = &editor;
    auto at = [&under](juce::Point<int>) { return under; };

    MouseMoveForwarder inactive(false);
    EXPECT_FALSE(inactive.Tick({5, 5}, false, at));

    MouseMoveForwarder forwarder(true);
    // The start position counts as seen.
    EXPECT_FALSE(forwarder.Tick({0, 0}, false, at));
    auto step = forwarder.Tick({10.4f, 20.6f}, false, at);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->mTarget, &editor);
    EXPECT_FALSE(step->mLeaving);
    EXPECT_EQ(step->mScreenPosition, juce::Point<float>(10.4f, 20.6f));
    // Not moved: nothing.
    EXPECT_FALSE(forwarder.Tick({10.4f, 20.6f}, false, at));
    // A button held: nothing, and the position still counts as seen.
    EXPECT_FALSE(forwarder.Tick({11, 20}, true, at));
    EXPECT_FALSE(forwarder.Tick({11, 20}, false, at));
    // Leaving: one move at (-1, -1) to the last target, then none.
    under = nullptr;
    step = forwarder.Tick({500, 500}, false, at);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->mTarget, &editor);
    EXPECT_TRUE(step->mLeaving);
    EXPECT_EQ(step->mScreenPosition, juce::Point<float>(-1.0f, -1.0f));
    EXPECT_FALSE(forwarder.Tick({501, 500}, false, at));
    // Back over the editor.
    under = &editor;
    EXPECT_TRUE(forwarder.Tick({12, 20}, false, at));
    // A target that is gone is not sent anything.
    {
        juce::Component shortLived;
        under = &shortLived;
        EXPECT_TRUE(forwarder.Tick({13, 20}, false, at));
    }
    under = nullptr;
    EXPECT_FALSE(forwarder.Tick({600, 600}, false, at));
}

// The view on the bundle's message thread, a host thread with its loop and
// a parent window of ours.
class EditorViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The view's embedding without OpenGL drawing (the product's switch)
        // unless the case draws with it.
        setenv("CORVANA_OPENGL", OpenGLSetting(), 1);
        CLog::GetInstance()->SetOutput(&mLog);
        Vst3::MessageThread::Acquire();
        ASSERT_TRUE(mWindow.IsOpen());
        Vst3::MessageThread::CallAndWait(
            [this]
            {
                mRoot = std::make_unique<VuzurViewComp>();
                mRoot->setSize(1000, 700);
                Steinberg::ViewRect rect(0, 0, 1000, 700);
                mView = new VuzurBaseView(nullptr, &rect, nullptr, mRoot.get(), true);
                mRoot->SetBaseView(mView);
            });
    }

    void TearDown() override
    {
        if (mView != nullptr)
        {
            mHost.Run([this] { mView->release(); });
            mView = nullptr;
        }
        Vst3::MessageThread::CallAndWait([this] { mRoot.reset(); });
        EXPECT_FALSE(Vst3::RunLoopBridge::IsActive());
        Vst3::MessageThread::Release();
        CLog::GetInstance()->SetOutput(nullptr);
    }

    virtual const char* OpenGLSetting() const { return "0"; }

    Steinberg::tresult OnHost(const std::function<Steinberg::tresult()>& call)
    {
        Steinberg::tresult result = -1;
        mHost.Run([&] { result = call(); });
        return result;
    }

    LogLines mLog;
    HostWindow mWindow;
    FakeRunLoop mHost;
    RecordingFrame mFrame{&mHost};
    std::unique_ptr<VuzurViewComp> mRoot;
    VuzurBaseView* mView = nullptr;
};

TEST_F(EditorViewTest, SizesBeforeAttachingAndBadArguments)
{
    Steinberg::ViewRect size;
    EXPECT_EQ(OnHost([&] { return mView->getSize(&size); }), Steinberg::kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 1000);
    EXPECT_EQ(size.bottom, 700);
    Steinberg::ViewRect constraint(100, 50, 7, 9);
    EXPECT_EQ(OnHost([&] { return mView->checkSizeConstraint(&constraint); }), Steinberg::kResultOk);
    EXPECT_EQ(constraint.right, 1100);
    EXPECT_EQ(constraint.bottom, 750);
    EXPECT_EQ(OnHost([&] { return mView->getSize(nullptr); }), Steinberg::kResultFalse);
    EXPECT_EQ(OnHost([&] { return mView->checkSizeConstraint(nullptr); }), Steinberg::kResultFalse);
    EXPECT_EQ(OnHost([&] { return mView->onSize(nullptr); }), Steinberg::kResultOk);
    EXPECT_EQ(OnHost([&] { return mView->canResize(); }), Steinberg::kResultFalse);
    EXPECT_EQ(OnHost([&] { return mView->removed(); }), Steinberg::kResultOk);
    EXPECT_EQ(OnHost([&] { return mView->attached(nullptr, "X11EmbedWindowID"); }), Steinberg::kResultFalse);
    EXPECT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "NSView"); }), Steinberg::kResultFalse);
    EXPECT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), nullptr); }), Steinberg::kResultFalse);
    EXPECT_EQ(mWindow.Children().size(), 0u);
    EXPECT_FALSE(Vst3::RunLoopBridge::IsActive());
}

TEST_F(EditorViewTest, AFrameWithoutRunLoopIsRefused)
{
    RecordingFrame plain(nullptr);
    EXPECT_EQ(OnHost([&] { return mView->setFrame(&plain); }), Steinberg::kResultOk);
    EXPECT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "X11EmbedWindowID"); }),
              Steinberg::kResultFalse);
    EXPECT_TRUE(mLog.Contains("host frame offers no run loop: editor not attached"));
    EXPECT_EQ(mWindow.Children().size(), 0u);
    EXPECT_TRUE(Vst3::MessageThread::IsRunning());
    OnHost([&] { return mView->setFrame(nullptr); });
}

class EditorViewOpenGLTest : public EditorViewTest
{
protected:
    const char* OpenGLSetting() const override { return "1"; }
};

// With OpenGL on, the host thread (the message thread while it drives the
// loop) hides the view and shows it again while a frame waits for it: the
// context stops and comes back, and nothing waits for ever. The watchdog ends
// the run if something does.
TEST_F(EditorViewOpenGLTest, HidingAndShowingTheViewWhileAFrameWaitsNeverHangs)
{
    Vantrel::TestSupport::Watchdog watchdog("hiding and showing the OpenGL view", std::chrono::seconds(60));
    ASSERT_EQ(OnHost([&] { return mView->setFrame(&mFrame); }), Steinberg::kResultOk);
    ASSERT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "X11EmbedWindowID"); }),
              Steinberg::kResultOk);
    if (!mRoot->HasOpenGLContext())
    {
        OnHost([&] { return mView->removed(); });
        GTEST_SKIP() << "no OpenGL context on this display";
    }
    for (int round = 0; round < 3; ++round)
    {
        OnHost(
            [&]
            {
                // A frame asked for, and time for it to wait for this thread.
                mRoot->repaint();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                mView->setVisible(false);
                return Steinberg::kResultOk;
            });
        EXPECT_FALSE(mRoot->HasOpenGLContext()) << round;
        OnHost(
            [&]
            {
                mView->setVisible(true);
                return Steinberg::kResultOk;
            });
        // The context comes back once the change has run its course.
        EXPECT_TRUE(WaitUntil([&] { return mRoot->HasOpenGLContext(); })) << round;
    }
    EXPECT_EQ(OnHost([&] { return mView->removed(); }), Steinberg::kResultOk);
    EXPECT_FALSE(mRoot->HasOpenGLContext());
}

TEST_F(EditorViewTest, AttachAndRemoveThreeTimesThroughTheHostLoop)
{
    ASSERT_EQ(OnHost([&] { return mView->setFrame(&mFrame); }), Steinberg::kResultOk);
    EXPECT_TRUE(Vst3::RunLoopBridge::IsActive());
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "X11EmbedWindowID"); }),
                  Steinberg::kResultOk);
        EXPECT_TRUE(Vst3::MessageThread::IsSuspended());
        EXPECT_EQ(mWindow.Children().size(), 1u) << round;
        EXPECT_TRUE(WaitUntil([&] { return mView->IsGuiVisible(); }));
        EXPECT_EQ(OnHost([&] { return mView->removed(); }), Steinberg::kResultOk);
        EXPECT_EQ(mWindow.Children().size(), 0u) << round;
        EXPECT_TRUE(Vst3::MessageThread::IsRunning());
        if (round < 2)
        {
            // The next attach takes the loop again from the kept frame.
            OnHost([&] { return mView->setFrame(&mFrame); });
        }
    }
    EXPECT_FALSE(mLog.Contains("AIE AIE AIE"));
}

TEST_F(EditorViewTest, VisibilityFollowsTheParentsMapState)
{
    OnHost([&] { return mView->setFrame(&mFrame); });
    ASSERT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "X11EmbedWindowID"); }),
              Steinberg::kResultOk);
    ASSERT_TRUE(WaitUntil([&] { return mView->IsGuiVisible(); }));
    mWindow.SetMapped(false);
    EXPECT_TRUE(WaitUntil([&] { return !mView->IsGuiVisible(); }));
    mWindow.SetMapped(true);
    EXPECT_TRUE(WaitUntil([&] { return mView->IsGuiVisible(); }));
    OnHost([&] { return mView->removed(); });
}

// Xlib reads in the events that arrive while it waits for a reply (JUCE asks
// for the pointer, its repaints wait for their completion) and keeps them in
// its queue, where the display's descriptor no longer wakes the host loop: a
// key press or release left there waits for the next X event, and the note
// starts late or never stops. The view gets them after the dispatch that
// read them in.
TEST_F(EditorViewTest, KeysReadInWhileJuceWaitsForAReplyReachTheView)
{
    OnHost([&] { return mView->setFrame(&mFrame); });
    ASSERT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "X11EmbedWindowID"); }),
              Steinberg::kResultOk);
    KeyRecorder keys;
    unsigned long window = 0;
    OnHost(
        [&]
        {
            mView->addKeyListener(&keys);
            window = reinterpret_cast<unsigned long>(mView->getPeer()->getNativeHandle());
            return Steinberg::kResultOk;
        });
    ASSERT_NE(window, 0u);
    mWindow.Focus(window);
    // The focus change's own events come and go first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // On the message thread, as JUCE's timers and repaints run.
    const auto keyThenReply = [this](bool down)
    {
        juce::MessageManager::callAsync(
            [this, down]
            {
                mWindow.Key("a", down);
                juce::Desktop::getMousePosition();
            });
    };
    keyThenReply(true);
    EXPECT_TRUE(WaitUntil([&] { return keys.mPresses.load() == 1; })) << "the key press stayed in the queue";
    keyThenReply(false);
    EXPECT_TRUE(WaitUntil([&] { return keys.mReleases.load() == 1; })) << "the key-up stayed in the queue";
    OnHost(
        [&]
        {
            mView->removeKeyListener(&keys);
            return mView->removed();
        });
}

// The host releases the view without removing it: the host loop is handed
// back once the view's components are gone.
TEST_F(EditorViewTest, ReleasingAnAttachedViewHandsTheLoopBack)
{
    OnHost([&] { return mView->setFrame(&mFrame); });
    ASSERT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "X11EmbedWindowID"); }),
              Steinberg::kResultOk);
    mHost.Run([this] { mView->release(); });
    mView = nullptr;
    EXPECT_FALSE(Vst3::RunLoopBridge::IsActive());
    EXPECT_TRUE(Vst3::MessageThread::IsRunning());
    EXPECT_EQ(mWindow.Children().size(), 0u);
    EXPECT_EQ(mHost.GetReferenceCount(), 0);
}

// JUCE makes an X colormap for each window of its own and never frees it:
// the editor's, a dialog's, a menu's and a tooltip's bubble are freed when
// their windows go. Counted through X-Resource for the client that made the
// editor's window (this process's JUCE display connection), every type of
// resource, and the server's memory.
TEST_F(EditorViewTest, DialogsMenusAndTooltipsOpenedAndClosedKeepTheServerFlat)
{
    constexpr int kWarmUp = 3;
    constexpr int kRounds = 20;
    Vst3::MessageThread::CallAndWait([] { JuceVantrelLib::InstallGuiLibraryLookAndFeel(); });
    OnHost([&] { return mView->setFrame(&mFrame); });
    ASSERT_EQ(OnHost([&] { return mView->attached(mWindow.Handle(), "X11EmbedWindowID"); }),
              Steinberg::kResultOk);
    unsigned long window = 0;
    OnHost(
        [&]
        {
            window = reinterpret_cast<unsigned long>(mView->getPeer()->getNativeHandle());
            return Steinberg::kResultOk;
        });
    const XID client = Vantrel::Testing::ClientOfResource(mWindow.GetDisplay(), window);
    ASSERT_NE(client, 0u);
    const auto resources = [&]
    {
        XSync(mWindow.GetDisplay(), False);
        return Vantrel::Testing::ClientResources(mWindow.GetDisplay(), client);
    };
    std::unique_ptr<JuceVantrelLib::VantrelDialog> dialog;
    std::unique_ptr<JuceVantrelLib::Tooltip> tooltip;
    OnHost(
        [&]
        {
            dialog =
                std::make_unique<JuceVantrelLib::VantrelDialog>("Leak check", 300, 120, mRoot.get(), false);
            tooltip = std::make_unique<JuceVantrelLib::Tooltip>();
            return Steinberg::kResultOk;
        });
    int windowsWhileOpen = 0;
    const auto round = [&]
    {
        OnHost(
            [&]
            {
                // Each opening of the dialog makes its window anew.
                dialog->ShowNonModal();
                juce::PopupMenu menu;
                menu.addItem(1, "One");
                menu.addItem(2, "Two");
                menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(mRoot.get()));
                tooltip->ShowText(*mRoot, "A tip");
                windowsWhileOpen = juce::ComponentPeer::getNumPeers();
                return Steinberg::kResultOk;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        OnHost(
            [&]
            {
                juce::PopupMenu::dismissAllActiveMenus();
                dialog->CloseComponent({});
                tooltip->removeFromDesktop();
                return Steinberg::kResultOk;
            });
        // The menu goes once its modal state has ended, a message later.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    };
    for (int i = 0; i < kWarmUp; ++i)
    {
        round();
    }
    // The editor, the dialog, the menu and the bubble: four desktop windows.
    EXPECT_EQ(windowsWhileOpen, 4);
    const std::map<std::string, int> before = resources();
    ASSERT_GT(before.count("COLORMAP"), 0u) << Vantrel::Testing::Format(before);
    const char* display = std::getenv("DISPLAY");
    const pid_t server = Vantrel::Testing::VirtualServerOf(display != nullptr ? display : "");
    const long memoryBefore = server != 0 ? Vantrel::Testing::ResidentKb(server) : -1;
    for (int i = 0; i < kRounds; ++i)
    {
        round();
    }
    const std::map<std::string, int> after = resources();
    EXPECT_EQ(after, before) << "before: " << Vantrel::Testing::Format(before)
                             << "\nafter:  " << Vantrel::Testing::Format(after);
    if (memoryBefore > 0)
    {
        const long grown = Vantrel::Testing::ResidentKb(server) - memoryBefore;
        std::printf("server memory: %ld kB over %d rounds\n", grown, kRounds);
        // Three colormaps kept per round are about 100 kB of the server's.
        EXPECT_LT(grown, kRounds * 16) << grown << " kB";
    }
    OnHost(
        [&]
        {
            tooltip.reset();
            dialog.reset();
            return mView->removed();
        });
    Vst3::MessageThread::CallAndWait([] { JuceVantrelLib::ReleaseGuiLibrarySingletons(); });
}

// A failed build shows a red veil over the whole interface; a good one none.
TEST(EditorViewPainting, FailedBuildIsVeiledInRed)
{
    juce::ScopedJuceInitialiser_GUI library;
    auto probe = [](bool builtOk)
    {
        VuzurViewComp root;
        root.setSize(200, 100);
        Steinberg::ViewRect rect(0, 0, 200, 100);
        auto* view = new VuzurBaseView(nullptr, &rect, nullptr, &root, builtOk);
        root.SetBaseView(view);
        view->setSize(200, 100);
        const juce::Colour pixel = view->createComponentSnapshot(view->getLocalBounds()).getPixelAt(50, 50);
        root.SetBaseView(nullptr);
        view->release();
        return pixel;
    };
    const auto near = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
               std::abs(a.getBlue() - b.getBlue()) <= 2 && std::abs(a.getAlpha() - b.getAlpha()) <= 2;
    };
    const juce::Colour failed = probe(false);
    const juce::Colour good = probe(true);
    // A good build shows the root's own grey, untinted.
    EXPECT_EQ(good.getRed(), good.getGreen());
    // The veil composited the way JUCE draws it, over the good build's pixel.
    juce::Image expected(juce::Image::ARGB, 1, 1, true);
    expected.setPixelAt(0, 0, good);
    {
        juce::Graphics g(expected);
        g.fillAll(juce::Colour(static_cast<juce::uint8>(255), static_cast<juce::uint8>(0),
                               static_cast<juce::uint8>(0), static_cast<juce::uint8>(92)));
    }
    const juce::Colour veiled = expected.getPixelAt(0, 0);
    EXPECT_TRUE(near(failed, veiled))
        << failed.toDisplayString(true) << " vs " << veiled.toDisplayString(true);
}

} // namespace
