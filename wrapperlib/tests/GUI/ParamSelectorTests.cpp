// The parameter selector on the real mapping manager over the product's
// parameters (Corvana.xml), with mapping configurations of chosen sizes and
// the menus answered by a script.
#include "GUI/ParamSelector.h"
#include "GUI/VuzurViewComp.h"
#include "wrapperlib/GUI/VuzurUIBuilder.h"

#include "ContentFixture.h"
#include "ProxyParamManager.h"

#include "wrapperlib/Params/ParamMappingMgr.h"

#include "basictools/xml_tools/CException.h"

#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "testsupport/ui/WindowChecks.h"

#include <memory>

using namespace Vantrel::WrapperLib;
using namespace Vantrel::WrapperLib::Testing;
using Vantrel::JuceVantrelLib::DeclarativeUI::SShared;
using Vantrel::JuceVantrelLib::DeclarativeUI::XmlNode;
using Vantrel::TestSupport::Ui::ScriptedMenuRunner;
using Vantrel::TestSupport::Ui::SharedBuilder;
using Vantrel::TestSupport::Ui::SignalOf;
using Vantrel::TestSupport::Ui::SlotOf;

namespace
{

// One entry per line, so that a failure shows the whole menu.
std::string Lines(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries)
    {
        text += entry + "\n";
    }
    return text;
}

// A test calls Configure to get a manager with a chosen number of candidates, Make to build
// selectors on it, and Click to press them while a ScriptedMenuRunner answers the menus. Selectors
// hold on to the manager, and the manager to the parameters and the proxy, so teardown runs in the
// opposite order to setup.
class ParamSelectorTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        // Several tests look for or count the selector's info messages, which need this level to
        // reach the log.
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "gui info\nparameters info\n"));
        mContentPath = Write(Vantrel::TestSupport::TempFolder::ReadFile(CORVANA_CONTENT_FILE), "Corvana.xml");
        ASSERT_EQ(LoadFile(mContentPath), 0) << mLog.All();
        mProxy = std::make_unique<InstrumentParamDescProxy>(3);
        mParams = std::make_unique<ProxyParamManager>(*mProxy);
        mParams->Build(0);
        // The product plays single presets.
        mPresets.mMode = 0;
        // ParamSelector::Create throws unless the root view is a VuzurViewComp.
        mShared->mRootView = &mRoot;
        mShared->mGetParamId = [this](const std::string&, const std::string& name, bool&)
        {
            // The lookup's own result is ignored: if it writes nothing to id, the caller gets this
            // value, which stands for an unknown parameter.
            uint32_t id = 0xFFFFFFFFu;
            mProxy->FindParamIdByName(0, name, id);
            return id;
        };
    }
    void TearDown() override
    {
        // The selectors were built with a reference to the manager, so they go before it is
        // stopped.
        mSelectors.clear();
        StopManager();
        ContentTest::TearDown();
    }

    // The instrument's continuous host parameters, in order.
    std::vector<std::string> Continuous() const
    {
        std::vector<std::string> names;
        for (uint32_t index = 0; index < mProxy->GetNbVstParams(0); ++index)
        {
            const SParamDescriptor& descriptor = mProxy->GetDescriptor(index);
            // The flags are compared for equality, so a parameter with any further flag beside
            // kVstFlagCanAutomate is left out, as are the discrete ones and those marked
            // mMappable.
            if (!descriptor.mIsDiscrete && !descriptor.mMappable &&
                descriptor.mVstFlags == kVstFlagCanAutomate)
            {
                names.push_back(descriptor.mName);
            }
        }
        return names;
    }

    // A fresh manager whose four macro families offer the first n
    // continuous parameters (and "-" when empty targets are allowed).
    void Configure(size_t n, bool allowEmpty = false)
    {
        // Pointers returned by earlier Make calls are invalid from here on. The selectors have to
        // go before the manager they refer to.
        mSelectors.clear();
        StopManager();
        // One block repeated four times gives the targets "Macro 1" to "Macro 4", all with the
        // same list of candidates.
        std::string config =
            "<rootnode><block name=\"Macro\" nbblock=\"4\"><param name=\"Target\" dest_slot=\"0\" "
            "default_mapping=\"0\" allow_empty=\"" +
            std::string(allowEmpty ? "1" : "0") + "\">";
        const std::vector<std::string> names = Continuous();
        // If the instrument has fewer than n such parameters, the list is shorter without any
        // notice. A test that depends on the exact number has to check it first, as the menu test
        // does with its 40.
        for (size_t i = 0; i < n && i < names.size(); ++i)
        {
            config += "<dest name=\"" + names[i] + "\"/>";
        }
        config += "</param></block></rootnode>";
        // Each configuration gets a folder of its own (mapping0, mapping1 and so on), so one test
        // can configure several times without reusing a file.
        const std::string folder = "mapping" + std::to_string(mConfigs++);
        mFolder.WriteFile(folder + "/mapping.pref.xml", config);
        mManager = std::make_unique<ParamMappingMgr>(*mParams, mMidi, *mProxy, mText);
        // The parameter manager has to know the mapping manager before Init runs, and the folder
        // has to be set by then as well.
        mParams->mMapping = mManager.get();
        mManager->SetConfigFolder(mFolder / folder);
        mManager->Init(&mPresets);
        // A failed ASSERT leaves only this function. The calling test carries on, though it is
        // already marked as failed.
        ASSERT_TRUE(mManager->InitMappingParams(0, 0));
    }

    // Terminate runs while the parameter manager is still connected, and the plain pointer is
    // cleared before the object is freed so that it never dangles. Calling this without a manager
    // does nothing, which lets both Configure and TearDown use it.
    void StopManager()
    {
        if (mManager)
        {
            mManager->Terminate();
            mParams->mMapping = nullptr;
            mManager.reset();
        }
    }

    ParamSelector* Make(const std::string& attributes, const std::string& title = "Selector")
    {
        // Title and attributes go into the XML as they are, so the caller has to supply valid
        // attribute text.
        const std::string xml = "<param-selector title=\"" + title + "\" " + attributes + "/>";
        mSelectors.emplace_back(ParamSelector::Create(mShared.Parse(xml), title, *mManager, mShared.Get()));
        mSelectors.back()->setBounds(0, 0, 160, 24);
        // mSelectors keeps the ownership; the pointer is good until the next Configure or the end
        // of the test.
        return mSelectors.back().get();
    }

    void Click(ParamSelector& selector)
    {
        // The press alone is enough: the selector acts on mouseDown, and no mouseUp is sent. The
        // point (10, 10) lies inside the 160 by 24 bounds set in Make.
        selector.mouseDown(Vantrel::TestSupport::Ui::MouseEventAt(selector, 10.0f, 10.0f,
                                                                  Vantrel::TestSupport::Ui::LeftButton()));
    }

    // The expected ungrouped menu. Entries count from 1, so with n = 20 the candidates are 1 to
    // 20, "-" is 21 and the last entry is 22. The names are indexed unchecked, so n must not
    // exceed the number of continuous parameters.
    std::vector<std::string> FlatMenu(size_t n, const std::string& ticked, const std::string& last) const
    {
        std::vector<std::string> lines;
        const std::vector<std::string> names = Continuous();
        for (size_t i = 0; i < n; ++i)
        {
            lines.push_back(std::to_string(i + 1) + " " + names[i] + (names[i] == ticked ? " [ticked]" : ""));
        }
        lines.push_back(std::to_string(n + 1) + " -" + (ticked == "-" ? " [ticked]" : ""));
        lines.push_back(std::to_string(n + 2) + " " + last);
        return lines;
    }

    // Searches the whole log, which these tests do not clear, so the expected counts are running
    // totals: a second reset gives 2, not 1.
    size_t Count(const std::string& text) const
    {
        size_t count = 0;
        const std::string all = mLog.All();
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        {
            ++count;
        }
        return count;
    }

    std::string mContentPath;
    std::unique_ptr<InstrumentParamDescProxy> mProxy;
    std::unique_ptr<ProxyParamManager> mParams;
    std::unique_ptr<ParamMappingMgr> mManager;
    FakePresetSource mPresets;
    NoMidiAssignments mMidi;
    TextSink mText;
    VuzurViewComp mRoot;
    SharedBuilder mShared;
    // Declared after mManager, so the selectors are destroyed first even without TearDown, since
    // members go in reverse order.
    std::vector<std::unique_ptr<ParamSelector>> mSelectors;
    int mConfigs = 0;
};

} // namespace

// Up to twenty candidates in one menu with "-" and "Assign"; more go into
// groups of twenty, the last one "Live", without either.
TEST_F(ParamSelectorTest, CandidateMenusOfTwentyTwentyOneAndForty)
{
    const std::vector<std::string> names = Continuous();
    // The largest case below reads names[39].
    ASSERT_GE(names.size(), 40u);
    // Entries inside a group appear with two spaces in front, and their numbers run on from group
    // to group: the 21st candidate is "  21" even as the first of its group. The group titles
    // carry the number 0.
    auto indented = [&names](size_t first, size_t last)
    {
        std::vector<std::string> lines;
        for (size_t i = first; i < last; ++i)
        {
            lines.push_back("  " + std::to_string(i + 1) + " " + names[i]);
        }
        return lines;
    };
    auto joined = [](std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& part : parts)
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    struct SCase
    {
        size_t mCandidates;
        std::vector<std::string> mMenu;
    };
    // The edges of the grouping: 20 still fit into one menu; 21 make one full group and leave a
    // single entry for "Live"; 40 make two full groups and leave nothing, so "Live" is there but
    // disabled.
    const SCase cases[] = {
        {20, FlatMenu(20, "-", "Assign")},
        {21, joined({{"0 Part 1"}, indented(0, 20), {"0 Live"}, indented(20, 21)})},
        {40, joined({{"0 Part 1"}, indented(0, 20), {"0 Part 2"}, indented(20, 40), {"0 Live [disabled]"}})},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mCandidates);
        Configure(test.mCandidates);
        ParamSelector* selector = Make("param=\"Macro 1\" mapping-index=\"0\"");
        // The reload makes the selector fetch its text from the mapping; a macro without a target
        // then shows "-".
        mManager->ReloadCurrentSlot();
        EXPECT_EQ(selector->GetText(), "-");
        // No choice is scripted, so the menu closes without one. The runner is new in each round,
        // which keeps the count at 1 and the target at index 0.
        ScriptedMenuRunner menus;
        Click(*selector);
        ASSERT_EQ(menus.Count(), 1u);
        EXPECT_EQ(Lines(menus.LastText()), Lines(test.mMenu));
        EXPECT_EQ(menus.mTargets[0], selector);
        // Dismissed: nothing changes.
        EXPECT_EQ(selector->GetText(), "-");
    }
}

// A chosen candidate is shown and assigned; "-" resets (the emptied link
// then shows nothing), and choosing the ticked "-" while "-" is shown still
// resets and sends the "-" assignment again.
TEST_F(ParamSelectorTest, ChoicesAssignAndTheTickedDashResetsAgain)
{
    Configure(20);
    ParamSelector* selector = Make("param=\"Macro 1\" mapping-index=\"0\"");
    mManager->ReloadCurrentSlot();
    const uint32_t macro = mParams->Id("Macro 1");
    // Writes to this parameter are counted below as the sign that an assignment was sent, since a
    // repeated "-" leaves nothing else to see in the mapping.
    const uint32_t mode = mParams->Id("MapAssignModeOn");
    ScriptedMenuRunner menus;

    menus.Choose("Tuning");
    Click(*selector);
    // No reload is needed after a choice from the menu.
    EXPECT_EQ(selector->GetText(), "Tuning");
    std::vector<uint32_t> targets;
    ASSERT_TRUE(mManager->GetMappedParamIds(macro, targets));
    EXPECT_EQ(targets, (std::vector<uint32_t>{mParams->Id("Tuning")}));
    EXPECT_TRUE(mLog.Contains("[param selector] update text to  Tuning")) << mLog.All();

    menus.Choose("-");
    Click(*selector);
    // The text was recorded when the menu opened, before the choice took effect, so "Tuning" is
    // still ticked.
    EXPECT_EQ(menus.LastText(), FlatMenu(20, "Tuning", "Assign"));
    EXPECT_EQ(selector->GetText(), "");
    ASSERT_TRUE(mManager->GetMappedParamIds(macro, targets));
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(Count("[param selector] reset"), 1u);

    // Only a reload turns the empty text back into "-", and the next step needs it shown and
    // ticked.
    mManager->ReloadCurrentSlot();
    ASSERT_EQ(selector->GetText(), "-");
    // Taken as a starting point, so that the writes of the earlier choices do not matter.
    const size_t writes = mParams->WritesOf(mode);
    menus.Choose("-");
    Click(*selector);
    EXPECT_EQ(menus.LastText(), FlatMenu(20, "-", "Assign"));
    EXPECT_EQ(Count("[param selector] reset"), 2u);
    EXPECT_EQ(mParams->WritesOf(mode), writes + 1) << "the \"-\" assignment is sent again";

    // The description's "Reset" slot does the same.
    SlotOf<void()>(*selector, "Reset")();
    EXPECT_EQ(Count("[param selector] reset"), 3u);
    EXPECT_EQ(mParams->WritesOf(mode), writes + 2);
}

// The manager refuses "-" (no such parameter): the selector ends on a reset
// instead of showing a target that was not taken.
TEST_F(ParamSelectorTest, ARefusedChoiceEndsInAReset)
{
    // The empty target counts as a candidate here: 20 parameters and "-" make 21, one more than a
    // single menu holds.
    Configure(20, true);
    ParamSelector* selector = Make("param=\"Macro 2\" mapping-index=\"0\"");
    const uint32_t macro = mParams->Id("Macro 2");
    ScriptedMenuRunner menus;
    menus.Choose("Tuning");
    Click(*selector);
    ASSERT_EQ(selector->GetText(), "Tuning");
    // 21 candidates with the empty one: grouped, "-" last in "Live".
    menus.Choose(21);
    // The choice was given by number, 21 being the "-" entry, which sits alone in the "Live"
    // group.
    Click(*selector);
    EXPECT_EQ(menus.LastText().back(), "  21 -");
    EXPECT_EQ(selector->GetText(), "");
    EXPECT_EQ(Count("[param selector] reset"), 1u);
    std::vector<uint32_t> targets;
    // An emptied macro is still known to the manager: the call succeeds and returns an empty list.
    ASSERT_TRUE(mManager->GetMappedParamIds(macro, targets));
    EXPECT_TRUE(targets.empty());
}

// A macro's own selector marks its macro as the edited one, and unmarks it
// on the next click; it never opens a menu.
TEST_F(ParamSelectorTest, TheMacroSelectorTogglesTheEditedMacro)
{
    Configure(20);
    ParamSelector* selector = Make("param=\"Macro 2\"");
    // Without a mapping-index the link position is -1, which makes this the selector of the macro
    // itself and not of one of its targets.
    EXPECT_EQ(selector->GetLinkPosition(), -1);
    ScriptedMenuRunner menus;
    Click(*selector);
    // Macros count from 1 here, and 0 means that none is being edited. For macro 2 of 4 the
    // parameter reads 0.5.
    EXPECT_EQ(mManager->GetEditedMacroIndex(), 2);
    EXPECT_FLOAT_EQ(mParams->Value("Macro Edited"), 0.5f);
    Click(*selector);
    EXPECT_EQ(mManager->GetEditedMacroIndex(), 0);
    // The runner lives through both clicks, so zero covers marking as well as unmarking.
    EXPECT_EQ(menus.Count(), 0u);
    mManager->ReloadCurrentSlot();
    EXPECT_EQ(selector->GetText(), "Macro 2");
}

// "Assign" opens the slot's interface and starts the assignment mode for the
// selector's macro; the menu then offers "Quit Assign", which ends it.
TEST_F(ParamSelectorTest, AssignAndQuitAssign)
{
    Configure(20);
    ParamSelector* selector = Make("param=\"Macro 3\" mapping-index=\"0\"");
    mManager->ReloadCurrentSlot();
    std::vector<int> opened;
    // The signal belongs to the root view, which the selector reaches through the shared state set
    // up in SetUp.
    auto* openGuiSlot = SignalOf<void(int)>(mRoot, "OpenGuiSlot");
    ASSERT_NE(openGuiSlot, nullptr);
    openGuiSlot->connect([&opened](int slot) { opened.push_back(slot); });

    ScriptedMenuRunner menus;
    menus.Choose("Assign");
    Click(*selector);
    EXPECT_EQ(opened, (std::vector<int>{0}));
    EXPECT_TRUE(mManager->IsMapAssignModeOn());
    EXPECT_FLOAT_EQ(mParams->Value("MapAssignModeOn"), 1.0f);

    menus.Choose("Quit Assign");
    Click(*selector);
    // The entry at the end depends on the mode: it read "Assign" on the first click and changed
    // once the mode was on.
    EXPECT_EQ(menus.LastText(), FlatMenu(20, "-", "Quit Assign"));
    EXPECT_FALSE(mManager->IsMapAssignModeOn());
    EXPECT_FLOAT_EQ(mParams->Value("MapAssignModeOn"), 0.0f);
    // Leaving the mode does not ask for the slot's interface a second time.
    EXPECT_EQ(opened.size(), 1u);

    // Without the popup a click shows nothing.
    ParamSelector* silent = Make("param=\"Macro 3\" mapping-index=\"0\" show-popup=\"0\"", "Silent");
    Click(*silent);
    // Still the two menus of the earlier clicks; a popup from the silent selector would make it
    // three.
    EXPECT_EQ(menus.Count(), 2u);
    EXPECT_TRUE(mLog.Contains("[param selector] do not show popup"));
}

// At 100 x 24 the arrow is the triangle (91, 10), (99, 10), (95, 14) and the
// text stops at 90 pixels; an arrow colour without alpha draws none.
TEST_F(ParamSelectorTest, TheArrowAtOneHundredByTwentyFour)
{
    Configure(20);
    ParamSelector* plain = Make("param=\"Macro 1\" mapping-index=\"0\"", "Plain");
    ParamSelector* arrowed =
        Make("param=\"Macro 1\" mapping-index=\"0\" arrow-color=\"FFFF0000\"", "Arrowed");
    ParamSelector* clear = Make("param=\"Macro 1\" mapping-index=\"0\" arrow-color=\"00FF0000\"", "Clear");
    // Make gave the selectors a width of 160, so they are laid out again at the size the expected
    // numbers are for.
    for (ParamSelector* selector : {plain, arrowed, clear})
    {
        selector->setBounds(0, 0, 100, 24);
        selector->LayoutChildren();
    }
    // The box around the three corners: x from 91 to 99 gives the width 8, y from 10 to 14 the
    // height 4.
    EXPECT_EQ(arrowed->GetArrow().getBounds(), juce::Rectangle<float>(91.0f, 10.0f, 8.0f, 4.0f));
    EXPECT_EQ(arrowed->GetTextWidth(), 90);
    EXPECT_TRUE(clear->GetArrow().isEmpty());
    // A colour without alpha gives the text the same room as having no arrow-color at all.
    EXPECT_EQ(clear->GetTextWidth(), plain->GetTextWidth());

    auto render = [](ParamSelector& selector)
    {
        // The image starts fully transparent, so a pixel that nothing draws on stays 0.
        juce::Image image(juce::Image::ARGB, 100, 24, true);
        juce::Graphics g(image);
        selector.paintEntireComponent(g, false);
        return image;
    };
    const juce::Image image = render(*arrowed);
    const juce::Colour red(0xFFFF0000u);
    // Both pixels lie wholly inside the triangle, so smoothed edges cannot change their colour.
    // Pixel row 11 to 12 is covered at least from x = 93 to 97, and row 10 to 11 at least from 92
    // to 98. The three checks after them look above, below and to the left of it.
    EXPECT_EQ(image.getPixelAt(95, 11), red);
    EXPECT_EQ(image.getPixelAt(93, 10), red);
    EXPECT_NE(image.getPixelAt(95, 8), red);
    EXPECT_NE(image.getPixelAt(95, 16), red);
    EXPECT_NE(image.getPixelAt(88, 11), red);
    const juce::Image none = render(*clear);
    // The area takes in the arrow's whole box with a margin around it.
    for (int x = 88; x < 100; ++x)
    {
        for (int y = 8; y < 16; ++y)
        {
            ASSERT_EQ(none.getPixelAt(x, y).getARGB(), 0u) << x << ", " << y;
        }
    }
}

TEST_F(ParamSelectorTest, AttributesAndTheirErrors)
{
    Configure(20);
    // With the constant at 2 the expression SELECTOR_ROW*2-0.5 gives 3.5, and the index becomes 3.
    mShared.Constant("SELECTOR_ROW", 2);
    // Neither attribute appears on the element itself, so finding them there shows that the style
    // was applied. The value -1.5 becomes -1: the fraction is cut off toward zero, not rounded
    // down to -2.
    mShared.Style("selector", R"(<style title="selector" show-popup="0" indirection="-1.5"/>)");
    ParamSelector* styled = Make(
        "param=\"Macro 4\" mapping-index=\"SELECTOR_ROW*2-0.5\" predefined-style=\"selector\"", "Styled");
    EXPECT_EQ(styled->GetMappedName(), "Macro 4");
    EXPECT_EQ(styled->GetMappingIndex(), 3);
    EXPECT_EQ(styled->GetIndirection(), -1);
    EXPECT_FALSE(styled->GetShowPopup());
    // Neither the element nor the style sets the prefix or the arrow colour, so these two are the
    // defaults.
    EXPECT_FALSE(styled->GetShowPrefix());
    EXPECT_EQ(styled->GetArrowColour().getARGB(), 0u);

    // Returns the exception's text, or "built" when there was none, so that a missing error fails
    // the search for the message. The unique_ptr frees a selector that was created after all.
    auto error = [this](const std::string& attributes, SShared& shared) -> std::string
    {
        try
        {
            std::unique_ptr<ParamSelector> built(
                ParamSelector::Create(mShared.Parse("<param-selector title=\"Bad\" " + attributes + "/>"),
                                      "Bad", *mManager, shared));
            return "built";
        }
        catch (const Vantrel::CException& failure)
        {
            return failure.what();
        }
    };
    EXPECT_NE(error("param=\"Macro 1\" mapping-index=\"1+#\"", mShared.Get())
                  .find("Unknown character in expression "),
              std::string::npos);
    EXPECT_NE(
        error("param=\"Macro 1\" indirection=\"x$\"", mShared.Get()).find("Unknown character in expression "),
        std::string::npos);
    Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent plainRoot("plain");
    mShared->mRootView = &plainRoot;
    EXPECT_NE(error("param=\"Macro 1\"", mShared.Get())
                  .find("[ParamSelector] RootComponent should be a VuzurViewComp"),
              std::string::npos);
    // plainRoot is a local of this test, so the shared state must not keep pointing to it when
    // TearDown runs.
    mShared->mRootView = &mRoot;
}

// The plug-in's builder makes a selector of the element once it has the
// slot's mapping manager.
TEST_F(ParamSelectorTest, ThePluginBuilderCreatesItFromTheElement)
{
    Configure(20);
    Vantrel::TestSupport::Ui::FakePresetManager presets;
    Vantrel::TestSupport::Ui::FakeMidiAssignmentManager midi;
    VuzurUIBuilder builder(presets, midi, &mRoot, 0);
    builder.SetParamDescProxy(mProxy.get());
    builder.SetParamManager(mParams.get());
    const XmlNode* element = mShared.Parse(
        R"(<param-selector title="Built" param="Macro 2" mapping-index="0" arrow-color="FFFF0000"/>)");
    // The proxy and the parameter manager alone are not enough: until the mapping manager is set,
    // the builder returns null for this element.
    EXPECT_EQ(builder.CreateCustomComponent(element, "Built"), nullptr);
    builder.SetMappingManager(mManager.get());
    // The builder hands over a raw pointer, and the caller has to free it.
    std::unique_ptr<Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent> built(
        builder.CreateCustomComponent(element, "Built"));
    auto* selector = dynamic_cast<ParamSelector*>(built.get());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetMappedName(), "Macro 2");
    EXPECT_EQ(selector->GetMappingIndex(), 0);
    EXPECT_EQ(selector->GetArrowColour().getARGB(), 0xFFFF0000u);
}

// The product's window with the macro strip built from the description by
// real selectors on the product's mapping configuration: on the output
// panel's macros page every selector in the panel, none overlapping another, the assigned targets shown and
// the arrows drawn. The picture goes to the build tree.
TEST_F(ParamSelectorTest, TheProductWindowShowsTheMacroStrip)
{
    // Configure is not used here, because it would write a mapping of its own; the steps and their
    // order are the same.
    mManager = std::make_unique<ParamMappingMgr>(*mParams, mMidi, *mProxy, mText);
    mParams->mMapping = mManager.get();
    // The manager wants the folder, so the file name is cut off the path.
    mManager->SetConfigFolder(
        juce::File(CORVANA_MAPPING_FILE).getParentDirectory().getFullPathName().toStdString());
    mManager->Init(&mPresets);
    ASSERT_TRUE(mManager->InitMappingParams(0, 0));

    using namespace Vantrel::TestSupport::Ui;
    ProductWindowOptions options = WindowChecks::Options(mContentPath);
    // The selectors refuse any other kind of root, so the window has to be given this one.
    options.mMakeRoot = [] { return std::make_unique<VuzurViewComp>(); };
    // The callback uses the fixture's manager, which therefore has to exist before Build. The
    // window is a local and goes away before TearDown stops the manager.
    options.mCustomComponent = [this](const XmlNode* element, const std::string& name, SShared& shared)
    { return ParamSelector::Create(element, name, *mManager, shared); };
    ProductWindow window(options);
    ASSERT_TRUE(window.Build()) << window.Error();
    // Only the first two macros get a target, so the strip shows both assigned names and "-".
    ASSERT_TRUE(mManager->AssignParamToMappedByName("Macro 1", "Tuning", 0, 0));
    ASSERT_TRUE(mManager->AssignParamToMappedByName("Macro 2", "Auto Wah Modulation Depth", 0, 0));
    mManager->ReloadCurrentSlot();
    // The macros have a page of their own in the output panel.
    Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent* tab =
        window.Builder().GetComponent("Output_Tab_Macros");
    ASSERT_NE(tab, nullptr);
    // The tab gets a press and a release, unlike the selectors, which react to the press alone.
    tab->mouseDown(MouseEventAt(*tab, 5, 5, LeftButton()));
    tab->mouseUp(MouseEventAt(*tab, 5, 5, LeftButton()));
    ASSERT_TRUE(window.Builder().GetComponent("Output_Page_Macros")->isVisible());

    const juce::Image image = window.PaintSoftware();
    // Saved before the detailed checks, so the picture is there to look at when one of them fails.
    EXPECT_TRUE(SavePng(image, std::string(CORVANA_EDITOR_OUTPUT) + "/macro_strip.png"));
    WindowChecks::ExpectComplete(window, image, true);

    auto* panel = window.Builder().GetComponent("Section_Output");
    ASSERT_NE(panel, nullptr);
    // Bounds are relative to the parent. Every rectangle is converted to the window's base first,
    // since the components may have different parents.
    const juce::Rectangle<int> panelArea =
        window.Base().getLocalArea(panel->getParentComponent(), panel->getBounds());
    const char* const targets[] = {"Tuning", "Auto Wah Modulation Depth", "-", "-"};
    // Filled across all four macros, so each component is compared with those of the macros before
    // it as well as its own.
    std::vector<juce::Rectangle<int>> areas;
    for (int k = 1; k <= 4; ++k)
    {
        SCOPED_TRACE(k);
        const std::string prefix = "Macro_" + std::to_string(k);
        auto* macro = dynamic_cast<ParamSelector*>(window.Builder().GetComponent(prefix + "_Selector"));
        auto* target = dynamic_cast<ParamSelector*>(window.Builder().GetComponent(prefix + "_Target"));
        auto* name = dynamic_cast<ParamSelector*>(window.Builder().GetComponent(prefix + "_Name"));
        auto* knob = window.Builder().GetComponent(prefix + "_Knob");
        ASSERT_NE(macro, nullptr);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(macro->GetText(), "Macro " + std::to_string(k));
        EXPECT_EQ(target->GetText(), targets[k - 1]);
        EXPECT_EQ(target->GetMappingIndex(), 0);
        // The knob has its target's name under it, centred; the name opens no menu.
        EXPECT_EQ(name->GetText(), targets[k - 1]);
        EXPECT_FALSE(name->GetShowPopup());
        const juce::Rectangle<int> knobArea =
            window.Base().getLocalArea(knob->getParentComponent(), knob->getBounds());
        const juce::Rectangle<int> nameArea =
            window.Base().getLocalArea(name->getParentComponent(), name->getBounds());
        // The name starts at or below the knob's lower edge, at most 6 pixels away. The centres
        // may differ by one pixel, which leaves room for rounding when the widths are odd or even.
        EXPECT_GE(nameArea.getY(), knobArea.getBottom());
        EXPECT_LE(nameArea.getY(), knobArea.getBottom() + 6);
        EXPECT_NEAR(nameArea.getCentreX(), knobArea.getCentreX(), 1);
        for (juce::Component* placed :
             {static_cast<juce::Component*>(knob), static_cast<juce::Component*>(name)})
        {
            const juce::Rectangle<int> area =
                window.Base().getLocalArea(placed->getParentComponent(), placed->getBounds());
            EXPECT_TRUE(panelArea.contains(area)) << placed->getName();
            // The area is added only after this loop, otherwise it would be compared with itself.
            // Rectangles that merely share an edge do not intersect.
            for (const juce::Rectangle<int>& other : areas)
            {
                EXPECT_FALSE(other.intersects(area)) << placed->getName();
            }
            areas.push_back(area);
        }
        for (ParamSelector* selector : {macro, target})
        {
            const juce::Rectangle<int> area =
                window.Base().getLocalArea(selector->getParentComponent(), selector->getBounds());
            EXPECT_TRUE(panelArea.contains(area)) << selector->getName();
            for (const juce::Rectangle<int>& other : areas)
            {
                EXPECT_FALSE(other.intersects(area)) << selector->getName();
            }
            areas.push_back(area);
        }
        // The arrow's middle, in the accent colour.
        const juce::Rectangle<float> arrow = target->GetArrow().getBounds();
        // An empty arrow has no useful centre, so the pixel check below would mean nothing.
        ASSERT_FALSE(arrow.isEmpty());
        // The triangle narrows downwards, so the point is moved up one pixel, toward its wide
        // side, to stay clear of the smoothed edges. For a box from y = 10 to 14 the centre is 12
        // and row 11 is read.
        const juce::Point<int> middle =
            window.Base().getLocalPoint(target, arrow.getCentre().roundToInt()).translated(0, -1);
        EXPECT_EQ(image.getPixelAt(middle.x, middle.y).getARGB(), 0xFFE0A040u);
        EXPECT_TRUE(macro->GetArrow().isEmpty());
    }
    // A new target in the menu is the name under the knob at once.
    ASSERT_TRUE(mManager->AssignParamToMappedByName("Macro 1", "Hammer Hardness", 0, 0));
    // There was no reload after this assignment: the manager itself has to bring both selectors on
    // the link up to date. The casts need no check, since the loop has already asserted these
    // components for k = 1.
    EXPECT_EQ(dynamic_cast<ParamSelector*>(window.Builder().GetComponent("Macro_1_Name"))->GetText(),
              "Hammer Hardness");
    EXPECT_EQ(dynamic_cast<ParamSelector*>(window.Builder().GetComponent("Macro_1_Target"))->GetText(),
              "Hammer Hardness");
}
