// The icon buttons of the playlist rows and of the toolbar, end to end: the
// built bundle in JUCE's VST 3 host on a 1920 x 1200 virtual screen with
// fresh, writable user folders, driven through XTest as a person moves and
// clicks: the pointer rests on a row, its bin or pencil is clicked. What the
// clicks changed is read back from the panel (the UI map), the catalogue and
// the concert file, also after a clean close and a new start.
#include "EditorTestProcess.h"
#include "JourneySteps.h"
#include "ReadOnlyCatalogue.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/MenuChoice.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;

// The failsafe of a wait for the editor's answer (each ends once it holds;
// a retried click gets a third of it): a new start on a loaded machine is slow.
constexpr int kPatienceMs = 30000;
const char* const kPlaylist = "Gig Set";
const char* const kPreset = "Warm Tine";
// Typed key by key, without the shift key.
const char* const kNewName = "encore";
// The result list's row height at the editor's full resolution.
constexpr int kResultRowHeight = 24;
const char* const kRowPrefix = "Playlists Filter_Item_";

class RowIconsJourney : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEditorTestProcess("row-icons-e2e.log", "row-icons-e2e-ui-map.json"); }
    static void TearDownTestSuite() { StopEditorTestProcess(); }

    void SetUp() override
    {
        ASSERT_TRUE(mX.IsOpen() && mX.HasXTest()) << "no X display with XTest";
        mX.DisablePointerAcceleration();
    }
    void TearDown() override { mHost.Unload(); }

    static juce::File& UiMap() { return EditorTestProcess().mUiMap; }
    static juce::File PlaylistFolder()
    {
        return Folder("XDG_DATA_HOME").getChildFile("Vantrel/Corvana/User/Playlist");
    }
    static juce::File ConcertFile() { return PlaylistFolder().getChildFile("plugin.concert.xml"); }

    // The concert file of an earlier session: one playlist holding one
    // preset, whose private copy lies in the playlist folder.
    static void WriteConcert()
    {
        using namespace Vantrel::JuceVantrelLib;
        PresetData preset;
        preset.mId = PresetDataId("Stage Pack", kPreset, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        preset.mId.mPlaylistPreset = 1;
        const std::string relative = std::string("0a1b2c3d4e/User/Stage Pack/") + kPreset;
        const juce::File copy = PlaylistFolder().getChildFile(kPlaylist).getChildFile(relative);
        ASSERT_TRUE(copy.getParentDirectory().createDirectory());
        ASSERT_TRUE(WritePresetFile(copy.getFullPathName().toStdString(), preset));
        ASSERT_TRUE(ConcertFile().replaceWithText(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<playlist index=\"0\" name=\"" +
            std::string(kPlaylist) + "\">\n\t\t<preset name=\"" + kPreset + "\" path=\"" + relative +
            "\" index=\"0\"/>\n\t</playlist>\n\t<info current_index=\"-1\"/>\n</rootnode>\n"));
    }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Vantrel::TestSupport::Host::LoadProductBundle(mHost));
        ASSERT_NO_FATAL_FAILURE(
            Vantrel::TestSupport::Host::OpenEditorPastTour(mHost, mX, UiMap(), kPatienceMs));
    }

    // A clean close of the plug-in, and a new start of it.
    void Restart()
    {
        mHost.Unload();
        Start();
    }

    // The browser page with the playlist section unfolded.
    void OpenPlaylists()
    {
        ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("PRL Body").mShowing; }))
            << MapNames();
        if (!Entry("Playlists Zoomable").mShowing)
        {
            ASSERT_TRUE(
                ClickUntil("Fold Playlists Filter", [this] { return Entry("Playlists Zoomable").mShowing; }))
                << MapNames();
        }
    }

    SMapEntry Entry(const std::string& name) const { return MapEntry(UiMap(), name); }

    bool ClickUntil(const std::string& name, const std::function<bool()>& until)
    {
        return Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), name, kPatienceMs, until);
    }
    bool ClickAtUntil(juce::Point<int> at, const std::function<bool()>& until)
    {
        return Vantrel::TestSupport::Host::ClickAtUntil(mX, at, kPatienceMs, until);
    }

    // The showing playlist row with the text (its entries' names start with
    // the same prefix); empty without one.
    static std::string RowNamed(const std::string& text)
    {
        std::string error;
        for (const auto& [name, entry] : ReadUiMap(UiMap(), error))
        {
            if (entry.mShowing && entry.mText == text && name.rfind(kRowPrefix, 0) == 0 &&
                name.find(' ', std::strlen(kRowPrefix)) == std::string::npos)
            {
                return name;
            }
        }
        return {};
    }
    static std::string NamedByText(const std::string& text)
    {
        return Vantrel::TestSupport::Host::NamedByText(UiMap(), "", text);
    }
    static std::string MapNames() { return Vantrel::TestSupport::Host::MapNames(UiMap()); }

    // Rests the pointer on the row until its icon shows, then clicks the
    // icon's centre until until() holds.
    bool RestAndClick(const std::string& row, const std::string& icon, const std::function<bool()>& until)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            mX.MoveTo(Entry(row).mBounds.getCentre());
            if (!PluginHost::Pump(kPatienceMs / 3, [&] { return Entry(row + icon).mShowing; }))
            {
                continue;
            }
            mX.Click(Entry(row + icon).mBounds.getCentre());
            if (PluginHost::Pump(kPatienceMs / 3, until))
            {
                return true;
            }
        }
        return false;
    }

    void Type(const std::string& text) { TypeKeys(mX, text); }

    void Shot(const std::string& artefact)
    {
        WaitUntilMapSettles(UiMap());
        const juce::Image shot = mHost.EditorScreenshot(mX);
        ASSERT_TRUE(shot.isValid());
        EXPECT_TRUE(SavePng(shot, juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(artefact + ".png")));
    }

    // The concert file's playlists by name, with their entry counts.
    static std::map<std::string, int> OnFile()
    {
        return Vantrel::TestSupport::Host::PlaylistsOnFile(ConcertFile());
    }
    // Playlist name to its occupied entries in the catalogue.
    static std::map<std::string, int> InCatalogue()
    {
        ReadOnlyCatalogue catalogue(
            Folder("XDG_DATA_HOME").getChildFile("Vantrel/Presets/db.db3").getFullPathName().toStdString());
        std::map<std::string, int> out;
        for (const auto& row :
             catalogue.Rows("SELECT pl.name, COUNT(NULLIF(pp.preset_key, -1)) FROM Playlists pl "
                            "LEFT JOIN Preset_Playlists pp ON pp.playlist_key = pl.key_id "
                            "GROUP BY pl.key_id"))
        {
            out[row[0]] = std::stoi(row[1]);
        }
        return out;
    }

    // A few blocks on the test thread, the host's audio thread, as a host
    // runs them: the processor takes the parameter changes sent to it.
    void Process()
    {
        juce::AudioPluginInstance& plugin = *mHost.Plugin();
        const int channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(std::max(2, channels), 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            buffer.clear();
            plugin.processBlock(buffer, midi);
            PluginHost::Pump(20);
        }
    }

    // The hammer's hardness knob dragged on the instrument page, down from a
    // high value, up from a low one; a drag the loaded machine lost is made
    // again.
    void TurnHardness()
    {
        const float before = Hardness();
        ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("Knob_HammerHardness").mShowing; }));
        const juce::Point<int> knob = Entry("Knob_HammerHardness").mBounds.getCentre();
        for (int attempt = 0; attempt < 3 && std::fabs(Hardness() - before) < 0.01F; ++attempt)
        {
            mX.MoveTo(knob);
            PluginHost::Pump(100);
            mX.Button(1, true);
            PluginHost::Pump(50);
            for (int step = 0; step < 6; ++step)
            {
                mX.MoveBy(0, before > 0.5F ? 5 : -5);
                PluginHost::Pump(20);
            }
            mX.Button(1, false);
            Process();
            PluginHost::Pump(kPatienceMs / 3, [&] { return std::fabs(Hardness() - before) > 0.01F; });
        }
        ASSERT_GT(std::fabs(Hardness() - before), 0.01F) << "the drag did not turn the knob";
    }

    // The concert page's Save; a concert never saved asks its name first.
    void SaveConcert()
    {
        ASSERT_TRUE(ClickUntil("Browser_Concerts", [this] { return Entry("Concert Save Button").mShowing; }));
        mX.Click(Entry("Concert Save Button").mBounds.getCentre());
        if (PluginHost::Pump(kPatienceMs / 3, [this] { return Entry("Project Save Name Editor").mShowing; }))
        {
            ASSERT_TRUE(ClickUntil("Project Save Name Editor", [] { return true; }));
            PluginHost::Pump(300);
            Type("gig");
            ASSERT_TRUE(ClickUntil("Project Save Button Ok",
                                   [this] { return !Entry("Project Save Name Editor").mShowing; }));
        }
    }

    // The host's value of the hammer's hardness.
    float Hardness() const
    {
        for (juce::AudioProcessorParameter* parameter : mHost.Plugin()->getParameters())
        {
            if (parameter->getName(64) == "Hammer Hardness")
            {
                return parameter->getValue();
            }
        }
        ADD_FAILURE() << "the host sees no hammer hardness";
        return -1.0F;
    }

    PluginHost mHost;
    XSession mX;
};

using Playlists = std::map<std::string, int>;

// The bin of a playlist's row asks, and Ok deletes the playlist: gone from
// the panel, the catalogue and, after a clean close, the concert file; a new
// start does not bring it back.
TEST_F(RowIconsJourney, ThePlaylistsBinDeletesItAfterTheQuestion)
{
    WriteConcert();
    Start();
    OpenPlaylists();
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return !RowNamed(kPlaylist).empty(); })) << MapNames();
    ASSERT_EQ(InCatalogue(), (Playlists{{kPlaylist, 1}}));
    const std::string row = RowNamed(kPlaylist);
    std::string question;
    ASSERT_TRUE(
        RestAndClick(row, " delete", [&] { return !(question = NamedByText("Delete Playlist")).empty(); }))
        << "no question:\n"
        << MapNames();
    Shot("row-icons-1-delete-question");
    const std::string popup = question.substr(0, question.size() - std::string(" Title").size());
    ASSERT_EQ(Entry(popup + " Buttons 1").mText, "Ok") << MapNames();
    ASSERT_TRUE(ClickUntil(popup + " Buttons 1", [] { return RowNamed(kPlaylist).empty(); })) << MapNames();
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [] { return InCatalogue().empty(); }));
    Shot("row-icons-2-deleted");
    mHost.Unload();
    EXPECT_EQ(OnFile(), Playlists{});
    Start();
    OpenPlaylists();
    EXPECT_FALSE(PluginHost::Pump(2000, [] { return !RowNamed(kPlaylist).empty(); })) << MapNames();
    EXPECT_EQ(InCatalogue(), Playlists{});
}

// The pencil opens the name in the row; typed and confirmed with Return, the
// new name is the playlist's, also after a clean close and a new start.
TEST_F(RowIconsJourney, ThePencilRenamesThePlaylistInItsRow)
{
    WriteConcert();
    Start();
    OpenPlaylists();
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return !RowNamed(kPlaylist).empty(); })) << MapNames();
    const std::string row = RowNamed(kPlaylist);
    ASSERT_TRUE(RestAndClick(row, " edit", [&] { return Entry(row + "_textEditor").mShowing; }))
        << MapNames();
    PluginHost::Pump(200);
    Type(kNewName);
    ASSERT_TRUE(mX.Key("Return", true) && mX.Key("Return", false));
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return !RowNamed(kNewName).empty(); })) << MapNames();
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [] { return InCatalogue() == Playlists{{kNewName, 1}}; }));
    Shot("row-icons-3-renamed");
    Restart();
    EXPECT_EQ(OnFile(), (Playlists{{kNewName, 1}}));
    OpenPlaylists();
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [] { return !RowNamed(kNewName).empty(); })) << MapNames();
    EXPECT_TRUE(RowNamed(kPlaylist).empty());
}

// A preset of the library dragged into a new playlist, then the bin of its
// entry: the entry goes, the preset stays in the library.
TEST_F(RowIconsJourney, AnEntrysBinRemovesItAndThePresetStays)
{
    Start();
    OpenPlaylists();
    const std::string header = Entry("PRL Header").mText;
    const SMapEntry body = Entry("PRL Body");
    const juce::Point<int> firstRow{body.mBounds.getCentreX(), body.mBounds.getY() + kResultRowHeight / 2};
    std::string duplication;
    for (int attempt = 0; attempt < 3 && duplication.empty(); ++attempt)
    {
        const juce::Point<int> to = Entry(RowNamed("New playlist")).mBounds.getCentre();
        mX.MoveTo(firstRow);
        PluginHost::Pump(100);
        mX.Button(1, true);
        for (int step = 1; step <= 40; ++step)
        {
            mX.MoveTo(firstRow + (to - firstRow) * step / 40);
            PluginHost::Pump(25);
        }
        PluginHost::Pump(300);
        mX.Button(1, false);
        PluginHost::Pump(kPatienceMs / 3,
                         [&] { return !(duplication = NamedByText("Add to playlist")).empty(); });
    }
    ASSERT_FALSE(duplication.empty()) << MapNames();
    const std::string base = duplication.substr(0, duplication.size() - std::string(" Title").size());
    ASSERT_TRUE(ClickUntil(base + " Buttons 1", [&] { return !Entry(duplication).mShowing; }));
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                 [] {
                                     return InCatalogue() == Playlists{{"New playlist", 1}};
                                 }));
    // The entry's row is the one after its playlist's.
    const std::string entry = "Playlists Filter_Item_1";
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry(entry).mText.rfind("1 - ", 0) == 0; }))
        << MapNames();
    const std::string preset = Entry(entry).mText.substr(4);
    ASSERT_TRUE(RestAndClick(entry, " delete",
                             [] {
                                 return InCatalogue() == Playlists{{"New playlist", 0}};
                             }))
        << MapNames();
    Shot("row-icons-4-entry-removed");
    EXPECT_EQ(Entry("PRL Header").mText, header);
    ReadOnlyCatalogue catalogue(
        Folder("XDG_DATA_HOME").getChildFile("Vantrel/Presets/db.db3").getFullPathName().toStdString());
    EXPECT_EQ(catalogue.Rows("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0 AND name = '" +
                             preset + "'"),
              (std::vector<std::vector<std::string>>{{"1"}}))
        << preset;
}

// The values the host holds for the amplifier's parameters.
std::vector<float> HostValues(PluginHost& host)
{
    std::vector<float> values;
    for (const juce::AudioProcessorParameter* parameter : host.Plugin()->getParameters())
    {
        if (parameter->getName(64).startsWith("Guitar Amp"))
        {
            values.push_back(parameter->getValue());
        }
    }
    EXPECT_FALSE(values.empty()) << "the host sees no amplifier parameter";
    return values;
}

// The toolbar's image buttons: the amplifier's next and previous presets
// change the sound's settings, and the A/B copy gives B what A shows.
TEST_F(RowIconsJourney, TheToolbarsCopyAndAmplifierStepsTakeTheirClicks)
{
    Start();
    const std::vector<float> start = HostValues(mHost);
    ASSERT_TRUE(ClickUntil("Toolbar_Amp_Next", [&] { return HostValues(mHost) != start; })) << MapNames();
    PluginHost::Pump(300);
    const std::vector<float> next = HostValues(mHost);
    ASSERT_TRUE(ClickUntil("Toolbar_Amp_Previous", [&] { return HostValues(mHost) != next; })) << MapNames();
    ASSERT_TRUE(ClickUntil("Toolbar_Amp_Next", [&] { return HostValues(mHost) == next; })) << MapNames();
    // B still holds the start; after the copy it holds what A shows.
    ASSERT_TRUE(ClickUntil("Toolbar_AB_Switch", [&] { return HostValues(mHost) != next; })) << MapNames();
    ASSERT_TRUE(ClickUntil("Toolbar_AB_Switch", [&] { return HostValues(mHost) == next; })) << MapNames();
    mX.Click(Entry("Toolbar_AB_Copy").mBounds.getCentre());
    PluginHost::Pump(500);
    mX.Click(Entry("Toolbar_AB_Switch").mBounds.getCentre());
    PluginHost::Pump(1000);
    EXPECT_EQ(HostValues(mHost), next) << "B does not hold A's settings after the copy";
    Shot("row-icons-5-toolbar");
}

// Opens the settings menu with a click and chooses "Save Preset" as a player
// does, by its place on the screen (see ChooseFromMenu); a failure names the
// step and what the menu showed, a screenshot kept.
bool SaveFromSettingsMenu(XSession& x, const juce::File& uiMap, juce::Rectangle<int> editor)
{
    SMenuChoice choice;
    choice.mPath = {"Save Preset"};
    choice.mFailureShot = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile("row-icons-menu-failure.png");
    const SMenuOutcome outcome = ChooseFromMenu(
        x, uiMap, MapEntry(uiMap, "Toolbar_Settings_Button").mBounds.getCentre(), editor, choice);
    EXPECT_TRUE(outcome.mChosen) << outcome.mReport;
    return outcome.mChosen;
}

// The playlist entry (then a user preset of the library) loaded, maybe
// renamed first (in the information panel or in the list), its hammer's
// hardness knob turned and the preset saved with the information panel's Save,
// the settings menu's Save Preset or the concert page's Save: after each a new start loads the entry, by its
// new name, with the changed sound, and the concert names the renamed copy's file.
TEST_F(RowIconsJourney, AnEditedEntryKeepsItsChangeThroughEachSaveAndANewStart)
{
    enum class ERename
    {
        kNone,
        kPanel,
        kList
    };
    enum class ESave
    {
        kPanel,
        kMenu,
        kConcert
    };
    struct SStep
    {
        // A preset of the library instead of the playlist's entry.
        bool mLibrary;
        ERename mRename;
        // Typed key by key, without the shift key.
        const char* mNewName;
        ESave mSave;
    };
    const SStep steps[] = {
        {false, ERename::kNone, nullptr, ESave::kPanel},
        {false, ERename::kPanel, "encore", ESave::kConcert},
        {false, ERename::kNone, nullptr, ESave::kMenu},
        {false, ERename::kList, "bis", ESave::kMenu},
        {false, ERename::kNone, nullptr, ESave::kConcert},
        {false, ERename::kPanel, "coda", ESave::kPanel},
        {true, ERename::kNone, nullptr, ESave::kPanel},
        {true, ERename::kPanel, "soft keys", ESave::kMenu},
    };
    WriteConcert();
    // A user preset of the library, found by its name in the search field.
    using namespace Vantrel::JuceVantrelLib;
    const juce::File userPack =
        Folder("XDG_DATA_HOME")
            .getChildFile("Vantrel/Presets")
            .getChildFile(GetInstrumentFullName(static_cast<uint32_t>(GetThisInstrumentId())))
            .getChildFile("User/Own Pack");
    {
        PresetData preset;
        preset.mId = PresetDataId("Own Pack", "warm keys", "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        ASSERT_TRUE(userPack.createDirectory());
        ASSERT_TRUE(
            WritePresetFile(userPack.getChildFile("warm keys").getFullPathName().toStdString(), preset));
    }
    Start();
    OpenPlaylists();
    const std::string entryRow = std::string(kRowPrefix) + "1";
    const auto barShows = [this](const std::string& text)
    { return PluginHost::Pump(kPatienceMs, [&] { return Entry("Toolbar_Preset_Preset").mText == text; }); };
    const auto loadFromLibrary = [&](const std::string& name)
    {
        ASSERT_TRUE(ClickUntil("clear_searchbar_button", [] { return true; }));
        ASSERT_TRUE(ClickUntil("searchbar", [] { return true; }));
        PluginHost::Pump(200);
        Type(name);
        ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                     [this] { return Entry("PRL Header").mText.rfind("1 preset", 0) == 0; }))
            << Entry("PRL Header").mText;
        const SMapEntry body = Entry("PRL Body");
        ASSERT_TRUE(ClickAtUntil({body.mBounds.getCentreX(), body.mBounds.getY() + kResultRowHeight / 2},
                                 [&] { return Entry("Toolbar_Preset_Preset").mText == name; }))
            << Entry("Toolbar_Preset_Preset").mText;
    };
    const auto loadEntry = [&](const std::string& name)
    {
        ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry(entryRow).mText == "1 - " + name; }))
            << MapNames();
        ASSERT_TRUE(ClickUntil(entryRow, [&] { return Entry("Toolbar_Preset_Preset").mText == name; }))
            << Entry("Toolbar_Preset_Preset").mText;
    };
    const auto typeOver = [&](const std::string& name)
    {
        PluginHost::Pump(300);
        ASSERT_TRUE(mX.Key("Control_L", true) && mX.Key("a", true) && mX.Key("a", false) &&
                    mX.Key("Control_L", false));
        Type(name);
        ASSERT_TRUE(mX.Key("Return", true) && mX.Key("Return", false));
    };
    std::string entryName = kPreset;
    std::string libraryName = "warm keys";
    int number = 0;
    for (const SStep& step : steps)
    {
        ++number;
        std::string& name = step.mLibrary ? libraryName : entryName;
        const auto load = [&](const std::string& shown)
        { return step.mLibrary ? loadFromLibrary(shown) : loadEntry(shown); };
        SCOPED_TRACE("step " + std::to_string(number) + " on " + name);
        ASSERT_NO_FATAL_FAILURE(load(name));
        Process();
        if (step.mRename == ERename::kPanel)
        {
            ASSERT_TRUE(ClickUntil("Preset Name Editor", [] { return true; }));
            ASSERT_NO_FATAL_FAILURE(typeOver(step.mNewName));
        }
        else if (step.mRename == ERename::kList)
        {
            // A double click opens the row's editor.
            const juce::Point<int> at = Entry(entryRow).mBounds.getCentre();
            for (int attempt = 0; attempt < 3 && !Entry(entryRow + "_textEditor").mShowing; ++attempt)
            {
                mX.Click(at);
                mX.Click(at);
                PluginHost::Pump(kPatienceMs / 3, [&] { return Entry(entryRow + "_textEditor").mShowing; });
            }
            ASSERT_TRUE(Entry(entryRow + "_textEditor").mShowing) << MapNames();
            ASSERT_NO_FATAL_FAILURE(typeOver(step.mNewName));
        }
        if (step.mNewName != nullptr)
        {
            name = step.mNewName;
            ASSERT_TRUE(step.mLibrary ||
                        PluginHost::Pump(kPatienceMs, [&] { return Entry(entryRow).mText == "1 - " + name; }))
                << MapNames();
            EXPECT_TRUE(barShows(name)) << Entry("Toolbar_Preset_Preset").mText;
        }

        // The hammer's hardness knob turned: the bar marks the preset.
        ASSERT_NO_FATAL_FAILURE(TurnHardness());
        ASSERT_TRUE(barShows(name + "*")) << Entry("Toolbar_Preset_Preset").mText;
        const float changed = Hardness();
        const auto holds = [&] { return std::fabs(Hardness() - changed) < 0.001F; };
        ASSERT_NO_FATAL_FAILURE(OpenPlaylists());

        if (step.mSave == ESave::kPanel)
        {
            ASSERT_TRUE(ClickUntil("edit save preset view button", [&] { return barShows(name); }))
                << MapNames();
        }
        else if (step.mSave == ESave::kMenu)
        {
            ASSERT_TRUE(SaveFromSettingsMenu(mX, UiMap(), mHost.EditorScreenBounds()))
                << "no settings menu took the click";
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(SaveConcert());
        }
        EXPECT_TRUE(barShows(name)) << "not saved: the bar shows " << Entry("Toolbar_Preset_Preset").mText;
        Process();
        EXPECT_TRUE(holds()) << "the save dropped the change: " << Hardness() << " instead of " << changed;
        Shot("entry-save-" + std::to_string(number));

        const juce::File written = step.mLibrary ? userPack.getChildFile(name)
                                                 : PlaylistFolder().getChildFile(kPlaylist).getChildFile(
                                                       std::string("0a1b2c3d4e/User/Stage Pack/") + name);
        EXPECT_TRUE(written.existsAsFile()) << written.getFullPathName();
        Restart();
        EXPECT_TRUE(step.mLibrary || ConcertFile().loadFileAsString().contains("name=\"" + name + "\""))
            << name;
        OpenPlaylists();
        ASSERT_NO_FATAL_FAILURE(load(name));
        Process();
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, holds))
            << name << " lost its change: " << Hardness() << " instead of " << changed;
    }
}

} // namespace
