/*
 * Puts the JUCE interface inside the host's window and keeps the two in step. setFrame and
 * attached take the host's run loop directly on the calling thread and removed gives it back
 * there, while the bodies that touch components go through Guarded to JUCE's message thread. Sizes
 * start at the root view: getSize and checkSizeConstraint answer with it, and LayoutChildren
 * pushes it to the host through HostResize while mResizingFromRoot is set. A timer compares the
 * window's visibility with mGuiVisible, tells the controller of a change and then gives the mouse
 * forwarder its turn. Shortcuts and dialog requests reach the interface through mBuilder, which
 * may be null.
 */
#include "GUI/VuzurBaseView.h"

#include "GUI/platform/linux/LinuxPlatform.h"
#include "platform/vst3/MessageThread.h"
#include "platform/vst3/RunLoopBridge.h"
#include "wrapperlib/VST3/BaseController.h"
#include "wrapperlib/VST3/HostDetection.h"
#include "wrapperlib/VST3/PresetManager.h"

#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/DeclarativeUI/ViewComp.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/dialogs/ParamMidiAssignDialog.h"

#include "basictools/logger/CLog.h"

#include <exception>
#include <string>

namespace Vantrel::WrapperLib
{
namespace
{
using JuceVantrelLib::DeclarativeUI::ViewComp;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

CLog& Log()
{
    return *CLog::GetInstance();
}

// Both ends count: 31 and 35 belong to the group, 30 and 36 do not. HostResize leaves the native
// window of these types alone and sets the view's bounds itself after asking the frame.
bool IsWavelabType(int32_t type)
{
    return type >= 31 && type <= 35;
}

// A BaseView anywhere in the component's tree, depth first.
bool HasBaseView(juce::Component& component)
{
    // The component is tested before its children, so a top-level component that is itself a
    // BaseView ends the search at once.
    if (dynamic_cast<JuceVantrelLib::DeclarativeUI::BaseView*>(&component) != nullptr)
    {
        return true;
    }
    for (juce::Component* child : component.getChildren())
    {
        if (HasBaseView(*child))
        {
            return true;
        }
    }
    return false;
}

// Gives the component under a screen point only when its top-level component holds a BaseView
// somewhere. A hit in another JUCE window of the same process, such as a menu with a window of its
// own, therefore counts as no hit. ForwardMouseMove hands this function to the forwarder as its
// lookup.
juce::Component* EditorComponentAt(juce::Point<int> position)
{
    juce::Component* found = juce::Desktop::getInstance().findComponentAt(position);
    if (found == nullptr)
    {
        return nullptr;
    }
    return HasBaseView(*found->getTopLevelComponent()) ? found : nullptr;
}
} // namespace

namespace Detail
{
// The lock is given up before the run loop, so Detach and release run without holding the message
// manager. The loop is still set here only when removed did not hand it back before; the reference
// released is the one TakeHostLoop stored.
ViewTeardown::~ViewTeardown()
{
    mTeardownLock.reset();
    if (mRunLoop != nullptr)
    {
        Steinberg::Linux::IRunLoop* loop = mRunLoop;
        mRunLoop = nullptr;
        Vst3::RunLoopBridge::Detach(loop);
        loop->release();
    }
}

// Takes the lock only when a message manager exists, the caller is on another thread and no lock
// is held yet, so a second call does nothing. getInstanceWithoutCreating has to be asked first:
// getInstance would create a manager in the middle of the teardown.
void ViewTeardown::LockForTeardown()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
        !juce::MessageManager::getInstance()->isThisTheMessageThread() && !mTeardownLock)
    {
        mTeardownLock = std::make_unique<juce::MessageManagerLock>();
    }
}
} // namespace Detail

// A null controller counts as "not an Audio Unit host" when the mouse forwarder is set up. The
// timer starts last, once the keyboard and the forwarder exist.
VuzurBaseView::VuzurBaseView(BaseController* controller, Steinberg::ViewRect* rect,
                             JuceVantrelLib::DeclarativeUI::UIBuilder* builder, ViewComp* root, bool builtOk)
    : EditorView(controller, rect), BaseView(builder, root, builtOk), mController(controller),
      mBuilder(builder), mMouseForwarder(MouseMoveForwarder::IsActiveFor(
                             controller != nullptr && controller->IsAudioUnitHost(), GetHostType()))
{
    ClearListener();
    // Lets the view itself hold the focus, so key presses arrive even when no child component has
    // it.
    setWantsKeyboardFocus(true);
    mKeyboard = std::make_unique<ComputerKeyboard>(controller, this);
    startTimer(kTimerMs);
}

// The order matters. The lock comes first, because everything after it touches components; the
// timer stops before the things its callback uses are dropped. The lock is kept in the
// ViewTeardown base and so still covers the destruction of the component bases after this body has
// ended.
VuzurBaseView::~VuzurBaseView()
{
    LockForTeardown();
    stopTimer();
    ForgetStoreViews();
    mMouseForwarder.Forget();
    // The keyboard was built with a pointer to this view, so it goes while the view is still
    // whole.
    mKeyboard.reset();
    // Leaving the desktop would stop an attached context by itself, waiting
    // for a frame that may wait for the message thread: detached first.
    if (ViewComp* root = GetRootView())
    {
        root->DetachOpenGLContext();
    }
    if (isOnDesktop())
    {
        removeFromDesktop();
    }
}

// Called from the destructor, where an exception that got out would end the process: a
// std::exception is logged and stops here. Without a controller or a preset manager there is
// nothing to unbind.
void VuzurBaseView::ForgetStoreViews()
{
    try
    {
        PresetManager* presets = mController != nullptr ? mController->GetPresetManager() : nullptr;
        if (presets == nullptr)
        {
            return;
        }
        // A null store controller passes through dynamic_cast as null, so it needs no check of its
        // own.
        if (auto* store =
                dynamic_cast<JuceVantrelLib::SoundStoreController*>(presets->GetSoundStoreController()))
        {
            store->SetViewsBound(false);
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("gui", 4, "store views: ", error.what());
    }
}

// The result is read right after CallAndWait, so the body has to be finished by then; that is also
// what lets callers capture locals and host pointers. The inner handlers keep an exception from
// unwinding into the message loop and log it with the name of the call, the outer one answers for
// a failure of the hop itself.
template <typename Function> tresult VuzurBaseView::Guarded(const char* what, Function&& function)
{
    // Starts as a failure, so a hop that never gets to run the body is not reported as a success.
    tresult result = kResultFalse;
    try
    {
        Vst3::MessageThread::CallAndWait(
            [&]
            {
                try
                {
                    result = function();
                }
                catch (const std::exception& error)
                {
                    Log().Log("gui", 4, what, " failed: ", error.what());
                    result = kResultFalse;
                }
                catch (...)
                {
                    Log().Log("gui", 4, what, " failed");
                    result = kResultFalse;
                }
            });
    }
    catch (...)
    {
        result = kResultFalse;
    }
    return result;
}

tresult PLUGIN_API VuzurBaseView::isPlatformTypeSupported(Steinberg::FIDString type)
{
    return Platform::IsPlatformTypeSupported(type);
}

// May be called repeatedly: setFrame and attached both do, and once the loop is held the call
// returns true at once. On success the reference from queryInterface moves into mRunLoop, to be
// released by ReturnHostLoop or, failing that, by ViewTeardown.
bool VuzurBaseView::TakeHostLoop()
{
    if (mRunLoop != nullptr)
    {
        return true;
    }
    if (plugFrame == nullptr)
    {
        return false;
    }
    void* loop = nullptr;
    if (plugFrame->queryInterface(Steinberg::Linux::IRunLoop::iid, &loop) != kResultOk || loop == nullptr)
    {
        return false;
    }
    auto* runLoop = static_cast<Steinberg::Linux::IRunLoop*>(loop);
    // Set before Attach, so the dispatcher is in place by the time the host's loop starts to drive
    // JUCE.
    Vst3::RunLoopBridge::SetQueuedInputDispatcher(&Platform::DispatchQueuedInput);
    if (!Vst3::RunLoopBridge::Attach(runLoop))
    {
        // The bridge refused the loop: the reference goes back and mRunLoop stays null, so a later
        // call can try again.
        runLoop->release();
        return false;
    }
    mRunLoop = runLoop;
    return true;
}

// Does nothing when no loop is held. The member is cleared before the loop is let go, so
// ViewTeardown finds null and does not release the same reference a second time.
void VuzurBaseView::ReturnHostLoop()
{
    if (mRunLoop != nullptr)
    {
        Steinberg::Linux::IRunLoop* loop = mRunLoop;
        mRunLoop = nullptr;
        Vst3::RunLoopBridge::Detach(loop);
        loop->release();
    }
}

// The loop is taken before the guarded part, so that part already runs with the host's loop
// driving JUCE where the frame offers one. A frame without a loop is no error yet: attached asks
// again and refuses then. The host gets kResultOk whatever happens inside.
tresult PLUGIN_API VuzurBaseView::setFrame(Steinberg::IPlugFrame* frame)
{
    try
    {
        plugFrame = frame;
        TakeHostLoop();
    }
    catch (...)
    {
        Log().Log("gui", 4, "setFrame failed");
    }
    Guarded("setFrame",
            [this]
            {
                if (ViewComp* root = GetRootView())
                {
                    // The view takes over the size the root was built with, before there is a
                    // window to fit.
                    setSize(root->getWidth(), root->getHeight());
                    root->LayoutChildren();
                }
                return kResultOk;
            });
    return kResultOk;
}

// Turns down a null parent, an unsupported window type and a frame without a run loop before any
// component is touched. What follows on the message thread is ordered: leave an earlier desktop
// window, join the host's, tell the base class, show the view, and only then attach the root's
// OpenGL context.
tresult PLUGIN_API VuzurBaseView::attached(void* parent, Steinberg::FIDString type)
{
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultOk)
    {
        return kResultFalse;
    }
    bool loop = false;
    try
    {
        loop = TakeHostLoop();
    }
    catch (...)
    {
        loop = false;
    }
    if (!loop)
    {
        Log().Log("gui", 4, "host frame offers no run loop: editor not attached");
        return kResultFalse;
    }
    return Guarded("attached",
                   [this, parent, type]
                   {
                       Log().Log("gui", 2, "In : ", "VuzurBaseView::attached");
                       // The interface outlives each window: the store page of
                       // a window shown again binds again.
                       if (mBuilder != nullptr)
                       {
                           mBuilder->BindSoundStore();
                       }
                       if (isOnDesktop())
                       {
                           removeFromDesktop();
                       }
                       // Opaque and hidden before the view joins the host's window, so nothing
                       // shows until the embedding and the base class's attached are done.
                       setOpaque(true);
                       setVisible(false);
                       mNativeHostView = Platform::AttachToHostView(*this, parent);
                       const tresult result = EditorView::attached(parent, type);
                       // The controller has just told its processor that the
                       // editor shows: the visibility check goes on from that,
                       // whatever it saw before there was a window.
                       mGuiVisible.store(true);
                       setVisible(true);
                       if (ViewComp* root = GetRootView())
                       {
                           root->AttachOpenGLContext();
                           RefreshScale();
                           root->setVisible(true);
                           // The stored rect starts at the origin with the view's present size.
                           // HostResize later measures its vertical offset against it.
                           setRect(Steinberg::ViewRect(0, 0, getWidth(), getHeight()));
                           if (auto* vuzur = dynamic_cast<VuzurViewComp*>(root))
                           {
                               vuzur->SetSizeUpdatePending();
                           }
                       }
                       Log().Log("gui", 2, "Out : ", "VuzurBaseView::attached");
                       return result;
                   });
}

// The OpenGL context is detached before the view leaves the host's window. The run loop goes back
// last and outside the guarded part, which still needs the loop that drives JUCE. The answer is
// that of the guarded part: a failed hand-back is only logged.
tresult PLUGIN_API VuzurBaseView::removed()
{
    const tresult result = Guarded("removed",
                                   [this]
                                   {
                                       if (auto* root = dynamic_cast<VuzurViewComp*>(GetRootView()))
                                       {
                                           root->DetachOpenGLContext();
                                           if (NativeHandle() != nullptr)
                                           {
                                               Platform::DetachFromHostView(*this);
                                           }
                                           root->setVisible(false);
                                           setVisible(false);
                                       }
                                       else if (isOnDesktop())
                                       {
                                           Platform::DetachFromHostView(*this);
                                       }
                                       // From here on NativeHandle falls back to the window of the
                                       // JUCE peer, if there is one.
                                       mNativeHostView = nullptr;
                                       return EditorView::removed();
                                   });
    try
    {
        ReturnHostLoop();
    }
    catch (...)
    {
        Log().Log("gui", 4, "removed: run loop hand-back failed");
    }
    return result;
}

// Answers with the root's size plus the toolbar's height, not with the view's own bounds. A root
// of 800 by 500 under a toolbar height of 30 gives (0, 0, 800, 530).
tresult PLUGIN_API VuzurBaseView::getSize(Steinberg::ViewRect* size)
{
    if (size == nullptr)
    {
        return kResultFalse;
    }
    return Guarded("getSize",
                   [this, size]
                   {
                       ViewComp* root = GetRootView();
                       if (root == nullptr)
                       {
                           return kResultFalse;
                       }
                       *size = Steinberg::ViewRect(0, 0, root->getWidth(),
                                                   root->getHeight() + GetToolbarHeight());
                       return kResultOk;
                   });
}

// Keeps the corner the host proposes and overrides the extent, so no other size gets through. With
// a root of 800 by 500 and a toolbar height of 0, a proposal of (10, 20, 900, 700) becomes (10,
// 20, 810, 520).
tresult PLUGIN_API VuzurBaseView::checkSizeConstraint(Steinberg::ViewRect* rect)
{
    if (rect == nullptr)
    {
        return kResultFalse;
    }
    return Guarded("checkSizeConstraint",
                   [this, rect]
                   {
                       ViewComp* root = GetRootView();
                       if (root == nullptr)
                       {
                           return kResultFalse;
                       }
                       rect->right = rect->left + root->getWidth();
                       rect->bottom = rect->top + root->getHeight() + GetToolbarHeight();
                       return kResultOk;
                   });
}

// A null size is accepted and ignored. The outcome of the guarded part is not passed on, so the
// host sees kResultOk in either case.
tresult PLUGIN_API VuzurBaseView::onSize(Steinberg::ViewRect* newSize)
{
    if (newSize == nullptr)
    {
        return kResultOk;
    }
    const Steinberg::ViewRect size = *newSize;
    Guarded("onSize",
            [this, size]
            {
                setRect(size);
                // An embedded window's bounds are relative to the host's
                // window: the view fills it from its origin (its screen
                // position would move it down by the host's own decoration).
                setBounds(0, 0, size.getWidth(), size.getHeight());
                return kResultOk;
            });
    return kResultOk;
}

// Serves both directions of a resize. While mResizingFromRoot is set the root has chosen its size
// and the host must follow; otherwise the view's size rules and the root fills it. Setting the
// root's bounds in the first case would undo the size it has just taken.
void VuzurBaseView::LayoutChildren()
{
    BaseView::LayoutChildren();
    if (IsToolbarShown())
    {
        GetToolbar().setSize(getWidth(), GetToolbarHeight());
    }
    if (mResizingFromRoot)
    {
        HostResize();
    }
    else if (ViewComp* root = GetRootView())
    {
        root->setBounds(0, 0, getWidth(), getHeight());
    }
}

void VuzurBaseView::Rebuild()
{
    try
    {
        PresetManager* presets = mController != nullptr ? mController->GetPresetManager() : nullptr;
        if (presets == nullptr)
        {
            return;
        }
        // The browser and the store controller are told to let go before BuildGUI, because the
        // build replaces the components they are attached to.
        if (presets->HasPresetBrowserController())
        {
            presets->GetPresetBrowserController().SetViewAttached(false);
            if (JuceVantrelLib::IPresetBrowserController* store = presets->GetSoundStoreController())
            {
                store->SetViewAttached(false);
            }
        }
        // The build hands this view the new builder and root.
        mController->BuildGUI(0);
        // Fetched after the build, so this is the new root. Its OpenGL context is attached here
        // because a rebuild happens inside the same window, without another call of attached from
        // the host.
        if (ViewComp* root = GetRootView())
        {
            root->AttachOpenGLContext();
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("gui", 4, "rebuild failed: ", error.what());
    }
    catch (...)
    {
        Log().Log("gui", 4, "rebuild failed");
    }
}

void VuzurBaseView::DrawOverChildren(juce::Graphics& g)
{
    BaseView::DrawOverChildren(g);
    if (!BuildSucceeded())
    {
        // An alpha of 92 out of 255 is about 36 percent, so the children stay readable under the
        // red. The casts pick the Colour constructor that takes bytes; plain integers would be
        // ambiguous with the float ones.
        g.fillAll(juce::Colour(static_cast<juce::uint8>(255), static_cast<juce::uint8>(0),
                               static_cast<juce::uint8>(0), static_cast<juce::uint8>(92)));
    }
}

// The handle from AttachToHostView wins over the peer's own window. Null means there is no window
// at all, and callers have to expect it.
void* VuzurBaseView::NativeHandle() const
{
    if (mNativeHostView != nullptr)
    {
        return mNativeHostView;
    }
    if (juce::ComponentPeer* peer = getPeer())
    {
        return peer->getNativeHandle();
    }
    return nullptr;
}

// The guard is repeated here because the method is public and can be called outside
// LayoutChildren. The size is the root's area as seen in this view, so a transform on the root
// counts: 800 by 500 under a scale of 1.5 asks for 1200 by 750.
void VuzurBaseView::HostResize()
{
    ViewComp* root = GetRootView();
    if (!mResizingFromRoot || root == nullptr)
    {
        return;
    }
    const juce::Rectangle<int> bounds = getLocalArea(root, root->getLocalBounds());
    const int width = bounds.getWidth();
    const int height = bounds.getHeight();
    const int32_t type = GetHostType();
    void* native = NativeHandle();
    if (native != nullptr && type != kHost_Bitwig && type != kHost_Reaper && !IsWavelabType(type))
    {
        Platform::ResizeHostView(native, *this, width, height);
    }
    if (plugFrame == nullptr)
    {
        return;
    }
    // The old height minus the new one: a rect from 0 to 600 and a new height of 500 give 100, a
    // new height of 700 gives -100. It has to be worked out before resizeView, since the host may
    // answer that with onSize, which replaces rect.
    const int yOffset = rect.bottom - height - rect.top;
    Steinberg::ViewRect wanted(0, 0, width, height);
    plugFrame->resizeView(this, &wanted);
    if (IsWavelabType(type) || type == kHost_Reaper)
    {
        // For these types the view sets its bounds itself after the request instead of relying on
        // onSize.
        setBounds(0, 0, width, height);
    }
    else if (type == kHost_Bitwig)
    {
        if (GetHostExecutablePath().find("Application Support") != std::string::npos)
        {
            setBounds(0, yOffset, width, height);
        }
    }
}

// Only a key going up matters here. Returning false leaves the event open to other components.
bool VuzurBaseView::keyStateChanged(bool isKeyDown)
{
    if (!isKeyDown && mKeyboard != nullptr)
    {
        mKeyboard->ReleaseReleasedKeys();
    }
    return false;
}

// The player sends nothing while a modifier is held, and a modifier's key-up
// is no key-up to JUCE: the keys let go under it are freed once it goes up.
void VuzurBaseView::modifierKeysChanged(const juce::ModifierKeys& modifiers)
{
    if (mKeyboard != nullptr)
    {
        mKeyboard->ReleaseReleasedKeys();
    }
    BaseView::modifierKeysChanged(modifiers);
}

// Without the focus the key-up events no longer arrive here, and a note started from the computer
// keyboard would go on sounding.
void VuzurBaseView::focusLost(FocusChangeType)
{
    if (mKeyboard != nullptr)
    {
        mKeyboard->AllNotesOff();
    }
}

// A child that takes the focus, such as a text field, can keep the key-up events to itself, so
// held notes end here too.
void VuzurBaseView::focusOfChildComponentChanged(FocusChangeType)
{
    if (mKeyboard != nullptr)
    {
        mKeyboard->AllNotesOff();
    }
}

// The order decides who gets a key: search and escape come before the computer keyboard, the
// resolution shortcuts after it, so the player has the first say on plus and minus. True means the
// key is taken; a key nobody wants and a failure both end in false.
bool VuzurBaseView::keyPressed(const juce::KeyPress& key)
{
    try
    {
        const juce::ModifierKeys modifiers = key.getModifiers();
        const int code = key.getKeyCode();
        // Compared for equality, so one more modifier held down makes the shortcut fail. On Linux
        // JUCE gives the command and control modifiers the same flag, and both results are then
        // equal.
        const bool onlyCommand = modifiers.getRawFlags() == juce::ModifierKeys::commandModifier;
        const bool onlyControl = modifiers.getRawFlags() == juce::ModifierKeys::ctrlModifier;
        // Setting bit 0x20 folds the letter's case: 0x46 for F and 0x66 for f both give 0x66.
        if ((code | 0x20) == 0x66 && (onlyCommand || onlyControl))
        {
            if (mBuilder != nullptr)
            {
                mBuilder->FocusSearchBar();
            }
            return true;
        }
        if (code == juce::KeyPress::escapeKey && modifiers.getRawFlags() == 0)
        {
            // Taken in every case: it closes the sound store when there is one.
            if (mBuilder != nullptr)
            {
                mBuilder->CloseSoundStore();
            }
            return true;
        }
        if (mKeyboard != nullptr && mKeyboard->keyPressed(key))
        {
            return true;
        }
        const bool commandShift = modifiers.getRawFlags() ==
                                  (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
        // Plus needs shift on many keyboard layouts, so the shifted form is accepted as well; the
        // keypad's plus counts only without shift.
        if ((onlyCommand && (code == '+' || code == juce::KeyPress::numberPadAdd)) ||
            (commandShift && code == '+'))
        {
            if (mBuilder != nullptr)
            {
                mBuilder->SetNextResolution();
            }
            return true;
        }
        if (onlyCommand &&
            (code == '-' || code == juce::KeyPress::numberPadSubtract || code == kX11KeypadMinus))
        {
            if (mBuilder != nullptr)
            {
                mBuilder->SetPreviousResolution();
            }
            return true;
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("gui", 4, "keyPressed failed: ", error.what());
    }
    catch (...)
    {
        Log().Log("gui", 4, "keyPressed failed");
    }
    return false;
}

// Runs every 100 ms and calls the controller only on a change. The new state is stored before that
// call, so a call that throws is not repeated on each tick. Since attached sets the state to
// visible, a window that is still hidden at the next tick is reported as hidden then.
void VuzurBaseView::timerCallback()
{
    try
    {
        const bool visible = Platform::IsViewVisible(*this, NativeHandle());
        if (visible != mGuiVisible.load())
        {
            mGuiVisible.exchange(visible);
            if (mController != nullptr)
            {
                mController->SetGUIVisible(visible);
            }
        }
        ForwardMouseMove();
    }
    catch (const std::exception& error)
    {
        Log().Log("gui", 4, "view timer failed: ", error.what());
    }
    catch (...)
    {
        Log().Log("gui", 4, "view timer failed");
    }
}

// Hands JUCE a mouse event made here from the polled pointer position. The forwarder decides from
// the position, the button state and the component lookup whether there is something to send and
// to whom; no answer or no target means nothing is sent.
void VuzurBaseView::ForwardMouseMove()
{
    if (!mMouseForwarder.IsActive())
    {
        return;
    }
    const juce::Point<float> position = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const bool buttonHeld = juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    const auto forward = mMouseForwarder.Tick(position, buttonHeld, EditorComponentAt);
    if (!forward || forward->mTarget == nullptr)
    {
        return;
    }
    // The target may have left its window since the forwarder chose it, and then has no peer.
    juce::ComponentPeer* peer = forward->mTarget->getPeer();
    if (peer == nullptr)
    {
        return;
    }
    // The point (-1, -1) lies outside the peer's area, so JUCE takes the pointer as gone and ends
    // the hover state.
    const juce::Point<float> local =
        forward->mLeaving ? juce::Point<float>(-1.0f, -1.0f) : peer->globalToLocal(forward->mScreenPosition);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local,
                           juce::ModifierKeys::getCurrentModifiers(), -1.0f,
                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

// mBuilder is this class's own pointer beside what the base view keeps, and the shortcuts and
// dialogs go through it. Both have to change together, or they would reach into the replaced
// interface.
void VuzurBaseView::AdoptInterface(JuceVantrelLib::DeclarativeUI::UIBuilder* builder, VuzurViewComp* root)
{
    mBuilder = builder;
    SetInterface(builder, root);
}

void VuzurBaseView::RefreshScale()
{
    repaint();
}

// The id is set before the display is refreshed, so the refresh is for this parameter. Both happen
// even without an anchor; the dialog opens only next to an enabled one.
void VuzurBaseView::OpenMidiAssignDialog(int32_t paramId, juce::Component* anchor)
{
    auto* dialog = mBuilder != nullptr
                       ? dynamic_cast<JuceVantrelLib::ParamMidiAssignDialog*>(mBuilder->GetMidiAssignDialog())
                       : nullptr;
    if (dialog == nullptr)
    {
        return;
    }
    try
    {
        dialog->SetParamId(paramId);
        dialog->UpdateAssignmentDisplay();
        if (anchor != nullptr && anchor->isEnabled())
        {
            dialog->PlaceNextToComponent(*anchor);
            dialog->OpenComponent("");
            dialog->toFront(true);
        }
    }
    catch (...)
    {
        // The dialog may stay closed; the editor goes on.
    }
}

void VuzurBaseView::CloseMidiAssignDialog()
{
    auto* dialog = mBuilder != nullptr
                       ? dynamic_cast<JuceVantrelLib::ParamMidiAssignDialog*>(mBuilder->GetMidiAssignDialog())
                       : nullptr;
    if (dialog != nullptr && dialog->isVisible())
    {
        dialog->CloseComponent("");
    }
}

// A change to parameter 12 while the dialog shows parameter 7 is ignored, as is one while the
// dialog is hidden: OpenMidiAssignDialog refreshes the display anyway.
void VuzurBaseView::UpdateMidiAssignDialog(int32_t paramId)
{
    auto* dialog = mBuilder != nullptr
                       ? dynamic_cast<JuceVantrelLib::ParamMidiAssignDialog*>(mBuilder->GetMidiAssignDialog())
                       : nullptr;
    if (dialog != nullptr && dialog->isVisible() && dialog->GetParamId() == paramId)
    {
        dialog->UpdateAssignmentDisplay();
    }
}

void VuzurBaseView::OpenAboutBox()
{
    if (mBuilder != nullptr)
    {
        mBuilder->OpenAboutBox();
    }
}

// Audio settings belong to the standalone application, which is the one to set a listener; the
// root learns of it here. With a root of another type only the listener is stored.
void VuzurBaseView::SetListener(JuceVantrelLib::IStandaloneHostListener* listener)
{
    StandaloneHostNotifier::SetListener(listener);
    if (auto* root = dynamic_cast<VuzurViewComp*>(GetRootView()))
    {
        root->SetAudioSettingsEnabled(true);
    }
}

} // namespace Vantrel::WrapperLib
