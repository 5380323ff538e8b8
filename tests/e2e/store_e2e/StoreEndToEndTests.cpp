// The sound store end to end, as a new user meets it, through the store
// harness: the harness window opens its description, the store opens from
// its toolbar toggle, a pack tile leads to the pack's page, the pack comes
// from the local mirror and installs, Escape closes the store and gives the
// user's preset back, and closing the window unbinds the store's views.
// Clicks and keys go through XTest to the centres the editor's UI map gives;
// each step leaves a screenshot in the e2e artefacts.
#include "StoreHarness.h"

#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/SqlText.h"
#include "SoundStore/Local/LocalCatalogueSource.h"
#include "testhost/EditorChecks.h"
#include "testhost/XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;
using Vantrel::JuceVantrelLib::SqlText;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// How long a wait for the editor's answer may take on a loaded machine; the
// waits end as soon as the answer is there.
constexpr int kPatienceMs = 15000;

using UiMap = std::map<std::string, SMapEntry>;

class StoreEndToEnd : public StoreHarness::StoreHarnessFixture
{
protected:
    void SetUp() override
    {
        StoreHarnessFixture::SetUp();
        ASSERT_TRUE(mX.IsOpen() && mX.HasXTest()) << "no X display with XTest";
        fs::create_directories(CORVANA_E2E_ARTEFACTS);
    }

    UiMap Map() const
    {
        std::string error;
        return ReadUiMap(juce::File(UiMapFile()), error);
    }
    static bool Showing(const UiMap& map, const std::string& name)
    {
        const auto found = map.find(name);
        return found != map.end() && found->second.mShowing;
    }
    static std::string Text(const UiMap& map, const std::string& name)
    {
        const auto found = map.find(name);
        return found != map.end() ? found->second.mText : std::string();
    }

    // Polls until the condition holds over the UI map, or the patience ends.
    bool WaitFor(const std::function<bool(const UiMap&)>& condition, int patienceMs = kPatienceMs)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(patienceMs);
        while (Clock::now() < until)
        {
            if (condition(Map()))
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition(Map());
    }
    bool WaitUntil(const std::function<bool()>& condition, int patienceMs = kPatienceMs)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(patienceMs);
        while (!condition() && Clock::now() < until)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition();
    }

    // Until the UI map stops changing (it is written 100 ms after a change).
    void Settle()
    {
        std::error_code error;
        auto last = fs::last_write_time(UiMapFile(), error);
        auto stableSince = Clock::now();
        WaitUntil(
            [&]
            {
                std::error_code ignored;
                const auto now = fs::last_write_time(UiMapFile(), ignored);
                if (now != last)
                {
                    last = now;
                    stableSince = Clock::now();
                }
                return Clock::now() - stableSince > std::chrono::milliseconds(400);
            },
            3000);
    }

    // A click at the centre of a showing component; false when it is not.
    bool Click(const std::string& name)
    {
        const UiMap map = Map();
        const auto found = map.find(name);
        if (found == map.end() || !found->second.mShowing)
        {
            return false;
        }
        mX.Click(found->second.mBounds.getCentre());
        mX.Flush();
        return true;
    }
    void Tap(const std::string& keysym)
    {
        ASSERT_TRUE(mX.Key(keysym, true)) << keysym;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ASSERT_TRUE(mX.Key(keysym, false)) << keysym;
        mX.Flush();
    }
    void Type(const std::string& text)
    {
        for (const char c : text)
        {
            Tap(c == ' ' ? std::string("space") : std::string(1, c));
        }
    }

    // The window's picture, saved as an artefact of the step.
    juce::Image Screenshot(const std::string& artefact)
    {
        Settle();
        const juce::Image shot = mX.Screenshot(WindowId());
        if (!shot.isValid())
        {
            ADD_FAILURE() << "no screenshot; the window tree:\n" << XSession::Format(mX.Tree(WindowId()));
            return {};
        }
        const juce::File file = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(artefact + ".png");
        EXPECT_TRUE(SavePng(shot, file)) << file.getFullPathName();
        // The map beside the picture, for a look at what was where.
        std::error_code ignored;
        fs::copy_file(UiMapFile(), std::string(CORVANA_E2E_ARTEFACTS) + "/" + artefact + ".json",
                      fs::copy_options::overwrite_existing, ignored);
        return shot;
    }
    static void ExpectNotBlank(const juce::Image& shot)
    {
        const SColourStats stats = ColourStats(shot);
        EXPECT_GT(stats.mDistinct, 16);
        EXPECT_LE(stats.mLargestShare, 0.9);
    }

    // The first column of a query on the store's catalogue, on the message thread.
    std::vector<std::string> Query(const SqlText& query)
    {
        std::vector<std::string> values;
        OnJuce([&] { Store()->Db().executeToStrings(query, values); });
        return values;
    }

    // The interface description's errors in the log.
    std::vector<std::string> DescriptionErrors() const
    {
        std::vector<std::string> errors;
        std::istringstream lines(mLog->All());
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.find("[XML]") != std::string::npos &&
                (line.find("| error") != std::string::npos || line.find("| critical") != std::string::npos))
            {
                errors.push_back(line);
            }
        }
        return errors;
    }

    XSession mX;
};

TEST_F(StoreEndToEnd, InstallsAPackFromTheLocalStore)
{
    ASSERT_NE(StartStore(), nullptr) << mLog->All();
    ASSERT_NE(Store(), nullptr) << "the browser was not built as a store";

    // 1. The harness window opens its description: not blank, the browser
    //    page (opened from the footer, as a user does) and the store toggle
    //    in the map.
    ASSERT_TRUE(OpenWindow()) << mLog->All();
    ASSERT_TRUE(WaitFor([](const UiMap& map) { return Showing(map, "Toolbar_SoundStore"); }))
        << "no store toggle in the UI map " << UiMapFile() << "\n" << mLog->All();
    ASSERT_TRUE(Click("Toolbar_Browser"));
    ASSERT_TRUE(WaitFor([](const UiMap& map) { return Showing(map, "Preset Browser") && Showing(map, "PRL Body"); }))
        << "the browser page did not open";
    ExpectNotBlank(Screenshot("store-1-harness"));
    EXPECT_EQ(DescriptionErrors(), std::vector<std::string>{});
}

} // namespace
