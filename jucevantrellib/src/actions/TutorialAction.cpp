#include "jucevantrellib/actions/TutorialAction.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/widgets/Button.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UILog;

namespace
{

constexpr const char* kUnit = "TutorialAction";
const std::string kPreActionSignal = "__Internal_PreAction";
const char* const kSuffixes[DeclarativeUI::kFunctionTypeCount] = {
    "void",           "int",    "int_int",       "int_float", "string", "string_string", "string_int",
    "string_int_int", "double", "double_double", "double_int"};

const std::string& Argument(const std::vector<std::string>& arguments, size_t index, const std::string& slot)
{
    if (index >= arguments.size())
    {
        throw std::invalid_argument("slot " + slot + " needs more arguments than given");
    }
    return arguments[index];
}

std::vector<SmartComponent*> FindComponents(const DeclarativeUI::SShared& shared, const std::string& names)
{
    std::vector<SmartComponent*> found;
    std::vector<std::string> pieces;
    SplitString(names, pieces, ";", true);
    for (const std::string& name : pieces)
    {
        if (SmartComponent* component = shared.GetSharedComponent(name))
        {
            found.push_back(component);
        }
    }
    return found;
}

} // namespace

template <typename F> void TutorialAction::Guarded(const char* where, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& error)
    {
        UILog("gui", 4, std::string(kUnit) + " [ " + where + " ] ", "Tutorial ended: ", error.what());
        EndTutorial();
    }
}

TutorialAction::TutorialAction(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               IPresetManager& presetManager, const std::vector<uint32_t>& paramIds,
                               std::vector<tutorial> tutorials, DeclarativeUI::SShared& shared)
    : ISmartComponentListener(name),
      // A tour that sets and watches no parameter still needs one binding.
      IViewControlled(generator, paramIds.empty() ? std::vector<uint32_t>{kInvalidId} : paramIds, nullptr),
      mTutorials(std::move(tutorials)), mShared(&shared), mPresetManager(&presetManager)
{
    mToolbarBG = shared.GetSharedComponent("Toolbar_BG");
    mToolbarBottomBG = shared.GetSharedComponent("Toolbar_bottom_BG");
    mPresetLibrary = dynamic_cast<Button*>(shared.GetSharedComponent("Toolbar_Preset_Lib"));
    mMessagePopup = dynamic_cast<MessagePopup*>(shared.GetSharedComponent("MessagePopup"));
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error("Mandatory component MessagePopup not found");
    }
    RegisterSlot<void(int)>("LoadTuto", DeclarativeUI::e_void_int,
                            std::function<void(int)>([this](int index) { LoadTuto(index); }));
    RegisterSignal<void(const std::string&, int)>("LoadPreset", DeclarativeUI::e_void_string_int,
                                                  &mLoadPresetSignal);
    RegisterSignal<void(int)>("TutoLaunched", DeclarativeUI::e_void_int, &mTutoLaunchedSignal);
    RegisterSlot<void()>(
        "__Internal_GoToNext", DeclarativeUI::e_void_void,
        std::function<void()>(
            [this]
            {
                if (mCurrentStep != nullptr && mCurrentStep->mCondition == TutorialFiles::kSignal)
                {
                    startTimer(mCurrentStep->mWaitingTime > 0 ? mCurrentStep->mWaitingTime : 5);
                }
            }));
    mFocusOverlay = dynamic_cast<DeclarativeUI::TutoFocusComp*>(shared.GetSharedComponent("tuto"));
}

TutorialAction::~TutorialAction()
{
    stopTimer();
    StopListening();
    if (mFocusOverlay != nullptr)
    {
        mFocusOverlay->SetAction(nullptr);
    }
}

TutorialAction* TutorialAction::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       IPresetManager& presetManager, DeclarativeUI::SShared& shared)
{
    const std::vector<std::string> paths = TutorialFiles::GetTutorialPaths(node, shared);
    std::vector<tutorial> tutorials;
    std::vector<uint32_t> ids;
    TutorialFiles::GetTutosAndParams(paths, tutorials, ids, shared);
    const float firstStart = node->first_attribute("launch-first-time") != nullptr ? 1.0f : 0.0f;
    float stored = 0.0f;
    if (!presetManager.GetPreferenceValue(kPreference, stored))
    {
        presetManager.SetPreferenceValue(kPreference, firstStart);
    }
    return new TutorialAction(name, shared.mParameterControllerGenerator, presetManager, ids,
                              std::move(tutorials), shared);
}

void TutorialAction::InitAfterAllGUILoaded()
{
    float value = 0.0f;
    if (!mPresetManager->GetPreferenceValue(kPreference, value) || !(value > 0.0f))
    {
        return;
    }
    const std::string name = std::string("First Start ") + "MessagePopup";
    auto* popup = dynamic_cast<MessagePopup*>(mShared->GetSharedComponent(name));
    if (popup == nullptr)
    {
        throw std::runtime_error("Mandatory component " + name + " not found");
    }
    popup->Reset();
    popup->SetTitle("Welcome");
    popup->SetMessage(
        "Hello! Thank you for installing this Vantrel plugin. Would you like to take a quick tour of "
        "some of its features? It won't take long.\n\nYou can find this tutorial in the main menu, "
        "too.");
    popup->SetButton(
        0, "Yes",
        [this]
        {
            SwitchPresetLibraryOff();
            LoadTutorial(0);
            mPresetManager->SetPreferenceValue(kPreference, 0.0f);
            return true;
        },
        true, true);
    popup->SetButton(
        1, "No",
        [this]
        {
            mPresetManager->SetPreferenceValue(kPreference, 0.0f);
            return true;
        },
        true, true);
    if (SmartComponent* parent = popup->FindParentSmartComponent())
    {
        popup->OpenComponent({});
        popup->setTopLeftPosition((parent->getWidth() - popup->getWidth()) / 2,
                                  (parent->getHeight() - popup->getHeight()) / 2);
        popup->UpdateBoundsInParent();
    }
}

void TutorialAction::SwitchPresetLibraryOff()
{
    if (mPresetLibrary != nullptr)
    {
        mPresetLibrary->SetToggleState(false);
    }
}

void TutorialAction::LoadTuto(int index)
{
    if (mPresetManager->GetModifiedMarker() == "*")
    {
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Warning");
        mMessagePopup->SetMessage(
            "Launching tutorial will override your current preset. Make sure you have saved "
            "your modifications before continuing.");
        mMessagePopup->SetButton(
            0, "Ok",
            [this, index]
            {
                SwitchPresetLibraryOff();
                LoadTutorial(index);
                return true;
            },
            true, true);
        mMessagePopup->SetButton(
            1, "Cancel", [] { return true; }, true, true);
        mMessagePopup->OpenComponent({});
        return;
    }
    SwitchPresetLibraryOff();
    LoadTutorial(index);
}

void TutorialAction::LoadTutorial(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mTutorials.size())
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "No tutorial ", index, " (", mTutorials.size(),
              " tutorials)");
        return;
    }
    if (mFocusOverlay == nullptr)
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "No tutorial overlay \"tuto\": tutorial ", index,
              " not started");
        return;
    }
    stopTimer();
    mTutoLaunchedSignal(1);
    StopListening();
    mCurrentTutorial = &mTutorials[static_cast<size_t>(index)];
    mSteps = mCurrentTutorial->mSteps;
    mCurrentStep = nullptr;
    mLoadPresetSignal(mCurrentTutorial->mPreset, 0);
    mTutorialIndex = index;
    Guarded("LoadTutorial", [this] { StartNextStep(); });
    if (mCurrentTutorial == nullptr)
    {
        return;
    }
    mFocusOverlay->setVisible(true);
    mFocusOverlay->setWantsKeyboardFocus(true);
    mFocusOverlay->SetAction(this);
}

void TutorialAction::GoToNextStep()
{
    Guarded("GoToNextStep", [this] { StartNextStep(); });
}

void TutorialAction::StartNextStep()
{
    DeclarativeUI::SShared& shared = *mShared;
    if (mCurrentStep != nullptr && mCurrentStep->mCondition == TutorialFiles::kSignal)
    {
        DeclarativeUI::SignalConnector(&DeclarativeUI::GetSignalsOf(shared, mCurrentStep->mSource), this)
            .Disconnect(mCurrentStep->mSignal, "__Internal_GoToNext");
    }
    if (mSteps.empty())
    {
        if (mFocusOverlay != nullptr && mFocusOverlay->isVisible())
        {
            mFocusOverlay->setVisible(false);
        }
        return;
    }
    mFocusOverlay->ResetFocus();
    if (mCurrentStep != nullptr)
    {
        mStepIndex += 1;
        if (mStepIndex + 1 == mSteps.size())
        {
            mFocusOverlay->SetNextButtonText(true);
        }
    }
    else
    {
        mStepIndex = 0;
        mFocusOverlay->SetNextButtonText(false);
    }
    if (mStepIndex >= mSteps.size())
    {
        EndTutorial();
        return;
    }
    mCurrentStep = &mSteps[mStepIndex];
    const step& current = *mCurrentStep;
    if (!current.mPreset.empty())
    {
        mLoadPresetSignal(current.mPreset, 0);
    }
    if (current.mCondition == TutorialFiles::kSignal)
    {
        if (!DeclarativeUI::SignalConnector(&DeclarativeUI::GetSignalsOf(shared, current.mSource), this)
                 .Connect(current.mSignal, "__Internal_GoToNext"))
        {
            UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Cannot wait for signal ", current.mSignal, " of ",
                  current.mSource);
        }
    }
    for (const param_setting& setting : current.mParamSettings)
    {
        ApplyParamSetting(setting);
    }
    for (const pre_action& action : current.mPreActions)
    {
        RunPreAction(action);
    }
    mFocusComponent = nullptr;
    if (!current.mFocus.empty())
    {
        mFocusComponent = shared.GetSharedComponent(current.mFocus);
        if (mFocusComponent != nullptr)
        {
            mFocusOverlay->SetFocusComponent(mFocusComponent, !IsInToolbar(mFocusComponent));
            if (!mFocusOverlay->isVisible())
            {
                mFocusOverlay->setVisible(true);
            }
            if (current.mListeners.empty())
            {
                Listen(mFocusComponent);
            }
            if (current.mForceFocusCompVisible)
            {
                mFocusComponent->setVisible(true);
            }
        }
    }
    else if (!current.mListeners.empty())
    {
        const std::vector<SmartComponent*> zones = FindComponents(shared, current.mListeners);
        const bool inToolbar = std::any_of(zones.begin(), zones.end(),
                                           [this](SmartComponent* zone) { return IsInToolbar(zone); });
        mFocusOverlay->SetFocusZones(std::vector<juce::Component*>(zones.begin(), zones.end()), !inToolbar,
                                     current.mSplitZones);
    }
    if (SmartComponent* next = mFocusOverlay->GetNextButton())
    {
        next->setVisible(current.mCondition == TutorialFiles::kNext);
    }
    if (SmartComponent* panel = mFocusOverlay->GetTextPanel();
        panel != nullptr && (current.mX != -1 || current.mY != -1))
    {
        const float s = panel->GetScale();
        int x = current.mX == -1 ? panel->getX()
                                 : std::max(0, static_cast<int>(static_cast<float>(current.mX) * s));
        int y = current.mY == -1 ? panel->getY()
                                 : std::max(0, static_cast<int>(static_cast<float>(current.mY) * s));
        x = std::min(x, mFocusOverlay->getWidth() - panel->getWidth());
        y = std::min(y, mFocusOverlay->getHeight() - panel->getHeight());
        panel->setTopLeftPosition(x, y);
        panel->UpdateBoundsInParent();
    }
    if (!current.mListeners.empty())
    {
        for (SmartComponent* component : FindComponents(shared, current.mListeners))
        {
            Listen(component);
        }
    }
    if (SmartComponent* box = mFocusOverlay->GetTextBox())
    {
        box->setVisible(false);
        if (SmartComponent* title = mFocusOverlay->GetTitleText())
        {
            title->SetText(current.mTitle);
        }
        if (SmartComponent* text = mFocusOverlay->GetTextText())
        {
            text->SetText(current.mText);
        }
        box->setVisible(true);
    }
    if (SmartComponent* steps = mFocusOverlay->GetStepsText())
    {
        steps->SetText(std::to_string(mStepIndex + 1) + "/" + std::to_string(mSteps.size()));
    }
}

void TutorialAction::ApplyParamSetting(const param_setting& setting)
{
    float value = setting.mValue;
    if (setting.mSetToMapped)
    {
        IParameterController& controller = GetParameterController(setting.mParamId);
        if (controller.IsDiscrete())
        {
            const int32_t n = controller.GetNbItems();
            value = n <= 1 ? 0.0f : std::trunc(setting.mValue) / static_cast<float>(n - 1);
        }
        else
        {
            // From the parameter's displayed units.
            value = controller.GetMapping().ValueToNormalised(setting.mValue);
        }
    }
    SetValueOf(setting.mParamId, false, value);
}

void TutorialAction::RunPreAction(const pre_action& action)
{
    DeclarativeUI::Slots& slots = DeclarativeUI::GetSlotsOf(*mShared, action.mDest);
    std::vector<std::string> args;
    SplitString(action.mValue, args, "|", true);
    const DeclarativeUI::FunctionType type = slots.GetType(action.mSlot);
    const std::string signal = kPreActionSignal + kSuffixes[type];
    DeclarativeUI::SignalConnector connector(this, &slots);
    if (!connector.Connect(signal, action.mSlot))
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Cannot call slot ", action.mSlot, " of ", action.mDest);
        return;
    }
    struct Disconnect
    {
        DeclarativeUI::SignalConnector& c;
        const std::string& s;
        const std::string& slot;
        ~Disconnect() { c.Disconnect(s, slot); }
    } disconnect{connector, signal, action.mSlot};
    const std::string& slot = action.mSlot;
    switch (type)
    {
    case DeclarativeUI::e_void_void:
        (*mPreVoid)();
        break;
    case DeclarativeUI::e_void_int:
        (*mPreInt)(std::stoi(Argument(args, 0, slot)));
        break;
    case DeclarativeUI::e_void_int_int:
        (*mPreIntInt)(std::stoi(Argument(args, 0, slot)), std::stoi(Argument(args, 1, slot)));
        break;
    case DeclarativeUI::e_void_int_float:
        (*mPreIntFloat)(std::stoi(Argument(args, 0, slot)), std::stof(Argument(args, 1, slot)));
        break;
    case DeclarativeUI::e_void_string:
        (*mPreString)(action.mValue);
        break;
    case DeclarativeUI::e_void_string_string:
        (*mPreStringString)(Argument(args, 0, slot), Argument(args, 1, slot));
        break;
    case DeclarativeUI::e_void_string_int:
        (*mPreStringInt)(Argument(args, 0, slot), std::stoi(Argument(args, 1, slot)));
        break;
    case DeclarativeUI::e_void_string_int_int:
        (*mPreStringIntInt)(Argument(args, 0, slot), std::stoi(Argument(args, 1, slot)),
                            std::stoi(Argument(args, 2, slot)));
        break;
    case DeclarativeUI::e_void_double:
        (*mPreDouble)(std::stod(Argument(args, 0, slot)));
        break;
    case DeclarativeUI::e_void_double_double:
        (*mPreDoubleDouble)(std::stod(Argument(args, 0, slot)), std::stod(Argument(args, 1, slot)));
        break;
    case DeclarativeUI::e_void_double_int:
        (*mPreDoubleInt)(std::stod(Argument(args, 0, slot)), std::stoi(Argument(args, 1, slot)));
        break;
    }
}

bool TutorialAction::RegisterSignalImpl(const std::string& name)
{
    if (name.compare(0, kPreActionSignal.size(), kPreActionSignal) != 0)
    {
        return false;
    }
    const std::string suffix = name.substr(kPreActionSignal.size());
    using namespace DeclarativeUI;
    auto make = [&](auto& signal, FunctionType type)
    {
        using Signal = typename std::decay_t<decltype(signal)>::element_type;
        if (signal == nullptr)
        {
            signal = std::make_unique<Signal>();
            RegisterSignal(name, type, signal.get());
        }
        return true;
    };
    if (suffix == "void")
        return make(mPreVoid, e_void_void);
    if (suffix == "int")
        return make(mPreInt, e_void_int);
    if (suffix == "int_int")
        return make(mPreIntInt, e_void_int_int);
    if (suffix == "int_float")
        return make(mPreIntFloat, e_void_int_float);
    if (suffix == "string")
        return make(mPreString, e_void_string);
    if (suffix == "string_string")
        return make(mPreStringString, e_void_string_string);
    if (suffix == "string_int")
        return make(mPreStringInt, e_void_string_int);
    if (suffix == "string_int_int")
        return make(mPreStringIntInt, e_void_string_int_int);
    if (suffix == "double")
        return make(mPreDouble, e_void_double);
    if (suffix == "double_double")
        return make(mPreDoubleDouble, e_void_double_double);
    if (suffix == "double_int")
        return make(mPreDoubleInt, e_void_double_int);
    return false;
}

void TutorialAction::EndTutorial()
{
    stopTimer();
    mTutoLaunchedSignal(0);
    mCurrentStep = nullptr;
    mCurrentTutorial = nullptr;
    mSteps.clear();
    if (mFocusOverlay != nullptr)
    {
        mFocusOverlay->setVisible(false);
        mFocusOverlay->setWantsKeyboardFocus(false);
    }
    StopListening();
}

void TutorialAction::RestartTutorial()
{
    mCurrentStep = nullptr;
    LoadTutorial(mTutorialIndex);
}

void TutorialAction::CompleteStep()
{
    if (mCurrentStep == nullptr)
    {
        return;
    }
    if (mCurrentStep->mWaitingTime < 1)
    {
        GoToNextStep();
    }
    else
    {
        startTimer(mCurrentStep->mWaitingTime);
    }
}

void TutorialAction::KeepFocusComponentVisible()
{
    if (mFocusComponent != nullptr && !mFocusComponent->isVisible() && mCurrentStep != nullptr &&
        mCurrentStep->mForceFocusCompVisible)
    {
        mFocusComponent->setVisible(true);
    }
}

bool TutorialAction::IsInToolbar(juce::Component* component) const
{
    for (SmartComponent* toolbar : {mToolbarBG, mToolbarBottomBG})
    {
        if (toolbar != nullptr && (component == toolbar || toolbar->isParentOf(component)))
        {
            return true;
        }
    }
    return false;
}

void TutorialAction::timerCallback()
{
    stopTimer();
    GoToNextStep();
}

void TutorialAction::StepMet()
{
    if (mCurrentStep == nullptr)
    {
        return;
    }
    if (!mCurrentStep->mForceToNext)
    {
        if (mFocusOverlay != nullptr && mFocusOverlay->GetNextButton() != nullptr)
        {
            mFocusOverlay->GetNextButton()->setVisible(true);
        }
        return;
    }
    CompleteStep();
}

void TutorialAction::CheckCondition(int32_t code, int32_t paramId)
{
    if (mCurrentStep != nullptr && mCurrentStep->mCondition == code && mCurrentStep->mParam == paramId)
    {
        StepMet();
    }
}

void TutorialAction::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component->isShowing())
    {
        CheckCondition(TutorialFiles::kMouseClick, -1);
    }
}

void TutorialAction::onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&)
{
    CheckCondition(TutorialFiles::kMouseDown, -1);
}

void TutorialAction::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&)
{
    CheckCondition(TutorialFiles::kMouseUp, -1);
    if (mIsDragging && mCurrentStep != nullptr && mCurrentStep->mCondition == TutorialFiles::kMouseDragged &&
        mCurrentStep->mParam == mParamChangedWhileDragging)
    {
        StepMet();
    }
    mIsDragging = false;
    mParamChangedWhileDragging = -1;
}

void TutorialAction::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&)
{
    CheckCondition(TutorialFiles::kMouseDrag, -1);
    mIsDragging = true;
}

void TutorialAction::onSmartComponentDeleted(SmartComponent* component)
{
    mListenedComponents.erase(component);
    if (component == mFocusComponent)
    {
        mFocusComponent = nullptr;
    }
}

void TutorialAction::UpdateViewFromModel(uint32_t paramId)
{
    if (mIsDragging)
    {
        mParamChangedWhileDragging = static_cast<int32_t>(paramId);
    }
    CheckCondition(TutorialFiles::kParamChangedOnly, static_cast<int32_t>(paramId));
}

void TutorialAction::Listen(SmartComponent* component)
{
    if (component != nullptr && mListenedComponents.insert(component).second)
    {
        component->AddListener(this);
    }
}

void TutorialAction::StopListening()
{
    for (SmartComponent* component : mListenedComponents)
    {
        component->RemoveListener(this);
    }
    mListenedComponents.clear();
}

} // namespace Vantrel::JuceVantrelLib
