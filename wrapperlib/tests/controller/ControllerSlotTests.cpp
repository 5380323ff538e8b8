// The instruments of slots 1 and 2 through the real edit controller: a
// fixture instrument's content, parameters and actions read with the real
// reader, and its interface built into a recording root view by a recording
// builder, with the toolbar parts moved between the two.
#include "ControllerHarness.h"

#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VST3/ParamActionFactory.h"

#include "basictools/xml_tools/CException.h"

#include <fstream>
#include <sstream>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// Runs the slot code of the real edit controller against fakes and checks what it left behind. A
// test writes the fixture's files into the resource folder, creates the controller, loads the
// instrument into a slot and, where the interface matters, installs a fake root view and fake
// builders before showing the slot. Both fakes draw their components from one STree and write into
// records the fixture owns, so the results can still be read after the controller has dropped a
// builder. Content files and the slot choice parameters have to be in place before the controller
// is created.
constexpr int32_t kFixtureInstrument = 2;

// Stands in for a real view component. The child pointers own nothing: STree holds the objects, so
// a component taken out of its parent stays readable until the test ends.
struct FakeComponent : ISlotComponent
{
    std::string mName;
    std::vector<FakeComponent*> mChildren;
    SSlotBounds mBounds;
    bool mButton = false;
    // Closing sets just this mark; the component is neither destroyed nor detached.
    bool mClosed = false;
    std::string mColour;
    // Makes ColourButton throw for this component, to drive the controller's error path for one
    // button among several.
    bool mBadColour = false;
};

// Every component of one test, and what the views were asked.
struct STree
{
    // Sole owner of the components. Each is allocated on its own, so the raw pointers kept in
    // tests, parents and builders stay valid when the vector grows.
    std::vector<std::unique_ptr<FakeComponent>> mAll;
    // Calls in the order they came in, as short texts. Tests compare the last entry or the whole
    // list, so a new text here changes what they must expect.
    std::vector<std::string> mEvents;

    // A null parent leaves the component detached: it exists in the tree's store, but no search
    // from the root reaches it until the controller adds it somewhere.
    FakeComponent* Make(const std::string& name, FakeComponent* parent, SSlotBounds bounds = {},
                        bool button = false)
    {
        mAll.push_back(std::make_unique<FakeComponent>());
        FakeComponent* component = mAll.back().get();
        component->mName = name;
        component->mBounds = bounds;
        component->mButton = button;
        if (parent != nullptr)
        {
            parent->mChildren.push_back(component);
        }
        return component;
    }

    // Depth first, with the starting component itself tested before its children. With duplicate
    // names the first one on that path wins.
    static FakeComponent* Find(FakeComponent* from, const std::string& name)
    {
        if (from->mName == name)
        {
            return from;
        }
        for (FakeComponent* child : from->mChildren)
        {
            if (FakeComponent* found = Find(child, name))
            {
                return found;
            }
        }
        return nullptr;
    }
};

// The cast is unchecked. It holds because the components handed to the controller come from
// STree::Make; another implementation of ISlotComponent must not be passed in.
FakeComponent* Fake(ISlotComponent* component)
{
    return static_cast<FakeComponent*>(component);
}

class RecordingRootView : public ISlotRootView
{
public:
    // The root is made in the constructor, so with a fresh tree it is the first entry of mAll. The
    // toolbar test relies on this when it searches from mAll[0].
    explicit RecordingRootView(STree& tree) : mTree(tree), mRoot(tree.Make("VUZUR_VIEW_COMP", nullptr)) {}
    ISlotComponent* GetRootComponent() override { return mRoot; }
    ISlotComponent* FindChild(const std::string& name) override { return STree::Find(mRoot, name); }
    // Looks at direct children alone, unlike FindChild, which searches the whole tree below the
    // root.
    ISlotComponent* FindChildOf(ISlotComponent* parent, const std::string& name) override
    {
        for (FakeComponent* child : Fake(parent)->mChildren)
        {
            if (child->mName == name)
            {
                return child;
            }
        }
        return nullptr;
    }
    // Removing a component that is not a child changes nothing and reports nothing. The component
    // lives on in STree and can be added elsewhere.
    void RemoveChild(ISlotComponent* parent, ISlotComponent* child) override
    {
        auto& children = Fake(parent)->mChildren;
        children.erase(std::remove(children.begin(), children.end(), Fake(child)), children.end());
    }
    // Does not detach the child from an earlier parent. Moving a part therefore takes RemoveChild
    // first, or it would be listed under both parents.
    void AddChild(ISlotComponent* parent, ISlotComponent* child) override
    {
        Fake(parent)->mChildren.push_back(Fake(child));
    }
    std::vector<ISlotComponent*> GetChildren(ISlotComponent* parent) override
    {
        return {Fake(parent)->mChildren.begin(), Fake(parent)->mChildren.end()};
    }
    void ClearChildren(ISlotComponent* parent) override { Fake(parent)->mChildren.clear(); }
    // Records just the number of targets, which is enough to tell whether all objects of a builder
    // were handed over.
    void RemoveConnectionsTo(const std::vector<const void*>& targets) override
    {
        mTree.mEvents.push_back("disconnect " + std::to_string(targets.size()));
    }
    void EmitSlotBuildGuiFailed(int32_t slot) override
    {
        mTree.mEvents.push_back("failed " + std::to_string(slot));
    }
    void EmitCurrentGui(int32_t slot, int32_t variation) override
    {
        mTree.mEvents.push_back("current " + std::to_string(slot) + " " + std::to_string(variation));
    }
    void SetSlotGuiBuilt(int32_t slot, bool built) override
    {
        mTree.mEvents.push_back("built " + std::to_string(slot) + (built ? " yes" : " no"));
    }
    SSlotBounds GetBounds(ISlotComponent* component) override { return Fake(component)->mBounds; }
    void SetBounds(ISlotComponent* component, const SSlotBounds& bounds) override
    {
        Fake(component)->mBounds = bounds;
    }
    void CloseComponent(ISlotComponent* component) override { Fake(component)->mClosed = true; }
    void RefreshRecursively(ISlotComponent* component) override
    {
        mTree.mEvents.push_back("refresh " + Fake(component)->mName);
    }
    void RecreateRenderImage(ISlotComponent* component) override
    {
        mTree.mEvents.push_back("render " + Fake(component)->mName);
    }
    // The new component is left without a parent and the second argument is ignored, so it shows
    // up below the slot's place only if the controller adds it there itself.
    ISlotComponent* CreateSlotViewComponent(const std::string& name, ISlotComponent*) override
    {
        return mTree.Make(name, nullptr);
    }
    bool IsButton(ISlotComponent* component) override { return Fake(component)->mButton; }
    void ColourButton(ISlotComponent* button, const std::string& colour) override
    {
        // Throws before the colour is stored, so a failed button keeps an empty colour, which the
        // test can tell from a coloured one.
        if (Fake(button)->mBadColour)
        {
            throw Vantrel::CException("Attribute color malformed ", "ControllerSlotTests.cpp", __LINE__);
        }
        Fake(button)->mColour = colour;
    }
    void SetImageCache(bool on) override { mTree.mEvents.push_back(on ? "cache on" : "cache off"); }
    void ReleaseUnusedImages() override { mTree.mEvents.push_back("release images"); }
    // These three calls leave no event, so the tests that compare complete event lists do not
    // depend on them.
    void SetAntiAliasing(bool) override {}
    void SetFrameLimiter(int32_t) override {}
    void RefreshEditorView() override {}

    STree& mTree;
    FakeComponent* mRoot;
};

// What the slot builders were given.
struct SBuilds
{
    // Kept outside the builder and filled through a reference, because the controller owns the
    // builder and releases it on unload while the test still needs the values.
    SSlotBuilderSettings mSettings;
    std::map<std::string, double> mOverrides;
    std::vector<std::string> mResolutions;
    std::string mPath;
    // Read at the moment BuildUI runs, so a test may set it after the factory is installed, as
    // long as that is before the slot is shown.
    bool mFail = false;
    int mCount = 0;
};

// Plays two roles. With a main component it stands for the main interface and looks names up in
// the live tree; without one it is a slot's builder and answers from the components it built
// itself.
class RecordingSlotBuilder : public ISlotUIBuilder
{
public:
    RecordingSlotBuilder(STree& tree, SBuilds& builds, FakeComponent* main = nullptr)
        : mTree(tree), mBuilds(builds), mMain(main)
    {
    }
    void ApplySettings(const SSlotBuilderSettings& settings) override { mBuilds.mSettings = settings; }
    // Builds a fixed set of parts whatever the path says. The toolbar file, the bottom toolbar
    // file and the message manager are three separate trees with no parent, so they reach the main
    // interface only when the controller moves them. A failing build still counts and records its
    // path, but creates no component.
    bool BuildUI(const std::string& path, const std::string&) override
    {
        ++mBuilds.mCount;
        mBuilds.mPath = path;
        if (mBuilds.mFail)
        {
            return false;
        }
        FakeComponent* toolbar = Own(mTree.Make("toolbarfile", nullptr));
        FakeComponent* background = Own(mTree.Make("Toolbar_BG", toolbar));
        FakeComponent* part = Own(mTree.Make("Toolbar_Specific", background, {50, 3, 300, 40}));
        Own(mTree.Make("Load", part, {12, 0, 20, 20}, true));
        Own(mTree.Make("Title", part, {40, 0, 80, 20}));
        // Placed between two good buttons, so the test can see that Reset after it is still
        // coloured.
        Own(mTree.Make("Save", part, {130, 0, 20, 20}, true))->mBadColour = true;
        Own(mTree.Make("Reset", part, {160, 0, 20, 20}, true));
        FakeComponent* bottom = Own(mTree.Make("bottomtoolbarfile", nullptr));
        FakeComponent* bottomBackground = Own(mTree.Make("Toolbar_bottom_BG", bottom));
        Own(mTree.Make("Toolbar_bottom_Specific", bottomBackground, {20, 0, 201, 30}));
        Own(mTree.Make("Message Manager", nullptr));
        return true;
    }
    // The slot's own parts are found by name even after they were moved to another parent, because
    // the map does not follow the tree. An unknown name gives null.
    ISlotComponent* GetComponent(const std::string& name) override
    {
        if (mMain != nullptr)
        {
            return STree::Find(mMain, name);
        }
        const auto found = mComponents.find(name);
        return found != mComponents.end() ? found->second : nullptr;
    }
    void SetResolution(const std::string& name) override { mBuilds.mResolutions.push_back(name); }
    // The slot's builder is expected to receive this text through SetResolution, having been read
    // from the main interface's builder.
    std::string GetCurrentResolution() override { return "90%"; }
    // One entry per distinct name: 7 in the toolbar file, 3 in the bottom one and the message
    // manager make 11, the number in the expected disconnect event.
    std::vector<const void*> GetBuiltObjects() override
    {
        std::vector<const void*> objects;
        for (const auto& entry : mComponents)
        {
            objects.push_back(entry.second);
        }
        return objects;
    }
    void SetRootComponent(ISlotComponent*) override {}
    void AddConstantOverrides(const std::map<std::string, double>& constants) override
    {
        mBuilds.mOverrides = constants;
    }
    std::string GetLastBuildError() override { return "no error"; }

private:
    // Registers by name, so a second component of the same name would replace the first and lower
    // the count of built objects.
    FakeComponent* Own(FakeComponent* component)
    {
        mComponents[component->mName] = component;
        return component;
    }
    STree& mTree;
    SBuilds& mBuilds;
    FakeComponent* mMain;
    std::map<std::string, FakeComponent*> mComponents;
};

// Reads the file unchanged, in binary mode. A file that cannot be opened gives an empty string and
// no error here, so a wrong name shows up later as failed parsing or missing parameters.
std::string Fixture(const std::string& name)
{
    std::ifstream file(std::string(CORVANA_CONTROLLER_FIXTURES) + "/slot-instrument/" + name,
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class SlotTest : public ControllerFixture
{
protected:
    ScopedStandInParamActions mStandIns;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        mName = Vantrel::JuceVantrelLib::GetInstrumentFullName(kFixtureInstrument);
        const std::string display = Vantrel::JuceVantrelLib::GetInstrumentDisplayName(kFixtureInstrument);
        // Both slots get the same list of three instruments, with the fixture as the second item.
        // The text goes in just before the closing internal tag and must be there before a test
        // calls Create.
        for (const char* choice : {"SlotChoice1", "SlotChoice2"})
        {
            const std::string declaration =
                std::string("<param name=\"") + choice +
                "\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" default_item=\"0\">"
                "<item text=\"Corvana\" processorvalue=\"17\"/><item text=\"" +
                display + "\" processorvalue=\"2\"/><item text=\"Sonvista\" processorvalue=\"1\"/></param>";
            mContent.insert(mContent.find("\t</internal>"), "\t\t" + declaration + "\n");
        }
        mFolder.WriteFile("Resources/" + mName + "_actions.xml", Fixture("actions.xml"));
        mFolder.WriteFile("Resources/" + mName + "_gui.xml", Fixture("gui.xml"));
        // The fixture instrument's content file is left out on purpose of this list: each test
        // writes its own, valid or broken, before creating the controller.
        mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        // The overrides are registered by instrument name outside the fixture, so they are emptied
        // here or the next test in this process would build with them.
        RegisterInstrumentConstantOverrides(mName, {});
    }

    // The editor's root view with the main interface's slot places, and the
    // builders' factory.
    void InstallViews()
    {
        OnMessageThread(
            [&]
            {
                auto root = std::make_unique<RecordingRootView>(mTree);
                // Taken before the view is moved into the controller. The pointer stays good
                // afterwards, since the tree and not the view owns the component.
                FakeComponent* main = root->mRoot;
                mSlotView = mTree.Make("Slot 1 View", main, {0, 100, 640, 300});
                mHolder = mTree.Make("Slot 1 Toolbar_Specific", main, {0, 0, 400, 40});
                mBottomHolder = mTree.Make("Slot 1 Toolbar_bottom_Specific", main, {0, 420, 100, 30});
                mMessageHolder = mTree.Make("Toolbar_bottom_Instruments_1", main);
                mController->SetRootView(std::move(root));
                mController->SetSlotUIBuilder(
                    0, std::make_unique<RecordingSlotBuilder>(mTree, mMainBuilds, main));
                // Makes a new builder per request, all writing to mBuilds. The main builder has
                // its own record, so its calls cannot be mistaken for the slot's.
                mController->SetSlotUIBuilderFactory(
                    [this](uint32_t, const std::string&, ISlotComponent*)
                    { return std::make_unique<RecordingSlotBuilder>(mTree, mBuilds); });
            });
    }

    // The fixture instrument in slot 1, the views installed and part 1 of
    // the current preset its instrument.
    BaseController* CreateWithFixtureInSlot1()
    {
        mFolder.WriteFile("Resources/" + mName + ".xml", Fixture("content.xml"));
        BaseController* controller = Create();
        // The instrument is loaded while no view is installed yet; the interface is built later,
        // when a test calls ShowSlotGUI.
        Load(1, kFixtureInstrument);
        InstallViews();
        SetTwoPartPreset();
        return controller;
    }

    // Writes the parts straight into the preset state without loading a preset. Slot 1 belongs to
    // child 0, which is why events for it read "current 0 1": part index 0, variation 1.
    void SetTwoPartPreset()
    {
        Vantrel::JuceVantrelLib::PresetDataId part;
        part.mInstrumentId = kFixtureInstrument;
        part.mVariation = 1;
        Vantrel::JuceVantrelLib::PresetDataId own;
        own.mInstrumentId = 17;
        OnMessageThread(
            [&] {
                mController->GetPresetManager()->mPresetState.mPreset.mChildren = {part, own};
            });
    }

    void Load(uint32_t slot, int32_t instrument)
    {
        OnMessageThread([&] { mController->LoadInstrumentInSlot(slot, instrument); });
    }

    // Counts since the log was last cleared, so a count that stays at 1 over two loads shows that
    // the second load did not parse again.
    size_t Count(const std::string& text) const
    {
        const std::string all = mLog->All();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        {
            ++count;
        }
        return count;
    }

    std::string mName;
    STree mTree;
    SBuilds mBuilds;
    SBuilds mMainBuilds;
    FakeComponent* mSlotView = nullptr;
    FakeComponent* mHolder = nullptr;
    FakeComponent* mBottomHolder = nullptr;
    FakeComponent* mMessageHolder = nullptr;
};

} // namespace

// The fixture instrument's content is read once; the slot gets its host and
// internal parameters and its actions; the same instrument again only sets
// the slot's instrument choice; slots 0 and 3 are ignored.
TEST_F(SlotTest, LoadInstrumentReadsContentOnce)
{
    mFolder.WriteFile("Resources/" + mName + ".xml", Fixture("content.xml"));
    BaseController* controller = Create();
    mLog->Clear();
    Load(1, kFixtureInstrument);
    EXPECT_EQ(controller->GetSlotInstrumentName(1), mName);
    EXPECT_EQ(Count("Parsing processor contents file"), 1u) << mLog->All();
    uint32_t drive = 0;
    uint32_t variations = 0;
    ASSERT_TRUE(controller->GetInstrumentParamDescProxy().FindParamIdByName(1, "Drive", drive))
        << mLog->All();
    ASSERT_TRUE(controller->GetInstrumentParamDescProxy().FindParamIdByName(1, "Variations", variations));
    EXPECT_NE(controller->GetParameter(drive), nullptr);
    EXPECT_NE(controller->GetParameter(variations), nullptr);
    ASSERT_EQ(controller->GetParamActions(1).size(), 1u);
    EXPECT_EQ(dynamic_cast<const StandInParamAction&>(*controller->GetParamActions(1)[0]).mSlot, 1);
    EXPECT_NE(controller->GetSamplesManager(1), nullptr);
    const uint32_t choice = IdOf("SlotChoice1");
    // The fixture is item 1 of items 0 to 2, so its normalised value is 1 / 2 = 0.5. The default
    // item 0 would give 0.
    EXPECT_FLOAT_EQ(Value(choice), 0.5f);

    OnMessageThread(
        [&]
        {
            ParamValue other;
            other.SetFloat(1.0f);
            // Moves the choice to the third item first. Without this the 0.5 checked after the
            // second load could simply be left over from the first.
            controller->SetParamFromX(BaseController::kOriginController, choice, other);
        });
    Load(1, kFixtureInstrument);
    EXPECT_EQ(Count("Parsing processor contents file"), 1u);
    EXPECT_EQ(controller->GetParamActions(1).size(), 1u);
    EXPECT_FLOAT_EQ(Value(choice), 0.5f);
    EXPECT_TRUE(mLog->Contains("[Controller] set param SlotChoice to " + mName + " on slot 1"))
        << mLog->All();

    mLog->Clear();
    Load(0, kFixtureInstrument);
    Load(3, kFixtureInstrument);
    OnMessageThread([&] { controller->ShowSlotGUI(0); });
    OnMessageThread([&] { controller->ShowSlotGUI(3); });
    // Also shows that slot 3 was not taken for the nearest valid slot.
    EXPECT_EQ(controller->GetSlotInstrumentName(2), "");
    EXPECT_FALSE(mLog->Contains("SlotChoice"));
}

// A content description that does not parse: the slot keeps the name and
// gets nothing else.
TEST_F(SlotTest, BrokenContentIsLogged)
{
    // The param tag is never closed, so the parser fails before any parameter is complete.
    mFolder.WriteFile("Resources/" + mName + ".xml", "<rootnode><vst><param name=\"Drive\"</vst></rootnode>");
    BaseController* controller = Create();
    Load(2, kFixtureInstrument);
    EXPECT_TRUE(mLog->Contains("The parameter file '" + mFolder.Path() + "/Resources/" + mName +
                               ".xml' has not been parsed correctly"))
        << mLog->All();
    EXPECT_EQ(controller->GetSlotInstrumentName(2), mName);
    EXPECT_TRUE(controller->GetParamActions(2).empty());
    EXPECT_FALSE(mLog->Contains("set param SlotChoice"));
}

// Showing part 1 of a two-part preset builds its interface hosted, with the
// instrument's constants and the main interface's resolution; the toolbar
// parts move into the main interface's holders, coloured and sized for a
// 40-pixel holder; the teardown gives them back.
TEST_F(SlotTest, ShowSlotBuildsAndUnloadGivesTheToolbarBack)
{
    BaseController* controller = CreateWithFixtureInSlot1();
    // Registered after the instrument was loaded but before the slot is shown, so the values must
    // be picked up when the interface is built.
    RegisterInstrumentConstantOverrides(mName, {{"BOTTOM_PADDING", 30.0}});
    OnMessageThread([&] { controller->ShowSlotGUI(1); });

    EXPECT_EQ(controller->GetSlotGuiName(1), mName);
    EXPECT_EQ(mBuilds.mPath, mFolder.Path() + "/Resources/" + mName + "_gui.xml");
    EXPECT_TRUE(mBuilds.mSettings.mHosted);
    EXPECT_EQ(mBuilds.mSettings.mBuildFlags, 2);
    EXPECT_TRUE(mBuilds.mSettings.mSeparate);
    EXPECT_FALSE(mBuilds.mSettings.mRecordUsage);
    EXPECT_EQ(mBuilds.mSettings.mSamplesManager, controller->GetSamplesManager(1));
    EXPECT_EQ(mBuilds.mOverrides, (std::map<std::string, double>{{"BOTTOM_PADDING", 30.0}}));
    EXPECT_EQ(mBuilds.mResolutions, (std::vector<std::string>{"90%"}));

    ASSERT_EQ(mSlotView->mChildren.size(), 1u);
    EXPECT_EQ(mSlotView->mChildren[0]->mName, "Slot 1 View Comp");
    EXPECT_EQ(mSlotView->mChildren[0]->mBounds, (SSlotBounds{0, 0, 640, 300}));
    ASSERT_EQ(mHolder->mChildren.size(), 1u);
    FakeComponent* part = mHolder->mChildren[0];
    EXPECT_EQ(part->mBounds.mX, 0);
    // The button was 20 by 20 at y 0. In the 40-pixel holder it becomes 30 by 30 at y 5, leaving 5
    // pixels above and below, while x stays 12.
    EXPECT_EQ(part->mChildren[0]->mBounds, (SSlotBounds{12, 5, 30, 30}));
    EXPECT_EQ(part->mChildren[1]->mBounds, (SSlotBounds{40, 0, 80, 20})) << "not a button";
    EXPECT_EQ(part->mChildren[0]->mColour, "BROWSER_RL_BG_COLOR");
    EXPECT_EQ(part->mChildren[2]->mColour, "");
    EXPECT_EQ(part->mChildren[3]->mColour, "BROWSER_RL_BG_COLOR") << "the next button after a failed colour";
    EXPECT_TRUE(mLog->Contains("Error when loading slot ui Attribute color malformed")) << mLog->All();
    ASSERT_EQ(mBottomHolder->mChildren.size(), 1u);
    // The holder started 100 wide and the part moved in is 201 wide; the expected width is 200, so
    // neither value is taken over as it stands.
    EXPECT_EQ(mBottomHolder->mBounds.mWidth, 200);
    EXPECT_EQ(mMessageHolder->mChildren.size(), 1u);
    EXPECT_TRUE(STree::Find(mTree.mAll[0].get(), "toolbarfile") == nullptr)
        << "the toolbar file stays the slot's";
    // The current interface is announced last, after the parts have been moved.
    EXPECT_EQ(mTree.mEvents.back(), "current 0 1");

    // Cleared so that the full comparison below sees the events of the teardown alone.
    mTree.mEvents.clear();
    OnMessageThread([&] { controller->UnloadSlotGUI(1); });
    EXPECT_TRUE(mHolder->mChildren.empty());
    EXPECT_TRUE(mBottomHolder->mChildren.empty());
    EXPECT_TRUE(mSlotView->mChildren.empty());
    EXPECT_EQ(controller->GetSlotUIBuilder(1), nullptr);
    EXPECT_EQ(controller->GetSlotGuiName(1), "");
    EXPECT_EQ(mTree.mEvents, (std::vector<std::string>{"disconnect 11", "release images"}));
    bool thrown = false;
    try
    {
        // Unlike GetSlotUIBuilder, which gives null for an empty slot, this call throws. The flag
        // becomes true only for the exact message, so a runtime error with another text fails the
        // test too.
        controller->GetSlotUIBuilderContext(1);
    }
    catch (const std::runtime_error& error)
    {
        thrown = std::string(error.what()) == "No UI builder available for this slot idx: 1";
    }
    EXPECT_TRUE(thrown);
}

// A build that fails is torn down and signalled with the part's index.
TEST_F(SlotTest, FailedBuildIsSignalled)
{
    BaseController* controller = CreateWithFixtureInSlot1();
    mBuilds.mFail = true;
    OnMessageThread([&] { controller->ShowSlotGUI(1); });
    EXPECT_TRUE(mLog->Contains("Building gui failed for " + mName)) << mLog->All();
    EXPECT_TRUE(mLog->Contains("Building gui failed : send signal"));
    EXPECT_EQ(controller->GetSlotGuiName(1), "");
    const std::vector<std::string>& events = mTree.mEvents;
    EXPECT_NE(std::find(events.begin(), events.end(), "failed 0"), events.end());
    // The built signal with "yes" is expected after a failure as well. Its place among the events
    // is not checked, just that it was sent for part 0.
    EXPECT_NE(std::find(events.begin(), events.end(), "built 0 yes"), events.end());
    EXPECT_EQ(events.back(), "current 0 1");
}

// Mono mode makes the flagged host parameters read-only and tells the host
// that the titles changed.
TEST_F(SlotTest, MonoModeLocksTheFlaggedParameters)
{
    mFolder.WriteFile("Resources/" + mName + ".xml", Fixture("content.xml"));
    BaseController* controller = Create();
    Load(1, kFixtureInstrument);
    // Drops the calls made while loading, so the restarts checked at the end come from the mono
    // mode alone.
    mHandler.Clear();
    OnMessageThread([&] { controller->ApplyMonoMode(1); });
    // Delivers the pending host calls now; the restart is checked right after, without waiting for
    // a timer.
    controller->FlushHostCalls();
    // A name that is not found is reported as a failure but does not stop the lambda, which then
    // goes on with id 0.
    const auto flags = [&](const char* name)
    {
        uint32_t id = 0;
        EXPECT_TRUE(controller->GetInstrumentParamDescProxy().FindParamIdByName(1, name, id));
        return dynamic_cast<Steinberg::Vst::Parameter*>(controller->GetParameter(id))->getInfo().flags;
    };
    EXPECT_NE(flags("Drive") & Steinberg::Vst::ParameterInfo::kIsReadOnly, 0);
    EXPECT_EQ(flags("Drive") & Steinberg::Vst::ParameterInfo::kCanAutomate, 0);
    // Tone carries no flag in the fixture's content, so it proves that the lock does not spread to
    // the other parameters.
    EXPECT_EQ(flags("Tone") & Steinberg::Vst::ParameterInfo::kIsReadOnly, 0);
    uint32_t variations = 0;
    ASSERT_TRUE(controller->GetInstrumentParamDescProxy().FindParamIdByName(1, "Variations", variations));
    EXPECT_FLOAT_EQ(Value(variations), 1.0f);
    // The whole list is compared: a second restart, or another flag combined into the value, would
    // fail here.
    EXPECT_EQ(mHandler.Restarts(), (std::vector<Steinberg::int32>{16}));
}
