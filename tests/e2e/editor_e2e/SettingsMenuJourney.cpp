// The preset bar's settings menu in the hosted editor, end to end: its
// About, zoom and tour items do what the header, the footer and the welcome
// question do. The menu is opened with a real click on its button and each
// item is chosen with the pointer, by its text and its place on the screen,
// from a thread of its own (the menu runs its own message loop inside the
// click); each submenu's picture is an artefact.
#include "EditorTestProcess.h"
#include "JourneySteps.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/MenuChoice.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using namespace Vantrel::TestSupport::Host;

// How long a wait for the editor's answer may take at most: a failsafe, the
// waits end as soon as the answer is there.
constexpr int kPatienceMs = 60000;
// The tour's first screen and its number of screens.
constexpr const char* kTourFirstTitle = "Welcome to Corvana";
constexpr const char* kTourFirstStep = "1/5";

// The items as the menu names them, from the menu down to the chosen one.
const std::vector<std::string> kAbout{"About"};
const std::vector<std::string> kZoomOut{"Resize Window", "Zoom Out (Ctrl+Num-)"};
const std::vector<std::string> kZoomIn{"Resize Window", "Zoom In (Ctrl+Num+)"};
const std::vector<std::string> kFirstTour{"Tutorials", "corvana_tour"};

// A picture of the artefacts; a failure's own carries the process id, so
// that runs side by side keep theirs.
juce::File Artefact(const std::string& name)
{
    return juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(name + ".png");
}
juce::File FailureShot(const std::string& name)
{
    return Artefact(name + "-" + std::to_string(getpid()));
}

class SettingsMenuJourney : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEditorTestProcess("settings-menu-e2e.log", "settings-menu-e2e-ui-map.json");
    }
    static void TearDownTestSuite() { StopEditorTestProcess(); }

    void SetUp() override
    {
        LoadBundle();
        ASSERT_TRUE(mHost.HasEditor()) << "the bundle offers no editor";
        ASSERT_TRUE(mX.IsOpen() && mX.HasXTest()) << "no X display with XTest";
        mX.DisablePointerAcceleration();
    }
    void TearDown() override { mHost.Unload(); }

    void LoadBundle() { Vantrel::TestSupport::Host::LoadProductBundle(mHost); }

    static juce::File& UiMap() { return EditorTestProcess().mUiMap; }
    SMapEntry Entry(const std::string& name) const { return MapEntry(UiMap(), name); }
    // Opens the editor with its UI map written afresh; whether the welcome
    // question showed.
    bool OpenEditor()
    {
        UiMap().deleteFile();
        if (!mHost.OpenEditor() || !PluginHost::Pump(kPatienceMs, [] { return UiMap().existsAsFile(); }))
        {
            ADD_FAILURE() << "the editor wrote no UI map to " << UiMap().getFullPathName();
            return false;
        }
        WaitUntilMapSettles(UiMap());
        const bool welcome = Entry("First Start MessagePopup").mShowing;
        // The menus take their keys through the editor's window; without
        // the question to answer nothing else gives it the focus.
        if (!welcome)
        {
            mHost.FocusEditor(mX);
        }
        return welcome;
    }

    juce::Rectangle<int> EditorSize() const { return mHost.EditorScreenBounds().withZeroOrigin(); }

    // After a resize the UI map is written anew a while later: the places
    // it gives hold once its footer spans the window.
    void WaitUntilTheMapFollowsTheSize()
    {
        const auto follows = [this]
        {
            const SMapEntry footer = Entry("Footer");
            return footer.mShowing && std::abs(footer.mBounds.getWidth() - EditorSize().getWidth()) <= 2;
        };
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, follows))
            << "the UI map's footer is at " << Entry("Footer").mBounds.toString() << " in a window of "
            << EditorSize().toString();
        WaitUntilMapSettles(UiMap());
    }

    // Opens the settings menu with a click on its button and chooses the
    // item at the end of path as a player does (by its text and its place on
    // the screen), then waits for until(). A failure names the step, the
    // choice and what the editor showed, a screenshot kept.
    bool Choose(const std::vector<std::string>& path, const std::function<bool()>& until)
    {
        WaitUntilTheMapFollowsTheSize();
        const SMapEntry button = Entry("Toolbar_Settings_Button");
        if (!button.mShowing)
        {
            ADD_FAILURE() << "the settings button does not show";
            return false;
        }
        const std::string name = "settings-menu-failure-" + std::to_string(++mChoices);
        SMenuChoice choice;
        choice.mPath = path;
        choice.mFailureShot = FailureShot(name);
        const SMenuOutcome outcome =
            ChooseFromMenu(mX, UiMap(), button.mBounds.getCentre(), mHost.EditorScreenBounds(), choice);
        if (!outcome.mChosen)
        {
            ADD_FAILURE() << outcome.mReport;
            return false;
        }
        if (!PluginHost::Pump(kPatienceMs, until))
        {
            SavePng(mX.Screenshot(mX.Root()), FailureShot(name));
            ADD_FAILURE() << "chose \"" << path.back() << "\": no answer; the editor shows "
                          << EditorSize().toString()
                          << " (screenshot: " << FailureShot(name).getFullPathName() << "), its map:\n"
                          << MapNames(UiMap());
            return false;
        }
        return true;
    }

    // The pictures of the menu with each submenu open, nothing chosen, for a
    // look by eye: only with CORVANA_E2E_MENU_PICTURES set.
    void PictureTheMenu(const std::string& size)
    {
        if (std::getenv("CORVANA_E2E_MENU_PICTURES") == nullptr)
        {
            return;
        }
        const std::pair<const char*, std::vector<std::string>> walks[] = {
            {"main", {"About"}},       {"export", {"Export", "Export Preset..."}}, {"resize", kZoomOut},
            {"tutorials", kFirstTour}, {"help", {"Help", "User Manual"}},
        };
        for (const auto& [name, path] : walks)
        {
            SMenuChoice choice;
            choice.mPath = path;
            choice.mDismiss = true;
            choice.mPicture = Artefact("settings-menu-Dark-" + size + "-" + name);
            choice.mFailureShot = FailureShot("settings-menu-failure-picture-" + std::string(name));
            const SMenuOutcome outcome =
                ChooseFromMenu(mX, UiMap(), Entry("Toolbar_Settings_Button").mBounds.getCentre(),
                               mHost.EditorScreenBounds(), choice);
            EXPECT_TRUE(outcome.mChosen) << name << ": " << outcome.mReport;
        }
    }

    bool TourStartsAtItsFirstStep() const
    {
        return Entry("tuto").mShowing && Entry("tuto_TextBox_Steps").mText == kTourFirstStep &&
               Entry("tuto_TextBox_Title").mText == kTourFirstTitle;
    }

    // The tour's veil shows over the menu's button once it runs, so its
    // texts are awaited on their own (a loaded machine writes them late).
    void ExpectTheTourAtItsFirstStep() const
    {
        EXPECT_TRUE(PluginHost::Pump(2 * kPatienceMs, [this] { return TourStartsAtItsFirstStep(); }))
            << "the tour shows \"" << Entry("tuto_TextBox_Title").mText << "\" at \""
            << Entry("tuto_TextBox_Steps").mText << "\"";
    }

    void CloseTour()
    {
        ASSERT_TRUE(Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), "tuto_TextBox_Close", kPatienceMs,
                                                           [this] { return !Entry("tuto").mShowing; }))
            << "the tour did not close";
        WaitUntilMapSettles(UiMap());
    }

    juce::AudioProcessorParameter* FindParameter(const juce::String& name) const
    {
        for (juce::AudioProcessorParameter* parameter : mHost.Plugin()->getParameters())
        {
            if (parameter->getName(64) == name)
            {
                return parameter;
            }
        }
        return nullptr;
    }

    PluginHost mHost;
    XSession mX;
    int mChoices = 0;
};

TEST_F(SettingsMenuJourney, AboutTheZoomStepsAndTheTourAnswerFromTheMenuAlsoAfterARestart)
{
    // 1. The first start asks about the tour; "No".
    ASSERT_TRUE(OpenEditor()) << "no welcome question on the first start:\n" << MapNames(UiMap());
    ASSERT_TRUE(DeclineFirstStartTour(mX, UiMap(), kPatienceMs));
    EXPECT_FALSE(Entry("tuto").mShowing);
    PictureTheMenu("100");

    // 2. About opens the about panel, as the header does; a click closes it.
    ASSERT_FALSE(Entry("AboutPanel").mShowing);
    ASSERT_TRUE(Choose(kAbout, [this] { return Entry("AboutPanel").mShowing; })) << "About opened nothing";
    // Its content takes the click where no text lies: the top right corner.
    const juce::Rectangle<int> about = Entry("AboutPanel").mBounds;
    ASSERT_TRUE(Vantrel::TestSupport::Host::ClickAtUntil(mX, {about.getRight() - 12, about.getY() + 12},
                                                         kPatienceMs,
                                                         [this] { return !Entry("AboutPanel").mShowing; }))
        << "the about panel did not close";

    // 3. Zoom Out at 100 % and Zoom In at 75 % resize as the footer's icons do.
    const juce::Rectangle<int> full = EditorSize();
    ASSERT_TRUE(Choose(kZoomOut, [&] { return EditorSize() != full; }))
        << "Zoom Out at 100 % left the window at " << full.toString();
    const juce::Rectangle<int> small = EditorSize();
    EXPECT_EQ(small.getWidth(), full.getWidth() * 3 / 4);
    WaitUntilTheMapFollowsTheSize();
    ASSERT_TRUE(Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), "Footer_ZoomIn", kPatienceMs,
                                                       [&] { return EditorSize() == full; }));
    WaitUntilTheMapFollowsTheSize();
    ASSERT_TRUE(Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), "Footer_ZoomOut", kPatienceMs,
                                                       [&] { return EditorSize() != full; }));
    EXPECT_EQ(EditorSize(), small) << "the footer's Zoom Out gives another size";
    WaitUntilTheMapFollowsTheSize();
    PictureTheMenu("75");
    EXPECT_TRUE(Choose(kZoomIn, [&] { return EditorSize() == full; }))
        << "Zoom In at 75 % left the window at " << EditorSize().toString();
    WaitUntilTheMapFollowsTheSize();

    // 4. The tour from the menu with the preset as loaded starts at once.
    const std::string unmodified = Entry("Toolbar_Preset_Preset").mText;
    ASSERT_TRUE(Choose(kFirstTour, [this] { return Entry("tuto").mShowing; })) << MapNames(UiMap());
    ExpectTheTourAtItsFirstStep();
    EXPECT_FALSE(Entry("MessagePopup").mShowing);
    CloseTour();

    // 5. With the preset modified it asks first: Cancel leaves the preset
    // and its mark, Ok starts the tour.
    juce::AudioProcessorParameter* tuning = FindParameter("Tuning");
    ASSERT_NE(tuning, nullptr);
    tuning->setValueNotifyingHost(tuning->getValue() > 0.5f ? 0.25f : 0.75f);
    const float edited = tuning->getValue();
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                 [&] { return Entry("Toolbar_Preset_Preset").mText == unmodified + "*"; }))
        << "the bar shows \"" << Entry("Toolbar_Preset_Preset").mText << "\"";
    const struct
    {
        const char* mButton;
        bool mStarts;
    } answers[] = {{"MessagePopup Buttons 2", false}, {"MessagePopup Buttons 1", true}};
    for (const auto& answer : answers)
    {
        ASSERT_TRUE(Choose(kFirstTour, [this] { return Entry("MessagePopup").mShowing; }))
            << "no warning before the tour over a modified preset";
        EXPECT_EQ(Entry("MessagePopup Title").mText, "Warning");
        EXPECT_FALSE(Entry("tuto").mShowing);
        ASSERT_TRUE(Vantrel::TestSupport::Host::ClickUntil(
            mX, UiMap(), answer.mButton, kPatienceMs, [this] { return !Entry("MessagePopup").mShowing; }));
        WaitUntilMapSettles(UiMap());
        if (answer.mStarts)
        {
            ExpectTheTourAtItsFirstStep();
            CloseTour();
            continue;
        }
        EXPECT_FALSE(Entry("tuto").mShowing) << "Cancel started the tour";
        EXPECT_EQ(Entry("Toolbar_Preset_Preset").mText, unmodified + "*");
        EXPECT_FLOAT_EQ(tuning->getValue(), edited);
    }

    // 6. After a restart the welcome question stays answered and the menu
    // still starts the tour.
    mHost.Unload();
    LoadBundle();
    EXPECT_FALSE(OpenEditor()) << "the welcome question came again after No";
    ASSERT_TRUE(Choose(kFirstTour, [this] { return Entry("tuto").mShowing; })) << MapNames(UiMap());
    ExpectTheTourAtItsFirstStep();
    CloseTour();
}

} // namespace
