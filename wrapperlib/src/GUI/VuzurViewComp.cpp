/*
 * Connects a JUCE root component to the plug-in's editor. The constructor registers named signals
 * and slots, and each slot looks up the current base view when it runs, so it does nothing while
 * the view or controller it needs is absent. SetBaseView decides whether a timer repeats
 * UpdateSize, which compares the requested height with the room on the screen and resizes,
 * repaints or emits as needed. The remaining public methods mostly turn calls from the editor side
 * into signal emissions. The last limit, scale and growth state are remembered between passes, so
 * most reactions fire on a change and not on each tick.
 */
#include "GUI/VuzurViewComp.h"

#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "wrapperlib/VST3/BaseController.h"
#include "wrapperlib/VST3/StandaloneHost.h"

#include <algorithm>
#include <exception>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::DeclarativeUI::BaseView;
using JuceVantrelLib::DeclarativeUI::FunctionTypeOf;
using JuceVantrelLib::DeclarativeUI::UIBuilder;
using JuceVantrelLib::DeclarativeUI::UILog;
using JuceVantrelLib::DeclarativeUI::ViewComp;

namespace
{

// Nothing thrown by a slot or a timer may reach JUCE's loop or the host.
template <typename Function> void Guarded(const char* what, const Function& function)
{
    // A failure ends the function at the throw and shows up only in the log; the caller gets no
    // result and carries on.
    try
    {
        function();
    }
    catch (const std::exception& error)
    {
        UILog("gui", 4, "VuzurViewComp ", what, " failed: ", error.what());
    }
    catch (...)
    {
        UILog("gui", 4, "VuzurViewComp ", what, " failed: unknown exception");
    }
}

} // namespace

// A pass that throws is logged and the timer keeps running, so the rule is tried again at the next
// tick.
void SizeUpdaterTimer::timerCallback()
{
    Guarded("size update", [this] { mRoot.UpdateSize(); });
}

VuzurViewComp::VuzurViewComp(const std::string& name) : ViewComp(name)
{
    RegisterRootSignals();
    RegisterRootSlots();
}

VuzurViewComp::~VuzurViewComp()
{
    // The timer holds a reference to this root. As the first declared member it would otherwise be
    // destroyed last, after the signals UpdateSize emits.
    mSizeTimer.reset();
}

template <typename Sig>
void VuzurViewComp::AddSignal(const std::string& name, boost::signals2::signal<Sig>& signal)
{
    // The address of the member signal is handed over with a tag for its function type, so the
    // signal must stay a member that is never moved.
    RegisterSignal(name, FunctionTypeOf<Sig>::kValue, &signal);
    mSignalOrder.push_back(name);
}

template <typename Sig>
void VuzurViewComp::AddSlot(const std::string& name, const std::function<Sig>& function)
{
    // Each slot reaches the view and the controller only when it runs.
    std::function<Sig> guarded = [name, function](auto... arguments)
    { Guarded(name.c_str(), [&] { function(arguments...); }); };
    RegisterSlot(name, FunctionTypeOf<Sig>::kValue, guarded);
    mSlotOrder.push_back(name);
}

void VuzurViewComp::RegisterRootSignals()
{
    AddSignal("CurrentGuiActivated", mCurrentGuiActivated);
    AddSignal("CurrentGuiVariation", mCurrentGuiVariation);
    AddSignal("OpenGuiSlot", mOpenGuiSlot);
    AddSignal("SlotBuildGuiFailed", mSlotBuildGuiFailed);
    AddSignal("SetAudioSettingsEnabled", mSetAudioSettingsEnabled);
    AddSignal("GuiLoaded", mGuiLoaded);
    AddSignal("CanOptimizeSize", mCanOptimizeSizeSignal);
    AddSignal("ProjectNameChanged", mProjectNameChanged);
    AddSignal("BaseViewLoaded", mBaseViewLoaded);
}

void VuzurViewComp::RegisterRootSlots()
{
    using Void = void();
    using Text = void(const std::string&);
    using Texts = void(const std::string&, const std::string&);
    // Builds a slot without arguments from an action on the controller. The controller is looked
    // up on each call, so a slot registered in the constructor, before a view is set, works once
    // one is there.
    const auto withController = [this](auto action)
    {
        return [this, action]
        {
            if (BaseController* controller = Controller())
            {
                action(*controller);
            }
        };
    };
    const auto withControllerText = [this](auto action)
    {
        return [this, action](const std::string& text)
        {
            if (BaseController* controller = Controller())
            {
                action(*controller, text);
            }
        };
    };

    // Casts the base view itself and does not go through the editor interface, so the slot depends
    // only on the view being a notifier. A null base view fails the cast and nothing happens.
    AddSlot<Void>("OpenAudioSettings",
                  [this]
                  {
                      if (auto* notifier =
                              dynamic_cast<JuceVantrelLib::StandaloneHostNotifier*>(GetBaseView()))
                      {
                          notifier->Notify(0, nullptr, 0);
                      }
                  });
    AddSlot<Void>("OpenAbout",
                  [this]
                  {
                      if (IVuzurEditorView* view = GetEditorView())
                      {
                          view->OpenAboutBox();
                      }
                  });
    AddSlot<Void>("OptimizeSize",
                  [this]
                  {
                      // The flag must be set before the call, since UpdateSize reads it to decide
                      // whether to resize. Calling it here avoids waiting for the next tick.
                      mSizeUpdatePending = true;
                      UpdateSize();
                  });
    AddSlot<Void>("Automap",
                  withController([](BaseController& c) { c.GetParamMappingMgr().ReloadCurrentSlot(); }));
    AddSlot<Void>("FocusSearchBar",
                  [this]
                  {
                      if (GetEditorView() != nullptr)
                      {
                          // Search is reached by handing the view a Ctrl+F key press. The base
                          // view can't be null here, because GetEditorView is a cast of that same
                          // pointer.
                          GetBaseView()->keyPressed(
                              juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f'));
                      }
                  });
    AddSlot<Void>("ZoomIn",
                  [this]
                  {
                      if (UIBuilder* builder = Builder())
                      {
                          builder->SetNextResolution();
                      }
                  });
    AddSlot<Void>("ZoomOut",
                  [this]
                  {
                      if (UIBuilder* builder = Builder())
                      {
                          builder->SetPreviousResolution();
                      }
                  });
    AddSlot<Void>("SaveProject", withController([](BaseController& c) { c.SaveCurrentProject(); }));
    AddSlot<Text>("SaveProjectAs", withControllerText([](BaseController& c, const std::string& name)
                                                      { c.SaveProject(name); }));
    AddSlot<Text>("DeleteProject", withControllerText([](BaseController& c, const std::string& name)
                                                      { c.DeleteProject(name); }));
    AddSlot<Text>("LoadProject", withControllerText([](BaseController& c, const std::string& name)
                                                    { c.LoadProject(name); }));
    AddSlot<Text>("ImportProject", withControllerText([](BaseController& c, const std::string& path)
                                                      { c.ImportProject(path); }));
    AddSlot<Texts>("ExportProject",
                   [this](const std::string& name, const std::string& destination)
                   {
                       if (BaseController* controller = Controller())
                       {
                           controller->ExportProject(name, destination);
                       }
                   });
    AddSlot<Void>("ReloadProject", withController([](BaseController& c) { c.ReloadCurrentProject(); }));
    AddSlot<Void>("NewProject", withController([](BaseController& c) { c.NewProject(); }));
    AddSlot<Void>("LoadDemoProject", withController([](BaseController& c) { c.LoadDemoProject(); }));
}

IVuzurEditorView* VuzurViewComp::GetEditorView() const
{
    // The two types are unrelated, so this succeeds only for an object that implements both. A
    // null base view gives null.
    return dynamic_cast<IVuzurEditorView*>(GetBaseView());
}

BaseController* VuzurViewComp::Controller() const
{
    IVuzurEditorView* view = GetEditorView();
    return view != nullptr ? view->GetEditController() : nullptr;
}

UIBuilder* VuzurViewComp::Builder() const
{
    IVuzurEditorView* view = GetEditorView();
    return view != nullptr ? view->GetViewUIBuilder() : nullptr;
}

bool VuzurViewComp::IsKeyColourHost() const
{
    UIBuilder* builder = Builder();
    return builder != nullptr && builder->GetControllerFlag();
}

void VuzurViewComp::AttachOpenGLContext()
{
    // No real display has scale 0, so the next UpdateSize with an editor view sees a change and
    // calls RefreshScale, even on the same screen.
    mLastDisplayScale = 0.0f;
    ViewComp::AttachOpenGLContext();
}

void VuzurViewComp::LayoutChildren()
{
    ViewComp::LayoutChildren();
}

void VuzurViewComp::SetBaseView(BaseView* view)
{
    // Recorded first, because the timer's passes and the slots find the editor through it.
    ViewComp::SetBaseView(view);
    if (dynamic_cast<IVuzurEditorView*>(view) != nullptr)
    {
        auto timer = std::make_unique<SizeUpdaterTimer>(*this);
        // Assigning destroys the timer of an earlier view, so two never run for one root.
        mSizeTimer = std::move(timer);
        mSizeTimer->startTimer(kSizeTimerMs);
    }
    else
    {
        mSizeTimer.reset();
    }
    if (view != nullptr)
    {
        // Emitted last, so that a listener already finds the view recorded and the timer settled.
        mBaseViewLoaded();
    }
}

float VuzurViewComp::DisplayScaleAtRoot() const
{
    const auto& displays = mDisplays != nullptr ? *mDisplays : mJuceDisplays;
    const auto display = displays.DisplayAt(getScreenPosition());
    // A position outside the known displays counts as unscaled.
    return display ? display->mScale : 1.0f;
}

int VuzurViewComp::GetAvailableHeight()
{
    float ratio = 1.0f;
    if (const JuceVantrelLib::DeclarativeUI::OpenGLRenderState* state = GetRenderState())
    {
        ratio = state->GetResolutionScale();
    }
    // The floor follows the resolution scale: 1150 at 1.0, 575 at 0.5. Without a render state the
    // ratio stays 1.
    int minimum = static_cast<int>(ratio * static_cast<float>(kMinimumAvailableHeight));
    const auto& displays = mDisplays != nullptr ? *mDisplays : mJuceDisplays;
    BaseView* base = GetBaseView();
    if (GetEditorView() != nullptr && base->isVisible())
    {
        const juce::Point<int> top = base->getScreenPosition();
        const auto display = displays.DisplayAt(top);
        if (!display)
        {
            return minimum;
        }
        // Room from the view's top edge to the bottom of the usable area. With a bottom of 1040
        // and a top of 100 it is 940; a key-colour host gets 927 with no floor but 0, while
        // elsewhere at ratio 1 the floor raises it to 1150.
        int space = display->mUserArea.getBottom() - top.y;
        if (IsKeyColourHost())
        {
            minimum = 0;
            space -= kKeyColourHostMargin;
        }
        return std::max(minimum, space);
    }
    const auto display = displays.DisplayAt(getScreenPosition());
    if (!display)
    {
        return minimum;
    }
    // Without a visible editor view the root's own y within its parent is subtracted from the
    // height of the usable area.
    return std::max(minimum, display->mUserArea.getHeight() - getY() - 22);
}

// The first two steps need an editor view. The growth check and the pending resize run without one
// too, for instance through the "OptimizeSize" slot.
void VuzurViewComp::UpdateSize()
{
    IVuzurEditorView* view = GetEditorView();
    if (view != nullptr && IsKeyColourHost())
    {
        if (BaseController* controller = view->GetEditController())
        {
            if (HostKeyColourNotifier* notifier = controller->GetHostKeyColourNotifier())
            {
                if (notifier->ConsumeViewModeChanged())
                {
                    repaint();
                }
            }
        }
        // With 327 available the limit is still 500, so a requested height of 800 becomes 500.
        const int limit = static_cast<int>(
            std::max(static_cast<float>(GetAvailableHeight()), static_cast<float>(kHeightLimitFloor)));
        const int height = std::min(GetRequestedHeight(), limit);
        if (height != mLastHeightLimit)
        {
            setSize(getWidth(), height);
        }
        if (limit != mLastHeightLimit)
        {
            mLastHeightLimit = limit;
            repaint();
        }
    }

    const float scale = DisplayScaleAtRoot();
    if (view != nullptr && scale != mLastDisplayScale)
    {
        // Stored before the call, so a nested pass doesn't refresh again for the same scale.
        mLastDisplayScale = scale;
        view->RefreshScale();
    }

    // With 1400 requested, 1150 available and a height of 900, fit is 1150 and 1 is emitted once.
    // After a pending resize to 1150 the next pass finds no room to grow and emits 0.
    const int fit = std::min(GetRequestedHeight(), GetAvailableHeight());
    const bool grow = fit > getHeight();
    if (grow != mCanOptimizeSize)
    {
        mCanOptimizeSize = grow;
        mCanOptimizeSizeSignal(grow ? 1 : 0);
    }
    if (mSizeUpdatePending)
    {
        setSize(getWidth(), fit);
        mSizeUpdatePending = false;
    }
}

void VuzurViewComp::PushSizeToBaseView()
{
    IVuzurEditorView* view = GetEditorView();
    if (view == nullptr)
    {
        return;
    }
    // JUCE's setSize runs the view's layout before it returns, so the flag has to be raised around
    // the call.
    view->SetResizingFromRoot(true);
    GetBaseView()->setSize(getWidth(), getHeight());
    view->SetResizingFromRoot(false);
}

void VuzurViewComp::SetSlotGuiAvailable(int32_t slot, int32_t available)
{
    mSlotGuiAvailable[slot] = available > 0;
}

void VuzurViewComp::ShowSlotGui(int32_t slot, int32_t variation)
{
    // A slot never recorded is inserted as unavailable and emits 0. Activation goes out before the
    // variation.
    const bool available = mSlotGuiAvailable[slot];
    mCurrentGuiActivated(available ? 1 : 0);
    mCurrentGuiVariation(variation);
}

void VuzurViewComp::OpenGuiSlot(int32_t slot)
{
    mOpenGuiSlot(slot);
}

void VuzurViewComp::NotifySlotBuildGuiFailed(int32_t slot)
{
    mSlotBuildGuiFailed(slot);
}

void VuzurViewComp::NotifyGuiLoaded()
{
    mGuiLoaded();
}

void VuzurViewComp::NotifyProjectNameChanged(const std::string& name)
{
    mProjectNameChanged(name);
}

void VuzurViewComp::SetAudioSettingsEnabled(bool enabled)
{
    // The signal carries an int, so the flag is sent as 1 or 0.
    mSetAudioSettingsEnabled(enabled ? 1 : 0);
}

} // namespace Vantrel::WrapperLib
