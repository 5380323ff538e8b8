#pragma once

#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/DeclarativeUI/ViewComp.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
class BaseView;
class UIBuilder;
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

namespace Vantrel::WrapperLib
{

class BaseController;
class VuzurViewComp;

// What the root asks of the plug-in's editor view. The editor view
// (VuzurBaseView) implements it beside its BaseView; a base view without it
// is a foreign one, for which the root's slots and size rule do nothing.
class IVuzurEditorView
{
public:
    virtual ~IVuzurEditorView() = default;
    // Both may be null.
    virtual BaseController* GetEditController() const = 0;
    virtual JuceVantrelLib::DeclarativeUI::UIBuilder* GetViewUIBuilder() const = 0;
    // Raised while the root pushes its own size into the view, so that the
    // view's layout resizes the host instead of the root.
    virtual void SetResizingFromRoot(bool resizing) = 0;
    virtual void OpenAboutBox() = 0;
    // The display scale changed: the view refreshes its scaled drawing.
    virtual void RefreshScale() = 0;
    // After a rebuild: the view shows the new builder's interface.
    virtual void AdoptInterface(JuceVantrelLib::DeclarativeUI::UIBuilder* builder, VuzurViewComp* root) = 0;
};

// Runs the root's size rule every 100 ms while an editor view shows it.
class SizeUpdaterTimer : public juce::Timer
{
public:
    explicit SizeUpdaterTimer(VuzurViewComp& root) : mRoot(root) {}
    void timerCallback() override;

private:
    VuzurViewComp& mRoot;
};

// The root component of the plug-in's interface (named "VUZUR_VIEW_COMP"):
// the named signals and slots through which the description reaches the
// editor, the projects and the host, the size rule that keeps the root inside
// the screen and offers "CanOptimizeSize", and the hand-over of its size to
// the editor view. Message thread only.
class VuzurViewComp : public JuceVantrelLib::DeclarativeUI::ViewComp
{
public:
    static constexpr const char* kComponentName = "VUZUR_VIEW_COMP";
    static constexpr int kSizeTimerMs = 100;
    // The height the rule never limits below in a key-colour host, and the
    // height at the reference resolution that the available height never
    // goes below elsewhere.
    static constexpr int kHeightLimitFloor = 500;
    static constexpr int kMinimumAvailableHeight = 1150;
    static constexpr int kKeyColourHostMargin = 13;

    explicit VuzurViewComp(const std::string& name = kComponentName);
    ~VuzurViewComp() override;

    // ViewComp
    void AttachOpenGLContext() override;
    void LayoutChildren() override;
    int GetAvailableHeight() override;
    // The push-size hook of ViewComp (SetSize, LayoutChildren and the edit
    // controller after createView).
    void FitHostView() override { PushSizeToBaseView(); }
    virtual void PushSizeToBaseView();

    // Records the base view (null: none); an editor view starts a fresh size
    // timer, anything else leaves none; a base view emits "BaseViewLoaded".
    void SetBaseView(JuceVantrelLib::DeclarativeUI::BaseView* view);
    // The base view as the plug-in's editor view; null for none or a foreign one.
    IVuzurEditorView* GetEditorView() const;

    // The size rule (every 100 ms, and at once from "OptimizeSize").
    void UpdateSize();
    // The next UpdateSize also sets the root to the height that fits.
    void SetSizeUpdatePending() { mSizeUpdatePending = true; }
    bool IsSizeUpdatePending() const { return mSizeUpdatePending; }
    bool HasSizeTimer() const { return mSizeTimer != nullptr && mSizeTimer->isTimerRunning(); }
    const SizeUpdaterTimer* GetSizeTimer() const { return mSizeTimer.get(); }
    // Production uses JUCE's display list; tests inject theirs (not owned).
    void SetDisplayInfo(const JuceVantrelLib::DeclarativeUI::IDisplayInfo* displays) { mDisplays = displays; }

    // Emitters for the edit controller and the editor view.
    void SetSlotGuiAvailable(int32_t slot, int32_t available);
    void ShowSlotGui(int32_t slot, int32_t variation);
    void OpenGuiSlot(int32_t slot);
    void NotifySlotBuildGuiFailed(int32_t slot);
    void NotifyGuiLoaded();
    void NotifyProjectNameChanged(const std::string& name);
    void SetAudioSettingsEnabled(bool enabled);

    // The names in the order the constructor registered them.
    const std::vector<std::string>& GetRegisteredSignalNames() const { return mSignalOrder; }
    const std::vector<std::string>& GetRegisteredSlotNames() const { return mSlotOrder; }

private:
    template <typename Sig> void AddSignal(const std::string& name, boost::signals2::signal<Sig>& signal);
    template <typename Sig> void AddSlot(const std::string& name, const std::function<Sig>& function);
    void RegisterRootSignals();
    void RegisterRootSlots();
    // The view's controller and builder, when the base view is the editor's.
    BaseController* Controller() const;
    JuceVantrelLib::DeclarativeUI::UIBuilder* Builder() const;
    bool IsKeyColourHost() const;
    float DisplayScaleAtRoot() const;

    std::unique_ptr<SizeUpdaterTimer> mSizeTimer;
    std::map<int32_t, bool> mSlotGuiAvailable;
    boost::signals2::signal<void(int)> mCurrentGuiActivated;
    boost::signals2::signal<void(int)> mCurrentGuiVariation;
    boost::signals2::signal<void(int)> mOpenGuiSlot;
    boost::signals2::signal<void(int)> mSlotBuildGuiFailed;
    boost::signals2::signal<void()> mGuiLoaded;
    boost::signals2::signal<void(int)> mCanOptimizeSizeSignal;
    boost::signals2::signal<void(int)> mSetAudioSettingsEnabled;
    boost::signals2::signal<void(const std::string&)> mProjectNameChanged;
    boost::signals2::signal<void()> mBaseViewLoaded;
    int32_t mLastHeightLimit = INT_MAX;
    float mLastDisplayScale = 0.0f;
    bool mSizeUpdatePending = false;
    bool mCanOptimizeSize = false;
    const JuceVantrelLib::DeclarativeUI::IDisplayInfo* mDisplays = nullptr;
    JuceVantrelLib::DeclarativeUI::JuceDisplayInfo mJuceDisplays;
    std::vector<std::string> mSignalOrder;
    std::vector<std::string> mSlotOrder;
};

} // namespace Vantrel::WrapperLib
