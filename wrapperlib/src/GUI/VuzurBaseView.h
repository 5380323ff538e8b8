#pragma once

#include "GUI/ComputerKeyboard.h"
#include "GUI/MouseMoveForwarder.h"
#include "GUI/VuzurViewComp.h"
#include "wrapperlib/VST3/StandaloneHost.h"

#include "jucevantrellib/DeclarativeUI/BaseView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <pluginterfaces/gui/iplugview.h>

#include <atomic>
#include <memory>

namespace Vantrel::WrapperLib
{

class BaseController;

namespace Detail
{
// Listed first among the view's bases, so it is destroyed last: it holds the
// message manager's lock over the destruction of the view's components when
// the view goes on a thread that is not JUCE's message thread, and hands the
// host's run loop back once everything else is gone.
class ViewTeardown
{
public:
    ViewTeardown() = default;
    ~ViewTeardown();
    ViewTeardown(const ViewTeardown&) = delete;
    ViewTeardown& operator=(const ViewTeardown&) = delete;

protected:
    void LockForTeardown();
    // The host's run loop while it drives JUCE for this view (one reference).
    Steinberg::Linux::IRunLoop* mRunLoop = nullptr;

private:
    std::unique_ptr<juce::MessageManagerLock> mTeardownLock;
};
} // namespace Detail

// The editor the controller hands to the host: the VST 3 view and, at once,
// the top component of the interface, whose child is the root view. Embedded
// as an X11 child of the host's window; the host's run loop drives JUCE while
// a frame that offers one is set (see Vst3::RunLoopBridge). Host calls that
// come before that run on the bundle's message thread. No exception leaves a
// host call.
class VuzurBaseView : private Detail::ViewTeardown,
                      public Steinberg::Vst::EditorView,
                      public JuceVantrelLib::DeclarativeUI::BaseView,
                      public IVuzurEditorView,
                      public JuceVantrelLib::StandaloneHostNotifier,
                      public juce::Timer
{
public:
    static constexpr int kTimerMs = 100;
    // JUCE's X11 layer hands the keypad's minus on as XK_hyphen (0xad).
    static constexpr int kX11KeypadMinus = 0xad;

    VuzurBaseView(BaseController* controller, Steinberg::ViewRect* rect,
                  JuceVantrelLib::DeclarativeUI::UIBuilder* builder,
                  JuceVantrelLib::DeclarativeUI::ViewComp* root, bool builtOk);
    ~VuzurBaseView() override;

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // Component
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void timerCallback() override;
    void LayoutChildren() override;
    // The developer toolbar's rebuild: the browser views let go, slot 0's
    // interface built again, and this view on the new root.
    void Rebuild() override;
    // A failed build leaves a red veil over whatever was built.
    void DrawOverChildren(juce::Graphics& g) override;

    // For the edit controller.
    void OpenMidiAssignDialog(int32_t paramId, juce::Component* anchor);
    void CloseMidiAssignDialog();
    void UpdateMidiAssignDialog(int32_t paramId);
    void ReservedNotification1(int32_t, int32_t) {}
    void ReservedNotification2(int32_t, int32_t) {}
    void ReservedNotification3(int32_t, int32_t) {}
    void OpenAboutBox() override;

    // StandaloneHostNotifier: the standalone application's callback.
    void SetListener(JuceVantrelLib::IStandaloneHostListener* listener) override;

    bool IsGuiVisible() const { return mGuiVisible.load(); }

    // IVuzurEditorView
    BaseController* GetEditController() const override { return mController; }
    JuceVantrelLib::DeclarativeUI::UIBuilder* GetViewUIBuilder() const override { return mBuilder; }
    void SetResizingFromRoot(bool resizing) override { mResizingFromRoot = resizing; }
    void RefreshScale() override;
    void AdoptInterface(JuceVantrelLib::DeclarativeUI::UIBuilder* builder, VuzurViewComp* root) override;

    // The root's size pushed to the host (see LayoutChildren).
    void HostResize();

    bool IsBridgedToHostLoop() const { return mRunLoop != nullptr; }
    void* GetNativeHostView() const { return mNativeHostView; }
    const MouseMoveForwarder& GetMouseForwarder() const { return mMouseForwarder; }

private:
    // The store controller forgets the store page and the pack page when
    // the window goes; the next window's attach binds them again.
    void ForgetStoreViews();
    // Runs a host call's body on JUCE's message thread; an exception is
    // logged and answered with kResultFalse.
    template <typename Function> Steinberg::tresult Guarded(const char* what, Function&& function);
    // Takes the host's run loop from the frame, when it offers one and the
    // view does not hold it yet; false when there is none.
    bool TakeHostLoop();
    void ReturnHostLoop();
    void* NativeHandle() const;
    void ForwardMouseMove();

    BaseController* mController;
    JuceVantrelLib::DeclarativeUI::UIBuilder* mBuilder;
    void* mNativeHostView = nullptr;
    bool mResizingFromRoot = false;
    std::atomic<bool> mGuiVisible{true};
    MouseMoveForwarder mMouseForwarder;
    std::unique_ptr<ComputerKeyboard> mKeyboard;
};

} // namespace Vantrel::WrapperLib
