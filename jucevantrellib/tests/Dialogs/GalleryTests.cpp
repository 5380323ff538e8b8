/*
 * Builds two UI descriptions through TestUIBuilder and checks the dialogs, popups and guided tour
 * that come out. The Gallery fixture loads its dialogs.xml afresh for each of its tests, while
 * ProductTour loads the product's own description and compares the tour with a table of expected
 * titles, lit components and words. Both look components up by name through the builder, and both
 * save pictures under /tmp. The models and the root component are created before the builder and
 * have to outlive it.
 */
#include "dialogs/MessagePopup.h"
#include "dialogs/OkCancelDialog.h"
#include "dialogs/VantrelToolbarMidiConfig.h"
#include "jucevantrellib/actions/TutoFocusComp.h"
#include "jucevantrellib/actions/TutorialAction.h"
#include "jucevantrellib/actions/TutorialFiles.h"
#include "jucevantrellib/dialogs/ParamMidiAssignDialog.h"
#include "jucevantrellib/dialogs/SampleMissingPopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/ButtonControlled.h"

#include "FakeSamplesManager.h"
#include "TestMidiModel.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;
using Vantrel::TestSupport::TempFolder;

namespace
{

// The gallery description built by the real builder and its production
// creators.
class Gallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseUiResources();
        StartUIFactories();
        mParams.AddData(TestMidiModel::kChangedId, "ParamIdMidiAssignmentChanged",
                        std::vector<uint8_t>(24, 0));
        mParams.Add(TestMidiModel::kAssignId, "MIDI Assign", {"Off", "On"}, 1.0f);
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(1000, 620);
        mBuilder = std::make_unique<TestUIBuilder>(mParams, mPresets, mMidi, mRoot.get());
        mBuilder->GetShared().mResourcesFolder = CORVANA_DIALOG_GALLERY;
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // built UI. TearDown still runs.
        ASSERT_TRUE(mBuilder->BuildUI(std::string(CORVANA_DIALOG_GALLERY) + "/dialogs.xml", "", false))
            << mBuilder->GetLastError();
    }

    void TearDown() override
    {
        // The builder goes first because it was given a raw pointer to mRoot.
        mBuilder.reset();
        mRoot.reset();
    }

    // Finds a component by name and casts it to T. An unknown name and a wrong type both end as
    // null, which is recorded as a failure under that name, and the null is then returned. The
    // failure is not fatal, so the test goes on.
    template <typename T> T* Get(const std::string& name)
    {
        auto* component = dynamic_cast<T*>(mBuilder->GetComponent(name));
        EXPECT_NE(component, nullptr) << name;
        return component;
    }

    FakeParamModel mParams;
    FakePresetManager mPresets;
    TestMidiModel mMidi;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUIBuilder> mBuilder;
};

} // namespace

TEST_F(Gallery, EveryElementIsBuiltAndWorks)
{
    // Where existence and type are all that matters, the bare Get call is the whole check.
    Get<VantrelToolbarMidiConfig>("MidiToolbar");
    EXPECT_EQ(Get<VantrelToolbarMidiConfig>("MidiToolbar")->GetExtension(), "midi");
    Get<VantrelDialog>("Form");
    Get<OkCancelDialog>("Ask");
    Get<TutoFocusComp>("tuto");
    Get<MessagePopup>("First Start MessagePopup");
    EXPECT_NE(dynamic_cast<TutorialAction*>(mBuilder->GetAction("Tour")), nullptr);
    EXPECT_EQ(dynamic_cast<TutorialAction*>(mBuilder->GetAction("Tour"))->GetTutorials()[0].mSteps.size(),
              3u);
    // The MIDI dialog is searched by type among the direct children of the root, not by name
    // through the builder.
    bool dialogFound = false;
    for (juce::Component* child : mRoot->getChildren())
    {
        dialogFound = dialogFound || dynamic_cast<ParamMidiAssignDialog*>(child) != nullptr;
    }
    EXPECT_TRUE(dialogFound);

    // The first start asks (fresh preferences, "launch-first-time").
    EXPECT_TRUE(Get<MessagePopup>("First Start MessagePopup")->isVisible());

    // A long message makes the shared popup taller; painted, it is not blank.
    MessagePopup* popup = Get<MessagePopup>("MessagePopup");
    // Reset empties the message, so the height taken next is that of the popup without text and
    // the later comparison measures the message alone.
    popup->Reset();
    const int before = popup->getHeight();
    popup->SetTitle("Export Current Config");
    popup->SetMessage("The MIDI configuration could not be written to /home/player/Music/Corvana/Stage "
                      "setups/Tuesday night.midi. Choose another folder and export again.");
    popup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    EXPECT_GT(popup->getHeight(), before);
    // The welcome popup has been visible since the build. Closing it keeps it out of the picture
    // of the root saved below.
    Get<MessagePopup>("First Start MessagePopup")->CloseComponent({});
    popup->OpenComponent({});
    const juce::Image image = Render(*popup);
    // The painted area has to span more than half the popup's height: at a height of 200, at least
    // 101 pixels.
    EXPECT_GT(InkBounds(image).getHeight(), popup->getHeight() / 2);
    SavePng(Render(*mRoot), "/tmp/corvana-dialogs-gallery.png");

    // A fake manager's report opens the missing-sample popup.
    auto* missing = dynamic_cast<SampleMissingPopup*>(mBuilder->GetSampleMissingPopup());
    ASSERT_NE(missing, nullptr);
    FakeSamplesManager samples;
    missing->AddSamplesManager(&samples);
    EXPECT_FALSE(missing->isVisible());
    // Report goes to the listeners directly, so no path has to be set and no code scripted. The
    // popup must already have been added to the manager, or nothing would reach it.
    samples.Report(100, 6, "/home/player/Samples/Tine.wav");
    EXPECT_TRUE(missing->isVisible());
    EXPECT_EQ(missing->getHeight(), 250);
    SavePng(Render(*missing), "/tmp/corvana-missing-sample.png");
    // The fake manager is local to this test, while the popup lives until TearDown, so the two
    // have to be separated before the manager goes out of scope.
    missing->RemoveSamplesManager(&samples);
}

TEST(ProductTour, NamesResolveInTheProductDescription)
{
    UseUiResources();
    StartUIFactories();
    FakeParamModel params;
    ASSERT_TRUE(params.LoadContent(CORVANA_CONTENT_FILE));
    FakePresetManager presets;
    presets.UseIdleCatalogue();
    FakeMidiAssignmentManager midi;
    SmartComponent root("View Component");
    ProductRootRequests requests(root);
    root.setSize(1000, 620);
    // Declared after the models and the root it is given, so it is destroyed before them.
    TestUIBuilder builder(params, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(UiResourcesFolder() + "/Corvana_gui.xml", "", false))
        << builder.GetLastError();

    // The popups, the tour and the MIDI toolbar are placed; on a first start
    // only the welcome question shows.
    auto* tour = dynamic_cast<TutorialAction*>(builder.GetAction("tuto_action"));
    ASSERT_NE(tour, nullptr);
    // Fatal, because the next check indexes the first tutorial.
    ASSERT_EQ(tour->GetTutorials().size(), 1u);
    EXPECT_EQ(tour->GetTutorials()[0].mSteps.size(), 5u);
    EXPECT_NE(dynamic_cast<VantrelToolbarMidiConfig*>(builder.GetComponent("Toolbar_MidiConfig")), nullptr);
    EXPECT_NE(dynamic_cast<TextBox*>(builder.GetComponent("Save MidiConfig Name Editor")), nullptr);
    EXPECT_NE(dynamic_cast<SampleMissingPopup*>(builder.GetComponent("SampleMissingPopup")), nullptr);
    // The tour's own component is in this list too: it stays hidden until LoadTutorial is called
    // further down.
    for (const char* name : {"MessagePopup", "SampleMissingPopup", "MidiSavePopup", "tuto"})
    {
        ASSERT_NE(builder.GetComponent(name), nullptr) << name;
        EXPECT_FALSE(builder.GetComponent(name)->isVisible()) << name;
    }
    auto* welcome = dynamic_cast<MessagePopup*>(builder.GetComponent("First Start MessagePopup"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_NE(dynamic_cast<TutoFocusComp*>(builder.GetComponent("tuto")), nullptr);
    bool dialogFound = false;
    for (juce::Component* child : root.getChildren())
    {
        dialogFound = dialogFound || dynamic_cast<ParamMidiAssignDialog*>(child) != nullptr;
    }
    EXPECT_TRUE(dialogFound);
    SavePng(Render(root), "/tmp/corvana-product-first-start.png");

    // Each screen lights what its text speaks of: the lit components, the
    // components of the subject that lie inside them, and the words of the
    // text that name the subject.
    struct SStep
    {
        const char* mTitle;
        std::vector<std::string> mLit;
        std::vector<std::string> mSubject;
        std::vector<std::string> mWords;
    };
    const std::vector<SStep> expected = {
        {"Welcome to Corvana", {"Header_Brand"}, {"Header_Title"}, {"tour"}},
        {"Presets",
         {"Footer_Presets"},
         {"Preset Toolbar", "Toolbar_Preset_Next", "Toolbar_Preset_Preset", "Toolbar_Browser"},
         {"preset bar", "Browse"}},
        {"Effect slots", {"Section_Effects"}, {"Stomps_Chain"}, {"effect chain", "slot"}},
        {"MIDI learn",
         {"Toolbar_MidiAssign_Switch"},
         {"Toolbar_MidiAssign_Switch"},
         {"Learn", "MIDI Assign"}},
        {"Settings",
         {"Toolbar_Settings_Button", "Footer_Cpu_Slot"},
         {"Toolbar_Settings_Button", "Footer_CpuMeter"},
         {"settings menu", "CPU"}},
    };
    SShared shared;
    shared.mResourcesFolder = CORVANA_RESOURCES_SOURCE;
    std::vector<TutorialFiles::tutorial> tours;
    std::vector<uint32_t> ids;
    // The tour file is read a second time, apart from the builder, to get the steps as they are
    // written. These texts serve twice: they are compared with the table here, and with what the
    // played screens show afterwards.
    TutorialFiles::GetTutosAndParams(
        {std::string(CORVANA_RESOURCES_SOURCE) + "/gui_xml/tutorials/corvana_tour.xml"}, tours, ids, shared);
    ASSERT_EQ(tours.size(), 1u);
    // Fatal, since both loops below use the table's indexes on the steps of the file.
    ASSERT_EQ(tours[0].mSteps.size(), expected.size());
    // Gives a component's bounds in root coordinates, so that components at different depths of
    // the tree can be compared.
    auto area = [&root](juce::Component* component)
    { return root.getLocalArea(component, component->getLocalBounds()); };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const TutorialFiles::step& step = tours[0].mSteps[i];
        const SStep& want = expected[i];
        EXPECT_EQ(step.mTitle, want.mTitle);
        std::vector<std::string> lit;
        // The lit names are the focus, if the step has one, and the listeners separated by ';'.
        // Order counts, because the vectors are compared element by element: the settings screen
        // has to give Toolbar_Settings_Button before Footer_Cpu_Slot.
        if (!step.mFocus.empty())
        {
            lit.push_back(step.mFocus);
        }
        SplitString(step.mListeners, lit, ";", true);
        // Empty names are dropped, so an empty listener list or a doubled ';' does not add an
        // entry that the table lacks.
        lit.erase(std::remove(lit.begin(), lit.end(), std::string()), lit.end());
        EXPECT_EQ(lit, want.mLit) << want.mTitle;
        for (const std::string& name : want.mSubject)
        {
            SmartComponent* subject = builder.GetComponent(name);
            ASSERT_NE(subject, nullptr) << name;
            // One lit component that holds the whole subject is enough. Equal bounds count as
            // inside, which is how Toolbar_MidiAssign_Switch passes as both lit component and
            // subject. A lit name the builder does not know counts as no match.
            EXPECT_TRUE(std::any_of(lit.begin(), lit.end(),
                                    [&](const std::string& litName)
                                    {
                                        SmartComponent* shown = builder.GetComponent(litName);
                                        return shown != nullptr && area(shown).contains(area(subject));
                                    }))
                << want.mTitle << ": " << name << " lies outside what the screen lights";
        }
        for (const std::string& word : want.mWords)
        {
            // The search is for an exact substring and case matters: "Browse" is not found in a
            // text that only says "browse".
            EXPECT_NE(step.mText.find(word), std::string::npos) << want.mTitle << ": " << word;
        }
    }
    // Played, each screen shows its text and lights its components (the
    // veil's hole holds them); its picture is saved for review.
    auto* focus = dynamic_cast<TutoFocusComp*>(builder.GetComponent("tuto"));
    ASSERT_NE(focus, nullptr);
    // The welcome popup is still open from the first start. It is closed so that it does not
    // appear in the pictures of the steps.
    welcome->CloseComponent({});
    // Loading already shows the first screen, so the loop moves on from its second pass only: five
    // screens take four calls of GoToNextStep.
    tour->LoadTutorial(0);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (i > 0)
        {
            tour->GoToNextStep();
        }
        ASSERT_TRUE(focus->isVisible()) << expected[i].mTitle;
        EXPECT_EQ(focus->GetTitleText()->GetText(), expected[i].mTitle);
        EXPECT_EQ(focus->GetTextText()->GetText(), tours[0].mSteps[i].mText);
        // The geometry is updated before it is read, so that the holes compared belong to the
        // screen now shown.
        focus->UpdateFocusGeometry();
        const STutoFocusGeometry geometry = focus->GetPublishedGeometry();
        for (const std::string& name : expected[i].mLit)
        {
            const juce::Rectangle<int> lit = area(builder.GetComponent(name));
            // A single hole has to contain the whole component. Two holes that each cover a part
            // of it do not satisfy the check.
            EXPECT_TRUE(std::any_of(geometry.mHoles.begin(), geometry.mHoles.end(),
                                    [&](const juce::Rectangle<int>& hole) { return hole.contains(lit); }))
                << expected[i].mTitle << ": " << name << " " << lit.toString() << " is not lit";
        }
        SavePng(Render(root), "/tmp/corvana-tour-step-" + std::to_string(i + 1) + ".png");
    }

    // The learn screen's switch is the one bound to "MIDI Assign", under the
    // name its text gives it.
    auto* learn = dynamic_cast<ButtonControlled*>(builder.GetComponent("Toolbar_MidiAssign_Switch"));
    ASSERT_NE(learn, nullptr);
    ASSERT_EQ(learn->GetNbParams(), 1u);
    // The expected id is looked up by the parameter's title in the loaded content, so this check
    // does not depend on a fixed number.
    EXPECT_EQ(learn->GetParamIdFromIdx(0), params.IdOf("MIDI Assign"));
    EXPECT_EQ(learn->GetText(), "Learn");
    // The presets screen speaks of the bar's own buttons.
    EXPECT_EQ(builder.GetComponent("Toolbar_Browser")->GetText(), "Browse");
}
