/*
 * Loads, saves, imports and exports MIDI configuration files in a temporary folder, then checks
 * the manager's configurations, the log text and the bytes written. File and Config build the XML,
 * the fixture's Write puts it on disk, and a MidiConfigManager receives what is read. After a save
 * a fresh manager usually reads the file back, so the check sees the file and not memory. Two
 * managers on one path play two running instances that share a user file. A load that returns
 * false can still have stored configurations, so result, list and selection are checked
 * separately.
 */
#include "jucevantrellib/Midi/MidiConfigFiles.h"

#include "jucevantrellib/Midi/MidiPrefsReader.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "testsupport/DeepXml.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>

namespace Vantrel::JuceVantrelLib
{
namespace
{

// Installs itself as the log's output for its lifetime. The destructor sets the output to none and
// not back to an earlier one, so two of these must not overlap; the tests give each its own scope.
class Lines : public CLog::Output
{
public:
    Lines() { CLog::GetInstance()->SetOutput(this); }
    ~Lines() override { CLog::GetInstance()->SetOutput(nullptr); }
    void Write(const std::string& line) override
    {
        // The lock lets messages arrive from other threads while a test searches the text.
        std::lock_guard<std::mutex> lock(mMutex);
        // Messages are run together, so Contains finds text from any message since construction,
        // not just the latest.
        mText += line;
    }
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText.find(text) != std::string::npos;
    }

private:
    std::mutex mMutex;
    std::string mText;
};

// An empty defaultName leaves out the defaultmidiconfig element. Names go in unescaped, so a
// quote, < or & in one would break the document.
std::string File(const std::string& defaultName, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" +
           (defaultName.empty() ? std::string() : "<defaultmidiconfig name=\"" + defaultName + "\"/>\n") +
           body + "</rootnode>\n";
}

// assignments is finished XML and goes in as it is.
std::string Config(const std::string& name, const std::string& assignments = "")
{
    return "<midiconfig name=\"" + name + "\">" + assignments + "</midiconfig>\n";
}

// config must not be null. The reference points into the configuration's own table, so it is good
// for as long as that configuration stays in place.
const SMidiAssignment& Slot(const MidiAssignmentConfig* config, int cc, int channel)
{
    return config->mAssignments[MidiAssignmentConfig::SlotIndexOf(cc, channel)];
}

class MidiConfigFiles : public ::testing::Test
{
protected:
    // Gives back the full path, ready for the load calls. Some loops write the same name again and
    // count on the new text replacing the old.
    std::string Write(const std::string& name, const std::string& text)
    {
        mFolder.WriteFile(name, text);
        return mFolder / name;
    }

    TestSupport::TempFolder mFolder;
    MidiConfigManager mManager;
};

TEST_F(MidiConfigFiles, FactoryThenUserCopy)
{
    const std::string factory = Write(
        "factory.xml",
        File("Default", Config("Default", "<assignment controller=\"1\" channel=\"0\" paramid=\"5\"/>") +
                            Config("Empty") + Config("Live")));
    // Names the factory's three configurations again with other content, so each of them shows
    // which side wins, and adds a fourth.
    const std::string user = Write(
        "user.xml", File("Currently Used",
                         Config("Default", "<assignment controller=\"2\" channel=\"0\" paramid=\"6\"/>") +
                             Config("Empty", "<assignment controller=\"3\" channel=\"0\" paramid=\"6\"/>") +
                             Config("Currently Used") +
                             Config("Live", "<assignment controller=\"7\" channel=\"1\" paramid=\"9\"/>")));
    ASSERT_TRUE(LoadMIDIConfigFile(mManager, factory));
    EXPECT_EQ(mManager.GetCurrentMIDIConfigName(), "Default");
    // The order matters: the factory's Default and Empty are in place and hold against the user's.
    // Live has no assignments in the factory file either, yet takes the user's, so the name
    // decides and not the content.
    ASSERT_TRUE(LoadMIDIConfigFile(mManager, user));
    // Names met a second time keep their place, and the new one goes to the end.
    EXPECT_EQ(mManager.GetMIDIConfigNames(),
              (std::vector<std::string>{"Default", "Empty", "Live", "Currently Used"}));
    EXPECT_EQ(Slot(mManager.GetMIDIConfig("Default"), 1, 0).mParamId, 5);
    // The user's Default is not merged in either: its controller 2 stays free.
    EXPECT_EQ(Slot(mManager.GetMIDIConfig("Default"), 2, 0).mAssigned, 0);
    EXPECT_EQ(Slot(mManager.GetMIDIConfig("Empty"), 3, 0).mAssigned, 0);
    EXPECT_EQ(Slot(mManager.GetMIDIConfig("Live"), 7, 1).mParamId, 9);
    // The selection comes from the user's file, the last one loaded.
    EXPECT_EQ(mManager.GetCurrentMIDIConfigName(), "Currently Used");
}

TEST_F(MidiConfigFiles, DefaultSelectionAndEmpty)
{
    // A default naming a missing configuration: loaded, nothing selected; "Empty" added.
    ASSERT_TRUE(LoadMIDIConfigFile(mManager, Write("a.xml", File("Nowhere", Config("Live")))));
    EXPECT_EQ(mManager.GetCurrentMIDIConfigName(), "");
    EXPECT_TRUE(mManager.HasMIDIConfig("Empty"));

    MidiConfigManager other;
    // An empty default name differs from one that names a missing configuration: it selects Empty,
    // which the load adds even to a file without configurations.
    ASSERT_TRUE(
        LoadMIDIConfigFile(other, Write("b.xml", "<rootnode><defaultmidiconfig name=\"\"/></rootnode>")));
    EXPECT_EQ(other.GetCurrentMIDIConfigName(), "Empty");

    // Not a configuration file at all.
    Lines lines;
    EXPECT_FALSE(LoadMIDIConfigFile(other, mFolder / "missing.xml"));
    EXPECT_TRUE(lines.Contains(" Error on opening XML file : filename_plug_prefmidi = "));
    // The text breaks off inside a tag, so the file opens but does not parse.
    EXPECT_FALSE(LoadMIDIConfigFile(other, Write("c.xml", "<rootnode><midiconfig")));
    EXPECT_TRUE(lines.Contains("[XML] Error on parse midi config file "));
}

TEST_F(MidiConfigFiles, ExportedFileImportsButDoesNotLoad)
{
    ASSERT_TRUE(LoadMIDIConfigFile(
        mManager, Write("f.xml", File("Live", Config("Live", "<assignment controller=\"74\" channel=\"0\" "
                                                             "paramid=\"3\"/>")))));
    // An export holds one configuration and no default selection, which is what the load below
    // misses.
    const std::string exported = mFolder / "export.xml";
    ASSERT_TRUE(ExportCurrentMIDIConfigOnFile(mManager, exported, "Live"));

    MidiConfigManager loader;
    Lines lines;
    // False does not mean unchanged here: Live is in the list afterwards, with nothing selected.
    EXPECT_FALSE(LoadMIDIConfigFile(loader, exported));
    EXPECT_TRUE(lines.Contains("Node (defaultmidiconfig) required not defined"));
    EXPECT_TRUE(loader.HasMIDIConfig("Live"));
    EXPECT_EQ(loader.GetCurrentMIDIConfigName(), "");

    ASSERT_TRUE(ImportMIDIConfigFromFile(mManager, exported));
    // The first import finds Live taken and is stored as Live_1. For the second Live_1 is taken
    // too, and the suffix is added to that name instead of counting up: Live_1_1.
    ASSERT_TRUE(ImportMIDIConfigFromFile(mManager, exported));
    EXPECT_EQ(mManager.GetMIDIConfigNames(),
              (std::vector<std::string>{"Live", "Empty", "Live_1", "Live_1_1"}));
    EXPECT_EQ(Slot(mManager.GetMIDIConfig("Live_1_1"), 74, 0).mParamId, 3);
    // An import leaves the selection alone.
    EXPECT_EQ(mManager.GetCurrentMIDIConfigName(), "Live");

    // A missing controller file is an exception, where LoadMIDIConfigFile returns false for a
    // missing file.
    EXPECT_THROW(LoadControllerMIDIConfigs(loader, mFolder / "missing.xml", MidiParamNameResolver()),
                 CException);
}

// A file nested deeper than the reader accepts, even where a document type
// hides the nesting: the import and the user's file are refused as files that
// do not read, and the configurations stay as they were.
TEST_F(MidiConfigFiles, DeeplyNestedFilesAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(LoadMIDIConfigFile(
        mManager, Write("user.xml", File("Live", Config("Live", "<assignment controller=\"74\" channel=\"0\" "
                                                                "paramid=\"3\"/>")))));
    // Taken once before the loop, so each refused file is measured against the same list.
    const std::vector<std::string> names = mManager.GetMIDIConfigNames();
    for (const auto& deep : TestSupport::DeepXmlCases())
    {
        SCOPED_TRACE(deep.mLabel);
        const std::string text = TestSupport::DeepXml(deep.mShape, "rootnode");
        const std::string path = Write("deep.xml", text);
        // New for each shape, so a message from an earlier shape cannot satisfy the checks.
        Lines lines;
        EXPECT_FALSE(ImportMIDIConfigFromFile(mManager, path));
        EXPECT_FALSE(LoadMIDIConfigFile(mManager, path));
        EXPECT_TRUE(lines.Contains("[XML] Error on parse midi config file "));
        EXPECT_TRUE(lines.Contains("element nesting too deep"));
        EXPECT_EQ(mManager.GetMIDIConfigNames(), names);
        EXPECT_EQ(mManager.GetCurrentMIDIConfigName(), "Live");
        EXPECT_EQ(Slot(mManager.GetMIDIConfig("Live"), 74, 0).mParamId, 3);
        // The refused file itself is left on disk byte for byte.
        EXPECT_EQ(TestSupport::TempFolder::ReadFile(path), text);
    }
}

TEST_F(MidiConfigFiles, AssignmentAttributes)
{
    // Looks up a parameter by name; -1 says the name is unknown.
    auto resolver = [](const std::string& name) { return name == "Drive" ? 42 : -1; };
    // Each controller number carries its own variation. 1 and 7 have range ends outside 0 to 1, 3
    // and 4 use names, 5 gives both name and id, and 6 spells the mode with a capital. Controller
    // 130 and channel 16 lie just past the table, while 129 on channel 15 is its last slot, 15 *
    // 130 + 129 = 2079.
    const std::string body = Config(
        "Live",
        "<assignment controller=\"1\" channel=\"0\" paramid=\"4\" min=\"-0.5\" max=\"2\" "
        "isrelative=\"true\"/>"
        "<assignment controller=\"2\" channel=\"0\" paramid=\"4\" min=\"0.25\" max=\"0.5\" isrelative=\"1\" "
        "takeover=\"scale\"/>"
        "<assignment controller=\"3\" channel=\"15\" param=\"Drive\"/>"
        "<assignment controller=\"4\" channel=\"0\" param=\"Nope\"/>"
        "<assignment controller=\"5\" channel=\"0\" param=\"Drive\" paramid=\"1\"/>"
        "<assignment controller=\"6\" channel=\"0\" paramid=\"1\" takeover=\"Hook\"/>"
        "<assignment controller=\"130\" channel=\"0\" paramid=\"1\"/>"
        "<assignment controller=\"0\" channel=\"16\" paramid=\"1\"/>"
        "<assignment channel=\"0\" paramid=\"1\"/>"
        "<assignment controller=\"129\" channel=\"15\" paramid=\"8\"/>"
        "<assignment controller=\"7\" channel=\"0\" paramid=\"4\" min=\"1.5\" max=\"-0.8\"/>");
    const std::string path = Write("a.xml", File("Live", body));
    {
        // The block ends this Lines before the next one is made below; ending later, it would
        // switch that one's output off.
        Lines lines;
        // Bad assignments are logged and skipped one by one, and the load as a whole still
        // succeeds.
        ASSERT_TRUE(LoadMIDIConfigs(mManager, path, false, resolver));
        EXPECT_TRUE(lines.Contains("GetMidiConfigsFromXmlDocument ]  Can't have both 'param' and 'paramid' "
                                   "attributes."));
        EXPECT_TRUE(lines.Contains("Can't load param name Nope"));
        EXPECT_TRUE(lines.Contains(" Unknown takeover mode : Hook"));
        EXPECT_TRUE(lines.Contains("outside the controller table"));
    }
    const MidiAssignmentConfig* live = mManager.GetMIDIConfig("Live");
    EXPECT_EQ(Slot(live, 1, 0).mMin, 0);
    EXPECT_EQ(Slot(live, 1, 0).mMax, 127);
    // The text "true" leaves the flag at 0, while "1" on the next controller sets it.
    EXPECT_EQ(Slot(live, 1, 0).mIsRelative, 0);
    // Range ends are multiplied by 127 and rounded: 0.25 gives 31.75 and so 32, 0.5 gives 63.5 and
    // so 64.
    EXPECT_EQ(Slot(live, 2, 0).mMin, 32);
    EXPECT_EQ(Slot(live, 2, 0).mMax, 64);
    EXPECT_EQ(Slot(live, 2, 0).mIsRelative, 1);
    EXPECT_EQ(Slot(live, 2, 0).mTakeoverMode, kTakeoverScale);
    EXPECT_EQ(Slot(live, 3, 15).mParamId, 42);
    for (int cc : {4, 5, 6})
    {
        // An unknown name, a double reference or an unknown mode drops the whole assignment, so
        // the slot stays free and is not half filled.
        EXPECT_EQ(Slot(live, cc, 0).mAssigned, 0) << cc;
    }
    EXPECT_EQ(Slot(live, 129, 15).mParamId, 8);
    // Each end outside 0..1 is the nearer end, not a wrapped byte.
    EXPECT_EQ(Slot(live, 7, 0).mMin, 127);
    EXPECT_EQ(Slot(live, 7, 0).mMax, 0);

    // Without a resolver names are refused.
    MidiConfigManager bare;
    Lines lines;
    // This call passes no resolver, so the name Drive that gave 42 above is refused, while the
    // load itself still returns true.
    ASSERT_TRUE(LoadMIDIConfigFile(bare, path));
    EXPECT_TRUE(lines.Contains("Can't use a param name in that context. Please use paramid instead."));
    EXPECT_EQ(Slot(bare.GetMIDIConfig("Live"), 3, 15).mAssigned, 0);
}

TEST_F(MidiConfigFiles, SavedFileIsGoldenAndKeepsTakeover)
{
    ASSERT_TRUE(LoadMIDIConfigFile(
        mManager,
        Write("a.xml",
              File("Live", Config("Live", "<assignment controller=\"3\" channel=\"1\" paramid=\"12\" "
                                          "min=\"0.5\" max=\"0.75\" isrelative=\"1\" takeover=\"hook\"/>"
                                          "<assignment controller=\"129\" channel=\"0\" paramid=\"7\"/>")))));
    const std::string saved = mFolder / "saved.xml";
    ASSERT_TRUE(SaveMIDIConfigs(mManager, saved));
    // Assignments are written in slot order, not in the order they were read: controller 129 on
    // channel 0 is slot 129 and comes before controller 3 on channel 1, slot 133. Range ends are
    // the stored byte over 127, so 0.5, stored as 64, comes out as 0.503937. The takeover
    // attribute is left out for mode none, and Empty, which the load added, is written without
    // children.
    EXPECT_EQ(
        TestSupport::TempFolder::ReadFile(saved),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
        "\t<defaultmidiconfig name=\"Live\"/>\n"
        "\t<midiconfig name=\"Live\">\n"
        "\t\t<assignment controller=\"129\" channel=\"0\" paramid=\"7\" min=\"0.000000\" max=\"1.000000\" "
        "isrelative=\"0\"/>\n"
        "\t\t<assignment controller=\"3\" channel=\"1\" paramid=\"12\" min=\"0.503937\" max=\"0.748031\" "
        "isrelative=\"1\" takeover=\"hook\"/>\n"
        "\t</midiconfig>\n"
        "\t<midiconfig name=\"Empty\"/>\n"
        "</rootnode>\n");
    MidiConfigManager reloaded;
    ASSERT_TRUE(LoadMIDIConfigFile(reloaded, saved));
    const SMidiAssignment& slot = Slot(reloaded.GetMIDIConfig("Live"), 3, 1);
    EXPECT_EQ(slot.mTakeoverMode, kTakeoverHook);
    // A missing takeover attribute reads as none, which is why the save can leave it out.
    EXPECT_EQ(Slot(reloaded.GetMIDIConfig("Live"), 129, 0).mTakeoverMode, kTakeoverNone);
    // 0.503937 * 127 rounds to 64 and 0.748031 * 127 to 95, so a range end shifts once, when first
    // read, and not again with each save.
    EXPECT_EQ(slot.mMin, 64);
    EXPECT_EQ(slot.mMax, 95);
    EXPECT_EQ(slot.mIsRelative, 1);
    EXPECT_EQ(slot.mParamId, 12);

    // The save does not create a missing folder; it reports failure.
    EXPECT_FALSE(SaveMIDIConfigs(mManager, mFolder / "no-such-folder/saved.xml"));
}

// Every take-over mode the reader knows, in every configuration of a file
// of several, is read back after each way a list is written: a save of the
// whole list, a save of the user's file after one learn (the configurations
// nothing touched come from the file), an export and its import.
TEST_F(MidiConfigFiles, EveryTakeoverModeIsReadBackAfterEverySave)
{
    // The order counts: the lambda below picks modes by index, and the checks at the end of the
    // test rely on it.
    const struct
    {
        const char* mName;
        int32_t mMode;
    } modes[] = {{"none", kTakeoverNone},   {"hook", kTakeoverHook},
                 {"scale", kTakeoverScale}, {"legacy_relative", kTakeoverLegacyRelative},
                 {"knob", kTakeoverKnob},   {"global", kTakeoverGlobal}};
    const char* const configs[] = {"Live", "Studio", "Rig"};
    // Configuration c gives controller 20 + m on channel c the mode c + m,
    // and the same controller on channel c + 3 the mode after it.
    std::string body;
    // The index wraps round the six modes: configuration 2 with m = 5 and shift 1 gives (2 + 5 +
    // 1) % 6 = 2, scale.
    const auto mode = [&](int c, int m, int shift)
    { return modes[static_cast<size_t>(c + m + shift) % std::size(modes)]; };
    for (int c = 0; c < 3; ++c)
    {
        std::string assignments;
        for (int m = 0; m < static_cast<int>(std::size(modes)); ++m)
        {
            // Shift 0 uses channels 0 to 2 and shift 1 channels 3 to 5, so no two configurations
            // fill the same slot and a mix-up between them shows.
            for (int shift : {0, 1})
            {
                assignments += "<assignment controller=\"" + std::to_string(20 + m) + "\" channel=\"" +
                               std::to_string(c + 3 * shift) + "\" paramid=\"" + std::to_string(100 + m) +
                               "\" isrelative=\"" + std::to_string(m % 2) + "\" takeover=\"" +
                               mode(c, m, shift).mName + "\"/>";
            }
        }
        body += Config(configs[c], assignments);
    }
    // names has to follow the order of configs, because the position c gives the channels and
    // modes to expect.
    const auto expectModes = [&](MidiConfigManager& manager, const std::vector<std::string>& names)
    {
        for (size_t c = 0; c < names.size(); ++c)
        {
            SCOPED_TRACE(names[c]);
            const MidiAssignmentConfig* config = manager.GetMIDIConfig(names[c]);
            for (int m = 0; m < static_cast<int>(std::size(modes)); ++m)
            {
                for (int shift : {0, 1})
                {
                    const SMidiAssignment& slot = Slot(config, 20 + m, static_cast<int>(c) + 3 * shift);
                    EXPECT_EQ(slot.mAssigned, 1) << m << " " << shift;
                    EXPECT_EQ(slot.mParamId, 100 + m);
                    EXPECT_EQ(slot.mIsRelative, m % 2);
                    EXPECT_EQ(slot.mTakeoverMode, mode(static_cast<int>(c), m, shift).mMode)
                        << mode(static_cast<int>(c), m, shift).mName;
                }
            }
        }
    };
    const std::string user = Write("user.xml", File("Live", body));
    ASSERT_TRUE(LoadMIDIConfigFile(mManager, user));
    // Checked before a save is made, so a mode lost in reading is not put down to writing.
    ASSERT_NO_FATAL_FAILURE(expectModes(mManager, {"Live", "Studio", "Rig"}));

    // The rows share mManager and their order matters: the learn in the second must not have
    // happened when the first saves, which the check on controller 90 confirms.
    const struct
    {
        const char* mCase;
        bool mLearns;
        std::function<bool(const std::string&)> mSave;
    } saves[] = {
        {"the whole list saved", false,
         [&](const std::string& path) { return SaveMIDIConfigs(mManager, path); }},
        {"the user's file after one learn", true,
         [&](const std::string& path)
         {
             // A learn: a new pair in one configuration, the others as the file has them.
             mManager.SetMIDICCAssigned(7, 90, 9, false);
             std::string reason;
             return SaveUserMIDIConfigs(mManager, path, reason);
         }},
    };
    for (const auto& save : saves)
    {
        SCOPED_TRACE(save.mCase);
        ASSERT_TRUE(save.mSave(user));
        MidiConfigManager reread;
        ASSERT_TRUE(LoadMIDIConfigFile(reread, user));
        // Runs for both ways of saving, since the second also has to carry over Studio and Rig,
        // which the learn did not touch.
        expectModes(reread, {"Live", "Studio", "Rig"});
        EXPECT_EQ(Slot(reread.GetMIDIConfig("Live"), 90, 9).mAssigned, save.mLearns ? 1 : 0);
        // Written again by what read it: the same file.
        const std::string again = mFolder / "again.xml";
        ASSERT_TRUE(SaveMIDIConfigs(reread, again));
        // Comparing the bytes also pins the order of configurations and slots and the way numbers
        // are written.
        EXPECT_EQ(TestSupport::TempFolder::ReadFile(again), TestSupport::TempFolder::ReadFile(user));
    }

    const std::string exported = mFolder / "exported.xml";
    // The last argument names the copy, not the configuration to export. mManager has a Studio of
    // its own, and that one is not what lands in the file.
    ASSERT_TRUE(ExportCurrentMIDIConfigOnFile(mManager, exported, "Studio"));
    MidiConfigManager imported;
    ASSERT_TRUE(ImportMIDIConfigFromFile(imported, exported));
    // The export is a copy of "Live" under the new name.
    const SMidiAssignment& hooked = Slot(imported.GetMIDIConfig("Studio"), 21, 0);
    EXPECT_EQ(hooked.mTakeoverMode, kTakeoverHook);
    // Both slots have shift 1: (0 + 5 + 1) % 6 = 0 is none, and (0 + 4 + 1) % 6 = 5 is global.
    EXPECT_EQ(Slot(imported.GetMIDIConfig("Studio"), 25, 3).mTakeoverMode, kTakeoverNone);
    EXPECT_EQ(Slot(imported.GetMIDIConfig("Studio"), 24, 3).mTakeoverMode, kTakeoverGlobal);
}

// Names read as text: what is not UTF-8 is read as Latin-1, a long name is
// cut at a character's start, and a save is never lost to one bad name.
TEST_F(MidiConfigFiles, NamesAreReadAndWrittenAsUtf8)
{
    // 64 characters of two bytes each make 128 bytes, one more than a name can hold.
    std::string accents;
    for (int i = 0; i < 64; ++i)
    {
        accents += "\xc3\xa9";
    }
    // read is the name expected in memory. A name holds 127 bytes, and a cut there would split a
    // two-byte character, so the long UTF-8 name stops at 126. The long Latin-1 name has 120 bytes
    // and would fit as it stands, but it grows to 100 + 40 once converted. The limit applies after
    // that, which leaves 100 + 26 = 126.
    const struct
    {
        const char* label;
        std::string inFile;
        std::string read;
    } rows[] = {
        {"latin-1", "Caf\xe9 Rig", "Caf\xc3\xa9 Rig"},
        {"utf-8", "Caf\xc3\xa9 \xe9\x9f\xb3 \xf0\x9f\x8e\xb9", "Caf\xc3\xa9 \xe9\x9f\xb3 \xf0\x9f\x8e\xb9"},
        {"long utf-8", accents, accents.substr(0, 126)},
        {"long latin-1", std::string(100, 'a') + std::string(20, '\xe9'),
         std::string(100, 'a') + accents.substr(0, 26)},
    };
    int index = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // The index gives each row its own pair of files.
        const std::string file = "names" + std::to_string(index++) + ".xml";
        MidiConfigManager manager;
        // An import does not need a default selection, so File is given an empty one.
        ASSERT_TRUE(ImportMIDIConfigFromFile(
            manager, Write(file, File("", Config(row.inFile, "<assignment controller=\"1\" "
                                                             "channel=\"0\" paramid=\"5\"/>")))));
        EXPECT_TRUE(manager.HasMIDIConfig(row.read));
        const std::string saved = mFolder / ("saved-" + file);
        ASSERT_TRUE(SaveMIDIConfigs(manager, saved));
        MidiConfigManager reloaded;
        ASSERT_TRUE(LoadMIDIConfigFile(reloaded, saved));
        // A converted or cut name is plain UTF-8 within the limit by now, so a second round
        // through a file leaves it as it is.
        EXPECT_TRUE(reloaded.HasMIDIConfig(row.read));
        EXPECT_EQ(Slot(reloaded.GetMIDIConfig(row.read), 1, 0).mParamId, 5);
    }

    // A name stored without being read: the others are saved with it.
    MidiConfigManager manager;
    auto config = std::make_unique<MidiAssignmentConfig>();
    // SetName keeps the byte as given, so the name reaches the save without the conversion a read
    // would do. 0xFF occurs in no UTF-8 text; the save writes it as Latin-1, which gives the two
    // bytes checked below.
    config->SetName("Bad \xff");
    manager.StoreMIDIConfig(config->GetName(), config.get(), false);
    // The object is used again under another name. The entry stored before keeps its own, so the
    // manager works on a copy.
    config->SetName("Live");
    manager.StoreMIDIConfig("Live", config.get(), false);
    const std::string saved = mFolder / "bad-name.xml";
    ASSERT_TRUE(SaveMIDIConfigs(manager, saved));
    MidiConfigManager reloaded;
    ASSERT_TRUE(LoadMIDIConfigFile(reloaded, saved));
    EXPECT_TRUE(reloaded.HasMIDIConfig("Bad \xc3\xbf"));
    EXPECT_TRUE(reloaded.HasMIDIConfig("Live"));
}

// Two instances on one user file: a configuration the first deleted stays
// deleted when the second stores it again with the values it already had
// (a range or relative edit that moves nothing), and comes back only with
// a change of its own.
TEST_F(MidiConfigFiles, AStoreThatChangesNothingKeepsAnotherInstancesDelete)
{
    const std::string original =
        File("Live", Config("Live") +
                         Config("Old Rig", "<assignment controller=\"1\" channel=\"0\" paramid=\"5\"/>"));
    for (const bool changed : {false, true})
    {
        SCOPED_TRACE(changed ? "a changed slot" : "the same values");
        // Written anew for each pass, because the pass before has changed the file.
        const std::string user = Write("user.xml", original);
        MidiConfigManager first;
        MidiConfigManager second;
        ASSERT_TRUE(LoadMIDIConfigFile(first, user));
        // Both load before either one saves, so second still holds Old Rig after first has taken
        // it out of the file.
        ASSERT_TRUE(LoadMIDIConfigFile(second, user));
        std::string reason;
        first.DeleteMIDIConfig("Old Rig");
        ASSERT_TRUE(SaveUserMIDIConfigs(first, user, reason)) << reason;

        // A copy, so the edit below does not reach the table inside second before the store can
        // compare the two.
        MidiAssignmentConfig again = *second.GetMIDIConfig("Old Rig");
        if (changed)
        {
            // One more slot marked as assigned is enough to count as a change.
            again.mAssignments[MidiAssignmentConfig::SlotIndexOf(2, 0)].mAssigned = 1;
        }
        second.StoreMIDIConfig("Old Rig", &again, false);
        // The save joins the file as it now stands with what this instance changed since its load.
        // Old Rig stored with equal values is no change, so the file's state, without it, holds;
        // with the extra slot it is written back.
        ASSERT_TRUE(SaveUserMIDIConfigs(second, user, reason)) << reason;

        MidiConfigManager reread;
        ASSERT_TRUE(LoadMIDIConfigFile(reread, user));
        EXPECT_EQ(reread.HasMIDIConfig("Old Rig"), changed);
        EXPECT_TRUE(reread.HasMIDIConfig("Live"));
    }
}

// Two instances on one user file: the selection written is always one the
// file holds, whichever instance deleted what the other selects.
TEST_F(MidiConfigFiles, TheSavedSelectionIsAlwaysAConfigurationTheFileHolds)
{
    const std::string original =
        File("Live", Config("Live") +
                         Config("Old Rig", "<assignment controller=\"1\" channel=\"0\" paramid=\"5\"/>"));
    // Each row gives what the two instances do between load and save, and what a third manager
    // then finds in the file.
    struct SCase
    {
        const char* mLabel;
        // What the first instance does and saves, then the second.
        std::function<void(MidiConfigManager&)> mFirst;
        std::function<void(MidiConfigManager&)> mSecond;
        // The selection expected in the file after the second save.
        const char* mSelected;
        bool mOldRigHeld;
        // Null when the row looks for no message.
        const char* mLogged;
    };
    // In the first row the second instance ends on the deleted configuration, so the save writes
    // it back. The second row passes over Old Rig and ends on Live; the selection at the time of
    // the save counts, so Old Rig stays deleted. In the third the file selects Old Rig, which the
    // second save removes, and Live takes over.
    const SCase cases[] = {
        {"the second chooses what the first deleted",
         [](MidiConfigManager& m) { m.DeleteMIDIConfig("Old Rig"); },
         [](MidiConfigManager& m) { m.SetCurrentMIDIConfig("Old Rig"); }, "Old Rig", true,
         "Old Rig was deleted by another instance: it is kept"},
        {"the second chooses one the file holds", [](MidiConfigManager& m) { m.DeleteMIDIConfig("Old Rig"); },
         [](MidiConfigManager& m)
         {
             m.SetCurrentMIDIConfig("Old Rig");
             m.SetCurrentMIDIConfig("Live");
         },
         "Live", false, nullptr},
        {"the second deletes what the first chose",
         [](MidiConfigManager& m) { m.SetCurrentMIDIConfig("Old Rig"); },
         [](MidiConfigManager& m) { m.DeleteMIDIConfig("Old Rig"); }, "Live", false,
         "The saved selection Old Rig names no configuration: Live is selected instead"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        // Made before the loads and saves, so it catches the messages of both instances for this
        // row.
        Lines log;
        const std::string user = Write("user.xml", original);
        MidiConfigManager first;
        MidiConfigManager second;
        ASSERT_TRUE(LoadMIDIConfigFile(first, user));
        ASSERT_TRUE(LoadMIDIConfigFile(second, user));
        std::string reason;
        test.mFirst(first);
        // first saves before second acts, so the second save meets a file that has changed since
        // its load.
        ASSERT_TRUE(SaveUserMIDIConfigs(first, user, reason)) << reason;
        test.mSecond(second);
        ASSERT_TRUE(SaveUserMIDIConfigs(second, user, reason)) << reason;

        MidiConfigManager reread;
        ASSERT_TRUE(LoadMIDIConfigFile(reread, user));
        EXPECT_EQ(reread.GetCurrentMIDIConfigName(), test.mSelected);
        // The name alone would not show this: the selection also has to be in the list that was
        // read from the same file.
        EXPECT_TRUE(reread.HasMIDIConfig(reread.GetCurrentMIDIConfigName()));
        EXPECT_EQ(reread.HasMIDIConfig("Old Rig"), test.mOldRigHeld);
        if (test.mOldRigHeld)
        {
            // Parameter 5 on controller 1 shows that the configuration came back with its
            // assignments and not as a bare name.
            EXPECT_EQ(Slot(reread.GetMIDIConfig("Old Rig"), 1, 0).mParamId, 5) << "brought back whole";
        }
        if (test.mLogged != nullptr)
        {
            EXPECT_TRUE(log.Contains(test.mLogged));
        }
    }
}

TEST_F(MidiConfigFiles, ProductFilesLoadThroughTheReaders)
{
    // The paths come from macros, so this test reads the product's own files and needs them in
    // place, where the others write their own.
    const std::string resources = CORVANA_RESOURCES;
    ASSERT_TRUE(LoadMIDIConfigFile(mManager, CORVANA_FACTORY_PREFMIDI));
    EXPECT_EQ(mManager.GetCurrentMIDIConfigName(), "Default");
    int assigned = 0;
    for (const SMidiAssignment& slot : mManager.GetMIDIConfig("Default")->mAssignments)
    {
        // The && binds tighter than the ?:, so this adds 1 for a slot that is marked assigned and
        // whose id is not -1.
        assigned += slot.mAssigned != 0 && slot.mParamId != -1 ? 1 : 0;
    }
    // The exact number is left open, so the factory file can gain or lose assignments without
    // breaking the test.
    EXPECT_GT(assigned, 0);

    ASSERT_TRUE(LoadControllerMIDIConfigs(mManager, resources + "/controllers/controllers.prefmidi.xml",
                                          MidiParamNameResolver()));
    // The controller selection is kept apart from the user's, which is Default here.
    EXPECT_EQ(mManager.GetCurrentControllerMIDIConfigName(), "Generic MIDI Controller");

    // The parameter layer's preferences reader.
    InstallMidiPrefsReader();
    std::vector<WrapperLib::SMidiAssignmentSlot> slots;
    ASSERT_TRUE(WrapperLib::GetMidiPrefsReader()->Read(CORVANA_FACTORY_PREFMIDI, slots));
    // The vector has the size of the full table, however few slots the file assigns.
    ASSERT_EQ(slots.size(), WrapperLib::IMidiPrefsReader::kSlotCount);
    EXPECT_FALSE(WrapperLib::GetMidiPrefsReader()->Read(mFolder / "missing.xml", slots));
    // Puts the null reader in place, so tests that run later do not meet the one installed here.
    WrapperLib::SetMidiPrefsReader(std::make_shared<WrapperLib::NullMidiPrefsReader>());
}

} // namespace
} // namespace Vantrel::JuceVantrelLib
