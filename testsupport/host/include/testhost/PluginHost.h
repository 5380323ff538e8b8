#pragma once

// A small VST 3 host for tests and for trying the plug-in by hand: the built
// bundle loaded through JUCE's hosting classes, its editor in a document
// window, an audio thread that plays and records. The calling thread is
// JUCE's message thread (the process starts JUCE's GUI library first).
#include "testhost/AudioRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace Vantrel::TestSupport::Host
{

class XSession;

struct SHostOptions
{
    juce::String mBundle;
    double mRate = 48000.0;
    int mBlockSize = 512;
    double mRecordSeconds = 30.0;
};

class PluginHost
{
public:
    PluginHost();
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    bool Load(const SHostOptions& options, juce::String& error);
    void Unload();
    juce::AudioPluginInstance* Plugin() const { return mPlugin.get(); }

    bool HasEditor() const;
    // The editor in a shown window at the top left of the screen; false when
    // the plug-in gives none.
    bool OpenEditor(const juce::String& title = "Corvana");
    void CloseEditor();
    // Called on the message thread when the window's close button is pressed.
    void SetOnClose(std::function<void()> onClose) { mOnClose = std::move(onClose); }
    juce::AudioProcessorEditor* Editor() const { return mEditor.get(); }
    juce::DocumentWindow* Window() const { return mWindow.get(); }
    // The window's X id (0 without a window).
    unsigned long WindowId() const;
    // The editor's area on the screen.
    juce::Rectangle<int> EditorScreenBounds() const;

    // The editor's own X window: the largest viewable one below the host
    // window's embedding window; 0 without one.
    unsigned long EditorWindowId(const XSession& x) const;
    // Keyboard input to the editor as a host gives it: a click at the
    // screen point (a place where no control sits), the host window in
    // front, the keyboard focus on the embedding component and the X focus
    // on the editor's window. False without an editor window.
    bool FocusEditor(XSession& x, juce::Point<int> screenPoint);
    // The same, clicking the product panel's gap between two panels.
    bool FocusEditor(XSession& x);

    // The editor's part of an X screenshot of the window (children
    // included); invalid without a shown editor.
    juce::Image EditorScreenshot(const XSession& x) const;

    void StartAudio(IBlockSink* sink = nullptr);
    void StopAudio();
    AudioRecorder* Recorder() const { return mRecorder.get(); }

    // Runs JUCE's message loop for up to ms milliseconds, returning early
    // once until() holds; answers until()'s last value (true without one).
    static bool Pump(int ms, const std::function<bool()>& until = {});

private:
    class HostWindow;

    juce::AudioPluginFormatManager mFormats;
    std::unique_ptr<juce::AudioPluginInstance> mPlugin;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
    std::unique_ptr<juce::DocumentWindow> mWindow;
    std::unique_ptr<AudioRecorder> mRecorder;
    SHostOptions mOptions;
    std::function<void()> mOnClose;
};

} // namespace Vantrel::TestSupport::Host
