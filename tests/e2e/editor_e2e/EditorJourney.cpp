// A new user's first session with the plug-in, end to end: the built bundle
// in JUCE's VST 3 host on a 1920 x 1200 virtual screen, driven only through
// the screen (XTest clicks, drags and keys at the places the editor's UI map
// gives), with fresh data, configuration and home folders, so the first start
// seeds the factory bank. The editor runs as in the product, without a sound
// store. Every step leaves a screenshot in the e2e artefacts.
#include "EditorTestProcess.h"
#include "FactoryBank.h"
#include "JourneySteps.h"
#include "audioanalysis/AudioAnalysis.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"
#include "testsupport/ScopedTmpfs.h"

#include "ReadOnlyCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;
using Vantrel::TestSupport::Analysis::Centroid;
using Vantrel::TestSupport::Analysis::Rms;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// How long a wait for the editor's answer may take on a loaded machine; the
// waits end as soon as the answer is there.
constexpr int kPatienceMs = 10000;
// The word searched for: in the comments of two factory presets.
constexpr const char* kSearchWord = "hard";
// The result list's row height at the editor's full resolution.
constexpr int kResultRowHeight = 24;

std::string Squeezed(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c != ' ')
        {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// The factory presets the search finds: the word in the name or in the
// comment, case and spaces ignored (the Init preset has no such word).
std::vector<std::string> FactoryMatches(const std::string& word)
{
    std::vector<std::string> names;
    for (const auto& preset : Vantrel::FactoryContent::FactoryBank())
    {
        if (Squeezed(preset.mName).find(Squeezed(word)) != std::string::npos ||
            Squeezed(preset.mComment).find(Squeezed(word)) != std::string::npos)
        {
            names.push_back(preset.mName);
        }
    }
    return names;
}

struct SRender
{
    double mRmsDb = -300.0;
    double mCentroid = 0.0;
    bool mFinite = true;
};

class EditorJourney : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEditorTestProcess("editor-e2e.log", "editor-e2e-ui-map.json"); }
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

    static juce::File& Log() { return EditorTestProcess().mLog; }
    static juce::File& UiMap() { return EditorTestProcess().mUiMap; }

    SMapEntry Entry(const std::string& name) const { return MapEntry(UiMap(), name); }

    // Waits until the named component shows in the map.
    bool Shows(const std::string& name, int ms = kPatienceMs) const
    {
        return PluginHost::Pump(ms, [&] { return Entry(name).mShowing; });
    }

    // Clicks the component's centre until until() holds (a loaded machine
    // can lose a click that comes while the editor is busy).
    bool ClickUntil(const std::string& name, const std::function<bool()>& until)
    {
        return Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), name, kPatienceMs, until);
    }
    bool ClickAtUntil(juce::Point<int> at, const std::function<bool()>& until)
    {
        return Vantrel::TestSupport::Host::ClickAtUntil(mX, at, kPatienceMs, until);
    }

    // The editor's screenshot, saved as an artefact, with the not-blank rule
    // (more than 16 colours, none above 90 % of the pixels).
    juce::Image Shot(const std::string& artefact)
    {
        WaitUntilMapSettles(UiMap());
        PluginHost::Pump(200);
        const juce::Image shot = mHost.EditorScreenshot(mX);
        if (!shot.isValid())
        {
            ADD_FAILURE() << "no screenshot; the window tree:\n"
                          << XSession::Format(mX.Tree(mHost.WindowId()));
            return shot;
        }
        const juce::File file = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(artefact + ".png");
        EXPECT_TRUE(SavePng(shot, file)) << file.getFullPathName();
        const SColourStats stats = ColourStats(shot);
        EXPECT_GT(stats.mDistinct, 16) << artefact;
        EXPECT_LE(stats.mLargestShare, 0.9) << artefact;
        return shot;
    }

    // One second of a held middle C rendered through the hosted plug-in
    // (the recorder's audio thread is not running: the test thread is the
    // audio thread), then the note let go and its tail played out, so the
    // next render starts from silence.
    SRender RenderHeldNote()
    {
        juce::AudioPluginInstance& plugin = *mHost.Plugin();
        const int channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(std::max(2, channels), kBlock);
        juce::MidiBuffer midi;
        std::vector<float> left;
        const int held = static_cast<int>(kRate);
        const int tail = static_cast<int>(2.5 * kRate);
        for (int frame = 0; frame < held + tail; frame += kBlock)
        {
            buffer.clear();
            midi.clear();
            if (frame == 0)
            {
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
            }
            if (frame < held && frame + kBlock >= held)
            {
                midi.addEvent(juce::MidiMessage::noteOff(1, 60), held - frame - 1);
            }
            plugin.processBlock(buffer, midi);
            if (frame < held)
            {
                const int count = std::min(kBlock, held - frame);
                left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + count);
            }
        }
        SRender render;
        render.mFinite = std::all_of(left.begin(), left.end(), [](float v) { return std::isfinite(v); });
        if (render.mFinite)
        {
            render.mRmsDb = 20.0 * std::log10(std::max(1e-12, Rms(left.data(), left.size())));
            render.mCentroid = Centroid(left.data(), left.size(), kRate);
        }
        return render;
    }

    // Presses the left button at from, moves to to in small steps (JUCE
    // starts a drag after a few pixels and follows the pointer) and lets go.
    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        mX.MoveTo(from);
        PluginHost::Pump(100);
        mX.Button(1, true);
        PluginHost::Pump(100);
        constexpr int kSteps = 40;
        for (int step = 1; step <= kSteps; ++step)
        {
            mX.MoveTo(from + (to - from) * step / kSteps);
            PluginHost::Pump(25);
        }
        PluginHost::Pump(300);
        mX.Button(1, false);
        PluginHost::Pump(300);
    }

    // The showing entry whose name starts with prefix and whose text is
    // text; empty without one.
    static std::string NamedByText(const std::string& prefix, const std::string& text)
    {
        return Vantrel::TestSupport::Host::NamedByText(UiMap(), prefix, text);
    }

    static std::string MapNames() { return Vantrel::TestSupport::Host::MapNames(UiMap()); }

    PluginHost mHost;
    XSession mX;
};

TEST_F(EditorJourney, ANewUserFindsAPresetCollectsItInAPlaylistAndPlaysItLive)
{
    const std::vector<std::string> matches = FactoryMatches(kSearchWord);
    ASSERT_GE(matches.size(), 2u) << "the factory bank has too few presets with \"" << kSearchWord << "\"";

    // 1. The editor opens complete, with the preset toolbar and no store.
    ASSERT_TRUE(mHost.OpenEditor());
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return UiMap().existsAsFile(); }))
        << "the editor wrote no UI map to " << UiMap().getFullPathName();
    WaitUntilMapSettles(UiMap());
    EXPECT_TRUE(DeclineFirstStartTour(mX, UiMap(), kPatienceMs)) << "the welcome question did not close";
    Shot("editor-e2e-1-open");
    EXPECT_TRUE(Entry("Preset Toolbar").mShowing) << MapNames();
    EXPECT_TRUE(Entry("Toolbar_Preset_Preset").mShowing);
    {
        // The search dialog keeps a (hidden) group for store presets; nothing
        // else of the store is built.
        const std::set<std::string> searchGroup{"SoundStore Filter Zone", "SoundStore Filter Zone Title",
                                                "SoundStore Filter Result"};
        std::string error;
        for (const auto& [name, entry] : ReadUiMap(UiMap(), error))
        {
            if (searchGroup.count(name) != 0)
            {
                EXPECT_FALSE(entry.mShowing) << name;
                continue;
            }
            EXPECT_FALSE(juce::String(name).containsIgnoreCase("store")) << name << " is a store component";
        }
    }

    // 2. "Browse" opens the browser page with the seeded factory bank.
    ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("PRL Body").mShowing; }))
        << "the browser page did not open:\n"
        << MapNames();
    // The factory packs and the Init preset.
    const std::string allCount =
        std::to_string(Vantrel::FactoryContent::FactoryBank().size() + 1) + " presets";
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry("PRL Header").mText == allCount; }))
        << "the header reads \"" << Entry("PRL Header").mText << "\" instead of \"" << allCount << "\"";
    Shot("editor-e2e-2-browser");

    // 3. A word typed into the search field narrows the results.
    ASSERT_TRUE(ClickUntil("searchbar", [] { return true; }));
    PluginHost::Pump(200);
    for (const char* c = kSearchWord; *c != '\0'; ++c)
    {
        const std::string key(1, *c);
        ASSERT_TRUE(mX.Key(key, true) && mX.Key(key, false)) << key;
        PluginHost::Pump(40);
    }
    const std::string foundCount = std::to_string(matches.size()) + " presets";
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry("PRL Header").mText == foundCount; }))
        << "the header reads \"" << Entry("PRL Header").mText << "\" instead of \"" << foundCount << "\"";
    EXPECT_EQ(Entry("searchbar").mText, kSearchWord);
    Shot("editor-e2e-3-search");

    // 4. The first result loads: the toolbar names it and it sounds unlike
    // the preset before.
    const SRender before = RenderHeldNote();
    const std::string startName = Entry("Toolbar_Preset_Preset").mText;
    const SMapEntry body = Entry("PRL Body");
    const juce::Point<int> firstRow{body.mBounds.getCentreX(), body.mBounds.getY() + kResultRowHeight / 2};
    std::string loaded;
    const auto namesAMatch = [&]
    {
        const std::string shown = Entry("Toolbar_Preset_Preset").mText;
        if (std::find(matches.begin(), matches.end(), shown) != matches.end())
        {
            loaded = shown;
        }
        return !loaded.empty();
    };
    ASSERT_TRUE(ClickAtUntil(firstRow, namesAMatch))
        << "the toolbar shows \"" << Entry("Toolbar_Preset_Preset").mText << "\"";
    PluginHost::Pump(500);
    const SRender after = RenderHeldNote();
    Shot("editor-e2e-4-loaded");
    EXPECT_NE(loaded, startName);
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry("Preset Name Editor").mText == loaded; }))
        << "the information panel shows \"" << Entry("Preset Name Editor").mText << "\"";
    for (const SRender* render : {&before, &after})
    {
        EXPECT_TRUE(render->mFinite) << "NaN or infinity in the render";
        EXPECT_GT(render->mRmsDb, -60.0) << "a silent render";
    }
    const double centroidRatio = after.mCentroid / std::max(1.0, before.mCentroid);
    std::cout << "held note: " << startName << " " << before.mRmsDb << " dB, " << before.mCentroid << " Hz; "
              << loaded << " " << after.mRmsDb << " dB, " << after.mCentroid << " Hz\n";
    EXPECT_TRUE(std::fabs(after.mRmsDb - before.mRmsDb) > 1.0 || std::fabs(centroidRatio - 1.0) > 0.05)
        << loaded << " sounds like " << startName << ": " << before.mRmsDb << " / " << after.mRmsDb << " dB, "
        << before.mCentroid << " / " << after.mCentroid << " Hz";

    // 5. The row dragged onto "New playlist" makes a playlist with a hidden
    // copy of the preset in the playlist folder. The section starts folded:
    // its header's button opens it.
    ASSERT_TRUE(ClickUntil("Fold Playlists Filter", [this] { return Entry("Playlists Zoomable").mShowing; }))
        << MapNames();
    const std::string newRow = NamedByText("Playlists Filter_Item_", "New playlist");
    ASSERT_FALSE(newRow.empty()) << MapNames();
    // The popup shows in the map once it is laid out; a drag that the loaded
    // machine lost is made again.
    std::string popup;
    for (int attempt = 0; attempt < 3 && popup.empty(); ++attempt)
    {
        Drag(firstRow, Entry(newRow).mBounds.getCentre());
        PluginHost::Pump(kPatienceMs / 3,
                         [&] { return !(popup = NamedByText("", "Add to playlist")).empty(); });
    }
    ASSERT_FALSE(popup.empty()) << "no duplication popup:\n" << MapNames();
    const std::string popupBase = popup.substr(0, popup.size() - std::string(" Title").size());
    Shot("editor-e2e-5-duplication");
    ASSERT_EQ(Entry(popupBase + " Buttons 1").mText, "Ok");
    ASSERT_TRUE(ClickUntil(popupBase + " Buttons 1", [&] { return !Entry(popup).mShowing; }));

    // The catalogue, read-only: one playlist of that name, its one entry a
    // hidden copy whose file lies in the playlist folder.
    const juce::File presets = Folder("XDG_DATA_HOME").getChildFile("Vantrel/Presets");
    ReadOnlyCatalogue catalogue(presets.getChildFile("db.db3").getFullPathName().toStdString());
    ASSERT_TRUE(catalogue.IsOpen());
    const auto playlists = catalogue.Rows("SELECT key_id FROM Playlists WHERE name = 'New playlist'");
    ASSERT_EQ(playlists.size(), 1u);
    const auto entries = catalogue.Rows(
        "SELECT pi.name, pi.hide_in_browser, pi.file_path FROM Preset_Playlists pp JOIN Preset_Id pi "
        "ON pi.key_id = pp.preset_key WHERE pp.playlist_key = " +
        playlists[0][0]);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0][0], loaded);
    EXPECT_EQ(entries[0][1], "1");
    const juce::File copy(entries[0][2]);
    EXPECT_TRUE(copy.existsAsFile()) << entries[0][2];
    EXPECT_TRUE(copy.isAChildOf(Folder("XDG_DATA_HOME")) &&
                entries[0][2].find("/Playlist/New playlist/") != std::string::npos)
        << entries[0][2];
    Shot("editor-e2e-5-playlist");

    // 6. The live view shows the playlist as a block and, going on stage,
    // loads its first entry; a click on the entry shows it in the toolbar.
    // Another preset is loaded first, so that the entry's load shows.
    const juce::Point<int> secondRow = firstRow + juce::Point<int>(0, kResultRowHeight);
    ASSERT_TRUE(ClickAtUntil(secondRow,
                             [&]
                             {
                                 const std::string shown = Entry("Toolbar_Preset_Preset").mText;
                                 return shown != loaded &&
                                        std::find(matches.begin(), matches.end(), shown) != matches.end();
                             }))
        << "the toolbar shows \"" << Entry("Toolbar_Preset_Preset").mText << "\"";
    ASSERT_TRUE(ClickUntil("Browser_Stage", [this] { return Entry("Live Playlist Panel").mShowing; }))
        << MapNames();
    const std::string block = "New playlist";
    const std::string entry = block + "_" + loaded;
    EXPECT_TRUE(Shows(block)) << MapNames();
    ASSERT_TRUE(Shows(entry)) << MapNames();
    EXPECT_EQ(Entry(entry).mText, "1 - " + loaded);
    EXPECT_TRUE(Entry("Live Playlist Panel").mBounds.contains(Entry(entry).mBounds));
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry("Toolbar_Preset_Preset").mText == loaded; }))
        << "going on stage loaded \"" << Entry("Toolbar_Preset_Preset").mText << "\"";
    ASSERT_TRUE(ClickUntil(entry, [&] { return Entry("Toolbar_Preset_Preset").mText == loaded; }));
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&]
                                 { return Entry("Preset Playlist Title").mText == block + ": " + loaded; }))
        << "the information panel's title reads \"" << Entry("Preset Playlist Title").mText << "\"";
    const juce::Image live = Shot("editor-e2e-6-live");

    // 7. Escape, which would leave a store, changes nothing: no store is
    // attached, and the log holds no line of one.
    std::string error;
    const auto mapBefore = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(mX.Key("Escape", true) && mX.Key("Escape", false));
    PluginHost::Pump(500);
    const juce::Image afterEscape = Shot("editor-e2e-7-escape");
    const auto mapAfter = ReadUiMap(UiMap(), error);
    ASSERT_EQ(mapAfter.size(), mapBefore.size());
    for (const auto& [name, before] : mapBefore)
    {
        const auto now = mapAfter.find(name);
        ASSERT_NE(now, mapAfter.end()) << name;
        EXPECT_EQ(now->second.mShowing, before.mShowing) << name;
        EXPECT_EQ(now->second.mText, before.mText) << name;
        EXPECT_EQ(now->second.mBounds, before.mBounds) << name;
    }
    EXPECT_GE(MatchingShare(live, afterEscape, 8), 0.99);
    ASSERT_TRUE(Log().existsAsFile()) << Log().getFullPathName();
    // The store's own lines name it ("[SoundStore] ...", "SoundStoreController: ..."); the result
    // list's lookup of the store's list, which this product does not place, is not one.
    const std::regex storeLine(R"(sound ?store)", std::regex::icase);
    juce::StringArray lines;
    lines.addLines(Log().loadFileAsString());
    EXPECT_TRUE(lines.joinIntoString("\n").contains("VuzurBaseView::attached")) << "not the editor's log";
    for (const juce::String& line : lines)
    {
        EXPECT_FALSE(std::regex_search(line.toStdString(), storeLine)) << line;
    }
}

// The journey's fixture on a concert file that a crash or a sync tool
// damaged between two sessions.
class ConcertJourney : public EditorJourney
{
protected:
    static juce::File PlaylistFolder()
    {
        return Folder("XDG_DATA_HOME").getChildFile("Vantrel/Corvana/User/Playlist");
    }
    static juce::File ConcertFile() { return PlaylistFolder().getChildFile("plugin.concert.xml"); }

    // A playlist's private copy of a preset, where the plug-in keeps it;
    // the concert file's path for it.
    static std::string WriteCopy(const std::string& playlist, const std::string& hex, const std::string& name)
    {
        using namespace Vantrel::JuceVantrelLib;
        PresetData preset;
        preset.mId = PresetDataId("Stage Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        preset.mId.mPlaylistPreset = 1;
        const std::string relative = hex + "/User/Stage Pack/" + name;
        const juce::File file = PlaylistFolder().getChildFile(playlist).getChildFile(relative);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(WritePresetFile(file.getFullPathName().toStdString(), preset)) << relative;
        return relative;
    }

    void LoadAgain()
    {
        mHost.Unload();
        LoadBundle();
    }

    // The editor open on the browser page with its playlist section unfolded.
    void OpenPlaylists()
    {
        ASSERT_NO_FATAL_FAILURE(
            Vantrel::TestSupport::Host::OpenEditorPastTour(mHost, mX, UiMap(), kPatienceMs));
        ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("PRL Body").mShowing; }))
            << MapNames();
        if (!Entry("Playlists Zoomable").mShowing)
        {
            ASSERT_TRUE(
                ClickUntil("Fold Playlists Filter", [this] { return Entry("Playlists Zoomable").mShowing; }))
                << MapNames();
        }
    }

    // Whether the playlist section shows a row with the text.
    static bool ShowsRow(const std::string& text)
    {
        return !NamedByText("Playlists Filter_Item_", text).empty();
    }

    // The concert file's playlists by name, with their entry counts.
    static std::map<std::string, int> OnFile()
    {
        return Vantrel::TestSupport::Host::PlaylistsOnFile(ConcertFile());
    }

    // Playlist name to its occupied entries in the catalogue.
    static std::map<std::string, int> InCatalogue()
    {
        const juce::File presets = Folder("XDG_DATA_HOME").getChildFile("Vantrel/Presets");
        ReadOnlyCatalogue catalogue(presets.getChildFile("db.db3").getFullPathName().toStdString());
        std::map<std::string, int> out;
        for (const auto& row :
             catalogue.Rows("SELECT pl.name, COUNT(NULLIF(pp.preset_key, -1)) FROM Playlists pl "
                            "JOIN Preset_Playlists pp ON pp.playlist_key = pl.key_id GROUP BY "
                            "pl.key_id"))
        {
            out[row[0]] = std::stoi(row[1]);
        }
        return out;
    }
};

// Two playlists of a concert file are taken into the catalogue at a first
// session; junk then replaces the file. The next session shows both again
// with a message that says where the damaged file was kept, and a new
// playlist leaves them as they were.
TEST_F(ConcertJourney, ADamagedConcertFileShowsItsPlaylistsAgainAndANewOneLeavesThem)
{
    // 1. The concert file and the playlists' copies, as an earlier session left them.
    mHost.Unload();
    const std::string warm = WriteCopy("My Gig", "0a1b2c3d4e", "Warm Tine");
    const std::string bright = WriteCopy("My Gig", "1b2c3d4e5f", "Bright Tine");
    const std::string soft = WriteCopy("Encore", "2c3d4e5f6a", "Soft Bark");
    const std::string concert =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
        "\t<playlist index=\"0\" name=\"My Gig\">\n"
        "\t\t<preset name=\"Warm Tine\" path=\"" +
        warm +
        "\" index=\"0\"/>\n"
        "\t\t<preset name=\"Bright Tine\" path=\"" +
        bright +
        "\" index=\"1\"/>\n\t</playlist>\n"
        "\t<playlist index=\"1\" name=\"Encore\">\n\t\t<preset name=\"Soft Bark\" path=\"" +
        soft + "\" index=\"0\"/>\n\t</playlist>\n\t<info current_index=\"-1\"/>\n</rootnode>\n";
    ASSERT_TRUE(ConcertFile().replaceWithText(concert));
    LoadAgain();
    OpenPlaylists();
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return ShowsRow("My Gig") && ShowsRow("Encore"); }))
        << MapNames();
    const std::map<std::string, int> stored = {{"Encore", 1}, {"My Gig", 2}};
    EXPECT_EQ(InCatalogue(), stored);
    Shot("concert-1-stored");

    // 2. Junk of the same length over the file between two sessions.
    mHost.Unload();
    juce::MemoryBlock junk(concert.size());
    juce::Random random(7);
    for (std::size_t i = 0; i < junk.getSize(); ++i)
    {
        junk[i] = static_cast<char>(random.nextInt(256));
    }
    ASSERT_TRUE(ConcertFile().replaceWithData(junk.getData(), junk.getSize()));
    LoadAgain();
    OpenPlaylists();
    std::string title;
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                 [&] { return !(title = NamedByText("", "Playlists restored")).empty(); }))
        << "no message:\n"
        << MapNames();
    const std::string popup = title.substr(0, title.size() - std::string(" Title").size());
    EXPECT_TRUE(ShowsRow("My Gig") && ShowsRow("Encore")) << MapNames();
    Shot("concert-2-damaged");
    const juce::Array<juce::File> aside =
        PlaylistFolder().findChildFiles(juce::File::findFiles, false, "plugin.concert.xml.damaged-*");
    ASSERT_EQ(aside.size(), 1);
    juce::MemoryBlock kept;
    ASSERT_TRUE(aside[0].loadFileAsData(kept));
    EXPECT_TRUE(kept == junk) << "the damaged bytes were not kept as they were";
    const std::string message = Entry(popup + " Message").mText;
    EXPECT_NE(message.find("It was kept as " + aside[0].getFullPathName().toStdString()), std::string::npos)
        << message;
    EXPECT_EQ(OnFile(), stored);
    ASSERT_TRUE(ClickUntil(popup + " Buttons 1", [&] { return !Entry(title).mShowing; })) << MapNames();

    // 3. A new playlist: the first result dragged onto "New playlist", which
    // the wheel brings into the section's view below the restored playlists.
    const SMapEntry area = Entry("Playlists Zoomable");
    const auto newRowInView = [&]
    {
        const std::string row = NamedByText("Playlists Filter_Item_", "New playlist");
        return !row.empty() && area.mBounds.contains(Entry(row).mBounds.getCentre());
    };
    mX.MoveTo(area.mBounds.getCentre());
    for (int notch = 0; notch < 20 && !newRowInView(); ++notch)
    {
        mX.Button(5, true);
        mX.Button(5, false);
        PluginHost::Pump(100);
    }
    ASSERT_TRUE(newRowInView()) << MapNames();
    const SMapEntry body = Entry("PRL Body");
    const juce::Point<int> firstRow{body.mBounds.getCentreX(), body.mBounds.getY() + kResultRowHeight / 2};
    std::string duplication;
    for (int attempt = 0; attempt < 3 && duplication.empty(); ++attempt)
    {
        Drag(firstRow, Entry(NamedByText("Playlists Filter_Item_", "New playlist")).mBounds.getCentre());
        PluginHost::Pump(kPatienceMs / 3,
                         [&] { return !(duplication = NamedByText("", "Add to playlist")).empty(); });
    }
    ASSERT_FALSE(duplication.empty()) << "no duplication popup:\n" << MapNames();
    const std::string duplicationBase =
        duplication.substr(0, duplication.size() - std::string(" Title").size());
    ASSERT_TRUE(ClickUntil(duplicationBase + " Buttons 1", [&] { return !Entry(duplication).mShowing; }));
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return InCatalogue().count("New playlist") != 0; }))
        << MapNames();
    EXPECT_TRUE(ShowsRow("My Gig") && ShowsRow("Encore")) << MapNames();
    Shot("concert-3-created");
    // Scrolled back to the top: the restored playlists as they were.
    mX.MoveTo(area.mBounds.getCentre());
    for (int notch = 0; notch < 20; ++notch)
    {
        mX.Button(4, true);
        mX.Button(4, false);
        PluginHost::Pump(50);
    }
    Shot("concert-3-created-top");
    std::map<std::string, int> three = stored;
    three["New playlist"] = 1;
    EXPECT_EQ(InCatalogue(), three);
    EXPECT_EQ(OnFile(), three);
    for (const char* folder : {"My Gig/0a1b2c3d4e", "My Gig/1b2c3d4e5f", "Encore/2c3d4e5f6a"})
    {
        EXPECT_TRUE(PlaylistFolder().getChildFile(folder).isDirectory()) << folder;
    }
}

// The journey's fixture on a preset catalogue that the plug-in cannot
// write or cannot open at all.
class CatalogueJourney : public ConcertJourney
{
protected:
    static juce::File Presets() { return Folder("XDG_DATA_HOME").getChildFile("Vantrel/Presets"); }
    static juce::File CatalogueFile() { return Presets().getChildFile("db.db3"); }

    // The editor open, its welcome question declined.
    void OpenEditor()
    {
        ASSERT_NO_FATAL_FAILURE(
            Vantrel::TestSupport::Host::OpenEditorPastTour(mHost, mX, UiMap(), kPatienceMs));
    }

    // The editor at 75 %: the resolution key, then the map at that size.
    void ToSmallResolution()
    {
        // Focused through a click on the header's bare corner, which does nothing.
        ASSERT_TRUE(mHost.FocusEditor(mX, Entry("Header").mBounds.getTopLeft() + juce::Point<int>(4, 4)));
        ASSERT_TRUE(mX.Key("Control_L", true) && mX.Key("KP_Subtract", true));
        PluginHost::Pump(60);
        ASSERT_TRUE(mX.Key("KP_Subtract", false) && mX.Key("Control_L", false));
        ASSERT_TRUE(
            PluginHost::Pump(kPatienceMs, [this] { return Entry("Footer").mBounds.getWidth() == 750; }))
            << MapNames();
        WaitUntilMapSettles(UiMap());
    }

    // Every entry shows its text within its own bounds and inside the editor.
    void ExpectWhole()
    {
        for (const char* name : {"Keyboard", "Footer", "Toolbar_Browser", "Preset Toolbar", "Header"})
        {
            EXPECT_TRUE(Entry(name).mShowing) << name << " does not show:\n" << MapNames();
        }
    }

    // The log lines from that byte on that name a failed statement or an
    // interface build that stopped.
    static std::vector<std::string> FailureLines(juce::int64 from = 0)
    {
        juce::MemoryBlock bytes;
        Log().loadFileAsData(bytes);
        const auto start =
            static_cast<size_t>(std::min<juce::int64>(from, static_cast<juce::int64>(bytes.getSize())));
        juce::StringArray lines;
        lines.addLines(juce::String::fromUTF8(static_cast<const char*>(bytes.getData()) + start,
                                              static_cast<int>(bytes.getSize() - start)));
        std::vector<std::string> failures;
        for (const juce::String& line : lines)
        {
            if (line.contains("query failed") || line.contains("readonly database") ||
                line.contains("Error on parse file") || line.contains("Error during populateDatabase"))
            {
                failures.push_back(line.toStdString());
            }
        }
        return failures;
    }
};

// A folder where the catalogue belongs: the editor builds whole, the preset
// bar and the browser page stand inert and say why, naming the path, and the
// instrument plays; nothing is written into the folder.
TEST_F(CatalogueJourney, AFolderNamedLikeTheCatalogueGivesAWholeEditorThatSaysWhy)
{
    mHost.Unload();
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        Presets().getChildFile(std::string("db.db3") + suffix).deleteFile();
    }
    ASSERT_TRUE(CatalogueFile().createDirectory());
    LoadAgain();
    OpenEditor();
    ExpectWhole();
    const std::string reason =
        "The preset catalogue cannot be opened: " + CatalogueFile().getFullPathName().toStdString() +
        " is a folder, not a file.";
    EXPECT_EQ(Entry("Preset Toolbar").mText.rfind("Presets unavailable: " + reason, 0), 0u)
        << Entry("Preset Toolbar").mText;
    Shot("catalogue-folder-1-editor");
    ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("Preset Browser").mShowing; }))
        << MapNames();
    EXPECT_EQ(Entry("Preset Browser").mText, Entry("Preset Toolbar").mText);
    EXPECT_FALSE(Entry("PRL Body").mShowing);
    Shot("catalogue-folder-2-browser");
    const SRender render = RenderHeldNote();
    EXPECT_TRUE(render.mFinite);
    EXPECT_GT(render.mRmsDb, -60.0) << "the instrument does not play";
    ToSmallResolution();
    Shot("catalogue-folder-3-browser-75");
    ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return !Entry("Preset Browser").mShowing; }));
    Shot("catalogue-folder-4-editor-75");
    EXPECT_TRUE(CatalogueFile().isDirectory());
    EXPECT_EQ(CatalogueFile().getNumberOfChildFiles(
                  juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
              0)
        << "something was written into the folder";
    EXPECT_EQ(FailureLines(), std::vector<std::string>());
}

// A preset folder on a disk that takes no writes: the catalogue an earlier
// session wrote is read as it is; its presets are listed and load; the user
// is told once that changes cannot be saved and files added since are not
// listed; nothing is written, no statement fails.
TEST_F(CatalogueJourney, AReadOnlyPresetFolderIsBrowsedAndLoadedAndSaysWhy)
{
    // 1. A first session catalogues the factory bank.
    OpenEditor();
    ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("PRL Body").mShowing; })) << MapNames();
    const std::string allCount =
        std::to_string(Vantrel::FactoryContent::FactoryBank().size() + 1) + " presets";
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry("PRL Header").mText == allCount; }))
        << Entry("PRL Header").mText;
    mHost.Unload();

    // 2. The same folder, on a disk that takes no writes.
    const juce::File kept = Presets().getSiblingFile("Presets.kept");
    ASSERT_TRUE(Presets().moveFileTo(kept));
    ASSERT_TRUE(Presets().createDirectory());
    Vantrel::TestSupport::ScopedTmpfs disk(Presets().getFullPathName().toStdString(), "64m");
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    ASSERT_TRUE(kept.copyDirectoryTo(Presets()));
    ASSERT_TRUE(disk.SetReadOnly(true));
    juce::MemoryBlock before;
    ASSERT_TRUE(CatalogueFile().loadFileAsData(before));
    const juce::int64 logStart = Log().getSize();
    LoadAgain();
    OpenEditor();
    ExpectWhole();
    std::string title;
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                 [&] { return !(title = NamedByText("", "Presets read-only")).empty(); }))
        << "no message:\n"
        << MapNames();
    const std::string popup = title.substr(0, title.size() - std::string(" Title").size());
    const std::string message = Entry(popup + " Message").mText;
    EXPECT_NE(message.find(Presets().getFullPathName().toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find("cannot be saved"), std::string::npos) << message;
    EXPECT_NE(message.find("are not listed"), std::string::npos) << message;
    Shot("catalogue-read-only-1-message");
    ASSERT_TRUE(ClickUntil(popup + " Buttons 1", [&] { return !Entry(title).mShowing; })) << MapNames();

    // 3. Its presets listed and loaded.
    ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("PRL Body").mShowing; })) << MapNames();
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return Entry("PRL Header").mText == allCount; }))
        << Entry("PRL Header").mText;
    const std::string startName = Entry("Toolbar_Preset_Preset").mText;
    const SMapEntry body = Entry("PRL Body");
    const juce::Point<int> secondRow{body.mBounds.getCentreX(),
                                     body.mBounds.getY() + kResultRowHeight * 3 / 2};
    EXPECT_TRUE(ClickAtUntil(secondRow, [&] { return Entry("Toolbar_Preset_Preset").mText != startName; }))
        << "the toolbar shows \"" << Entry("Toolbar_Preset_Preset").mText << "\"";
    Shot("catalogue-read-only-2-loaded");
    ToSmallResolution();
    Shot("catalogue-read-only-3-browser-75");
    PluginHost::Pump(6000);
    EXPECT_TRUE(NamedByText("", "Presets read-only").empty()) << "told again";
    mHost.Unload();
    juce::MemoryBlock after;
    ASSERT_TRUE(CatalogueFile().loadFileAsData(after));
    EXPECT_TRUE(after == before);
    EXPECT_EQ(FailureLines(logStart), std::vector<std::string>());
    ASSERT_TRUE(disk.SetReadOnly(false));
}

} // namespace
