/*
 * Checks the rules and commands that judge, convert and describe a bank of presets, mostly by
 * comparing their output text exactly, so a changed word, space or order in a message fails a
 * test. The BankRules tests call the rule functions directly on records built in memory. The
 * BankTools tests save real preset files under a temporary root, register them in a controller and
 * run the bank commands on it. Those commands answer through two channels, a title and message
 * pair caught by a recording stub and a file on the Desktop of a temporary home, and the tests
 * compare both.
 */
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/BankTools.h"
#include "testsupport/ScopedEnv.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <optional>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;
using Vantrel::TestSupport::TempFolder;

namespace
{
// Stands in for the user-facing dialog. Each call is appended, so a test can compare the whole
// list and thereby also prove that a command which should stay silent added nothing.
struct Messages : IBankToolMessages
{
    void ShowMessage(const std::string& title, const std::string& message) override
    {
        mShown.emplace_back(title, message);
    }
    std::vector<std::pair<std::string, std::string>> mShown;
};

// Replaces the real conversion with a scripted result. A test fills mFailures beforehand to choose
// the outcome, then reads mBank and mCount to see what the command asked for.
struct ExportingManager : IPresetManager
{
    bool ExportToInAppFormat(const std::string& bank, const std::vector<PresetDataId>& ids,
                             std::vector<std::string>& failures) override
    {
        mBank = bank;
        mCount = ids.size();
        // The caller's list is overwritten, not extended. Success is derived from the same list,
        // so a true result cannot come with failure lines.
        failures = mFailures;
        return mFailures.empty();
    }
    std::string mBank;
    std::size_t mCount = 0;
    std::vector<std::string> mFailures;
};

// The tests derive types, names and paths from this id instead of fixed text, so the expectations
// follow whichever instrument the tests are built for.
const int32_t kOwn = GetThisInstrumentId();

// Returns a reference into the shared table, so callers must not expect a copy of their own. The
// at() call throws if the category has no entry.
const std::vector<std::string>& OwnTypes()
{
    return kPresetTypesByCategory.at(static_cast<std::size_t>(GetInstrumentCategory(kOwn)));
}

// Builds a factory record that passes the metadata rules as long as pack, name and type are valid,
// so a test can break one field and attribute the resulting lines to it. The designer text
// includes the preset name, which lets the pack sheet test tell whose designer was picked.
PresetData MakePreset(const std::string& pack, const std::string& name, const std::string& type)
{
    PresetData preset;
    preset.mId = PresetDataId(pack, name, type, "Ann " + name, 0);
    preset.mId.mInstrumentId = kOwn;
    preset.mId.mFactory = true;
    preset.mId.mComment = "A fine sound.";
    return preset;
}

// Runs the metadata rules on one record with the own instrument's lists.
struct RuleRun
{
    BankLines mFailures;
    BankLines mWarnings;
    std::string mName;
};
// Takes the record by value because the check rewrites the name in place: my_pad comes back as My
// Pad. The caller's record stays as it was, and the repaired name is read only after the check has
// run.
RuleRun Rules(PresetData preset, const std::vector<std::string>& accepted)
{
    RuleRun run;
    const auto category = static_cast<std::size_t>(GetInstrumentCategory(kOwn));
    CheckPresetMetadata(run.mFailures, run.mWarnings, preset, kPresetTypesByCategory.at(category),
                        kCharacteristicsByCategory.at(category), accepted);
    run.mName = preset.mId.mName;
    return run;
}

// A catalogue whose presets are real files under the preset root.
class BankTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the JUCE message manager on the test thread before the controller is built.
        juce::MessageManager::getInstance();
        // The bank commands do not create the Desktop folder themselves, so without this line no
        // report would be written.
        fs::create_directories(mFolders.mUser.Home() + "/Desktop");
        mController = CatalogueTest::IdleController(mFolders);
    }
    void TearDown() override
    {
        // Tear down in the reverse order of creation: the controller goes while the JUCE
        // singletons still exist, then the objects registered for shutdown, and the message
        // manager last. The next SetUp creates a new one.
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    // Saves the preset first and then registers it under the path derived from the same id and
    // root, so the catalogue entry points at a readable file. Tests that need an entry without a
    // file call addOrUpdatePreset directly. The path is returned so that a test can alter the file
    // afterwards.
    std::string Add(const PresetData& preset)
    {
        EXPECT_TRUE(SaveToFile(preset, mFolders.mRoot));
        const std::string path = GetPresetFilePath(preset.mId, mFolders.mRoot);
        mController->addOrUpdatePreset(preset.mId, path, 1, true);
        return path;
    }
    std::string Desktop(const std::string& name) const { return mFolders.mUser.Home() + "/Desktop/" + name; }

    CatalogueTest::Folders mFolders;
    std::unique_ptr<PresetBrowserController> mController;
    Messages mMessages;
};
} // namespace

// Runs the name, pack and comment rules from a table, then the checks on the remaining record
// fields, then the instrument ids that are treated differently.
TEST(BankRules, MetadataRulesAsATable)
{
    LogCapture log;
    const std::string type = OwnTypes().front();
    struct Case
    {
        const char* mPack;
        const char* mName;
        const char* mComment;
        std::vector<std::string> mFailures;
        std::vector<std::string> mWarnings;
        // The name expected after the check; null means that it must come back unchanged.
        const char* mRepaired;
    };
    // Messages quote the name as it was before repair, so the expected lines for my_pad keep the
    // underscore although the record ends up as My Pad.
    const std::string path = GetInstrumentFullName(kOwn) + "/Factory/";
    // Word rules report once per offending word: my_pad gives the capital line twice, for my and
    // for pad, and "Bass (live) )x" gives it for (live) and )x. Words such as wPad, of, 80s and
    // d'Amour are accepted. The pack limit is tested on both sides, with names of 22 and 23 bytes.
    // A one-letter comment counts as no comment, so it gives that single warning and none about
    // the full stop.
    const std::vector<Case> cases = {
        {"Keys & Pads", "Tine", "Warm.", {}, {}, "Tine"},
        {"80s Keys", "wPad (Live) (80s) d'Amour '80s of", "Warm.", {}, {}, nullptr},
        {"keys for Night",
         "Tine",
         "Warm.",
         {"All pack word should start with a capital letter in keys for Night"},
         {},
         nullptr},
        {"Pack",
         "my_pad",
         "Warm.",
         {"[Preset] Preset name should not contain _ in " + path + "Pack/my_pad",
          "[Preset] All preset word should start with a capital letter in " + path + "Pack/my_pad",
          "[Preset] All preset word should start with a capital letter in " + path + "Pack/my_pad"},
         {},
         "My Pad"},
        {"Pack",
         "Bass ( Soft)",
         "Warm.",
         {"[Preset] invalid [( ] instead of [(] in " + path + "Pack/Bass ( Soft)"},
         {},
         "Bass (Soft)"},
        {"Pack",
         "Bass (live) )x",
         "Warm.",
         {"[Preset] All preset word should start with a capital letter in " + path + "Pack/Bass (live) )x",
          "[Preset] All preset word should start with a capital letter in " + path + "Pack/Bass (live) )x"},
         {},
         "Bass (live) )x"},
        {"Twenty Two Bytes Packs", "Tine", "Warm.", {}, {}, nullptr},
        {"Twenty Three Bytes Pack",
         "Tine",
         "Warm.",
         {"Pack name length should be 22characters max"},
         {},
         nullptr},
        {"My_Pack", "Tine", "Warm.", {"Pack name should not contain _ in My_Pack"}, {}, nullptr},
        {"Pack",
         "Tine",
         "warm",
         {},
         {"Comment shoud finish with . in " + path + "Pack/Tine",
          "Comment shoud start with a capital letter in " + path + "Pack/Tine"},
         nullptr},
        {"Pack", "Tine", "W", {}, {"No comments in " + path + "Pack/Tine"}, nullptr},
    };
    for (const Case& c : cases)
    {
        PresetData preset = MakePreset(c.mPack, c.mName, type);
        preset.mId.mComment = c.mComment;
        // The case's own pack is the accepted one, so no Invalid Pack line mixes with the lines
        // under test.
        const RuleRun run = Rules(preset, {c.mPack});
        EXPECT_EQ(run.mFailures, c.mFailures) << c.mPack << " / " << c.mName;
        EXPECT_EQ(run.mWarnings, c.mWarnings) << c.mPack << " / " << c.mName;
        EXPECT_EQ(run.mName, c.mRepaired != nullptr ? c.mRepaired : c.mName);
    }

    // The record-level rules, in their order.
    PresetData wrong = MakePreset("Pack", "Tine", "No Such Type");
    wrong.mId.mFactory = false;
    wrong.mId.mFavorite = true;
    wrong.mId.mCharacteristics = {"No Such Style"};
    const RuleRun run = Rules(wrong, {"Other"});
    const std::string userPath = GetInstrumentFullName(kOwn) + "/User/Pack/Tine";
    EXPECT_EQ(
        run.mFailures,
        (BankLines{"Invalid Factory for file " + userPath, "Invalid Favorite for file " + userPath,
                   "Invalid Type No Such Type for file " + userPath, "Invalid Pack Pack for file " + userPath,
                   "Invalid Styles No Such Style for file " + userPath}));

    PresetData host = MakePreset("Pack", "Tine", type);
    host.mId.mInstrumentId = 1;
    // The mode line has to come first. If there were no failures, at(0) would throw and the test
    // would still fail.
    EXPECT_NE(Rules(host, {"Pack"}).mFailures.at(0).find("Invalid Mode for Sonvista preset file "),
              std::string::npos);
    // Pack, name and type would each fail for the own instrument and the accepted list is empty,
    // yet id 16 must produce no failures.
    PresetData legacy = MakePreset("bad_pack", "bad_name", "x");
    legacy.mId.mInstrumentId = 16;
    EXPECT_TRUE(Rules(legacy, {}).mFailures.empty());

    // Instrument 26 single presets: every bank tested so far is accepted.
    PresetData single = MakePreset("First Bank", "Tine", type);
    single.mId.mInstrumentId = 26;
    // This call matters only for what it leaves behind. The next one accepts Second Bank alone, so
    // First Bank can pass there only if the check remembers banks between calls.
    Rules(single, {"First Bank"});
    const RuleRun later = Rules(single, {"Second Bank"});
    // Only the pack line is ruled out here; other failures for this instrument id are not judged.
    for (const std::string& line : later.mFailures)
    {
        EXPECT_EQ(line.find("Invalid Pack "), std::string::npos) << line;
    }
}

// Checks the additional rules for host presets, which yield warnings and leave the failure list
// empty.
TEST(BankRules, HostPresetMacrosAndSends)
{
    LogCapture log;
    // Encodes an id the way a mapped macro slot is stored: its four raw bytes in the machine's own
    // order. An id of -1 becomes four 0xFF bytes and stands for an unassigned slot.
    const auto slot = [](int32_t id) { return std::string(reinterpret_cast<const char*>(&id), 4); };
    struct Case
    {
        std::map<std::string, float> mValues;
        std::map<std::string, std::string> mStrings;
        int32_t mInstrument;
        BankLines mWarnings;
    };
    // The fourth send, SLOT2_SEND2_PREPOST, is left out, and the first case still expects no
    // warning.
    const std::map<std::string, float> post = {
        {"SLOT1_SEND1_PREPOST", 1}, {"SLOT1_SEND2_PREPOST", 1}, {"SLOT2_SEND1_PREPOST", 1}};
    const std::string prefix = "[" + GetInstrumentDisplayName(1) + "] My Pad - ";
    // In the macro case, Macro1 has a name but only -1 slots, so it warns. Macro2's name begins
    // with a zero byte and counts as empty, while slot 5 is assigned, so it warns the other way
    // round. Macro3 is fine because only the first four bytes of its slot are read, giving 9.
    // Macro4's two bytes are too short for an id and it has no name, so it stays silent. The last
    // case shows that another instrument is exempt.
    const std::vector<Case> cases = {
        {post, {}, 1, {}},
        {{{"SLOT1_SEND1_PREPOST", 1}, {"SLOT1_SEND2_PREPOST", 0}, {"SLOT2_SEND1_PREPOST", 1}},
         {},
         1,
         {prefix + "All Sonvista Factory presets should have PrePost to Post."}},
        {post,
         {{"Macro1_Name", "Cutoff"},
          {"Macro1_Mapped1", slot(-1)},
          {"Macro1_Mapped2", slot(-1)},
          {"Macro2_Name", std::string("\0junk", 5)},
          {"Macro2_Mapped3", slot(5)},
          {"Macro3_Name", "Drive"},
          {"Macro3_Mapped4", slot(9) + "tail"},
          {"Macro4_Mapped1", "ab"}},
         1,
         {"Macro 1 has a defined name but no assigned paramaters",
          "Macro 2 has an empty name but has defined assigned paramaters"}},
        {{}, {{"Macro1_Name", "Cutoff"}}, kOwn, {}},
    };
    for (const Case& c : cases)
    {
        PresetData preset = MakePreset("Pack", "My Pad", "x");
        preset.mId.mInstrumentId = c.mInstrument;
        preset.mParamValues = c.mValues;
        preset.mStringParams = c.mStrings;
        BankLines failures;
        BankLines warnings;
        CheckSonvistaFactoryPreset(failures, warnings, preset);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(warnings, c.mWarnings);
    }
    // The warning must reach the log as well as the returned list.
    EXPECT_TRUE(log.Contains("All Sonvista Factory presets should have PrePost to Post."));
}

// In YAML a colon or hash is special only next to a space, so x:y and a#b stay plain while "A: B"
// and "Soft #2" need quotes. A leading dash and space would read as a list item, and spaces at
// either end would be lost. Inside quotes, both the quote and the backslash are escaped.
TEST(BankRules, YamlValuesAreQuotedOnlyWhenNeeded)
{
    for (const char* plain : {"Alpha", "Keys & Pads", "80s Keys", "d'Amour", "a#b", "x:y", "(Live)", ""})
    {
        EXPECT_EQ(YamlScalar(plain), plain);
    }
    EXPECT_EQ(YamlScalar("A: B"), "\"A: B\"");
    EXPECT_EQ(YamlScalar("Soft #2"), "\"Soft #2\"");
    EXPECT_EQ(YamlScalar("- dash"), "\"- dash\"");
    EXPECT_EQ(YamlScalar("\"Q\" \\ x: y"), "\"\\\"Q\\\" \\\\ x: y\"");
    EXPECT_EQ(YamlScalar(" lead"), "\" lead\"");
    EXPECT_EQ(YamlScalar("trail "), "\"trail \"");
}

// Compares the whole sheet. The presets are added as beta, Gamma, Alpha but listed as Alpha, beta,
// Gamma, so sorting ignores case; plain byte order would put beta last. The designer comes from
// the first preset in that order, not from the first one added. Omega belongs to another bank and
// must not be counted, which keeps preset_count at 3.
TEST_F(BankTools, PackSheetGolden)
{
    CatalogueTest::LogSink log;
    Add(MakePreset("Vintage", "beta", "Standard"));
    Add(MakePreset("Vintage", "Gamma", "Processed"));
    Add(MakePreset("Vintage", "Alpha", "Standard"));
    Add(MakePreset("Elsewhere", "Omega", "Standard"));
    fs::remove(Desktop("Vintage_info.yml"));
    {
        std::ofstream earlier(Desktop("Vintage_info.yml"));
        earlier << "an earlier sheet that is far longer than the new one will be, so truncation shows\n";
    }
    ExportBankInfoToYaml(*mController, "Vintage", mMessages);
    EXPECT_TRUE(mMessages.mShown.empty());
    // Types are written in lower case and in alphabetical order with their counts: one processed,
    // two standard.
    const std::string expected = "---\n"
                                 "  product_id: TBD\n"
                                 "  slug: TBD\n"
                                 "  is_inapp: true\n"
                                 "  name: Vintage\n"
                                 "  baseline: TBD\n"
                                 "  intro_phrase: TBD\n"
                                 "  sound_designer: Ann Alpha\n"
                                 "  preset_count: 3\n"
                                 "  price: 500\n"
                                 "  title_color: 0xFFFF0000\n"
                                 "  bg_color: 0xFF0000FF\n"
                                 "  description: TBD\n"
                                 "\n"
                                 "  previewable: \n"
                                 "    - \n"
                                 "    - \n"
                                 "    - \n"
                                 "    - \n"
                                 "    - \n"
                                 "\n"
                                 "  all_presets: \n"
                                 "    - Alpha\n"
                                 "    - beta\n"
                                 "    - Gamma\n"
                                 "\n"
                                 "  sounds_distribution: \n"
                                 "    - type: processed\n"
                                 "      nb: 1\n"
                                 "    - type: standard\n"
                                 "      nb: 2\n"
                                 "\n"
                                 "  plugins_distribution: \n"
                                 "    - slug: " +
                                 GetInstrumentIdentifier(kOwn) +
                                 "\n"
                                 "      nb: 3\n"
                                 "\n"
                                 "  demo_songs: \n"
                                 "    - title:\n"
                                 "      file:\n";
    EXPECT_EQ(TempFolder::ReadFile(Desktop("Vintage_info.yml")), expected);

    // A name YAML would misread is quoted; the rest stays plain.
    Add(MakePreset("Side A: B", "Tine: Two", "Standard"));
    ExportBankInfoToYaml(*mController, "Side A: B", mMessages);
    // Only values inside the sheet are quoted; the file name uses the bank name as it is.
    const std::string quoted = TempFolder::ReadFile(Desktop("Side A: B_info.yml"));
    EXPECT_NE(quoted.find("  name: \"Side A: B\"\n"), std::string::npos);
    EXPECT_NE(quoted.find("    - \"Tine: Two\"\n"), std::string::npos);

    ExportBankInfoToYaml(*mController, "", mMessages);
    ExportBankInfoToYaml(*mController, "Nothing Here", mMessages);
    // Comparing the full list also proves that the two successful exports above showed no message.
    EXPECT_EQ(mMessages.mShown,
              (std::vector<std::pair<std::string, std::string>>{
                  {"ERROR", "NO BANK SELECTED"}, {"ERROR", "NO PRESETS IN BANK Nothing Here"}}));
    EXPECT_FALSE(fs::exists(Desktop("Nothing Here_info.yml")));
}

// Tests a bank with one valid preset, one with a bad name and a newer version, and one without a
// file, and pins the order of every report line. The valid preset must not appear in the report.
TEST_F(BankTools, BankTestReportOrder)
{
    CatalogueTest::LogSink log;
    const std::string type = OwnTypes().front();
    PresetData good = MakePreset("Bank", "Good", type);
    Add(good);
    PresetData bad = MakePreset("Bank", "my_pad", type);
    bad.mId.mComment = "";
    const std::string badPath = Add(bad);
    // A newer class version reads, but does not ship.
    std::string content = TempFolder::ReadFile(badPath);
    // The archive header takes up indexes 0 to 30, so the class version digit is at index 31. The
    // assertions below stop the test if the header ever changes, since the edit would then hit
    // some other byte.
    const std::size_t digit = 31;
    ASSERT_GT(content.size(), digit);
    ASSERT_EQ(content.substr(0, 31), "22 serialization::archive 10 0 ");
    PresetData missing = MakePreset("Bank", "Missing", type);
    // Registers the entry without saving a file, so reading it must fail.
    mController->addOrUpdatePreset(missing.mId, mFolders.mRoot + "/Factory/Bank/Missing", 1, true);
    {
        std::vector<std::string> failures;
        // Confirms on the untouched file that the digit at this index is the version the reader
        // returns, before it is overwritten.
        EXPECT_EQ(ReadPresetFileVersion(failures, badPath), content[digit] - '0');
        EXPECT_TRUE(failures.empty());
    }
    content[digit] = '8';
    std::ofstream(badPath, std::ios::binary | std::ios::trunc) << content;

    ExportingManager manager;
    ValidateBank(*mController, manager, "Bank", mMessages);
    // Fatal on purpose, because the next lines index the first element.
    ASSERT_EQ(mMessages.mShown.size(), 1u);
    EXPECT_EQ(mMessages.mShown[0].first, "Pack Bank INVALID");
    EXPECT_EQ(mMessages.mShown[0].second, "See Result File //Desktop/Bank_TEST_RESULT_INVALID.txt");
    const std::string full = GetInstrumentFullName(kOwn) + "/";
    const std::string missingPath = mFolders.mRoot + "/Factory/Bank/Missing";
    // Missing was registered last but is reported before my_pad, so the report does not follow the
    // order of adding. Its rule lines come from a default record with instrument 0, User as origin
    // and an empty pack, which explains the two spaces in "Invalid Pack  for". All failures
    // precede all warnings, rather than being grouped by preset.
    const std::string expected = "\n## FAILURES #####################################\n\n"
                                 "Invalid Preset Data for file " +
                                 GetInstrumentFullName(0) +
                                 "/Factory/Bank/Missing\n"
                                 "Invalid file " +
                                 missingPath +
                                 "\n"
                                 "Invalid Header Boost for file " +
                                 missingPath + " : \n" +
                                 // The failed read leaves a default record for the rules.
                                 "Invalid Factory for file " + GetInstrumentFullName(0) + "/User\n" +
                                 "Invalid Type Unknown for file " + GetInstrumentFullName(0) + "/User\n" +
                                 "Invalid Pack  for file " + GetInstrumentFullName(0) + "/User\n" +
                                 "Invalid PresetDataVersion for file Factory/Bank/my_pad. This file will not "
                                 "be readable into the released "
                                 "Sonvista version. You should convert the bank by calling Export to InApp "
                                 "format from the menu and then "
                                 "revalidate your pack\n"
                                 "[Preset] Preset name should not contain _ in " +
                                 full +
                                 "Factory/Bank/my_pad\n"
                                 "[Preset] All preset word should start with a capital letter in " +
                                 full +
                                 "Factory/Bank/my_pad\n"
                                 "[Preset] All preset word should start with a capital letter in " +
                                 full +
                                 "Factory/Bank/my_pad\n"
                                 "\n## WARNINGS #####################################\n\n" +
                                 "No comments in " + GetInstrumentFullName(0) + "/User\n" +
                                 "No comments in " + full + "Factory/Bank/my_pad\n";
    const std::string report = TempFolder::ReadFile(Desktop("Bank_TEST_RESULT_INVALID.txt"));
    EXPECT_EQ(report, expected);

    // A clean bank passes and writes nothing.
    Add(MakePreset("Clean Bank", "Fine", type));
    // The catalogue still holds the faulty bank, so an OK here also shows that only the named bank
    // is tested.
    ValidateBank(*mController, manager, "Clean Bank", mMessages);
    EXPECT_EQ(mMessages.mShown.back(),
              (std::pair<std::string, std::string>{"Pack Clean Bank OK", "WELL DONE !"}));
    EXPECT_FALSE(fs::exists(Desktop("Clean Bank_TEST_RESULT_INVALID.txt")));
}

// Covers conversion success and failure, then the situations in which a report cannot be written:
// no Desktop, a bank name that is a path, and no usable home folder.
TEST_F(BankTools, ExportReportAndNoDesktop)
{
    CatalogueTest::LogSink log;
    Add(MakePreset("Bank", "Good", OwnTypes().front()));
    ExportingManager manager;
    ExportBankToInAppFormat(*mController, manager, "Bank", mMessages);
    EXPECT_EQ(manager.mBank, "Bank");
    EXPECT_EQ(manager.mCount, 1u);
    EXPECT_EQ(mMessages.mShown.back(),
              (std::pair<std::string, std::string>{"Pack Bank Conversion OK", "WELL DONE !"}));
    EXPECT_FALSE(fs::exists(Desktop("Bank_CONVERSION_INVALID.txt")));

    // The same bank now fails only because of the scripted list. The conversion report has a
    // failures section and no warnings section.
    manager.mFailures = {"Invalid Preset Data for file Factory/Bank/Good"};
    ExportBankToInAppFormat(*mController, manager, "Bank", mMessages);
    EXPECT_EQ(mMessages.mShown.back(),
              (std::pair<std::string, std::string>{"Pack Bank Conversion INVALID",
                                                   "See Result File //Desktop/Bank_CONVERSION_INVALID.txt"}));
    EXPECT_EQ(TempFolder::ReadFile(Desktop("Bank_CONVERSION_INVALID.txt")),
              "\n## FAILURES #####################################\n\n"
              "Invalid Preset Data for file Factory/Bank/Good\n");
    ExportBankToInAppFormat(*mController, manager, "", mMessages);
    EXPECT_EQ(mMessages.mShown.back(), (std::pair<std::string, std::string>{"ERROR", "NO BANK SELECTED"}));

    // Without a Desktop folder the verdicts say their reports could not be
    // written, and nothing is created.
    fs::remove_all(mFolders.mUser.Home() + "/Desktop");
    // Good alone would pass, so this entry without a file is what makes the validation fail and
    // want a report. The conversion still fails through the manager's list.
    const PresetData broken = MakePreset("Bank", "Broken", OwnTypes().front());
    mController->addOrUpdatePreset(broken.mId, mFolders.mRoot + "/Factory/Bank/Broken", 1, true);
    mMessages.mShown.clear();
    ValidateBank(*mController, manager, "Bank", mMessages);
    ExportBankToInAppFormat(*mController, manager, "Bank", mMessages);
    // The sheet export shows no message when the Desktop is absent, so three commands leave just
    // two entries in the list.
    ExportBankInfoToYaml(*mController, "Bank", mMessages);
    EXPECT_EQ(
        mMessages.mShown,
        (std::vector<std::pair<std::string, std::string>>{
            {"Pack Bank INVALID", "The Result File //Desktop/Bank_TEST_RESULT_INVALID.txt could not be "
                                  "written: there is no Desktop folder"},
            {"Pack Bank Conversion INVALID", "The Result File //Desktop/Bank_CONVERSION_INVALID.txt could "
                                             "not be written: there is no Desktop folder"}}));
    EXPECT_TRUE(
        log.Contains("[Bank] The result file //Desktop/Bank_TEST_RESULT_INVALID.txt could not be written"));
    EXPECT_FALSE(fs::exists(mFolders.mUser.Home() + "/Desktop"));
    // A bank name that is no file name writes nothing outside the Desktop.
    fs::create_directories(mFolders.mUser.Home() + "/Desktop");
    // Joined to the Desktop path, this name would resolve to Escape_TEST_RESULT_INVALID.txt in the
    // home folder, one level up. The verdict is still shown, but neither folder may receive a
    // file.
    PresetData unsafe = MakePreset("../Escape", "Tine", OwnTypes().front());
    mController->addOrUpdatePreset(unsafe.mId, mFolders.mRoot + "/Factory/x/Tine", 1, true);
    ValidateBank(*mController, manager, "../Escape", mMessages);
    EXPECT_EQ(mMessages.mShown.back().first, "Pack ../Escape INVALID");
    EXPECT_FALSE(fs::exists(mFolders.mUser.Home() + "/Escape_TEST_RESULT_INVALID.txt"));
    EXPECT_TRUE(fs::is_empty(mFolders.mUser.Home() + "/Desktop"));
    EXPECT_TRUE(log.Contains("[Bank] Not a file name on the Desktop: "));

    // Without an absolute home nothing is written below the working folder.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>("~")})
    {
        // Lives for one pass of the loop, so the variable is restored before the next value is
        // tried.
        const Vantrel::TestSupport::ScopedEnvVar noHome("HOME", home);
        const fs::path before = fs::current_path();
        // Working from the temporary home makes a stray relative write land where the check below
        // can find it, as a folder named ~. The previous working folder is restored before that
        // check, so later tests are not affected.
        fs::current_path(mFolders.mUser.Home());
        ExportBankInfoToYaml(*mController, "Bank", mMessages);
        fs::current_path(before);
        EXPECT_FALSE(fs::exists(mFolders.mUser.Home() + "/~"));
    }
    EXPECT_TRUE(log.Contains("[Bank] No Desktop folder without a home folder: "));
}
