// Bank select and program change from the keyboard on stage, end to end: the
// built bundle in JUCE's VST 3 host with fresh user folders, its editor in a
// real window, the MIDI played by the host's audio thread (JUCE's hosting
// passes a program change as a legacy controller event). Two saved concerts,
// "show" and "other", hold the same playlists "Gig" (Alpha, Beta) and
// "Encore" (Gamma), each copy with a hammer hardness of its own: the entry a
// program change names plays (the host reads its hardness) and is lit on the
// live page, also after a Revert of the concert and after the load of the
// other one, with no new bank select. Each program change loads its entry
// once, though JUCE's host passes the controller's edit of the program back
// to it; the same program change again loads it again.
#include "EditorTestProcess.h"
#include "JourneySteps.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;

// The failsafe of a wait for the editor's answer (each ends once it holds):
// a concert's save or load on a loaded machine is slow.
constexpr int kPatienceMs = 30000;
const char* const kCopies = "0a1b2c3d4e/User/Stage Pack/";

struct SEntry
{
    const char* mPlaylist;
    const char* mName;
    int mBank;
    int mProgram;
};
constexpr SEntry kAlpha{"Gig", "Alpha", 0, 0};
constexpr SEntry kBeta{"Gig", "Beta", 0, 1};
constexpr SEntry kGamma{"Encore", "Gamma", 1, 0};
const SEntry* const kEntries[] = {&kAlpha, &kBeta, &kGamma};

// Each concert's copies' hardness, in the order of kEntries.
struct SConcert
{
    const char* mName;
    float mHardness[3];
};
constexpr SConcert kShow{"show", {0.20F, 0.35F, 0.50F}};
constexpr SConcert kOther{"other", {0.65F, 0.80F, 0.95F}};

class StageProgramChangeJourney : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The preset loads and the program changes' notices in the log.
        StartEditorTestProcess("stage-program-change-e2e.log", "stage-program-change-e2e-ui-map.json",
                               "audio_engine notice\nmidi notice\n");
    }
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
    static juce::File CopyOf(const SEntry& entry)
    {
        return PlaylistFolder()
            .getChildFile(entry.mPlaylist)
            .getChildFile(std::string(kCopies) + entry.mName);
    }

    // The playlists' copies with the concert's hardness.
    static void WriteCopies(const SConcert& concert)
    {
        using namespace Vantrel::JuceVantrelLib;
        for (size_t i = 0; i < 3; ++i)
        {
            PresetData preset;
            preset.mId = PresetDataId("Stage Pack", kEntries[i]->mName, "Standard", "Someone", 0);
            preset.mId.mInstrumentId = GetThisInstrumentId();
            preset.mId.mPlaylistPreset = 1;
            preset.mParamValues["Hammer Hardness"] = concert.mHardness[i];
            const juce::File copy = CopyOf(*kEntries[i]);
            ASSERT_TRUE(copy.getParentDirectory().createDirectory());
            ASSERT_TRUE(WritePresetFile(copy.getFullPathName().toStdString(), preset));
        }
    }
    // The concert file of an earlier session, never saved under a name.
    static void WriteConcertFile()
    {
        const auto preset = [](const SEntry& entry, int index)
        {
            return "\t\t<preset name=\"" + std::string(entry.mName) + "\" path=\"" + kCopies + entry.mName +
                   "\" index=\"" + std::to_string(index) + "\"/>\n";
        };
        ASSERT_TRUE(PlaylistFolder()
                        .getChildFile("plugin.concert.xml")
                        .replaceWithText("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                                         "\t<playlist index=\"0\" name=\"Gig\">\n" +
                                         preset(kAlpha, 0) + preset(kBeta, 1) +
                                         "\t</playlist>\n\t<playlist index=\"1\" name=\"Encore\">\n" +
                                         preset(kGamma, 0) +
                                         "\t</playlist>\n\t<info current_index=\"-1\"/>\n</rootnode>\n"));
    }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(LoadProductBundle(mHost));
        mHost.StartAudio();
        ASSERT_NE(mHost.Recorder(), nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenEditorPastTour(mHost, mX, UiMap(), kPatienceMs));
    }

    SMapEntry Entry(const std::string& name) const { return MapEntry(UiMap(), name); }
    std::string Text(const std::string& name) const { return Entry(name).mText; }
    bool ClickUntil(const std::string& name, const std::function<bool()>& until)
    {
        return Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), name, kPatienceMs, until);
    }
    bool Wait(const std::function<bool()>& until, int patienceMs = kPatienceMs)
    {
        return PluginHost::Pump(patienceMs, until);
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

    // The browser page, open.
    void OpenBrowser()
    {
        if (!Entry("Browser_Stage").mShowing)
        {
            ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Entry("Browser_Stage").mShowing; }))
                << MapNames(UiMap());
        }
    }

    // The concert page, open.
    void OpenConcerts()
    {
        ASSERT_NO_FATAL_FAILURE(OpenBrowser());
        if (!Entry("Concert Save As Button").mShowing)
        {
            ASSERT_TRUE(
                ClickUntil("Browser_Concerts", [this] { return Entry("Concert Save As Button").mShowing; }))
                << MapNames(UiMap());
        }
    }

    // The concert page closed: the page under it shows again.
    void CloseConcerts()
    {
        if (Entry("Concert Page").mShowing)
        {
            ASSERT_TRUE(ClickUntil("Browser_Concerts", [this] { return !Entry("Concert Page").mShowing; }))
                << MapNames(UiMap());
        }
    }

    // The concert page's Save As under the name: the list shows it.
    void SaveConcertAs(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(OpenConcerts());
        ASSERT_TRUE(ClickUntil("Concert Save As Button",
                               [this] { return Entry("Project Save Name Editor").mShowing; }))
            << MapNames(UiMap());
        ASSERT_TRUE(ClickUntil("Project Save Name Editor", [] { return true; }));
        PluginHost::Pump(300);
        ASSERT_NO_FATAL_FAILURE(TypeKeys(mX, name));
        ASSERT_TRUE(Wait([&] { return Text("Project Save Name Editor") == name; }, kPatienceMs / 3))
            << Text("Project Save Name Editor");
        ASSERT_TRUE(ClickUntil("Project Save Button Ok",
                               [this] { return !Entry("Project Save Name Editor").mShowing; }));
        ASSERT_TRUE(Wait([&] { return Entry("Project_" + name).mShowing; })) << MapNames(UiMap());
        ASSERT_NO_FATAL_FAILURE(CloseConcerts());
    }

    // On stage: the live page shows the concert's playlists.
    void GoOnStage()
    {
        ASSERT_NO_FATAL_FAILURE(OpenBrowser());
        ASSERT_TRUE(ClickUntil("Browser_Stage", [this] { return Entry("Live Playlist Panel").mShowing; }))
            << MapNames(UiMap());
    }

    // The bank select (when bank is not -1) and the program change on the
    // first channel, in one block of the host's audio thread or the bank
    // select's block first and the program change in a later one.
    void Play(int bank, int program, bool oneBlock)
    {
        AudioRecorder& player = *mHost.Recorder();
        const juce::MidiMessage change = juce::MidiMessage::programChange(1, program);
        if (bank < 0)
        {
            ASSERT_TRUE(player.QueueMidi(change));
            return;
        }
        const juce::MidiMessage select = juce::MidiMessage::controllerEvent(1, 0, bank);
        if (oneBlock)
        {
            ASSERT_TRUE(player.QueueMidiTogether({select, change}));
            return;
        }
        ASSERT_TRUE(player.QueueMidi(select));
        // Taken at a block's start; that block has run once the count of
        // frames moved past it.
        ASSERT_TRUE(Wait([&] { return player.PendingMidi() == 0; }));
        const int64_t taken = player.Frames();
        ASSERT_TRUE(Wait([&] { return player.Frames() > taken; }));
        ASSERT_TRUE(player.QueueMidi(change));
    }

    // The log's preset loads (each raises the loading flag first) and the
    // host's returns of the controller's edits of the program.
    struct SLogCounts
    {
        int mLoads = 0;
        int mHandedBack = 0;
    };
    static SLogCounts Counts()
    {
        juce::StringArray lines;
        EditorTestProcess().mLog.readLines(lines);
        SLogCounts counts;
        for (const juce::String& line : lines)
        {
            counts.mLoads += line.contains("set param VST_PresetLoading to 1") ? 1 : 0;
            counts.mHandedBack += line.contains(" handed back by the host") ? 1 : 0;
        }
        return counts;
    }

    // The program change (after the bank select, when bank is not -1) loads
    // the entry once: the load is counted once the host has passed the
    // controller's edit of the program back, or a second load came.
    void PlayAndLoadOnce(int bank, int program, bool oneBlock)
    {
        const SLogCounts before = Counts();
        ASSERT_NO_FATAL_FAILURE(Play(bank, program, oneBlock));
        const auto settled = [&]
        {
            const SLogCounts now = Counts();
            return (now.mLoads > before.mLoads && now.mHandedBack > before.mHandedBack) ||
                   now.mLoads > before.mLoads + 1;
        };
        EXPECT_TRUE(Wait(settled)) << "program " << program << ": " << Counts().mLoads - before.mLoads
                                   << " loads, the host passed the edit back "
                                   << Counts().mHandedBack - before.mHandedBack << " times";
        EXPECT_EQ(Counts().mLoads - before.mLoads, 1)
            << "program " << program << " loaded its entry " << Counts().mLoads - before.mLoads << " times";
    }

    // The entry plays with the concert's copy (the toolbar names it, the host
    // reads its hardness) and is the one entry lit on the live page.
    void ExpectPlaying(const SEntry& entry, const SConcert& concert, const std::string& artefact)
    {
        const size_t index = static_cast<size_t>(&entry == &kAlpha ? 0 : &entry == &kBeta ? 1 : 2);
        const float hardness = concert.mHardness[index];
        const std::string lit = std::string(entry.mPlaylist) + "_" + entry.mName;
        const auto plays = [&]
        {
            return Text("Toolbar_Preset_Preset") == entry.mName &&
                   std::fabs(Hardness() - hardness) < 0.005F && Entry(lit).mToggled;
        };
        EXPECT_TRUE(Wait(plays)) << entry.mName << " of " << concert.mName
                                 << " does not play: the toolbar shows \"" << Text("Toolbar_Preset_Preset")
                                 << "\", the hardness is " << Hardness() << " (not " << hardness << "), "
                                 << lit << " is " << (Entry(lit).mToggled ? "lit" : "not lit");
        for (const SEntry* other : kEntries)
        {
            const std::string name = std::string(other->mPlaylist) + "_" + other->mName;
            EXPECT_TRUE(other == &entry || !Entry(name).mToggled) << name << " is lit too";
        }
        WaitUntilMapSettles(UiMap());
        const juce::Image shot = mHost.EditorScreenshot(mX);
        if (shot.isValid())
        {
            SavePng(shot, juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(artefact + ".png"));
        }
    }

    // The concert page's Revert, then the live page again.
    void Revert()
    {
        ASSERT_NO_FATAL_FAILURE(OpenConcerts());
        mX.Click(Entry("Concert Revert Button").mBounds.getCentre());
        PluginHost::Pump(500);
        WaitUntilMapSettles(UiMap());
        ASSERT_NO_FATAL_FAILURE(CloseConcerts());
        ASSERT_TRUE(Entry("Live Playlist Panel").mShowing) << MapNames(UiMap());
    }

    // The concert list's Load of the named concert, "No" to saving the
    // current one first; then the live page again.
    void LoadConcert(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(OpenConcerts());
        // The row shows its Load button while the pointer rests on it: the
        // player moves there, then clicks Load.
        const std::string load = name + "_Load";
        const auto asked = [this] { return !NamedByText(UiMap(), "", "No").empty(); };
        const juce::Rectangle<int> row = Entry("Project_" + name).mBounds;
        mX.MoveTo({row.getX() + row.getWidth() / 4, row.getCentreY()});
        PluginHost::Pump(200);
        WaitUntilMapSettles(UiMap());
        const juce::Image shot = mHost.EditorScreenshot(mX);
        if (shot.isValid())
        {
            SavePng(shot,
                    juce::File(CORVANA_E2E_ARTEFACTS).getChildFile("stage-concert-row-" + name + ".png"));
        }
        for (int attempt = 0; attempt < 3 && !asked(); ++attempt)
        {
            mX.MoveTo(Entry(load).mBounds.getCentre());
            PluginHost::Pump(200);
            mX.Click(Entry(load).mBounds.getCentre());
            Wait(asked, kPatienceMs / 3);
        }
        ASSERT_TRUE(asked()) << "no question before the load of " << name << "\n" << MapNames(UiMap());
        const std::string no = NamedByText(UiMap(), "", "No");
        ASSERT_TRUE(ClickUntil(no, [&] { return !Entry(no).mShowing; }));
        ASSERT_TRUE(Wait([&] { return Text(load) == "Edit"; })) << name << " was not loaded\n"
                                                                << MapNames(UiMap());
        ASSERT_NO_FATAL_FAILURE(CloseConcerts());
        ASSERT_TRUE(Entry("Live Playlist Panel").mShowing) << MapNames(UiMap());
    }

    PluginHost mHost;
    XSession mX;
};

TEST_F(StageProgramChangeJourney, BankSelectAndProgramChangePlayAndLightTheEntryThroughARevertAndALoad)
{
    // "other" saved first, then the copies of "show" in their place and
    // "show" saved: "show" is the concert open.
    ASSERT_NO_FATAL_FAILURE(WriteCopies(kOther));
    ASSERT_NO_FATAL_FAILURE(WriteConcertFile());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(SaveConcertAs(kOther.mName));
    ASSERT_NO_FATAL_FAILURE(WriteCopies(kShow));
    ASSERT_NO_FATAL_FAILURE(SaveConcertAs(kShow.mName));

    // Going on stage loads and lights the first entry.
    ASSERT_NO_FATAL_FAILURE(GoOnStage());
    ASSERT_NO_FATAL_FAILURE(ExpectPlaying(kAlpha, kShow, "stage-program-change-0-stage"));

    struct SRow
    {
        const char* mCase;
        const SEntry* mEntry;
        bool mOneBlock;
        bool mBankSelect = true;
    };
    const SRow rows[] = {
        {"bank select and program change in one block", &kBeta, true},
        {"in one block, the other playlist", &kGamma, true},
        {"bank select, then program change in a later block", &kAlpha, false},
        {"in two blocks, the other playlist", &kGamma, false},
        {"in two blocks, back to the first playlist", &kBeta, false},
        {"the same program change again, no bank select", &kBeta, true, false},
    };
    int number = 0;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        ASSERT_NO_FATAL_FAILURE(
            PlayAndLoadOnce(row.mBankSelect ? row.mEntry->mBank : -1, row.mEntry->mProgram, row.mOneBlock));
        ASSERT_NO_FATAL_FAILURE(
            ExpectPlaying(*row.mEntry, kShow, "stage-program-change-" + std::to_string(++number)));
    }

    // "Gig" stays chosen through a Revert of the concert: the next program
    // change plays its entry.
    {
        SCOPED_TRACE("after a Revert, a program change with no new bank select");
        ASSERT_NO_FATAL_FAILURE(Revert());
        ASSERT_NO_FATAL_FAILURE(PlayAndLoadOnce(-1, kAlpha.mProgram, true));
        ExpectPlaying(kAlpha, kShow, "stage-program-change-revert");
    }
    // And through the load of a concert with a playlist of that name: the
    // program change plays that concert's copy.
    {
        SCOPED_TRACE("after the load of \"other\", a program change with no new bank select");
        ASSERT_NO_FATAL_FAILURE(LoadConcert(kOther.mName));
        ASSERT_NO_FATAL_FAILURE(PlayAndLoadOnce(-1, kBeta.mProgram, true));
        ExpectPlaying(kBeta, kOther, "stage-program-change-load");
    }
}

} // namespace
