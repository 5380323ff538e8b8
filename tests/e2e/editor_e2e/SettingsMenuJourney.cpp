// The preset bar's settings menu in the hosted editor, end to end: its
// About, zoom and tour items do what the header, the footer and the welcome
// question do. The menu is opened with a real click on its button and walked
// with the arrow keys, from a thread of its own (the menu runs its own
// message loop inside the click); each submenu's picture is an artefact.
#include "EditorTestProcess.h"
#include "JourneySteps.h"
#include "MenuPicking.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;

// How long a wait for the editor's answer may take on a loaded machine; the
// waits end as soon as the answer is there.
constexpr int kPatienceMs = 10000;
// How long a key may take to show its effect on the menu before the walk is
// abandoned; a walk of the menu may take three patiences.
constexpr int kKeyPatienceMs = 10000;
constexpr int kWalkPatienceMs = 3 * kPatienceMs;
// The tour's first screen and its number of screens.
constexpr const char* kTourFirstTitle = "Welcome to Corvana";
constexpr const char* kTourFirstStep = "1/5";

// Key walks from the closed menu: Up from nothing reaches the last item
// (About), then Help, Tutorials and Resize Window; Right opens a submenu on
// its first enabled item.
const std::vector<std::string> kAbout{"Up", "Return"};
const std::vector<std::string> kZoomOut{"Up", "Up", "Up", "Up", "Right", "Return"};
const std::vector<std::string> kZoomIn{"Up", "Up", "Up", "Up", "Right", "Down", "Return"};
const std::vector<std::string> kFirstTour{"Up", "Up", "Up", "Right", "Return"};

// The menu windows opened since before, viewable, top level.
std::vector<SXWindow> NewMenus(XSession& x, const std::vector<unsigned long>& before)
{
    std::vector<SXWindow> out;
    for (const SXWindow& window : x.Tree(x.Root()))
    {
        if (window.mDepth == 1 && window.mViewable && window.mScreenBounds.getHeight() >= 24 &&
            std::find(before.begin(), before.end(), window.mId) == before.end())
        {
            out.push_back(window);
        }
    }
    return out;
}

// The highlighted row's top in the menu window (its colour), -1 without one.
int HighlightedRow(XSession& x, unsigned long menu)
{
    const juce::Image shot = x.Screenshot(menu);
    const juce::Colour highlight(0xFFE0A040);
    for (int y = 0; y < shot.getHeight(); ++y)
    {
        for (int column = 0; column < shot.getWidth(); column += 4)
        {
            if (shot.getPixelAt(column, y).withAlpha(1.0f) == highlight)
            {
                return y;
            }
        }
    }
    return -1;
}

// What the keys change: the open menus and the row each highlights.
std::vector<int> MenuState(XSession& x, const std::vector<unsigned long>& before)
{
    std::vector<int> rows;
    for (const SXWindow& menu : NewMenus(x, before))
    {
        rows.push_back(HighlightedRow(x, menu.mId));
    }
    return rows;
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

    // Opens the settings menu and presses the keys; before the last one, with
    // a picture name, the screen over the editor and the open menus is saved.
    // On a loaded machine a click can come before the button takes it: the
    // menu is then asked for again.
    bool WalkSettingsMenu(const std::vector<std::string>& keys, const std::string& picture = {})
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (TryWalk(keys, picture) == PickOutcome::kPicked)
            {
                return true;
            }
        }
        return false;
    }

    PickOutcome TryWalk(const std::vector<std::string>& keys, const std::string& picture)
    {
        const SMapEntry button = Entry("Toolbar_Settings_Button");
        if (!button.mShowing)
        {
            ADD_FAILURE() << "the settings button does not show";
            return PickOutcome::kNoMenu;
        }
        std::vector<unsigned long> before;
        for (const SXWindow& window : mX.Tree(mX.Root()))
        {
            before.push_back(window.mId);
        }
        const juce::Rectangle<int> editor = mHost.EditorScreenBounds();
        const auto submenus = static_cast<std::size_t>(std::count(keys.begin(), keys.end(), "Right"));
        std::atomic<PickOutcome> outcome{PickOutcome::kNoMenu};
        std::atomic<bool> done{false};
        std::atomic<bool> released{false};
        std::thread walker(
            [&, before, editor, submenus]
            {
                XSession x;
                outcome = Walk(x, before, keys, submenus, editor, picture);
                done = true;
                // The menu holds the click's own loop on the message thread
                // until it closes, and on a loaded machine it can open after
                // the walk gave up: until that thread is back, whatever menu
                // opens is closed, with a click beside it when a key is lost.
                for (int tries = 0; x.IsOpen() && !released; ++tries)
                {
                    const bool open = !NewMenus(x, before).empty();
                    if (open && tries % 2 == 0)
                    {
                        x.Key("Escape", true);
                        x.Key("Escape", false);
                    }
                    else if (open)
                    {
                        x.Click(editor.getTopLeft() + juce::Point<int>(4, 4));
                    }
                    x.Flush();
                    std::this_thread::sleep_for(std::chrono::milliseconds(open ? 500 : 50));
                }
            });
        // The pointer stays on the button: off the menus, whose highlight
        // it would otherwise take from the keys.
        mX.Click(button.mBounds.getCentre());
        PluginHost::Pump(kWalkPatienceMs + 2000, [&] { return done.load(); });
        // A click the editor has not taken yet waits in its queue: the pump
        // takes it while the walker still closes the menu it may open.
        mX.Flush();
        PluginHost::Pump(200);
        released = true;
        walker.join();
        return outcome;
    }

    static PickOutcome Walk(XSession& x, const std::vector<unsigned long>& before,
                            const std::vector<std::string>& keys, std::size_t submenus,
                            juce::Rectangle<int> editor, const std::string& picture)
    {
        using Clock = std::chrono::steady_clock;
        const auto walkEnd = Clock::now() + std::chrono::milliseconds(kWalkPatienceMs);
        const auto waitFor = [&](int ms, const std::function<bool()>& condition)
        {
            const auto end = std::min(walkEnd, Clock::now() + std::chrono::milliseconds(ms));
            while (!condition())
            {
                if (Clock::now() >= end)
                {
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return true;
        };
        // Gives the key once and waits for its effect. A key given again
        // could count twice when the menu is only slow to show it, so a walk
        // whose key shows nothing is abandoned (and walked again from the
        // start by the caller).
        const auto press = [&](const std::string& key, const std::function<bool()>& effect)
        {
            x.Key(key, true);
            x.Key(key, false);
            x.Flush();
            return waitFor(kKeyPatienceMs, effect);
        };
        // Keys reach the menu once it is painted.
        if (!waitFor(kPatienceMs,
                     [&]
                     {
                         const std::vector<SXWindow> menus = NewMenus(x, before);
                         return !menus.empty() && ColourStats(x.Screenshot(menus.front().mId)).mDistinct > 4;
                     }))
        {
            return NewMenus(x, before).empty() ? PickOutcome::kNoMenu : PickOutcome::kMenuStayedOpen;
        }
        bool walked = true;
        for (std::size_t i = 0; walked && i + 1 < keys.size(); ++i)
        {
            const std::vector<int> was = MenuState(x, before);
            walked = press(keys[i], [&] { return MenuState(x, before) != was; });
        }
        // Every submenu the keys open shows, painted (more than its
        // background), before its picture or the last key.
        const bool opened =
            walked &&
            waitFor(kPatienceMs,
                    [&]
                    {
                        const std::vector<SXWindow> menus = NewMenus(x, before);
                        return menus.size() == submenus + 1 &&
                               std::all_of(menus.begin(), menus.end(),
                                           [&](const SXWindow& menu)
                                           { return ColourStats(x.Screenshot(menu.mId)).mDistinct > 4; });
                    });
        if (opened && !picture.empty())
        {
            juce::Rectangle<int> area = editor;
            for (const SXWindow& menu : NewMenus(x, before))
            {
                area = area.getUnion(menu.mScreenBounds);
            }
            const juce::Image screen = x.Screenshot(x.Root());
            SavePng(screen.getClippedImage(area.getIntersection(screen.getBounds())),
                    juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(picture + ".png"));
        }
        const bool closed =
            press(opened ? keys.back() : "Escape", [&] { return NewMenus(x, before).empty(); });
        return opened && closed ? PickOutcome::kPicked : PickOutcome::kMenuStayedOpen;
    }

    // Walks the menu until the condition holds: a loaded machine can close
    // the menu before the last key, and each choice here may come twice
    // (About, a zoom step at the end of the range, a tour from its start).
    bool ChooseUntil(const std::vector<std::string>& keys, const std::function<bool()>& until)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (WalkSettingsMenu(keys) && PluginHost::Pump(kPatienceMs, until))
            {
                return true;
            }
        }
        return false;
    }

    // The pictures of the menu with each submenu open, nothing chosen, for a
    // look by eye: only with CORVANA_E2E_MENU_PICTURES set (ten more walks).
    void PictureTheMenu(const std::string& size)
    {
        if (std::getenv("CORVANA_E2E_MENU_PICTURES") == nullptr)
        {
            return;
        }
        const std::pair<const char*, std::vector<std::string>> walks[] = {
            {"main", {"Up", "Escape"}},
            {"export", {"Up", "Up", "Up", "Up", "Up", "Up", "Right", "Escape"}},
            {"resize", {"Up", "Up", "Up", "Up", "Right", "Escape"}},
            {"tutorials", {"Up", "Up", "Up", "Right", "Escape"}},
            {"help", {"Up", "Up", "Right", "Escape"}},
        };
        // Escape closes the whole menu, from a submenu too.
        for (const auto& [name, keys] : walks)
        {
            EXPECT_TRUE(WalkSettingsMenu(keys, "settings-menu-Dark-" + size + "-" + name)) << name;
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
    ASSERT_TRUE(ChooseUntil(kAbout, [this] { return Entry("AboutPanel").mShowing; }))
        << "About opened nothing";
    // Its content takes the click where no text lies: the top right corner.
    const juce::Rectangle<int> about = Entry("AboutPanel").mBounds;
    ASSERT_TRUE(Vantrel::TestSupport::Host::ClickAtUntil(mX, {about.getRight() - 12, about.getY() + 12},
                                                         kPatienceMs,
                                                         [this] { return !Entry("AboutPanel").mShowing; }))
        << "the about panel did not close";

    // 3. Zoom Out at 100 % and Zoom In at 75 % resize as the footer's icons do.
    const juce::Rectangle<int> full = EditorSize();
    ASSERT_TRUE(ChooseUntil(kZoomOut, [&] { return EditorSize() != full; }))
        << "Zoom Out at 100 % left the window at " << full.toString();
    const juce::Rectangle<int> small = EditorSize();
    EXPECT_EQ(small.getWidth(), full.getWidth() * 3 / 4);
    ASSERT_TRUE(Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), "Footer_ZoomIn", kPatienceMs,
                                                       [&] { return EditorSize() == full; }));
    WaitUntilMapSettles(UiMap());
    ASSERT_TRUE(Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), "Footer_ZoomOut", kPatienceMs,
                                                       [&] { return EditorSize() != full; }));
    EXPECT_EQ(EditorSize(), small) << "the footer's Zoom Out gives another size";
    WaitUntilMapSettles(UiMap());
    PictureTheMenu("75");
    EXPECT_TRUE(ChooseUntil(kZoomIn, [&] { return EditorSize() == full; }))
        << "Zoom In at 75 % left the window at " << EditorSize().toString();
    WaitUntilMapSettles(UiMap());

    // 4. The tour from the menu with the preset as loaded starts at once.
    const std::string unmodified = Entry("Toolbar_Preset_Preset").mText;
    ASSERT_TRUE(ChooseUntil(kFirstTour, [this] { return Entry("tuto").mShowing; })) << MapNames(UiMap());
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
        ASSERT_TRUE(ChooseUntil(kFirstTour, [this] { return Entry("MessagePopup").mShowing; }))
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
    ASSERT_TRUE(ChooseUntil(kFirstTour, [this] { return Entry("tuto").mShowing; })) << MapNames(UiMap());
    ExpectTheTourAtItsFirstStep();
    CloseTour();
}

} // namespace
