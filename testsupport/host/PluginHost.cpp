/*
 * Hosts one plug-in instance with its editor window and its audio, all on top of JUCE's hosting
 * classes. Load creates the instance that the editor and audio calls need, and Unload takes
 * everything down in the reverse of their dependence. Editor positions and window ids are handed
 * to an XSession for input and screenshots. Pump runs the message loop, so it belongs on the
 * message thread.
 */
#include "testhost/PluginHost.h"

#include "testhost/Bundle.h"
#include "testhost/XSession.h"

#include <chrono>

namespace Vantrel::TestSupport::Host
{

class PluginHost::HostWindow : public juce::DocumentWindow
{
public:
    HostWindow(const juce::String& title, const std::function<void()>& onClose)
        : juce::DocumentWindow(title, juce::Colour(0xFF101010), juce::DocumentWindow::closeButton, true),
          mOnClose(onClose)
    {
        // JUCE draws the title bar inside its own window, so the editor sits below the window's
        // top edge.
        setUsingNativeTitleBar(false);
        setResizable(false, false);
    }
    // The host decides when the editor closes.
    void closeButtonPressed() override
    {
        if (mOnClose)
        {
            mOnClose();
        }
    }

private:
    // A copy: an open window keeps the callback it was created with.
    std::function<void()> mOnClose;
};

PluginHost::PluginHost()
{
    // The format manager takes ownership of the format.
    mFormats.addFormat(new juce::VST3PluginFormat());
}

PluginHost::~PluginHost()
{
    Unload();
}

bool PluginHost::Load(const SHostOptions& options, juce::String& error)
{
    // The old instance goes first, so after a failed load there is none.
    Unload();
    mOptions = options;
    mPlugin =
        CreateBundleInstance(mFormats, options.mBundle, options.mRate, options.mBlockSize, false, error);
    return mPlugin != nullptr;
}

void PluginHost::Unload()
{
    // Audio stops first, since the recorder's thread calls processBlock on the instance that is
    // about to go.
    StopAudio();
    // The recorder plays the instance that goes: the next one gets its own.
    mRecorder.reset();
    // A JUCE editor must be deleted before its processor.
    CloseEditor();
    if (mPlugin != nullptr)
    {
        mPlugin->releaseResources();
        mPlugin.reset();
    }
}

bool PluginHost::HasEditor() const
{
    return mPlugin != nullptr && mPlugin->hasEditor();
}

bool PluginHost::OpenEditor(const juce::String& title)
{
    if (mPlugin == nullptr)
    {
        return false;
    }
    if (mEditor != nullptr)
    {
        return true;
    }
    mEditor.reset(mPlugin->createEditorIfNeeded());
    if (mEditor == nullptr)
    {
        return false;
    }
    mWindow = std::make_unique<HostWindow>(title, mOnClose);
    // The window does not own the editor, mEditor does; true fits the window to the editor's size.
    mWindow->setContentNonOwned(mEditor.get(), true);
    mWindow->setTopLeftPosition(0, 0);
    mWindow->setVisible(true);
    return true;
}

void PluginHost::CloseEditor()
{
    if (mWindow != nullptr)
    {
        // Detaches the editor, so the window holds no pointer to it once it is deleted.
        mWindow->clearContentComponent();
    }
    mEditor.reset();
    mWindow.reset();
}

unsigned long PluginHost::WindowId() const
{
    auto* peer = mWindow != nullptr ? mWindow->getPeer() : nullptr;
    return peer != nullptr ? reinterpret_cast<unsigned long>(peer->getNativeHandle()) : 0;
}

juce::Rectangle<int> PluginHost::EditorScreenBounds() const
{
    return mEditor != nullptr && mEditor->isShowing() ? mEditor->getScreenBounds() : juce::Rectangle<int>();
}

// Picks the largest viewable window at least two levels below the host window, which is depth 0.
// Of 800x600 and a nested 780x580 the first wins; on a tie the one listed earlier stays. Returns 0
// when none fits.
unsigned long PluginHost::EditorWindowId(const XSession& x) const
{
    unsigned long id = 0;
    int area = 0;
    for (const SXWindow& w : x.Tree(WindowId()))
    {
        const int size = w.mScreenBounds.getWidth() * w.mScreenBounds.getHeight();
        if (w.mDepth >= 2 && w.mViewable && size > area)
        {
            id = w.mId;
            area = size;
        }
    }
    return id;
}

bool PluginHost::FocusEditor(XSession& x, juce::Point<int> screenPoint)
{
    const unsigned long editor = EditorWindowId(x);
    if (editor == 0 || mWindow == nullptr || mEditor == nullptr)
    {
        return false;
    }
    x.Click(screenPoint);
    mWindow->toFront(true);
    for (int i = 0; i < mEditor->getNumChildComponents(); ++i)
    {
        mEditor->getChildComponent(i)->grabKeyboardFocus();
    }
    // The X focus is set last because toFront(true) asks for the focus for the host window.
    x.Focus(editor);
    Pump(200);
    return true;
}

bool PluginHost::FocusEditor(XSession& x)
{
    const auto area = EditorScreenBounds();
    // Multiplying before dividing matters in whole numbers: 337 / 1000 alone is 0. An area of
    // 1000x600 at 0,30 gives the point 337,330.
    return FocusEditor(x, {area.getX() + area.getWidth() * 337 / 1000, area.getY() + area.getHeight() / 2});
}

juce::Image PluginHost::EditorScreenshot(const XSession& x) const
{
    const juce::Image window = x.Screenshot(WindowId());
    // From screen to window coordinates: an editor at 14,50 in a window at 10,20 starts at 4,30 of
    // the shot.
    const auto area = EditorScreenBounds() - x.ScreenBounds(WindowId()).getPosition();
    if (!window.isValid() || area.isEmpty() || !window.getBounds().contains(area))
    {
        return {};
    }
    // A clipped image shares the pixels of the whole; the copy stands alone.
    return window.getClippedImage(area).createCopy();
}

void PluginHost::StartAudio(IBlockSink* sink)
{
    if (mPlugin == nullptr)
    {
        return;
    }
    // The recorder is kept through StopAudio and reused by the next start, until Unload drops it.
    if (mRecorder == nullptr)
    {
        mRecorder = std::make_unique<AudioRecorder>(*mPlugin, mOptions.mRate, mOptions.mBlockSize,
                                                    mOptions.mRecordSeconds);
    }
    mRecorder->Start(sink);
}

void PluginHost::StopAudio()
{
    if (mRecorder != nullptr)
    {
        mRecorder->Stop();
    }
}

bool PluginHost::Pump(int ms, const std::function<bool()>& until)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    auto* messages = juce::MessageManager::getInstance();
    for (;;)
    {
        if (until && until())
        {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
        {
            // Without a condition, running the full time counts as success.
            return !until || until();
        }
        // Slices of 10 ms at most keep the condition checked often: 25 ms run as about 10, 10 and
        // 5. A message handler with its own loop can make a slice last longer.
        messages->runDispatchLoopUntil(static_cast<int>(std::min<long long>(left, 10)));
    }
}

} // namespace Vantrel::TestSupport::Host
