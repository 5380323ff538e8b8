// The display updates through the real edit controller: key colours and key
// states for a recording host notifier, the split point held on a hardware
// select button, the hardware display and browsing buttons against a
// recording browser, the hardware controller's selection and the editor
// settings against recording seams.
#include "ControllerHarness.h"

#include "midi/FakeMidi.h"

#include "VST3/DisplayRules.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"

#include "basictools/MidiNoteTable.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <map>
#include <thread>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// Stands in for the host's key-colour notifier and keeps each notification in arrival order, under
// a mutex, as (key, value) pairs. A test clears it, makes a change and then compares what arrived;
// both notify methods answer true.
class RecordingNotifier : public HostKeyColourNotifier
{
public:
    // The base gets two null pointers; both notify methods are replaced here and neither calls the
    // base version.
    RecordingNotifier() : HostKeyColourNotifier(nullptr, nullptr) {}
    bool NotifyKeyColour(uint8_t key, uint8_t colour) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mColours.emplace_back(key, colour);
        return true;
    }
    bool NotifyKeyState(uint8_t key, uint8_t state) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStates.emplace_back(key, state);
        return true;
    }
    // The colour each key ended with.
    std::map<int, int> Final() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Later entries overwrite earlier ones: key 40 sent as 17 and then as 10 ends as 10. A key
        // that got no colour is absent from the map, so comparing whole maps also shows that no
        // other key was touched.
        std::map<int, int> last;
        for (const auto& [key, colour] : mColours)
        {
            last[key] = colour;
        }
        return last;
    }
    // Adds both lists, so zero means that neither a colour nor a state was sent.
    size_t Count() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mColours.size() + mStates.size();
    }
    // Called before the change under test, so that notifications from the controller's creation or
    // from an earlier step are not counted.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mColours.clear();
        mStates.clear();
    }
    // Mutable so that the const readers can lock it too.
    mutable std::mutex mMutex;
    // A list rather than a map, because order and duplicates matter: Final() needs the order, and
    // the refresh test counts the entries to find a second sending.
    std::vector<std::pair<uint8_t, uint8_t>> mColours;
    std::vector<std::pair<uint8_t, uint8_t>> mStates;
};

// A browser that writes each request as a short text into a shared state and answers with fixed
// texts. The controller receives the browser itself as a unique_ptr, so a test keeps hold of the
// state instead and reads the calls from there.
class DisplayBrowser : public NullPresetBrowser
{
public:
    // What outlives the browser: the recorded calls, the two modes the browser reports, and
    // whether its calls came on the message thread.
    struct SState
    {
        std::mutex mMutex;
        std::vector<std::string> mCalls;
        // A test sets this directly, without a call on the browser, to choose whether the
        // controller sees preset or filter browsing.
        bool mFilterMode = false;
        bool mLiveMode = false;
        // Starts true and stays false after the first recorded call from another thread. Take()
        // does not reset it, so one check at the end of a test covers each call recorded since the
        // start.
        bool mOnMessageThread = true;
        void Add(const std::string& call)
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mCalls.push_back(call);
            mOnMessageThread =
                mOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
        // Hands over the calls and leaves the list empty, so a check sees just what was asked
        // since the last Take(). Tests also call it and drop the result, to forget calls they do
        // not care about.
        std::vector<std::string> Take()
        {
            std::lock_guard<std::mutex> lock(mMutex);
            std::vector<std::string> calls;
            calls.swap(mCalls);
            return calls;
        }
    };
    explicit DisplayBrowser(std::shared_ptr<SState> state) : mState(std::move(state)) {}
    // Step and speed end up in one text: step 1 gives "load 1", and with the fast flag "load 1
    // fast". An exact comparison therefore also proves that the flag was off.
    void RequestPresetLoad(int32_t step, bool fast) override
    {
        mState->Add("load " + std::to_string(step) + (fast ? " fast" : ""));
    }
    DisplayLines BrowsePreset(int32_t step) override
    {
        mState->Add("browse " + std::to_string(step));
        return {"Preset", "Tines"};
    }
    // The filter-mode test expects this record on the display as "Type:\n*Warm", so the second
    // text makes the first line and the first text the second.
    Vantrel::JuceVantrelLib::SHardwareDisplayRecord BrowseFilter(int32_t step) override
    {
        mState->Add("filter " + std::to_string(step));
        return {"Warm", "Type", true};
    }
    bool SelectHardwareCategory(int32_t button) override
    {
        mState->Add("category " + std::to_string(button));
        return true;
    }
    bool IsFilterMode() const override { return mState->mFilterMode; }
    bool IsLiveMode() const override { return mState->mLiveMode; }
    // Joins the two texts in a fixed form: "Preset" and "Tines" give "Preset:\n Tines".
    std::string GetBrowseDisplayText(const std::string& first, const std::string& second) override
    {
        return first + ":\n " + second;
    }
    void LoadBrowsedPreset() override { mState->Add("load browsed"); }
    // The slot number is part of the answer, so the "Slot 0" expected after "Validate Preset" is
    // released shows which slot was asked for.
    std::string GetHardwareDisplayText(int32_t slot) override { return "Slot " + std::to_string(slot); }
    Vantrel::JuceVantrelLib::SHardwareDisplayRecord ValidateFilter(bool pressed) override
    {
        mState->Add(std::string("validate filter ") + (pressed ? "pressed" : "released"));
        return {"Warm", "Type", true};
    }
    // The flag chooses the text, so "clear refilter" in a test proves that the filters were
    // cleared with the refilter flag set.
    void ClearAllFilters(bool refilter) override { mState->Add(refilter ? "clear refilter" : "clear"); }
    DisplayLines ActivatePresetMode() override
    {
        mState->Add("preset mode");
        return {"Presets", "Tines"};
    }
    Vantrel::JuceVantrelLib::SHardwareDisplayRecord ActivateFilterMode() override
    {
        mState->Add("filter mode");
        return {"Bright", "Type", false};
    }
    // Each flag adds its own word: a press that steps presets is "previous pressed presets", a
    // release is "previous presets". LoadNextPreset() writes its text the same way.
    void LoadPreviousPreset(bool pressed, bool stepPresets) override
    {
        mState->Add(std::string("previous") + (pressed ? " pressed" : "") + (stepPresets ? " presets" : ""));
    }
    void LoadNextPreset(bool pressed, bool stepPresets) override
    {
        mState->Add(std::string("next") + (pressed ? " pressed" : "") + (stepPresets ? " presets" : ""));
    }
    std::string GetCurrentDisplayText() override { return "Current:\nTines"; }
    std::shared_ptr<SState> mState;
};

// Slot builder seam that records resolution changes and answers the rest with nothing. It writes
// into the same list as SettingsRootView, so a test sees the order of calls across both seams.
class RecordingBuilder : public ISlotUIBuilder
{
public:
    explicit RecordingBuilder(std::vector<std::string>& calls) : mCalls(calls) {}
    void ApplySettings(const SSlotBuilderSettings&) override {}
    bool BuildUI(const std::string&, const std::string&) override { return true; }
    ISlotComponent* GetComponent(const std::string&) override { return nullptr; }
    void SetResolution(const std::string& name) override { mCalls.push_back("resolution " + name); }
    std::string GetCurrentResolution() override { return {}; }
    std::vector<const void*> GetBuiltObjects() override { return {}; }
    void SetRootComponent(ISlotComponent*) override {}
    void AddConstantOverrides(const std::map<std::string, double>&) override {}
    std::string GetLastBuildError() override { return {}; }
    std::vector<std::string>& mCalls;
};

// Root view seam for the editor settings: anti-aliasing, the frame limiter and the view refresh
// are recorded, and the component calls do nothing or return empty results.
class SettingsRootView : public ISlotRootView
{
public:
    explicit SettingsRootView(std::vector<std::string>& calls) : mCalls(calls) {}
    ISlotComponent* GetRootComponent() override { return nullptr; }
    ISlotComponent* FindChild(const std::string&) override { return nullptr; }
    ISlotComponent* FindChildOf(ISlotComponent*, const std::string&) override { return nullptr; }
    void RemoveChild(ISlotComponent*, ISlotComponent*) override {}
    void AddChild(ISlotComponent*, ISlotComponent*) override {}
    std::vector<ISlotComponent*> GetChildren(ISlotComponent*) override { return {}; }
    void ClearChildren(ISlotComponent*) override {}
    void RemoveConnectionsTo(const std::vector<const void*>&) override {}
    void EmitSlotBuildGuiFailed(int32_t) override {}
    void EmitCurrentGui(int32_t, int32_t) override {}
    void SetSlotGuiBuilt(int32_t, bool) override {}
    SSlotBounds GetBounds(ISlotComponent*) override { return {}; }
    void SetBounds(ISlotComponent*, const SSlotBounds&) override {}
    void CloseComponent(ISlotComponent*) override {}
    void RefreshRecursively(ISlotComponent*) override {}
    void RecreateRenderImage(ISlotComponent*) override {}
    ISlotComponent* CreateSlotViewComponent(const std::string&, ISlotComponent*) override { return nullptr; }
    bool IsButton(ISlotComponent*) override { return false; }
    void ColourButton(ISlotComponent*, const std::string&) override {}
    void SetImageCache(bool) override {}
    void ReleaseUnusedImages() override {}
    void SetAntiAliasing(bool on) override { mCalls.push_back(on ? "antialiasing on" : "antialiasing off"); }
    void SetFrameLimiter(int32_t value) override { mCalls.push_back("frames " + std::to_string(value)); }
    void RefreshEditorView() override { mCalls.push_back("refresh"); }
    std::vector<std::string>& mCalls;
};

// Keeps what the controller tells the standalone application as "code text", for example "1 Beta
// Out".
class StandaloneListener : public Vantrel::JuceVantrelLib::IStandaloneHostListener
{
public:
    void OnStandaloneHostMessage(int32_t code, const char* text, size_t size) override
    {
        // The text is built from pointer and length, so it does not depend on a terminating zero.
        mMessages.push_back(std::to_string(code) + " " + std::string(text, size));
    }
    std::vector<std::string> mMessages;
};

// Puts a declaration directly before the first closing tag of the internal section, so repeated
// calls keep their order. The content must hold that tag with its leading tab: if it is not found,
// insert() gets npos as its position and throws std::out_of_range.
void AddInternal(std::string& content, const std::string& declaration)
{
    const std::string anchor = "\t</internal>";
    content.insert(content.find(anchor), "\t\t" + declaration + "\n");
}

// Builds a parameter that is not transmitted to the engine and has a default of 0. Without items
// the element closes itself; with items they become its children, and they give the parameter its
// list of texts.
std::string Plain(const std::string& name, const std::string& items = std::string())
{
    return "<param name=\"" + name +
           "\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" defaultvalnorm=\"0\"" +
           (items.empty() ? "/>" : ">" + items + "</param>");
}

// Fixture for the display tests. Order matters: the content and the controller files are changed
// first, then the controller is created, and from then on Set() drives it while the recorders
// collect the results.
class DisplayTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        mBrowserState = std::make_shared<DisplayBrowser::SState>();
        // A local copy of the pointer, so that the creator holds the state itself and does not
        // capture the fixture.
        auto state = mBrowserState;
        // The creator ignores its arguments and gives out a browser bound to this test's state. It
        // has to be registered before Create(), which is where the tests get their controller
        // from.
        Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
            [state](const std::string&, Vantrel::JuceVantrelLib::IPresetManager&,
                    const std::vector<std::string>&, bool, int32_t,
                    bool) -> std::unique_ptr<Vantrel::JuceVantrelLib::IPresetBrowserController>
            { return std::make_unique<DisplayBrowser>(state); });
        mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        // The registration is not part of the fixture and would otherwise reach beyond this test,
        // so it is taken back once the base has torn down.
        Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
    }

    // The reserved parameters that Corvana leaves undeclared.
    void DeclareSplitAndButtons()
    {
        for (const char* name : {"Split Mode", "Split Point", "Bass On/Off", "Grey Keys", "MIDI Mode",
                                 "Lower Split", "Upper Split", "Slot1_LowNote", "Slot1_HighNote",
                                 "Slot2_LowNote", "Slot2_HighNote", "MapControllerTab"})
        {
            AddInternal(mContent, Plain(name));
        }
        // The block has an empty parameter name, no underscore and a count of 3, so its parameters
        // are named by block and number; the tests use "ControllerTabSelect1" and
        // "ControllerTabSelect2".
        AddInternal(mContent,
                    "<block name=\"ControllerTabSelect\" nbblock=\"3\" underscore=\"0\"><param name=\"\" "
                    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" defaultvalnorm=\"0\"/></block>");
        // Three items spread over the range 0 to 1: "-1" at 0, "0" at 0.5 and "+1" at 1.0. The
        // octave test starts from that last one.
        AddInternal(mContent, Plain("Slot1_TransposeOctave",
                                    "<item text=\"-1\"/><item text=\"0\"/><item text=\"+1\"/>"));
    }

    // The notifier is attached after creation and stays owned by the fixture; the controller gets
    // its address.
    BaseController* CreateWithNotifier()
    {
        BaseController* controller = Create();
        controller->SetHostKeyColourNotifier(&mNotifier);
        return controller;
    }

    // Changes a parameter by name as if it came from the given origin. The change runs on the
    // message thread, and tests read the outcome right after the call. The origin matters: the
    // same value can act from the hardware and do nothing from the editor.
    void Set(const std::string& name, float value, int32_t origin = BaseController::kOriginController)
    {
        const uint32_t id = IdOf(name);
        OnMessageThread(
            [&]
            {
                ParamValue typed;
                typed.SetFloat(value);
                mController->SetParamFromX(origin, id, typed);
            });
    }

    // Going through c_str() cuts the parameter's bytes at the first zero, so padding behind the
    // text does not take part in comparisons.
    std::string Display() { return Bytes(IdOf("Hardware Display")).c_str(); }

    // A hardware select button pressed, as the mapping manager sees it (it
    // listens to the buttons only when the content has mapped parameters).
    void HoldSelect(const std::string& name)
    {
        // Goes straight to the mapping manager instead of through Set(). Just the press is sent,
        // so the button counts as held for the rest of the test.
        const uint32_t id = IdOf(name);
        OnMessageThread(
            [&]
            {
                ParamValue pressed;
                pressed.SetFloat(1.0f);
                mController->GetParamMappingMgr().OnParamChanged(id, pressed,
                                                                 BaseController::kOriginHostMidi);
            });
    }

    RecordingNotifier mNotifier;
    std::shared_ptr<DisplayBrowser::SState> mBrowserState;
};

// Builds the expected colours from ranges with both ends included. Later ranges overwrite earlier
// ones: {0, 127, 17} followed by {36, 48, 10} leaves 17 everywhere but on keys 36 to 48.
std::map<int, int> Expected(std::initializer_list<std::tuple<int, int, int>> ranges)
{
    std::map<int, int> colours;
    for (const auto& [first, last, colour] : ranges)
    {
        for (int key = first; key <= last; ++key)
        {
            colours[key] = colour;
        }
    }
    return colours;
}

} // namespace

// The key-colour rules of the split, bass, MIDI-mode and key-colour
// parameters: the colour each key ends with after the last change.
TEST_F(DisplayTest, KeyColourRules)
{
    DeclareSplitAndButtons();
    CreateWithNotifier();
    // One step of the table: the changes to make, in order, and the complete set of keys and
    // colours expected after the last of them.
    struct SCase
    {
        const char* mLabel;
        std::vector<std::pair<const char*, float>> mChanges;
        std::map<int, int> mColours;
    };
    // The rows share one controller and build on each other: "bass off" keeps the grey keys at 0
    // from the row before, and MIDI modes 2 to 4 keep the splits of mode 1. Splits are rounded to
    // the nearest key: 0.5 * 127 = 63.5 gives 64, 0.4 gives 50.8 and so 51, 0.6 gives 76.2 and so
    // 76. In mode 1, keys 49 and 50 therefore keep 17. "NoteColor" names count from one, so
    // "NoteColor6" is key 5.
    const SCase cases[] = {
        {"split off", {{"Split Mode", 0.0f}, {"Split Point", 0.5f}}, Expected({{0, 127, 16}})},
        {"split at the top", {{"Split Mode", 1.0f}, {"Split Point", 1.0f}}, Expected({{0, 127, 1}})},
        {"split in the middle",
         {{"Split Mode", 1.0f}, {"Split Point", 0.5f}},
         Expected({{0, 63, 1}, {64, 127, 6}})},
        {"bass without grey keys",
         {{"Grey Keys", 0.0f}, {"Bass On/Off", 1.0f}},
         Expected({{0, 20, 17}, {21, 47, 1}, {48, 108, 6}, {109, 127, 17}})},
        {"bass off", {{"Bass On/Off", 0.0f}}, Expected({{0, 20, 17}, {21, 108, 16}, {109, 127, 17}})},
        {"MIDI mode 1",
         {{"Lower Split", 0.4f}, {"Upper Split", 0.6f}, {"MIDI Mode", 0.25f}},
         Expected({{0, 127, 17}, {36, 48, 10}, {51, 75, 1}, {76, 84, 6}})},
        {"MIDI mode 2", {{"MIDI Mode", 0.5f}}, Expected({{0, 127, 17}, {36, 48, 10}})},
        {"MIDI mode 3", {{"MIDI Mode", 0.75f}}, Expected({{0, 127, 17}, {36, 84, 1}})},
        {"MIDI mode 4", {{"MIDI Mode", 1.0f}}, Expected({{0, 127, 17}, {36, 84, 6}})},
        {"key colours of this instrument",
         {{"NoteColor6", 0.3f}, {"NoteColor61", 0.3f}, {"NoteColor121", 0.3f}},
         {{5, 17}, {60, 16}, {120, 17}}},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        // Drops the colours of the row before, while the parameter values stay as that row left
        // them.
        mNotifier.Clear();
        for (const auto& [name, value] : test.mChanges)
        {
            Set(name, value);
        }
        EXPECT_EQ(mNotifier.Final(), test.mColours);
    }
    // Another instrument's key-colour parameters pass their own value.
    EXPECT_EQ(DisplayRules::NoteColour(3, 60, 5.7f), 5);
    // The result is kept to eight bits: 261 - 256 = 5.
    EXPECT_EQ(DisplayRules::NoteColour(3, 60, 261.0f), 5);
    // With 23 as the first argument the value is not passed on; key 60 gets 16, as it does through
    // "NoteColor61" in the last row of the table.
    EXPECT_EQ(DisplayRules::NoteColour(23, 60, 5.0f), 16);
}

// With the first part's select button held, a key press sets the split, the
// same key with another press switches it off, a repeated event changes
// nothing, and key 0 gives the first part no negative high note.
TEST_F(DisplayTest, SplitSequenceWithTheSelectButtonHeld)
{
    DeclareSplitAndButtons();
    CreateWithNotifier();
    HoldSelect("ControllerTabSelect1");
    // Reads the note limits of both parts together, as fractions of 127, so that each step checks
    // the whole split and not just the limit it moved.
    const auto notes = [this]
    {
        return std::vector<float>{Value(IdOf("Slot1_LowNote")), Value(IdOf("Slot1_HighNote")),
                                  Value(IdOf("Slot2_LowNote")), Value(IdOf("Slot2_HighNote"))};
    };
    // "KeyboardNote61" is key 60, as the names count from one. The first part then ends at 59 and
    // the second begins at 60.
    Set("KeyboardNote61", 1.0f);
    EXPECT_EQ(notes(), (std::vector<float>{0.0f, 59.0f / 127.0f, 60.0f / 127.0f, 1.0f}));
    EXPECT_EQ(Display(), "Split Point:\n" + GetNoteName(60));
    Set("KeyboardNote61", 0.0f);
    // The same key with another value, 0.8 after 1.0, counts as a new press and removes the split:
    // both parts span 0 to 1 again.
    Set("KeyboardNote61", 0.8f);
    EXPECT_EQ(notes(), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Display(), "Split Point:\nOff");
    // A marker that the split would overwrite. The press at 0.8 that follows equals the last one,
    // and the release in between does not make it new, so the marker stays at 0.5.
    Set("Slot1_HighNote", 0.5f);
    Set("KeyboardNote61", 0.0f);
    Set("KeyboardNote61", 0.8f);
    EXPECT_FLOAT_EQ(Value(IdOf("Slot1_HighNote")), 0.5f) << "a repeated event changes nothing";
    // The first part would end one note below key 0; its high note is held at 0 instead, and the
    // second part starts at 0.
    Set("KeyboardNote1", 1.0f);
    EXPECT_EQ(notes(), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    // Key states go to the host for every press and release.
    EXPECT_EQ(mNotifier.mStates.front(), (std::pair<uint8_t, uint8_t>{60, 1}));
    // The last event is the press of key 0. States are sent as 1 for a press, whatever its value.
    EXPECT_EQ(mNotifier.mStates.back(), (std::pair<uint8_t, uint8_t>{0, 1}));
}

// The browsing buttons and the settings held in parameters, each with what
// the browser, the display or the seams were asked.
TEST_F(DisplayTest, ButtonsAndSettings)
{
    DeclareSplitAndButtons();
    CreateWithNotifier();
    // Shared by both seams, so that the final comparison also checks how their calls interleave.
    std::vector<std::string> seams;
    OnMessageThread(
        [&]
        {
            mController->SetSlotUIBuilder(0, std::make_unique<RecordingBuilder>(seams));
            mController->SetRootView(std::make_unique<SettingsRootView>(seams));
        });
    // Forgets what the browser was asked while the controller was created and the seams were set.
    mBrowserState->Take();

    // The timeout encoder: its centre and 0 do nothing; 1.0 steps once and
    // returns to the centre.
    Set("Select Preset Timeout", 64.0f / 127.0f);
    Set("Select Preset Timeout", 0.0f);
    EXPECT_TRUE(mBrowserState->Take().empty());
    // 1.0 is 127, far above the centre of 64, but the distance does not count here: one step is
    // asked for.
    Set("Select Preset Timeout", 1.0f);
    EXPECT_EQ(mBrowserState->Take(), (std::vector<std::string>{"load 1"}));
    EXPECT_FLOAT_EQ(Value(IdOf("Select Preset Timeout")), 64.0f / 127.0f);

    // The category buttons: even values nothing, odd ones select, the shown
    // filter's button deselects it (not from the host or the editor).
    Set("Select DorvikTwo Filter", 3.0f / 128.0f);
    EXPECT_TRUE(mBrowserState->Take().empty()) << "only hardware controls press it";
    // 2 / 128 is the even value 2 and is ignored although it comes from the hardware.
    Set("Select DorvikTwo Filter", 2.0f / 128.0f, BaseController::kOriginHostMidi);
    EXPECT_TRUE(mBrowserState->Take().empty());
    // 3 is odd and counts as a press. Category 2 is asked for, and the display parameter follows
    // with 2 / 9.
    Set("Select DorvikTwo Filter", 3.0f / 128.0f, BaseController::kOriginHostMidi);
    EXPECT_EQ(mBrowserState->Take(), (std::vector<std::string>{"category 2"}));
    EXPECT_FLOAT_EQ(Value(IdOf("Hardware DorvikTwo Filter Display")), 2.0f / 9.0f);
    // 3.5 still counts as the odd 3. Category 2 is now the one shown, so its own button asks for
    // category 0, which deselects it.
    Set("Select DorvikTwo Filter", 3.5f / 128.0f, BaseController::kOriginHostMidi);
    EXPECT_EQ(mBrowserState->Take(), (std::vector<std::string>{"category 0"}));

    // The octave of part 1 at its last item stays there and is shown.
    Set("Slot1_TransposeOctave", 1.0f);
    HoldSelect("ControllerTabSelect2");
    // The octave already sits on "+1", the last of its three items. The step up is held at 1.0,
    // yet the display is written all the same.
    Set("Oct Plus", 1.0f, BaseController::kOriginHostMidi);
    EXPECT_FLOAT_EQ(Value(IdOf("Slot1_TransposeOctave")), 1.0f);
    EXPECT_EQ(Display(), "Part 1 Oct:\n+1");

    // Settings held in parameters reach the editor's seams.
    Set("GUI Size", 0.0f);
    Set("GUI Size", 0.9f);
    Set("FrameLimiter", 0.0f);
    Set("FrameLimiter", 0.3f);
    Set("FrameLimiter", 0.9f);
    Set("Anti-aliasing", 0.2f);
    Set("Anti-aliasing", 1.0f);
    // Each size is followed by a refresh. The three frame-limiter values 0.0, 0.3 and 0.9 give 1,
    // 1 and 4. Anti-aliasing at 0.2 leaves no entry, while 1.0 switches it on.
    EXPECT_EQ(seams, (std::vector<std::string>{"resolution 75%", "refresh", "resolution 100%", "refresh",
                                               "frames 1", "frames 1", "frames 4", "antialiasing on"}));

    // Origin 6 and MIDI learn: no message at all.
    mNotifier.Clear();
    Set("Split Point", 0.3f, BaseController::kOriginTakeoverDisplay);
    Set("KeyboardNote11", 1.0f, BaseController::kOriginTakeoverDisplay);
    // Switches MIDI learn on for the two changes after it. Outside learn they would colour keys
    // and load a preset.
    Set("MIDI Assign", 1.0f);
    Set("Split Point", 0.7f);
    Set("Select Preset Timeout", 1.0f);
    EXPECT_EQ(mNotifier.Count(), 0u);
    EXPECT_TRUE(mBrowserState->Take().empty());
}

// The browser's hardware buttons: what each press or release from the
// controller asks of the browser, and what the display shows after it; the
// host and the editor press none of them but "Validate Preset".
TEST_F(DisplayTest, HardwareBrowserButtons)
{
    CreateWithNotifier();
    const int32_t hw = BaseController::kOriginHostMidi;
    struct SCase
    {
        const char* mName;
        float mValue;
        int32_t mOrigin;
        std::vector<std::string> mCalls;
        const char* mDisplay; // null: the display is left as it was
    };
    // Each row is a single change and the exact calls it causes, an empty list meaning none.
    // "Clear Filters" at 0.4 does not count as a press. "Validate Preset" loads on the press and
    // shows the slot's text on the release.
    const SCase cases[] = {
        {"Validate Preset", 1.0f, BaseController::kOriginController, {"load browsed"}, nullptr},
        {"Validate Preset", 0.0f, hw, {}, "Slot 0"},
        {"Validate Filter", 1.0f, hw, {"validate filter pressed"}, nullptr},
        {"Validate Filter", 0.0f, hw, {"validate filter released"}, nullptr},
        {"Clear Filters", 1.0f, hw, {"clear refilter"}, nullptr},
        {"Clear Filters", 0.4f, hw, {}, nullptr},
        {"Clear Filters", 1.0f, BaseController::kOriginController, {}, nullptr},
        {"Active Filter Preset", 1.0f, hw, {"preset mode"}, nullptr},
        {"Active Filter Category", 1.0f, hw, {"filter mode"}, nullptr},
        {"Active Filter Category", 1.0f, BaseController::kOriginController, {}, nullptr},
        {"Previous Preset", 1.0f, hw, {"previous pressed presets"}, "Current:\nTines"},
        {"Next Preset", 0.0f, hw, {"next presets"}, "Current:\nTines"},
        {"Next Preset", 1.0f, BaseController::kOriginController, {}, nullptr},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(std::string(test.mName) + " " + std::to_string(test.mValue));
        mBrowserState->Take();
        Set(test.mName, test.mValue, test.mOrigin);
        EXPECT_EQ(mBrowserState->Take(), test.mCalls);
        // A row with a null text checks the calls alone.
        if (test.mDisplay != nullptr)
        {
            EXPECT_EQ(Display(), test.mDisplay);
        }
    }
    // The flag keeps any earlier failure, so this one check covers the whole table.
    EXPECT_TRUE(mBrowserState->mOnMessageThread);
}

// Keys below the first playable note are coloured as unplayable with every
// key-colour update.
TEST_F(DisplayTest, KeysBelowTheFirstPlayableNoteAreUnplayable)
{
    // Four items lie a third apart, so 2/3 is the third one, "D-2", which is key 2.
    AddInternal(mContent,
                Plain("FirstPlayableNote",
                      "<item text=\"C-2\"/><item text=\"C#-2\"/><item text=\"D-2\"/><item text=\"D#-2\"/>"));
    CreateWithNotifier();
    Set("FirstPlayableNote", 2.0f / 3.0f);
    mNotifier.Clear();
    Set("NoteColor61", 0.3f);
    // Keys 0 and 1 lie below key 2 and are sent as 17 along with the one key whose colour was set.
    EXPECT_EQ(mNotifier.Final(), (std::map<int, int>{{0, 17}, {1, 17}, {60, 16}}));
    // Back to the first item, "C-2": no key lies below it.
    Set("FirstPlayableNote", 0.0f);
    mNotifier.Clear();
    // The value is the same as before and the colour is still sent, now without the unplayable
    // keys.
    Set("NoteColor61", 0.3f);
    EXPECT_EQ(mNotifier.Final(), (std::map<int, int>{{60, 16}}));
}

// The browse buttons follow the browser's filter mode; the encoder step of
// the generic controller follows the direction of the values, that of a
// dedicated one the distance from the centre, which it returns to.
TEST_F(DisplayTest, BrowseHelpersAndEncoderSteps)
{
    // Written before the controller is created. The port names match those of the fake devices set
    // next, so that both controllers can be selected.
    mFolder.WriteFile(
        "Resources/controllers/controllers.prefmidi.xml",
        "<rootnode><defaultcontroller name=\"Generic MIDI Controller\"/>"
        "<controller name=\"Generic MIDI Controller\" midiname=\"Generic Out\"/>"
        "<controller name=\"Dorvik Two\" midiname=\"Dorvik Out\"/>"
        "<defaultmidiconfig name=\"Generic MIDI Controller\"/>"
        "<midiconfig name=\"Generic MIDI Controller\"/><midiconfig name=\"Dorvik Two\"/></rootnode>");
    BaseController::SetMidiOutDevicesOverride(
        std::make_shared<Testing::FakeMidiDevices>(std::vector<std::string>{"Generic Out", "Dorvik Out"}));
    BaseController* controller = Create();
    const uint32_t browsePreset = IdOf("Browse Preset");
    const uint32_t browseFilter = IdOf("Browse Filter");
    const uint32_t validatePreset = IdOf("Validate Preset");
    const uint32_t validateFilter = IdOf("Validate Filter");
    // An id that goes in and the one that must come out. The rows where both are equal check that
    // a parameter already fitting the mode is left alone.
    struct SRedirect
    {
        bool mFilterMode;
        uint32_t mFrom;
        uint32_t mTo;
    };
    for (const SRedirect& test :
         {SRedirect{true, browsePreset, browseFilter}, SRedirect{true, validatePreset, validateFilter},
          SRedirect{true, browseFilter, browseFilter}, SRedirect{false, browseFilter, browsePreset},
          SRedirect{false, validateFilter, validatePreset}, SRedirect{false, browsePreset, browsePreset}})
    {
        mBrowserState->mFilterMode = test.mFilterMode;
        uint32_t id = test.mFrom;
        OnMessageThread([&] { controller->RedirectBrowseHelper(id); });
        EXPECT_EQ(id, test.mTo);
    }

    std::vector<int32_t> steps;
    OnMessageThread(
        [&]
        {
            controller->GetOutputMidiManager().SelectController("Generic MIDI Controller");
            // The generic steps compare each value with the one before. 0.4 has no predecessor and
            // gives 0, 0.6 gives 1, and 0.5 gives -1. An equal value repeats the last direction:
            // the second 0.5 gives -1 again and the second 0.7 gives 1.
            for (float value : {0.4f, 0.6f, 0.5f, 0.5f, 0.7f, 0.7f})
            {
                steps.push_back(controller->GetBrowseEncoderStep(browseFilter, value));
            }
            controller->GetOutputMidiManager().SelectController("Dorvik Two");
            // Here the centre of 64 decides: 66 gives 1, 10 gives -1 however far away it is, and
            // both 64 and 0 give no step.
            for (float value : {66.0f / 127.0f, 0.0f, 64.0f / 127.0f, 10.0f / 127.0f})
            {
                steps.push_back(controller->GetBrowseEncoderStep(browsePreset, value));
            }
        });
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, -1, -1, 1, 1, 1, 0, 0, -1}));
    // The last value fed in was 10 / 127, so reading 64 / 127 shows that the step put the
    // parameter back to its centre.
    EXPECT_FLOAT_EQ(Value(browsePreset), 64.0f / 127.0f);

    // A dedicated controller's "Browse Preset" in filter mode browses filters.
    mBrowserState->mFilterMode = true;
    mBrowserState->Take();
    // "Dorvik Two" is still selected, so 66 lies just above the centre and makes one step, which
    // goes to the filters because of the mode.
    Set("Browse Preset", 66.0f / 127.0f, BaseController::kOriginHostMidi);
    EXPECT_EQ(mBrowserState->Take(), (std::vector<std::string>{"filter 1"}));
    EXPECT_EQ(Display(), "Type:\n*Warm");
}

// "MIDI Controller" selects the configuration and the port, names the
// controller in its 32-byte parameter and tells the standalone application
// its port; a change from the host tells it nothing.
TEST_F(DisplayTest, MidiControllerSelection)
{
    mFolder.WriteFile(
        "Resources/controllers/controllers.prefmidi.xml",
        "<rootnode><defaultcontroller name=\"Gamma\"/>"
        "<controller name=\"Beta\" midiname=\"Beta Out\"/>"
        "<controller name=\"Gamma\" midiname=\"Gamma Out\"/>"
        "<defaultmidiconfig name=\"Gamma\"/><midiconfig name=\"Gamma\"/><midiconfig name=\"Beta\"/>"
        "</rootnode>");
    BaseController::SetMidiOutDevicesOverride(
        std::make_shared<Testing::FakeMidiDevices>(std::vector<std::string>{"Beta Out", "Gamma Out"}));
    BaseController* controller = Create();
    StandaloneListener listener;
    OnMessageThread([&] { controller->SetListener(&listener); });
    // Drops whatever was sent when the listener was attached, so that the count below starts at
    // zero.
    listener.mMessages.clear();
    Set("MIDI Controller", 0.5f);
    EXPECT_EQ(controller->GetOutputMidiManager().GetCurrentControllerName(), "Beta");
    // "Beta" takes 4 bytes and 28 zeros fill the rest of the 32. The full bytes are compared,
    // padding included.
    EXPECT_EQ(Bytes(IdOf("MidiControllerName")), std::string("Beta") + std::string(28, '\0'));
    EXPECT_EQ(listener.mMessages, (std::vector<std::string>{"1 Beta Out"}));
    // The selection follows the host's change as well; only the message to the application is left
    // out, so the count stays at 1.
    Set("MIDI Controller", 0.9f, BaseController::kOriginHost);
    EXPECT_EQ(controller->GetOutputMidiManager().GetCurrentControllerName(), "Gamma");
    EXPECT_EQ(listener.mMessages.size(), 1u);

    // The application names the port: the controller on it becomes the
    // parameter's item; other codes and empty texts do nothing.
    OnMessageThread(
        [&]
        {
            // Code 1 is ignored here even though the port exists; the application names its port
            // with code 0.
            controller->OnStandaloneHostMessage(1, "Beta Out", 8);
            controller->OnStandaloneHostMessage(0, "", 0);
        });
    EXPECT_FLOAT_EQ(Value(IdOf("MIDI Controller")), 0.9f);
    OnMessageThread([&] { controller->OnStandaloneHostMessage(0, "Beta Out", 8); });
    EXPECT_FLOAT_EQ(Value(IdOf("MIDI Controller")), 0.5f);
    // The listener is local to this test, so the controller has to let go of its pointer before
    // the test returns.
    OnMessageThread([&] { controller->SetListener(nullptr); });
}

// The computer keyboard edits a key parameter as a user edit; a change made
// on another thread reaches the browser on the message thread.
TEST_F(DisplayTest, ComputerKeyboardAndChangesFromOtherThreads)
{
    BaseController* controller = Create();
    OnMessageThread([&] { controller->PlayComputerKeyboardNote(5, true); });
    // Key 5 is "KeyboardNote6", and a computer key plays with the fixed strength 100 of 127.
    EXPECT_FLOAT_EQ(Value(IdOf("KeyboardNote6")), 100.0f / 127.0f);
    OnMessageThread([&] { controller->PlayComputerKeyboardNote(5, false); });
    EXPECT_FLOAT_EQ(Value(IdOf("KeyboardNote6")), 0.0f);

    mBrowserState->Take();
    const uint32_t timeout = IdOf("Select Preset Timeout");
    // Calls the controller directly, because Set() would move the change to the message thread and
    // hide what is tested.
    std::thread worker(
        [&]
        {
            ParamValue value;
            value.SetFloat(1.0f);
            controller->OnParamChanged(timeout, value, BaseController::kOriginController);
        });
    worker.join();
    // Joining the worker is not enough: the request is handed to the message thread, which must
    // have worked through it before the calls are read.
    SyncMessageThread();
    EXPECT_EQ(mBrowserState->Take(), (std::vector<std::string>{"load 1"}));
    EXPECT_TRUE(mBrowserState->mOnMessageThread);
}

// The refresh after an editor opens in a host that shows key colours: one
// tick sends every key state and colour again, and a second start replaces
// the first timer.
TEST_F(DisplayTest, KeyColourRefreshTicksOnce)
{
    CreateWithNotifier();
    mNotifier.Clear();
    OnMessageThread(
        [&]
        {
            mController->StartKeyColourRefresh();
            mController->StartKeyColourRefresh();
        });
    bool running = true;
    // Waits up to 300 times 10 ms, about 3 seconds, and ends early once the timer has stopped. The
    // sleep is outside the message thread, which stays free to run the tick, and the state is read
    // on that thread.
    for (int wait = 0; wait < 300 && running; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        OnMessageThread([&] { running = mController->IsKeyColourRefreshRunning(); });
    }
    ASSERT_FALSE(running);
    // The list counts duplicates: if both starts had led to a tick, it would hold 256 entries
    // instead of 128.
    EXPECT_EQ(mNotifier.mStates.size(), 128u) << "every key once";
    EXPECT_EQ(mNotifier.mColours.size(), 128u);
}
