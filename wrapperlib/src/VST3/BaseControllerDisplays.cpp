// The display updates: what a parameter change means for the host's key
// colours, the split point, the hardware controller's display and buttons,
// and the editor settings held in parameters; with the computer keyboard,
// the part octaves and the standalone application's port exchange.
#include "wrapperlib/VST3/BaseController.h"

#include "VST3/DisplayRules.h"

#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "basictools/MidiNoteTable.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Vantrel::WrapperLib
{

namespace
{

using Modifier = IParametersModifier;
using JuceVantrelLib::IPresetBrowserController;
using JuceVantrelLib::SHardwareDisplayRecord;

// The resting value of a relative encoder, about 0.504. EncoderStep turns it into 0, and handlers
// post it back after a step so that the next turn starts from rest.
constexpr float kEncoderCentre = 64.0f / 127.0f;
constexpr float kComputerKeyVelocity = 100.0f / 127.0f;
constexpr uint32_t kKeyCount = 128;
// Compared with the current controller's name to choose between absolute and relative controls, so
// it must match that name exactly.
constexpr const char* kGenericController = "Generic MIDI Controller";

CLog& Log()
{
    return *CLog::GetInstance();
}

// Asks for the message manager without creating one, so the test has no side effect. With no
// manager the answer is false.
bool IsMessageThreadNow()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

// A value of any other type reads as 0, so the display rules can treat each change as a number.
float FloatOf(const ParamValue& value)
{
    return value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
}

ParamValue FloatValue(float value)
{
    ParamValue result;
    result.SetFloat(value);
    return result;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return std::min(std::max(value, low), high);
}

// Reduces an encoder value to one step down, none or one up. For 65/127 the product is 65, minus
// 64 gives 1; 63/127 gives -1; a fast turn of 70/127 gives 6, which is cut to 1. The inner clamp
// keeps the rounded number small whatever comes in.
int32_t EncoderStep(float value)
{
    return Clamp(static_cast<int32_t>(std::lround(std::clamp(value, -2.0f, 2.0f) * 127.0f)) - 64, -1, 1);
}

} // namespace

// The second half of the hand-over in UpdateDisplays: the rules run with the id, value and origin
// stored when the message was made, not with the parameter's present state.
void BaseControllerMessageListener::DisplayUpdateMessage::Run(BaseController& controller) const
{
    controller.ApplyDisplayRules(mId, mValue, mOrigin);
}

// Settles the MIDI-learn state first and updates the displays after it. Standard exceptions are
// logged and stop here, so a failed display update does not disturb whoever announced the change.
void BaseController::OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin)
{
    try
    {
        if (id == kMidiAssignParamId)
        {
            DropPickOnLearnSwitch();
        }
        // The learn target depends on both the learn switch and the pick, so a change of either
        // one works it out again.
        if (id == kMidiAssignParamId || id == kSelectedForAssignmentParamId)
        {
            UpdateLearnTarget();
        }
        if (id == kMidiChannelParamId)
        {
            OnMidiChannelChanged();
        }
        UpdateDisplays(id, value, origin);
    }
    catch (const std::exception& error)
    {
        Log().Log("internal", 4, "display update of ", id, " failed: ", error.what());
    }
}

// Learn switched on or off starts with nothing picked: a controller moved
// before the next click learns nothing and takes no pair from its holder.
void BaseController::DropPickOnLearnSwitch()
{
    // Compared with the state seen last, so a repeated notification of the same state does not
    // throw away a pick the user has just made.
    const bool on = IsMIDILearnActive();
    if (on == mLearnWasOn)
    {
        return;
    }
    mLearnWasOn = on;
    if (GetSelectedForAssignment() != -1)
    {
        PostParamMessage(ParamMessageKind::kSetValue, kOriginController, kSelectedForAssignmentParamId,
                         FloatValue(-1.0f));
    }
}

// A preset or a song loaded mid-learn ends learning, as the sound the pick
// was made on is gone: Learn off, and with it the pick.
void BaseController::EndLearningOnLoad()
{
    if (IsMIDILearnActive())
    {
        // Goes through the learn parameter and not straight to the state, so its listeners see
        // learn go off, and DropPickOnLearnSwitch can then clear the pick.
        PostParamMessage(ParamMessageKind::kSetValue, kOriginController, kMidiAssignParamId,
                         FloatValue(0.0f));
    }
}

// The 128 key parameters have consecutive ids. If the first id were 500, id 560 would give key 60.
// The lower bound is tested before the subtraction, which would otherwise wrap round to a huge
// unsigned number. The key is left untouched when the result is false.
bool BaseController::IsKeyParameter(uint32_t id, uint32_t& key) const
{
    int32_t first = -1;
    if (!GetInternalParamId(kKeyboardNote1, first, 0) || id < static_cast<uint32_t>(first) ||
        id - static_cast<uint32_t>(first) >= kKeyCount)
    {
        return false;
    }
    key = id - static_cast<uint32_t>(first);
    return true;
}

// Can be called from any thread: key states and key colours are sent on the calling thread, while
// everything that touches the browser or the editor is moved to the message thread.
void BaseController::UpdateDisplays(uint32_t id, const ParamValue& value, int32_t origin)
{
    // While learn is active, moving a control is meant to assign it, so none of the displays
    // follow.
    if (origin == kOriginTakeoverDisplay || IsMIDILearnActive())
    {
        return;
    }
    uint32_t key = 0;
    const bool isKey = IsKeyParameter(id, key);
    if (isKey && mHostKeyColourNotifier != nullptr)
    {
        // Any value above 0 counts as pressed; the velocity itself is not passed on.
        mHostKeyColourNotifier->NotifyKeyState(static_cast<uint8_t>(key), FloatOf(value) > 0.0f ? 1 : 0);
    }
    // The browser, the builders and the hardware display are message-thread
    // objects; the key messages keep the calling thread.
    if (IsMessageThreadNow())
    {
        ApplyDisplayRules(id, value, origin);
    }
    else if (mMessageListener && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        // JUCE takes ownership of the posted message. With no listener or no message manager the
        // display rules are skipped for this change, but the key colours below are still sent.
        mMessageListener->postMessage(
            new BaseControllerMessageListener::DisplayUpdateMessage(id, value, origin));
    }
    // A key has already reported its state above. Other parameters, such as the split point, may
    // change the colours of many keys.
    if (!isKey)
    {
        SendKeyColours(id, FloatOf(value));
    }
}

// Tries the rules in a fixed order: keys, the controller choice, editor settings, browsing, and
// last the remaining hardware controls. The first group that knows the id ends the search, so an
// id is handled by one group only. Runs on the message thread.
void BaseController::ApplyDisplayRules(uint32_t id, const ParamValue& value, int32_t origin)
{
    const float v = FloatOf(value);
    uint32_t key = 0;
    if (IsKeyParameter(id, key))
    {
        // A key matters here only as a way to set the split point, so no later rule sees it.
        AssignSplitFromKey(key, v);
        return;
    }
    // Must come before the tests below, as it may replace the id by its counterpart for the
    // browser's current mode.
    if (IsDorvikController() && (IsSlotHelper(kBrowsePreset, id) || IsSlotHelper(kValidatePreset, id) ||
                                 IsSlotHelper(kBrowseFilter, id) || IsSlotHelper(kValidateFilter, id)))
    {
        RedirectBrowseHelper(id);
    }
    // Null when there is no preset browser. The rules below test it before each use and still do
    // the parts that need no browser, such as bringing an encoder back to its centre.
    IPresetBrowserController* browser =
        HasPresetBrowser() ? &mPresetManager->GetPresetBrowserController() : nullptr;
    const bool fromHardware = origin == kOriginHostMidi;
    int32_t hardware = -1;
    if (GetHardwareParamId(kMIDIController, hardware, 0) && static_cast<uint32_t>(hardware) == id)
    {
        SelectMidiController(id, v, origin);
        return;
    }
    if (ApplyEditorSetting(id, v) || ApplyBrowsingHelper(id, v, fromHardware, browser))
    {
        return;
    }
    ApplyHardwareControl(id, v, fromHardware, browser);
}

// The look-up covers slot 0. The result is tested before the cast, so the -1 of an unknown entry
// is not compared as an id.
bool BaseController::IsSlotHelper(uint32_t entry, uint32_t id) const
{
    int32_t helper = -1;
    return GetHelperParamId(entry, helper, 0) && static_cast<uint32_t>(helper) == id;
}

bool BaseController::IsSlotInternal(uint32_t entry, uint32_t id) const
{
    int32_t found = -1;
    return GetInternalParamId(entry, found, 0) && static_cast<uint32_t>(found) == id;
}

// True means that the id is an editor setting, even if no editor was there to apply it to, so the
// caller does not try further rules on it.
bool BaseController::ApplyEditorSetting(uint32_t id, float v)
{
    if (IsSlotInternal(kGUISize, id))
    {
        const std::vector<std::string>& items = GetDescriptor(id).mItemNames;
        // The item index is valid only for a list that is not empty, so an empty one is left
        // alone.
        if (!items.empty() && mSlots[0].mUIBuilder)
        {
            mSlots[0].mUIBuilder->SetResolution(items[DisplayRules::ItemIndex(items.size(), v)]);
            if (mRootView)
            {
                mRootView->RefreshEditorView();
            }
        }
    }
    else if (IsSlotInternal(kAntiAliasing, id))
    {
        if (v >= 0.5f && mRootView)
        {
            mRootView->SetAntiAliasing(true);
        }
    }
    else if (IsSlotInternal(kFrameLimiter, id))
    {
        if (mRootView)
        {
            const uint32_t item = DisplayRules::ItemIndex(GetDescriptor(id).mItemNames.size(), v);
            // The limiter is given at least 1: items 0 and 1 both pass 1, and item 2 passes 2.
            mRootView->SetFrameLimiter(static_cast<int32_t>(std::max(item, 1u)));
        }
    }
    else
    {
        return false;
    }
    return true;
}

// As with the editor settings, the result tells whether the id belongs to this group and not
// whether anything happened.
bool BaseController::ApplyBrowsingHelper(uint32_t id, float v, bool fromHardware,
                                         IPresetBrowserController* browser)
{
    if (IsSlotHelper(kSelectPresetTimeout, id))
    {
        // Both the centre and 0 mean no movement. The centre value posted below therefore comes
        // back here without causing a second step.
        if (v != kEncoderCentre && v != 0.0f)
        {
            // A refresh sends current values through the same rules again and must not load
            // another preset. The encoder is still brought back to its centre.
            if (browser != nullptr && !mRefreshingDisplays)
            {
                browser->RequestPresetLoad(EncoderStep(v), false);
            }
            PostParamMessage(ParamMessageKind::kSetValue, kOriginController, id, FloatValue(kEncoderCentre));
        }
    }
    else if (IsSlotHelper(kBrowsePreset, id))
    {
        // Taken before the browser is tested, so the encoder goes back to rest even when there is
        // nothing to browse.
        const int32_t step = GetBrowseEncoderStep(id, v);
        if (step != 0 && browser != nullptr)
        {
            const IPresetBrowserController::DisplayLines lines = browser->BrowsePreset(step);
            // Both lines are needed for a useful text; otherwise the display keeps what it shows.
            if (!lines.first.empty() && !lines.second.empty())
            {
                mOutputHWDisplay.ShowText(browser->GetBrowseDisplayText(lines.first, lines.second));
            }
        }
    }
    else if (IsSlotHelper(kValidatePreset, id))
    {
        // Pressing loads the browsed preset, and letting go shows the browser's text again. A
        // display refresh must do neither.
        if (browser != nullptr && !mRefreshingDisplays)
        {
            if (v >= 0.5f)
            {
                browser->LoadBrowsedPreset();
            }
            else
            {
                mOutputHWDisplay.ShowText(browser->GetHardwareDisplayText(0));
            }
        }
    }
    else if (IsSlotHelper(kBrowseFilter, id))
    {
        const int32_t step = GetBrowseEncoderStep(id, v);
        if (step != 0 && browser != nullptr)
        {
            ShowDisplayRecord(browser->BrowseFilter(step));
        }
    }
    else if (IsSlotHelper(kValidateFilter, id))
    {
        if (browser != nullptr)
        {
            // The press and the release are both passed on, unlike the buttons further down that
            // act on the press alone.
            ShowDisplayRecord(browser->ValidateFilter(v >= 0.5f));
        }
    }
    else if (IsSlotHelper(kSelectMultiFilter, id))
    {
        // Only the hardware may switch this; the same parameter moved by the host or from a saved
        // state leaves the browser's filter alone.
        if (fromHardware && browser != nullptr)
        {
            browser->SelectMultiFilter(v >= 0.5f);
        }
    }
    else if (IsSlotHelper(kSelectDorvikTwoFilter, id))
    {
        if (fromHardware && browser != nullptr)
        {
            SelectHardwareCategory(*browser, v);
        }
    }
    else if (IsSlotHelper(kPreviousPreset, id) || IsSlotHelper(kNextPreset, id))
    {
        if (fromHardware && browser != nullptr)
        {
            if (IsSlotHelper(kPreviousPreset, id))
            {
                // The browser is told about both the press and the release, and the second
                // argument is false for the two Dorvik controllers.
                browser->LoadPreviousPreset(v > 0.0f, !IsDorvikController());
            }
            else
            {
                browser->LoadNextPreset(v > 0.0f, !IsDorvikController());
            }
            if (IsSoundStoreOpen())
            {
                // The store's own steps leave the hardware display as it is.
            }
            else if (browser->IsLiveMode())
            {
                // The entry counts from 0 and the display item from 1: entry 4 shows item 5, and
                // no playlist or no current entry gives -1 and so item 0.
                const auto* playlists =
                    dynamic_cast<const JuceVantrelLib::PlaylistController*>(browser->GetPlaylistController());
                const int32_t entry = playlists != nullptr ? playlists->GetCurrentEntry() : -1;
                SetHardwareFilterDisplay(0, static_cast<float>(entry + 1));
            }
            else
            {
                mOutputHWDisplay.ShowText(browser->GetCurrentDisplayText());
            }
        }
    }
    else
    {
        return false;
    }
    return true;
}

// The last group in the chain, so it reports nothing back: an id unknown here simply has no
// display rule.
void BaseController::ApplyHardwareControl(uint32_t id, float v, bool fromHardware,
                                          IPresetBrowserController* browser)
{
    if (IsSlotHelper(kOctMinus, id) || IsSlotHelper(kOctPlus, id))
    {
        // Acts on the press only; the release arrives as 0 and would otherwise shift a second
        // time.
        if (fromHardware && v > 0.0f)
        {
            const int32_t step = IsSlotHelper(kOctMinus, id) ? -1 : 1;
            // The two held buttons are tested independently, so with both held one press shifts
            // part 1 and part 2 together.
            if (mParamMappingMgr.IsSecondSlotSelectHeld())
            {
                ShiftPartOctave(1, step);
            }
            if (mParamMappingMgr.IsThirdSlotSelectHeld())
            {
                ShiftPartOctave(2, step);
            }
        }
    }
    else if (int32_t tab = -1; GetInternalParamId(kControllerTabSelect1, tab, 0) &&
                               id >= static_cast<uint32_t>(tab) && id - static_cast<uint32_t>(tab) < 3)
    {
        // The three tab parameters have consecutive ids, so the distance from the first one is the
        // button number, 0 to 2.
        if (fromHardware && browser != nullptr)
        {
            browser->SetControllerButtonState(static_cast<int32_t>(id - static_cast<uint32_t>(tab)),
                                              v > 0.0f);
        }
    }
    else if (IsSlotHelper(kClearFilters, id))
    {
        if (fromHardware && v >= 0.5f && browser != nullptr)
        {
            browser->ClearAllFilters(true);
        }
    }
    else if (IsSlotHelper(kActiveFilterPreset, id))
    {
        if (fromHardware && v >= 0.5f && browser != nullptr)
        {
            const IPresetBrowserController::DisplayLines lines = browser->ActivatePresetMode();
            // Only the title is required here; the second line may be empty.
            if (!lines.first.empty())
            {
                mOutputHWDisplay.ShowText(
                    JuceVantrelLib::FormatDisplayLines(browser->GetDisplayTitle(lines.first), lines.second));
            }
        }
    }
    else if (IsSlotHelper(kActiveFilterCategory, id))
    {
        if (fromHardware && v >= 0.5f && browser != nullptr)
        {
            ShowDisplayRecord(browser->ActivateFilterMode());
        }
    }
    else if (IsSlotHelper(kVST_PresetLoading, id))
    {
        // Reacts to exactly 0 whatever the origin, so the display gets its normal text back at
        // that point.
        if (v == 0.0f && browser != nullptr)
        {
            mOutputHWDisplay.ShowText(browser->GetHardwareDisplayText(0));
        }
    }
    else if (IsSlotHelper(kSendValuesToMIDIController, id))
    {
        if (v >= 0.5f)
        {
            mOutputMidiManager.SendCurrentValues();
        }
    }
    else if (IsSlotInternal(kMIDITakeOverMode, id) || IsSlotInternal(kMIDIAccelerationMode, id))
    {
        const auto item =
            static_cast<int32_t>(DisplayRules::ItemIndex(GetDescriptor(id).mItemNames.size(), v));
        // Only items 0, 1 and 2 are valid modes. Anything higher is ignored and the mode stays as
        // it was.
        if (item <= 2)
        {
            const int32_t mode = item < 1 ? 0 : item;
            if (IsSlotInternal(kMIDITakeOverMode, id))
            {
                SetGlobalTakeoverMode(mode);
            }
            else
            {
                SetAccelerationMode(mode);
            }
        }
    }
}

void BaseController::ShowDisplayRecord(const SHardwareDisplayRecord& record)
{
    // An empty title means that the browser has nothing to show, and the present text stays.
    if (!record.mTitle.empty())
    {
        mOutputHWDisplay.ShowText(JuceVantrelLib::FormatDisplayRecord(record));
    }
}

// Makes one controller current throughout: its mapping, the MIDI output, the parameter that stores
// its name, and the port reported to the standalone listener. The mapping is switched before the
// output, and the port is read only after the output has selected the controller.
void BaseController::SelectMidiController(uint32_t id, float value, int32_t origin)
{
    const std::vector<std::string>& items = GetDescriptor(id).mItemNames;
    if (items.empty())
    {
        return;
    }
    const std::string name = items[DisplayRules::ItemIndex(items.size(), value)];
    SetCurrentControllerMIDIConfig(name);
    mOutputMidiManager.SelectController(name);
    int32_t nameId = -1;
    if (GetHardwareParamId(kMidiControllerName, nameId, 0))
    {
        // The name parameter has a fixed size, so a longer name is cut and a shorter one is filled
        // with zero bytes. With a size of 8, "Dorvik Two" would be stored as "Dorvik T"; with 12,
        // two zeros follow it.
        const uint32_t size = GetDescriptor(static_cast<uint32_t>(nameId)).mData.GetDataSize();
        std::string bytes = name.substr(0, size);
        bytes.resize(size, '\0');
        SetInternalValue(static_cast<uint32_t>(nameId), size, bytes.data(), origin);
    }
    // A choice that came from the standalone host's own port message is posted with the host
    // origin, so it is not reported back to where it came from.
    if (origin != kOriginHost)
    {
        const std::string port = mOutputMidiManager.GetConnectedPortName();
        if (!port.empty())
        {
            Notify(1, port.data(), port.size());
        }
    }
}

// Turns a controller value into a category button. The value 5/127 times 128 is about 5.04, so n
// is 5 and the button is 5 / 2 + 1 = 3. Over the whole range the odd numbers 1 to 127 give buttons
// 1 to 64.
void BaseController::SelectHardwareCategory(IPresetBrowserController& browser, float value)
{
    const int32_t n =
        Clamp(static_cast<int32_t>(std::floor(std::clamp(value, -1.0f, 2.0f) * 128.0f)), 0, 127);
    // Even numbers select nothing, and that includes the 0 of a value at rest.
    if (n % 2 == 0)
    {
        return;
    }
    int32_t button = n / 2 + 1;
    int32_t display = -1;
    if (GetHardwareParamId(kHardwareDorvikTwoFilterDisplay, display, 0))
    {
        const auto shown = static_cast<int32_t>(
            DisplayRules::ItemIndex(GetDescriptor(static_cast<uint32_t>(display)).mItemNames.size(),
                                    GetParamValue(static_cast<uint32_t>(display))));
        // Pressing the button that is already shown clears the category, as button 0. In live mode
        // a repeated press keeps its number.
        if (button == shown && shown != 0 && !browser.IsLiveMode())
        {
            button = 0;
        }
    }
    // The display follows only when the browser has accepted the choice, so the two do not drift
    // apart.
    if (browser.SelectHardwareCategory(button))
    {
        SetHardwareFilterDisplay(0, static_cast<float>(button));
    }
}

// While the first slot's select button is held, a key press sets the split point at that key, and
// the same key again takes the split away. Key releases are ignored, and nothing happens unless
// all four range parameters exist.
void BaseController::AssignSplitFromKey(uint32_t key, float value)
{
    int32_t ids[4] = {-1, -1, -1, -1};
    if (!mParamMappingMgr.IsFirstSlotSelectHeld() || !(value > 0.0f) ||
        !GetInternalParamId(kSlot1_LowNote, ids[0], 0) || !GetInternalParamId(kSlot1_HighNote, ids[1], 0) ||
        !GetInternalParamId(kSlot2_LowNote, ids[2], 0) || !GetInternalParamId(kSlot2_HighNote, ids[3], 0))
    {
        return;
    }
    // Marked even if the key turns out to be a repeat, because the held button has then served as
    // a modifier.
    mParamMappingMgr.MarkHeldSelectUsed();
    // The same key with exactly the same value as last time changes nothing, so a change that is
    // announced twice does not undo its own split.
    if (key == mSplitKey && value == mSplitLastKeyValue)
    {
        return;
    }
    // The values stand in the order of ids: low and high note of part 1, then of part 2. These
    // defaults give both parts the full range, which is what "Off" means.
    std::array<float, 4> values{0.0f, 1.0f, 0.0f, 1.0f};
    std::string shown = "Off";
    if (mSplitAssign != 0 && key == mSplitKey)
    {
        mSplitAssign = 0;
    }
    else
    {
        mSplitAssign = 1;
        values = DisplayRules::SplitValues(key);
        shown = GetNoteName(static_cast<int32_t>(key));
    }
    // Fits into a byte, as a key number is below 128.
    mSplitKey = static_cast<uint8_t>(key);
    mSplitLastKeyValue = value;
    for (size_t k = 0; k < 4; ++k)
    {
        // Posted one by one and not set directly, so each bound takes the normal path of a
        // parameter change on the message thread.
        PostParamMessage(ParamMessageKind::kSetFromX, kOriginController, static_cast<uint32_t>(ids[k]),
                         FloatValue(values[k]));
    }
    mOutputHWDisplay.ShowText("Split Point:\n" + shown);
}

// Sends the colours affected by one change. The blocks are independent, so a single change may
// pass through several of them. Only the note colour uses the value passed in; the others read the
// current values of all parameters they combine.
void BaseController::SendKeyColours(uint32_t id, float value)
{
    if (mHostKeyColourNotifier == nullptr)
    {
        return;
    }
    const auto send = [this](const DisplayRules::KeyColours& colours)
    {
        for (const auto& [key, colour] : colours)
        {
            mHostKeyColourNotifier->NotifyKeyColour(key, colour);
        }
    };
    // The id is usable only when the result is true; for an unknown entry it is just the cast of
    // the starting -1.
    const auto find = [this](uint32_t entry, uint32_t& found)
    {
        int32_t raw = -1;
        const bool known = GetInternalParamId(entry, raw, 0);
        found = static_cast<uint32_t>(raw);
        return known;
    };
    uint32_t first = 0;
    // There is no test of the changed id here, so these colours are sent again with each change
    // that gets this far. The item number is the count of keys to colour: item 21 covers keys 0 to
    // 20.
    if (find(kFirstPlayableNote, first) && !GetDescriptor(first).mItemNames.empty())
    {
        const uint32_t playable =
            DisplayRules::ItemIndex(GetDescriptor(first).mItemNames.size(), GetParamValue(first));
        DisplayRules::KeyColours colours;
        for (uint32_t key = 0; key < std::min(playable, kKeyCount); ++key)
        {
            colours.emplace_back(static_cast<uint8_t>(key), 17);
        }
        send(colours);
    }
    uint32_t noteColour = 0;
    // The note colours have one parameter for each key in consecutive ids, and the lower bound is
    // again tested before the subtraction.
    if (find(kNoteColor1, noteColour) && id >= noteColour && id - noteColour < kKeyCount)
    {
        const uint32_t key = id - noteColour;
        mHostKeyColourNotifier->NotifyKeyColour(
            static_cast<uint8_t>(key), DisplayRules::NoteColour(mSlots[0].mInstrumentIndex, key, value));
    }
    uint32_t splitPoint = 0;
    uint32_t splitMode = 0;
    const bool hasSplitMode = find(kSplitMode, splitMode);
    if (find(kSplitPoint, splitPoint) && (id == splitPoint || (hasSplitMode && id == splitMode)))
    {
        // An instrument without a split mode parameter has its split permanently on, so the split
        // point alone decides.
        const bool active = !hasSplitMode || GetParamValue(splitMode) != 0.0f;
        send(DisplayRules::SplitColours(active, GetParamValue(splitPoint)));
    }
    uint32_t bass = 0;
    uint32_t grey = 0;
    if (find(kBassOnOff, bass) && find(kGreyKeys, grey) && (id == bass || id == grey))
    {
        send(DisplayRules::BassColours(GetParamValue(bass) != 0.0f, GetParamValue(grey) != 0.0f));
    }
    uint32_t midiMode = 0;
    if (find(kMIDIMode, midiMode))
    {
        const int32_t mode = DisplayRules::MidiMode(GetParamValue(midiMode));
        uint32_t lower = 0;
        uint32_t upper = 0;
        const bool splits = find(kLowerSplit, lower) && find(kUpperSplit, upper);
        // In mode 1 the colours also depend on the two split bounds, so a change of either one
        // sends them again, provided that both exist. In the other modes only a change of the mode
        // itself counts.
        if (mode == 1 ? splits && (id == midiMode || id == lower || id == upper) : id == midiMode)
        {
            send(DisplayRules::MidiModeColours(mode, splits ? GetParamValue(lower) : 0.0f,
                                               splits ? GetParamValue(upper) : 0.0f));
        }
    }
}

// Lets one browse encoder and its button serve both presets and filters: the id is replaced in
// place by the one that fits the browser's current mode. An id that already fits stays as it is,
// and all four helpers have to exist.
void BaseController::RedirectBrowseHelper(uint32_t& id)
{
    if (!HasPresetBrowser())
    {
        return;
    }
    int32_t browsePreset = -1;
    int32_t validatePreset = -1;
    int32_t browseFilter = -1;
    int32_t validateFilter = -1;
    if (!GetHelperParamId(kBrowsePreset, browsePreset, 0) ||
        !GetHelperParamId(kValidatePreset, validatePreset, 0) ||
        !GetHelperParamId(kBrowseFilter, browseFilter, 0) ||
        !GetHelperParamId(kValidateFilter, validateFilter, 0))
    {
        return;
    }
    const auto swap = [&id](int32_t from, int32_t to)
    {
        if (id == static_cast<uint32_t>(from))
        {
            id = static_cast<uint32_t>(to);
            return true;
        }
        return false;
    };
    if (mPresetManager->GetPresetBrowserController().IsFilterMode())
    {
        // The || is there only to stop after the first replacement; its result is not used.
        swap(browsePreset, browseFilter) || swap(validatePreset, validateFilter);
    }
    else
    {
        swap(browseFilter, browsePreset) || swap(validateFilter, validatePreset);
    }
}

// Gives -1, 0 or 1 for a movement of a browse encoder. A generic controller sends positions, so
// the step comes from comparing with the last one; other controllers send movements around the
// centre value.
int32_t BaseController::GetBrowseEncoderStep(uint32_t id, float value)
{
    if (mOutputMidiManager.GetCurrentControllerName() == kGenericController)
    {
        // Absolute controls: the direction of the change counts. Process-wide,
        // as hardware controls are; used on the message thread only.
        static std::map<uint32_t, float> lastValues;
        // The first value of a control has nothing to be compared with, so it is only remembered
        // and gives no step.
        const auto found = lastValues.find(id);
        if (found == lastValues.end())
        {
            lastValues.emplace(id, value);
            return 0;
        }
        const float last = found->second;
        found->second = value;
        if (value != last)
        {
            return value > last ? 1 : -1;
        }
        // An unchanged value means that the control sits at its end stop: a repeated 1.0 goes on
        // stepping up, and a repeated 0.0 goes on stepping down.
        return value > 0.5f ? 1 : -1;
    }
    if (value == kEncoderCentre || value == 0.0f)
    {
        return 0;
    }
    const int32_t step = EncoderStep(value);
    // Posted after the step has been read. Without the return to the centre, a second turn with
    // the same value might not show as a change.
    PostParamMessage(ParamMessageKind::kSetValue, kOriginController, id, FloatValue(kEncoderCentre));
    return step;
}

void BaseController::StartKeyColourRefresh()
{
    // Replaces any earlier timer, which is destroyed by the assignment. The interval below is in
    // milliseconds, so the refresh runs about twice a second.
    mKeyColourUpdaterTimer = std::make_unique<KeyColourUpdaterTimer>(*this);
    mKeyColourUpdaterTimer->startTimer(500);
}

bool BaseController::IsSoundStoreOpen()
{
    // The store is optional: with no preset manager, or a controller of another type, the cast
    // result is null and the store counts as closed.
    const auto* store = mPresetManager != nullptr ? dynamic_cast<const JuceVantrelLib::SoundStoreController*>(
                                                        mPresetManager->GetSoundStoreController())
                                                  : nullptr;
    return store != nullptr && store->IsStoreOpen();
}

bool BaseController::IsDorvikController() const
{
    const std::string name = mOutputMidiManager.GetCurrentControllerName();
    // Matches the full names only. The result decides whether browse helpers are redirected and
    // how previous and next presets are loaded.
    return name == "Dorvik Two" || name == "Dorvik Compact";
}

void BaseController::ResetSplitAssignState()
{
    mSplitAssign = 0;
    // No key has the number 255, so the next key pressed starts a new split and cannot be taken
    // for a repeat.
    mSplitKey = 255;
    mSplitLastKeyValue = 0.0f;
}

// Plays a note by moving the key's own parameter, so a computer key follows the same path as a key
// on screen. The offset is tested for being negative before the cast, which would turn it into a
// large number.
void BaseController::PlayComputerKeyboardNote(int32_t keyOffset, bool on)
{
    int32_t first = -1;
    if (!GetInternalParamId(kKeyboardNote1, first, 0) || keyOffset < 0 ||
        static_cast<uint32_t>(keyOffset) >= kKeyCount)
    {
        return;
    }
    const uint32_t id = static_cast<uint32_t>(first) + static_cast<uint32_t>(keyOffset);
    BeginParamEdit(id);
    // A press uses a fixed velocity of 100/127, about 0.79, and a release is 0. Both are wrapped
    // in a full edit gesture.
    SetParamFromX(kOriginController, id, FloatValue(on ? kComputerKeyVelocity : 0.0f));
    EndParamEdit(id);
}

// Moves a part's octave by one item and shows the result. Part 1 uses the first slot's parameter,
// and any other number uses the second's.
void BaseController::ShiftPartOctave(int32_t part, int32_t step)
{
    mParamMappingMgr.MarkHeldSelectUsed();
    int32_t id = -1;
    if (!GetInternalParamId(part == 1 ? kSlot1_TransposeOctave : kSlot2_TransposeOctave, id, 0))
    {
        return;
    }
    const std::vector<std::string>& items = GetDescriptor(static_cast<uint32_t>(id)).mItemNames;
    if (items.empty())
    {
        // With no items there is no last index to work with, so the shift is given up and logged.
        Log().Log("parameters", 3, "octave parameter ", GetDescriptor(static_cast<uint32_t>(id)).mName,
                  " has no items: the part octave is not shifted");
        return;
    }
    const auto last = static_cast<int32_t>(items.size()) - 1;
    const auto current =
        static_cast<int32_t>(DisplayRules::ItemIndex(items.size(), GetParamValue(static_cast<uint32_t>(id))));
    // Stops at either end without wrapping. With 5 items the last index is 4: from item 2, a step
    // of 1 gives item 3 and the value 3 / 4 = 0.75.
    const int32_t index = Clamp(current + step, 0, last);
    // A list with one item would divide by zero, so its value is set to 0.
    const float value = last == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(last);
    SetParamFromX(kOriginController, static_cast<uint32_t>(id), FloatValue(value));
    mOutputHWDisplay.ShowText("Part " + std::to_string(part) + " Oct:\n" + items[static_cast<size_t>(index)]);
}

// Sets the filter display parameter from an item number, but only when skip is 0.
void BaseController::SetHardwareFilterDisplay(int32_t skip, float index)
{
    int32_t id = -1;
    if (skip != 0 || !GetHardwareParamId(kHardwareDorvikTwoFilterDisplay, id, 0))
    {
        return;
    }
    const size_t count = GetDescriptor(static_cast<uint32_t>(id)).mItemNames.size();
    // Fractions are dropped, and an infinite or undefined index becomes 0, so neither can reach
    // the parameter.
    const float whole = std::isfinite(index) ? std::trunc(index) : 0.0f;
    // With 9 items, index 3 becomes 3 / 8 = 0.375. One item or none gives 0 and avoids a division
    // by zero.
    const float value = count <= 1 ? 0.0f : whole / static_cast<float>(count - 1);
    PostParamMessage(ParamMessageKind::kSetValue, kOriginController, static_cast<uint32_t>(id),
                     FloatValue(value));
}

void BaseController::SetListener(JuceVantrelLib::IStandaloneHostListener* listener)
{
    StandaloneHostNotifier::SetListener(listener);
    // A new listener is told the connected port at once; otherwise it would know nothing until the
    // next controller change.
    const std::string port = mOutputMidiManager.GetConnectedPortName();
    if (!port.empty())
    {
        Notify(1, port.data(), port.size());
    }
}

// Receives an input port name from the standalone application and selects the controller that
// belongs to it. Other codes and empty texts are ignored. The text is read by its length, so it
// need not end with a zero.
void BaseController::OnStandaloneHostMessage(int32_t code, const char* text, size_t size)
{
    if (code != 0 || text == nullptr || size == 0)
    {
        return;
    }
    // A port that belongs to no known controller leaves the present selection alone.
    if (!mOutputMidiManager.SelectControllerByInputPort(std::string(text, size)))
    {
        return;
    }
    int32_t id = -1;
    if (!GetHardwareParamId(kMIDIController, id, 0))
    {
        return;
    }
    const std::string name = mOutputMidiManager.GetCurrentControllerName();
    const std::vector<std::string>& items = GetDescriptor(static_cast<uint32_t>(id)).mItemNames;
    float value = 0.0f;
    if (!name.empty())
    {
        const auto found = std::find(items.begin(), items.end(), name);
        // A controller that is missing from the parameter's items cannot be expressed as a value,
        // so the parameter keeps the one it has.
        if (found == items.end())
        {
            return;
        }
        const auto position = static_cast<size_t>(found - items.begin());
        // The position is spread evenly over 0 to 1: the third of 5 items has position 2 and gets
        // 2 / 4 = 0.5.
        value =
            items.size() == 1 ? 0.0f : static_cast<float>(position) / static_cast<float>(items.size() - 1);
    }
    // The host origin matters: SelectMidiController does not report the port for it, so the
    // standalone application does not get its own message back.
    PostParamMessage(ParamMessageKind::kSetValue, kOriginHost, static_cast<uint32_t>(id), FloatValue(value));
}

} // namespace Vantrel::WrapperLib
