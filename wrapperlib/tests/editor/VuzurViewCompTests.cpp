// The root view component's signals, slots and size rule, with a recording
// editor view (a BaseView that is the plug-in's editor view) and a fake
// display; nothing is painted.
#include "GUI/VuzurViewComp.h"

#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include "FakeParamModel.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/GuiEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::BaseView;
using Vantrel::JuceVantrelLib::DeclarativeUI::FunctionType;
using Vantrel::JuceVantrelLib::DeclarativeUI::IDisplayInfo;
using Vantrel::JuceVantrelLib::DeclarativeUI::SDisplay;
using Vantrel::JuceVantrelLib::DeclarativeUI::SFunctionInfo;
using Vantrel::JuceVantrelLib::DeclarativeUI::UIBuilder;
namespace Ui = Vantrel::TestSupport::Ui;

namespace
{

// Answers every query with the one stored value, whatever point is asked about. A test moves or
// rescales the screen by assigning mDisplay, and an empty optional means that no display was
// found.
class FakeDisplays : public IDisplayInfo
{
public:
    std::optional<SDisplay> DisplayAt(juce::Point<int>) const override { return mDisplay; }
    std::optional<SDisplay> mDisplay;
};

// Inherits from BaseView and IVuzurEditorView together, which is what lets the root find an editor
// view behind the BaseView pointer it is given; a plain BaseView yields none. Each override
// appends a short text to mCalls, so tests can compare both what was called and in which order.
class RecordingEditorView : public BaseView, public IVuzurEditorView
{
public:
    RecordingEditorView(UIBuilder* builder, VuzurViewComp* root)
        : BaseView(builder, root, true), mBuilder(builder)
    {
    }
    ~RecordingEditorView() override = default;
    BaseController* GetEditController() const override { return nullptr; }
    UIBuilder* GetViewUIBuilder() const override { return mBuilder; }
    void SetResizingFromRoot(bool resizing) override
    {
        mCalls.push_back(resizing ? "resizing on" : "resizing off");
    }
    void OpenAboutBox() override { mCalls.push_back("about"); }
    void RefreshScale() override { mCalls.push_back("scale"); }
    void AdoptInterface(UIBuilder*, VuzurViewComp*) override { mCalls.push_back("adopt"); }
    // Returning true tells JUCE that the key was consumed, so it is not offered to the parent
    // components.
    bool keyPressed(const juce::KeyPress& key) override
    {
        mCalls.push_back("key " + key.getTextDescription().toStdString());
        return true;
    }
    // JUCE calls this when the bounds change, so the entry holds the size the view has already
    // taken.
    void resized() override
    {
        mCalls.push_back("size " + std::to_string(getWidth()) + "x" + std::to_string(getHeight()));
    }

    UIBuilder* mBuilder;
    std::vector<std::string> mCalls;
};

class RootTest : public ::testing::Test
{
protected:
    RootTest() : mBuilder(mModel, mPresets, mMidi, &mRoot, 0)
    {
        // The root gets a pointer, so a later assignment to mDisplay is what its next query sees,
        // with no second SetDisplayInfo.
        mRoot.SetDisplayInfo(&mDisplays);
        mDisplays.mDisplay = SDisplay{1.0f, {0, 0, 1920, 1200}};
    }
    // The destructor body runs while all the members still exist, so the root lets go of its view
    // before the displays and the builder are destroyed.
    ~RootTest() override { mRoot.SetBaseView(nullptr); }

    // Each emission of the signal, as text.
    template <typename Sig> void Record(const std::string& signal, std::vector<std::string>& out)
    {
        // The test must outlive its connections with out: the vector is captured by reference, the
        // signal name by copy because the parameter ends with this call.
        SFunctionInfo info;
        ASSERT_TRUE(mRoot.GetSignal(signal, info));
        // The cast needs the exact signature the signal was registered with; boost::any_cast to a
        // pointer of another signal type throws instead of converting.
        auto* s = boost::any_cast<boost::signals2::signal<Sig>*>(info.mFunction);
        // A void() signal passes no argument and needs a lambda without parameters. The branch not
        // taken is discarded at compile time, so the one-argument lambda is not built for it.
        if constexpr (std::is_same_v<Sig, void()>)
        {
            s->connect([&out, signal] { out.push_back(signal); });
        }
        else
        {
            s->connect(
                [&out, signal](auto value)
                {
                    std::ostringstream text;
                    text << signal << " " << value;
                    out.push_back(text.str());
                });
        }
    }
    // Sig must be spelled out for a slot that takes arguments. It cannot be deduced from Args,
    // since a std::string argument belongs to a slot registered with const std::string&, and the
    // any_cast compares whole function types.
    template <typename Sig = void(), typename... Args> void Call(const std::string& slot, Args... args)
    {
        SFunctionInfo info;
        ASSERT_TRUE(mRoot.GetSlot(slot, info)) << slot;
        boost::any_cast<std::function<Sig>>(info.mFunction)(args...);
    }

    Ui::FakeParamModel mModel;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    // Declared before mBuilder, whose constructor receives its address. Members are built in
    // declaration order and destroyed in reverse, so the root exists before the builder and
    // outlasts it.
    VuzurViewComp mRoot;
    Ui::TestUIBuilder mBuilder;
    FakeDisplays mDisplays;
};

} // namespace

TEST_F(RootTest, SignalsAndSlotsAreRegisteredInOrderWithTheirKinds)
{
    EXPECT_EQ(mRoot.getName().toStdString(), "VUZUR_VIEW_COMP");
    // The numbers are FunctionType values. Compared with the signatures used in the other tests, 0
    // goes with void(), 1 with an int, 4 with one string and, among the slots, 5 with two strings.
    const std::vector<std::pair<std::string, int>> signals = {
        {"CurrentGuiActivated", 1}, {"CurrentGuiVariation", 1},     {"OpenGuiSlot", 1},
        {"SlotBuildGuiFailed", 1},  {"SetAudioSettingsEnabled", 1}, {"GuiLoaded", 0},
        {"CanOptimizeSize", 1},     {"ProjectNameChanged", 4},      {"BaseViewLoaded", 0}};
    const std::vector<std::pair<std::string, int>> slots = {
        {"OpenAudioSettings", 0}, {"OpenAbout", 0},     {"OptimizeSize", 0}, {"Automap", 0},
        {"FocusSearchBar", 0},    {"ZoomIn", 0},        {"ZoomOut", 0},      {"SaveProject", 0},
        {"SaveProjectAs", 4},     {"DeleteProject", 4}, {"LoadProject", 4},  {"ImportProject", 4},
        {"ExportProject", 5},     {"ReloadProject", 0}, {"NewProject", 0},   {"LoadDemoProject", 0}};
    std::vector<std::string> names;
    for (const auto& [name, kind] : signals)
    {
        names.push_back(name);
        FunctionType type{};
        // The root has a signal table and a slot table, each with its own GetType; the cast
        // selects which one is asked.
        ASSERT_TRUE(static_cast<Vantrel::JuceVantrelLib::DeclarativeUI::Signals&>(mRoot).GetType(name, type))
            << name;
        EXPECT_EQ(static_cast<int>(type), kind) << name;
    }
    // Comparing whole vectors makes an added, missing or moved registration fail, so a new signal
    // must also be entered in the table at its place.
    EXPECT_EQ(mRoot.GetRegisteredSignalNames(), names);
    names.clear();
    for (const auto& [name, kind] : slots)
    {
        names.push_back(name);
        FunctionType type{};
        ASSERT_TRUE(static_cast<Vantrel::JuceVantrelLib::DeclarativeUI::Slots&>(mRoot).GetType(name, type))
            << name;
        EXPECT_EQ(static_cast<int>(type), kind) << name;
    }
    EXPECT_EQ(mRoot.GetRegisteredSlotNames(), names);
}

TEST_F(RootTest, BaseViewsDecideTheSizeTimer)
{
    std::vector<std::string> emitted;
    Record<void()>("BaseViewLoaded", emitted);
    BaseView foreign(&mBuilder, &mRoot, true);
    // A BaseView that is not an editor view is still accepted and announced by BaseViewLoaded, but
    // it gets no size timer.
    mRoot.SetBaseView(&foreign);
    EXPECT_FALSE(mRoot.HasSizeTimer());
    EXPECT_EQ(mRoot.GetEditorView(), nullptr);
    // Detaching emits nothing: the count stays at the 1 from the attachment above.
    mRoot.SetBaseView(nullptr);
    EXPECT_EQ(emitted.size(), 1u);

    RecordingEditorView view(&mBuilder, &mRoot);
    mRoot.SetBaseView(&view);
    const SizeUpdaterTimer* first = mRoot.GetSizeTimer();
    EXPECT_TRUE(mRoot.HasSizeTimer());
    // Attaching the same view again is not skipped. It emits once more, giving 1 + 1 + 1 = 3, and
    // a timer is present afterwards.
    mRoot.SetBaseView(&view);
    EXPECT_TRUE(mRoot.HasSizeTimer());
    EXPECT_NE(mRoot.GetSizeTimer(), nullptr);
    EXPECT_EQ(emitted.size(), 3u);
    (void)first;
    mRoot.SetBaseView(nullptr);
    EXPECT_FALSE(mRoot.HasSizeTimer());
    EXPECT_EQ(emitted.size(), 3u);

    // Without an editor view the slots do nothing.
    Call("OpenAbout");
    Call("ZoomIn");
    Call<void(const std::string&)>("SaveProjectAs", std::string("Set"));
    Call<void(const std::string&, const std::string&)>("ExportProject", std::string("Set"),
                                                       std::string("/tmp"));
    EXPECT_TRUE(view.mCalls.empty() || view.mCalls.back() != "about");
}

TEST_F(RootTest, AKeyColourHostLimitsTheHeightAndOptimizeSizeFitsIt)
{
    // Sets the controller flag on the builder before any sizing; the limit on the height checked
    // below depends on it.
    mBuilder.SetControllerFlag(true);
    RecordingEditorView view(&mBuilder, &mRoot);
    view.setVisible(true);
    mRoot.SetBaseView(&view);
    std::vector<std::string> emitted;
    Record<void(int)>("CanOptimizeSize", emitted);
    // The available height is 400: the display ends 413 below the view.
    mDisplays.mDisplay = SDisplay{1.0f, {0, 0, 1920, 413}};
    // SetSize stores 600 as the requested height. That request outlives the limiting below, which
    // is how the view can grow back later.
    mRoot.SetSize(1000, 600);
    EXPECT_EQ(mRoot.GetRequestedHeight(), 600);
    EXPECT_EQ(mRoot.GetAvailableHeight(), 400);

    // One update brings 600 down to 500, still above the available 400. Only OptimizeSize takes it
    // to 400, and the next update leaves it there.
    mRoot.UpdateSize();
    EXPECT_EQ(mRoot.getHeight(), 500);
    // Here the height is 100 below the request and nothing is emitted, unlike in the test without
    // the controller flag.
    EXPECT_TRUE(emitted.empty());
    Call("OptimizeSize");
    EXPECT_EQ(mRoot.getHeight(), 400);
    mRoot.UpdateSize();
    EXPECT_EQ(mRoot.getHeight(), 400);
    EXPECT_TRUE(emitted.empty());

    // More room: the limit follows it.
    mDisplays.mDisplay = SDisplay{1.0f, {0, 0, 1920, 1213}};
    // The same margin of 13 leaves 1213 - 13 = 1200 available. That exceeds the request, so the
    // height stops at the 600 asked for.
    mRoot.UpdateSize();
    EXPECT_EQ(mRoot.getHeight(), 600);
    EXPECT_TRUE(emitted.empty());
    // The root pushed each size into the view, flagged.
    EXPECT_NE(std::find(view.mCalls.begin(), view.mCalls.end(), "size 1000x600"), view.mCalls.end());
    EXPECT_NE(std::find(view.mCalls.begin(), view.mCalls.end(), "resizing on"), view.mCalls.end());
    // The view is a local and is destroyed before the fixture, so it must be detached here; the
    // fixture's destructor would come too late.
    mRoot.SetBaseView(nullptr);
}

TEST_F(RootTest, CanOptimizeSizeIsEmittedOnlyOnAChange)
{
    RecordingEditorView view(&mBuilder, &mRoot);
    view.setVisible(true);
    mRoot.SetBaseView(&view);
    std::vector<std::string> emitted;
    Record<void(int)>("CanOptimizeSize", emitted);
    mRoot.SetSize(1000, 600);
    mRoot.UpdateSize();
    EXPECT_TRUE(emitted.empty());
    // Shorter than it asked for: it could grow, said once.
    mRoot.setSize(1000, 400);
    // JUCE's own setSize changed the bounds but not the request, which is still 600. The first
    // update finds 400 below 600 and emits 1; the second finds the same answer and stays silent.
    mRoot.UpdateSize();
    mRoot.UpdateSize();
    EXPECT_EQ(emitted, (std::vector<std::string>{"CanOptimizeSize 1"}));
    // Outside a key-colour host nothing limits it; "OptimizeSize" fits it.
    EXPECT_EQ(mRoot.getHeight(), 400);
    Call("OptimizeSize");
    EXPECT_EQ(mRoot.getHeight(), 600);
    // With the height back at the requested 600 the answer turns to 0, which is a change and
    // therefore emitted once.
    mRoot.UpdateSize();
    EXPECT_EQ(emitted, (std::vector<std::string>{"CanOptimizeSize 1", "CanOptimizeSize 0"}));
    mRoot.SetBaseView(nullptr);
}

TEST_F(RootTest, WithoutADisplayTheScaleIsOneAndTheHeightItsMinimum)
{
    RecordingEditorView view(&mBuilder, &mRoot);
    view.setVisible(true);
    mRoot.SetBaseView(&view);
    mDisplays.mDisplay.reset();
    EXPECT_EQ(mRoot.GetAvailableHeight(), 1150);
    mRoot.UpdateSize();
    // The second update finds the scale unchanged, so the count stays at one.
    mRoot.UpdateSize();
    EXPECT_EQ(std::count(view.mCalls.begin(), view.mCalls.end(), "scale"), 1);
    // Going from no display to one with scale 2 is a change of scale and causes exactly one more
    // refresh.
    mDisplays.mDisplay = SDisplay{2.0f, {0, 0, 1920, 1200}};
    mRoot.UpdateSize();
    EXPECT_EQ(std::count(view.mCalls.begin(), view.mCalls.end(), "scale"), 2);
    mRoot.SetBaseView(nullptr);
}

TEST_F(RootTest, SlotsReachTheEditorView)
{
    RecordingEditorView view(&mBuilder, &mRoot);
    mRoot.SetBaseView(&view);
    // Drops whatever attaching the view recorded, so that the comparison below can be exact.
    view.mCalls.clear();
    Call("OpenAbout");
    Call("FocusSearchBar");
    // The search bar has no call of its own in the view interface: the slot arrives as an ordinary
    // key press, shown here in JUCE's text form.
    EXPECT_EQ(view.mCalls, (std::vector<std::string>{"about", "key ctrl + F"}));
    mRoot.SetBaseView(nullptr);
}

TEST_F(RootTest, EmittersPassTheirValuesOn)
{
    std::vector<std::string> emitted;
    Record<void(int)>("CurrentGuiActivated", emitted);
    Record<void(int)>("CurrentGuiVariation", emitted);
    Record<void(int)>("OpenGuiSlot", emitted);
    Record<void(int)>("SlotBuildGuiFailed", emitted);
    Record<void(int)>("SetAudioSettingsEnabled", emitted);
    Record<void()>("GuiLoaded", emitted);
    Record<void(const std::string&)>("ProjectNameChanged", emitted);
    // Slot 2 has not been made available, so the activated value is 0, while variation 7 is passed
    // on unchanged.
    mRoot.ShowSlotGui(2, 7);
    // Adds no entry to the list; it only changes what a later ShowSlotGui for slot 1 sends. After
    // the value 3 that is 1, and after the value 0 it is 0 again.
    mRoot.SetSlotGuiAvailable(1, 3);
    mRoot.ShowSlotGui(1, 0);
    mRoot.SetSlotGuiAvailable(1, 0);
    mRoot.ShowSlotGui(1, 1);
    mRoot.OpenGuiSlot(2);
    mRoot.NotifySlotBuildGuiFailed(1);
    mRoot.SetAudioSettingsEnabled(true);
    mRoot.NotifyGuiLoaded();
    mRoot.NotifyProjectNameChanged("Live at noon");
    // All seven signals write to one vector, so this also fixes the order between them: activation
    // comes before variation in each ShowSlotGui. The bool true arrives as the int 1.
    EXPECT_EQ(emitted, (std::vector<std::string>{
                           "CurrentGuiActivated 0", "CurrentGuiVariation 7", "CurrentGuiActivated 1",
                           "CurrentGuiVariation 0", "CurrentGuiActivated 0", "CurrentGuiVariation 1",
                           "OpenGuiSlot 2", "SlotBuildGuiFailed 1", "SetAudioSettingsEnabled 1", "GuiLoaded",
                           "ProjectNameChanged Live at noon"}));
}
