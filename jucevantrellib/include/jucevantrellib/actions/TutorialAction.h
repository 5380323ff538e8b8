#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "jucevantrellib/actions/TutoFocusComp.h"
#include "jucevantrellib/actions/TutorialFiles.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class IPresetManager;
class MessagePopup;

// The guided tours ("tuto_action"): each step may load a preset, set
// parameters and call slots, then shows its texts in the overlay "tuto" with
// a hole around its component and waits for its condition (a click, press,
// release or drag on a listened component, a parameter change, a signal or
// Next). It offers the first tour at the first start and warns before a
// tour replaces a modified preset. Errors met while a step starts end the
// tour with a log line; they never leave a callback.
class TutorialAction : public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::Slots,
                       public DeclarativeUI::Signals,
                       public juce::Timer,
                       public DeclarativeUI::ITutorialRunner
{
public:
    using tutorial = TutorialFiles::tutorial;
    using step = TutorialFiles::step;
    using param_setting = TutorialFiles::param_setting;
    using pre_action = TutorialFiles::pre_action;

    static constexpr const char* kPreference = "StartTutoOnLaunch";

    TutorialAction(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   IPresetManager& presetManager, const std::vector<uint32_t>& paramIds,
                   std::vector<tutorial> tutorials, DeclarativeUI::SShared& shared);
    ~TutorialAction() override;

    static TutorialAction* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    // ISmartComponentListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void InitAfterAllGUILoaded() override;

    bool RegisterSignalImpl(const std::string& name) override;
    void timerCallback() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    // Starts tutorial index (range-checked: outside the tutorials, or
    // without an overlay, it logs and starts nothing).
    void LoadTutorial(int index);
    // The "LoadTuto" slot: warns first when the preset is modified.
    void LoadTuto(int index);
    void GoToNextStep();
    void EndTutorial() override;
    void RestartTutorial() override;
    void CompleteStep() override;
    void KeepFocusComponentVisible() override;

    bool IsInToolbar(juce::Component* component) const;
    const std::vector<tutorial>& GetTutorials() const { return mTutorials; }
    const step* GetCurrentStep() const { return mCurrentStep; }
    size_t GetStepIndex() const { return mStepIndex; }
    DeclarativeUI::SmartComponent* GetFocusComponent() const { return mFocusComponent; }
    DeclarativeUI::TutoFocusComp* GetOverlay() const { return mFocusOverlay; }

private:
    // Runs f; an exception ends the tutorial with a log line.
    template <typename F> void Guarded(const char* where, F&& f);
    void StartNextStep();
    void ApplyParamSetting(const param_setting& setting);
    void RunPreAction(const pre_action& action);
    void StopListening();
    void Listen(DeclarativeUI::SmartComponent* component);
    void CheckCondition(int32_t code, int32_t paramId);
    void StepMet();
    void SwitchPresetLibraryOff();

    std::vector<tutorial> mTutorials;
    const tutorial* mCurrentTutorial = nullptr;
    std::vector<step> mSteps;
    const step* mCurrentStep = nullptr;
    size_t mStepIndex = 0;
    int mTutorialIndex = 0;
    std::set<DeclarativeUI::SmartComponent*> mListenedComponents;
    DeclarativeUI::SShared* mShared;
    DeclarativeUI::TutoFocusComp* mFocusOverlay = nullptr;
    DeclarativeUI::SmartComponent* mFocusComponent = nullptr;
    IPresetManager* mPresetManager;
    boost::signals2::signal<void(const std::string&, int)> mLoadPresetSignal;
    boost::signals2::signal<void(int)> mTutoLaunchedSignal;
    std::unique_ptr<boost::signals2::signal<void()>> mPreVoid;
    std::unique_ptr<boost::signals2::signal<void(int)>> mPreInt;
    std::unique_ptr<boost::signals2::signal<void(int, int)>> mPreIntInt;
    std::unique_ptr<boost::signals2::signal<void(int, float)>> mPreIntFloat;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mPreString;
    std::unique_ptr<boost::signals2::signal<void(const std::string&, const std::string&)>> mPreStringString;
    std::unique_ptr<boost::signals2::signal<void(const std::string&, int)>> mPreStringInt;
    std::unique_ptr<boost::signals2::signal<void(const std::string&, int, int)>> mPreStringIntInt;
    std::unique_ptr<boost::signals2::signal<void(double)>> mPreDouble;
    std::unique_ptr<boost::signals2::signal<void(double, double)>> mPreDoubleDouble;
    std::unique_ptr<boost::signals2::signal<void(double, int)>> mPreDoubleInt;
    bool mIsDragging = false;
    int32_t mParamChangedWhileDragging = -1;
    DeclarativeUI::SmartComponent* mToolbarBG = nullptr;
    DeclarativeUI::SmartComponent* mToolbarBottomBG = nullptr;
    Button* mPresetLibrary = nullptr;
    MessagePopup* mMessagePopup = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
