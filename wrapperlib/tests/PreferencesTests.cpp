/*
 * Checks how settings are written to XML and read back, along with the XML helpers below them and
 * the choice of the first preset. Most tests work in a temporary folder: they write a file, let a
 * store or reader load it, and compare the result, the log and the bytes on disk. A store needs
 * SetPath before Load or Save, and its setters change memory only. Several tests make a save or
 * load fail and then check that the file on disk is as it was. The final test lets two stores
 * share one file.
 */
#include "wrapperlib/Params/InitPreset.h"
#include "wrapperlib/Params/Preferences.h"

#include "basictools/xml_tools/CharacterSets.h"
#include "basictools/xml_tools/XMLReader.h"
#include "basictools/xml_tools/XMLWriter.h"

#include "LogCapture.h"

#include "basictools/UserFolders.h"
#include "basictools/xml_tools/CException.h"
#include "testsupport/DeepXml.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstring>
#include <functional>

using namespace Vantrel::WrapperLib;
using Vantrel::TestSupport::TempFolder;

TEST(XMLWriter, OutputRules)
{
    XmlDocument document;
    XmlNode* root = CreateXMLDocument(&document);
    ASSERT_NE(root, nullptr);
    // The quote sign follows the value. Without double quotes inside, the value stands in double
    // quotes and an apostrophe stays as it is. With double quotes inside, it stands in single
    // quotes and its apostrophes are written as &apos;. Characters beyond ASCII become hexadecimal
    // references.
    AddChildNode(&document, "item", root, "a", "x<y>&'z", "b", "say \"hi\" 'there'");
    XmlNode* parent =
        AddChildNode(&document, "group", root, "name", "caf\xc3\xa9 \xf0\x9f\x8e\xb9", "n", "1");
    AddChildNode(&document, "leaf", parent, "k", "v", "w", "");
    EXPECT_EQ(PrintXMLDocument(document),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<rootnode>\n"
              "\t<item a=\"x&lt;y&gt;&amp;'z\" b='say \"hi\" &apos;there&apos;'/>\n"
              "\t<group name=\"caf&#xe9; &#x1f3b9;\" n=\"1\">\n"
              "\t\t<leaf k=\"v\" w=\"\"/>\n"
              "\t</group>\n"
              "</rootnode>\n");
    // A byte that is not valid UTF-8 makes printing throw instead of giving a damaged document.
    // Preferences::Save relies on this to leave the old file alone.
    XmlDocument broken;
    AddChildNode(&broken, "bad", CreateXMLDocument(&broken), "a", "\xff", "b", "");
    EXPECT_ANY_THROW(PrintXMLDocument(broken));
    EXPECT_EQ(CreateXMLDocument(nullptr), nullptr);
    EXPECT_FALSE(SaveXMLDocument("/tmp/x.xml", nullptr));
    // The lengths pin the two character tables, so an accidental edit to either one shows here.
    EXPECT_EQ(std::strlen(kAllowedNameChars), 74u);
    EXPECT_EQ(std::strlen(kAdditionalTextChars), 12u);
}

TEST(Preferences, GoldenFileAndRoundTrip)
{
    TempFolder folder;
    Preferences preferences;
    // The folder does not exist yet; Save creates the whole chain.
    preferences.SetPath(folder / "config/Vantrel/Corvana");
    EXPECT_EQ(preferences.GetPath(), folder / "config/Vantrel/Corvana/plugin.pref.xml");
    preferences.SetParamPref("Volume", 0.5f);
    preferences.SetParamPref("Say \"x\"", 1.0f);
    // Set in the order Zoom, Caf, but written in name order. The value parameters above keep the
    // order in which they were set, and data blocks come last.
    preferences.SetGuiPref("Pref_Zoom", 2.0f);
    preferences.SetGuiPref("Pref_Caf\xc3\xa9", 0.25f);
    // Five bytes make two base64 groups: 0, 1, 2 give AAEC, and 250, 255 give +v8= with one
    // padding sign. The values cover both ends of the byte range.
    const uint8_t block[5] = {0, 1, 2, 250, 255};
    preferences.SetDataPref("Blob", block, sizeof(block));
    ASSERT_TRUE(preferences.Save());
    EXPECT_EQ(TempFolder::ReadFile(preferences.GetPath()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<rootnode>\n"
              "\t<param name=\"Volume\" value=\"0.500000\"/>\n"
              "\t<param name='Say \"x\"' value=\"1.000000\"/>\n"
              "\t<gui name=\"Pref_Caf&#xe9;\" value=\"0.250000\"/>\n"
              "\t<gui name=\"Pref_Zoom\" value=\"2.000000\"/>\n"
              "\t<param name=\"Blob\" data=\"AAEC+v8=\"/>\n"
              "</rootnode>\n");

    Preferences loaded;
    loaded.SetPath(folder / "config/Vantrel/Corvana");
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetParams(), preferences.GetParams());
    EXPECT_EQ(loaded.GetGuiParams(), preferences.GetGuiParams());
    ASSERT_EQ(loaded.GetDataParams().size(), 1u);
    EXPECT_EQ(loaded.GetDataParams()[0].second, std::vector<uint8_t>(block, block + 5));
    float zoom = 0.0f;
    EXPECT_TRUE(loaded.GetGuiPref("Pref_Zoom", zoom));
    EXPECT_EQ(zoom, 2.0f);
    EXPECT_FALSE(loaded.GetGuiPref("Pref_None", zoom));

    // A store without entries still writes a file where there is none, and that file loads as a
    // valid one.
    Preferences empty;
    empty.SetPath(folder / "empty");
    ASSERT_TRUE(empty.Save());
    EXPECT_EQ(TempFolder::ReadFile(empty.GetPath()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode/>\n");
    EXPECT_TRUE(empty.Load());
}

TEST(Preferences, LoadTable)
{
    LogCapture log;
    TempFolder folder;
    constexpr auto kDamaged = Preferences::ELoad::kDamaged;
    constexpr auto kLoaded = Preferences::ELoad::kLoaded;
    constexpr auto kMissing = Preferences::ELoad::kMissing;
    // Each row gives the file's content, the expected result, the three list sizes and a log
    // message. Null content means that no file is written, null message that none is checked. An
    // entry with data counts as data even if it also has a value or is a gui element. A missing
    // name stops the load: the entry before it stays, the one after it is not read.
    const struct
    {
        const char* label;
        const char* content;
        Preferences::ELoad result;
        size_t params;
        size_t data;
        size_t gui;
        const char* message;
    } rows[] = {
        {"empty root", "<rootnode/>", kLoaded, 0, 0, 0, nullptr},
        {"value and data", "<rootnode><param name=\"a\" value=\"1\" data=\"AAE=\"/></rootnode>", kLoaded, 0,
         1, 0, nullptr},
        {"gui with data", "<rootnode><gui name=\"a\" data=\"AAE=\"/></rootnode>", kLoaded, 0, 1, 0, nullptr},
        {"same name twice",
         "<rootnode><param name=\"a\" value=\"1\"/><param name=\"a\" value=\"2\"/></rootnode>", kLoaded, 2, 0,
         0, nullptr},
        {"other element", "<rootnode><other name=\"a\" value=\"1\"/></rootnode>", kLoaded, 0, 0, 0, nullptr},
        {"missing name",
         "<rootnode><param name=\"a\" value=\"1\"/><param value=\"2\"/><param name=\"c\" "
         "value=\"3\"/></rootnode>",
         kDamaged, 1, 0, 0, "[XML] Error on parse preferences file "},
        {"bad base64", "<rootnode><param name=\"d\" data=\"AAEC*v8=\"/></rootnode>", kLoaded, 0, 1, 0,
         " Error while reading preference (bad data for data pref d)"},
        {"no rootnode", "<other/>", kDamaged, 0, 0, 0, " Error on opening preferences XML file : "},
        {"empty file", "", kDamaged, 0, 0, 0, " Error on opening preferences XML file : "},
        {"half a file", "<rootnode><param name=\"a\" val", kDamaged, 0, 0, 0,
         "[XML] Error on parse preferences file "},
        {"no file", nullptr, kMissing, 0, 0, 0, nullptr},
    };
    int index = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Cleared for each row, so a message from an earlier row cannot satisfy the check.
        log.Clear();
        // A folder of its own for each row keeps the file of one row from being found by the next,
        // which matters for the row without a file.
        const std::string sub = "p" + std::to_string(index++);
        if (row.content != nullptr)
        {
            folder.WriteFile(sub + "/plugin.pref.xml", row.content);
        }
        Preferences preferences;
        preferences.SetPath(folder / sub);
        EXPECT_EQ(preferences.LoadFile(), row.result);
        EXPECT_EQ(preferences.GetParams().size(), row.params);
        EXPECT_EQ(preferences.GetDataParams().size(), row.data);
        EXPECT_EQ(preferences.GetGuiParams().size(), row.gui);
        if (row.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(row.message)) << log.All();
        }
    }

    // Text is read as far as it forms a number: abc gives 0 and 0.5xyz gives 0.5. Neither makes
    // the file damaged.
    folder.WriteFile("values/plugin.pref.xml", "<rootnode><param name=\"letters\" value=\"abc\"/><param "
                                               "name=\"mixed\" value=\"0.5xyz\"/></rootnode>");
    Preferences values;
    values.SetPath(folder / "values");
    ASSERT_TRUE(values.Load());
    EXPECT_EQ(values.GetParams()[0].second, 0.0f);
    EXPECT_EQ(values.GetParams()[1].second, 0.5f);
    // Setting a known name changes its entry in place, so it is still the first one.
    values.SetParamPref("letters", 3.0f);
    EXPECT_EQ(values.GetParams()[0].second, 3.0f);

    // The first group of four characters, AAEC, decodes to 0, 1, 2. The second one holds a bad
    // character and is dropped as a whole.
    folder.WriteFile("bad/plugin.pref.xml", "<rootnode><param name=\"d\" data=\"AAECAw*=\"/></rootnode>");
    Preferences partial;
    partial.SetPath(folder / "bad");
    ASSERT_TRUE(partial.Load());
    EXPECT_EQ(partial.GetDataParams()[0].second, (std::vector<uint8_t>{0, 1, 2}))
        << "complete groups are kept";
}

// A file nested deeper than the reader accepts, even behind a document type,
// is a damaged file: nothing read from it, the file as it was.
TEST(Preferences, DeeplyNestedFileIsDamaged)
{
    LogCapture log;
    TempFolder folder;
    for (const auto& deep : Vantrel::TestSupport::DeepXmlCases())
    {
        SCOPED_TRACE(deep.mLabel);
        log.Clear();
        // The parameter inside the text is valid by itself, so the empty list below shows that
        // nothing is taken over from a file that is refused.
        const std::string text =
            Vantrel::TestSupport::DeepXml(deep.mShape, "rootnode", "<param name=\"a\" value=\"1\"/>");
        const std::string path = folder.WriteFile("plugin.pref.xml", text);
        Preferences preferences;
        preferences.SetPath(folder.Path());
        EXPECT_EQ(preferences.LoadFile(), Preferences::ELoad::kDamaged);
        EXPECT_TRUE(preferences.GetParams().empty());
        EXPECT_TRUE(log.Contains("[XML] Error on parse preferences file ")) << log.All();
        EXPECT_TRUE(log.Contains("element nesting too deep")) << log.All();
        EXPECT_EQ(TempFolder::ReadFile(path), text);
    }
}

TEST(Preferences, UnsafeOrFailingPathsDoNoHarm)
{
    LogCapture log;
    TempFolder folder;
    Preferences unset;
    // With an empty folder the path stays empty too. Values can still be set, but Save and Load
    // return false.
    unset.SetPath("");
    EXPECT_TRUE(log.Contains("Resources Folder not yet defined"));
    EXPECT_TRUE(unset.GetPath().empty());
    unset.SetParamPref("a", 1.0f);
    EXPECT_FALSE(unset.Save());
    EXPECT_FALSE(unset.Load());
    // A file of that name may be left in /tmp from elsewhere, so only one written in the last five
    // seconds counts as a failure. The existence check has to come first, because last_write_time
    // throws for a missing file.
    EXPECT_FALSE(boost::filesystem::exists("/tmp/plugin.pref.xml") &&
                 boost::filesystem::last_write_time("/tmp/plugin.pref.xml") > std::time(nullptr) - 5);

    // The per-user folder of the core utilities.
    Vantrel::TestSupport::ScopedUserFolders users(folder / "users");
    Preferences user;
    // The folder is asked for after ScopedUserFolders has moved the user folders, so the test does
    // not touch the real settings.
    user.SetPath(Vantrel::UserFolders::GetPreferencesFolder("Corvana"));
    EXPECT_EQ(user.GetPath(), folder / "users/config/Vantrel/Corvana/plugin.pref.xml");
    user.SetParamPref("a", 1.0f);
    EXPECT_TRUE(user.Save());

    // A folder whose parent is a regular file cannot hold the file.
    folder.WriteFile("file", "not a folder");
    Preferences blocked;
    blocked.SetPath(folder / "file/prefs");
    blocked.SetParamPref("a", 1.0f);
    log.Clear();
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(log.Contains(" Failed to save preferences on file "));

    // A save that fails while printing leaves the old file as it was.
    const std::string before = TempFolder::ReadFile(user.GetPath());
    // The name starts with a byte that is not UTF-8, so printing throws inside Save. Save turns
    // that into a log entry and false.
    user.SetGuiPref("\xff broken", 1.0f);
    EXPECT_FALSE(user.Save());
    EXPECT_TRUE(log.Contains("[XML] Error on write preferences file "));
    EXPECT_EQ(TempFolder::ReadFile(user.GetPath()), before);
    EXPECT_EQ(
        boost::filesystem::directory_iterator(folder / "users/config/Vantrel/Corvana")->path().filename(),
        "plugin.pref.xml")
        << "no temporary file is left behind";
}

// A save that runs out of disk, as a first start on a full disk meets it,
// keeps the saved file and leaves no temporary one.
TEST(Preferences, ASaveOnAFullDiskKeepsTheSavedFile)
{
    LogCapture log;
    TempFolder folder;
    Vantrel::TestSupport::ScopedTmpfs disk(folder / "full");
    // Mounting needs rights that a build machine may not give, so the test is skipped there
    // instead of failing.
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    Preferences full;
    full.SetPath(folder / "full");
    full.SetParamPref("a", 1.0f);
    // This save has to succeed first: it makes the file that the failing one must not harm.
    ASSERT_TRUE(full.Save());
    const std::string saved = TempFolder::ReadFile(full.GetPath());
    // The setters fill memory only, so the lack of space is first met in Save.
    for (int i = 0; i < 2000; ++i)
    {
        full.SetParamPref("Parameter " + std::to_string(i), 0.5f);
    }
    log.Clear();
    EXPECT_FALSE(full.Save());
    EXPECT_TRUE(log.Contains(" Failed to save preferences on file ")) << log.All();
    EXPECT_EQ(TempFolder::ReadFile(full.GetPath()), saved);
    EXPECT_EQ(boost::filesystem::directory_iterator(folder / "full")->path().filename(), "plugin.pref.xml");
    // Counting entries finds a leftover file under whatever name it was written.
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder / "full"),
                            boost::filesystem::directory_iterator()),
              1);
}

TEST(XMLReader, FilesAndHelpers)
{
    LogCapture log;
    TempFolder folder;
    // The root has to be called rootnode. A different root or an empty file is reported through
    // mValid and the log, and so is a missing file below. Broken markup throws instead, so a
    // caller has to deal with both ways.
    const struct
    {
        const char* content;
        bool valid;
        const char* message;
    } rows[] = {
        {"<rootnode version=\"3\"><item/></rootnode>", true, nullptr},
        {"<other/>", false, " Error on opening XML file : "},
        {"", false, " Error on opening XML file : "},
    };
    int index = 0;
    for (const auto& row : rows)
    {
        log.Clear();
        const std::string path = folder.WriteFile("r" + std::to_string(index++) + ".xml", row.content);
        Vantrel::XMLReader reader(path);
        EXPECT_EQ(reader.mValid, row.valid) << row.content;
        if (row.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(row.message));
        }
    }
    log.Clear();
    Vantrel::XMLReader missing(folder / "missing.xml");
    EXPECT_FALSE(missing.mValid);
    EXPECT_TRUE(log.Contains(" File not found : "));
    const std::string broken = folder.WriteFile("broken.xml", "<rootnode><open></rootnode>");
    EXPECT_THROW(Vantrel::XMLReader reader(broken), Vantrel::CException);

    Vantrel::XMLReader reader(folder.WriteFile("children.xml", "<rootnode a=\"1\"><x/><y/><x/></rootnode>"));
    // The range remembers the name, so Next jumps over y and two of the three children are
    // counted. With a null name each child matches.
    const Vantrel::XMLChildRange range = Vantrel::FindChildNode(reader.mRootNode, "x");
    int count = 0;
    for (auto* node = range.mFirst; node != nullptr; node = range.Next(node))
    {
        ++count;
    }
    EXPECT_EQ(count, 2);
    const Vantrel::XMLChildRange all = Vantrel::FindChildNode(reader.mRootNode, nullptr);
    count = 0;
    for (auto* node = all.mFirst; node != nullptr; node = all.Next(node))
    {
        ++count;
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Vantrel::GetRequiredAttributeText(reader.mRootNode, "a"), "1");
    EXPECT_THROW(Vantrel::GetRequiredAttributeText(reader.mRootNode, "b"), Vantrel::CException);

    // Slashes at the end are dropped before the last part is cut off: a/b// becomes a/b and then
    // a. A path with one part has no parent and gives an empty text.
    const struct
    {
        const char* in;
        const char* out;
    } parents[] = {{"/a/b/c/", "/a/b"}, {"c", ""}, {"///", ""}, {"", ""}, {"a/b//", "a"}, {"/a", ""}};
    for (const auto& row : parents)
    {
        EXPECT_EQ(Vantrel::ParentFolder(row.in), row.out) << row.in;
    }
    std::string product;
    // The product folder is the one above data. If the file lies in another folder the call
    // returns false but still writes the output, here the file's own folder, so the return value
    // has to be checked.
    EXPECT_TRUE(Vantrel::ResolveProductFolder("/x/product/data/file.xml", product));
    EXPECT_EQ(product, "/x/product");
    EXPECT_FALSE(Vantrel::ResolveProductFolder("/x/product/gui/file.xml", product));
    EXPECT_EQ(product, "/x/product/gui");
    // Dots and double slashes are resolved before the last part is compared: gui/../data becomes
    // data. The match is on the whole part, so database does not count, nor does data in the
    // middle of a path.
    const struct
    {
        const char* in;
        bool data;
        const char* normalised;
    } folders[] = {{"/x/p/data", true, "/x/p/data"},
                   {"/x/p/data//", true, "/x/p/data"},
                   {"/x/p/gui/../data", true, "/x/p/data"},
                   {"/x/./p/data/.", true, "/x/p/data"},
                   {"/x/p/database", false, "/x/p/database"},
                   {"/x/data/p", false, "/x/data/p"},
                   {"data", true, "data"},
                   {"", false, ""}};
    for (const auto& row : folders)
    {
        // The start text is replaced in each row, also where the answer is false.
        std::string normalised = "unchanged";
        EXPECT_EQ(Vantrel::IsDataFolder(row.in, normalised), row.data) << row.in;
        EXPECT_EQ(normalised, row.normalised) << row.in;
    }
}

TEST(InitPreset, FeaturedListAndFactoryFallback)
{
    LogCapture log;
    TempFolder root;
    // The three items test the match. The first belongs to another product, the second is the
    // product name with no preset behind it, and the third fits. It is returned as written, with
    // its leading slash.
    const std::string shipped =
        "<rootnode version=\"4\"><item path=\"Other/Factory/Factory/Pad\"/>"
        "<item path=\"Corvana\"/><item path=\"/Corvana/Factory/Factory/Init\"/></rootnode>";
    root.WriteFile("Corvana/presets.featured.xml", shipped);

    // No user copy: the shipped list is copied and read.
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"),
              "/Corvana/Factory/Factory/Init");
    EXPECT_EQ(TempFolder::ReadFile(root / "presets.featured.xml"), shipped);

    // An older copy is replaced; an equal version stays even when it differs.
    root.WriteFile("presets.featured.xml", "<rootnode version=\"3\"><item path=\"Corvana/Old\"/></rootnode>");
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"),
              "/Corvana/Factory/Factory/Init");
    // Same version as the shipped list but different content, so the user's entry wins. With
    // version 3 above, the copy was overwritten.
    root.WriteFile("presets.featured.xml",
                   "<rootnode version=\"4\"><item path=\"Corvana/Mine\"/></rootnode>");
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"), "Corvana/Mine");

    // Items that climb out of the presets root are skipped.
    root.WriteFile("presets.featured.xml",
                   "<rootnode version=\"4\"><item path=\"Corvana/../../etc/passwd\"/><item/>"
                   "<item path=\"Corvana/Good\"/></rootnode>");
    log.Clear();
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"), "Corvana/Good");
    EXPECT_TRUE(
        log.Contains("Featured presets item leaves the presets root, skipped: Corvana/../../etc/passwd"));

    // No matching item: the first visible factory file.
    root.WriteFile("presets.featured.xml", "<rootnode version=\"4\"><item path=\"Other/X\"/></rootnode>");
    // No factory file exists at this point, so there is nothing to fall back on. The same list
    // gives a result as soon as the files are written.
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"), "");
    // The hidden file would come first by name, so finding A Preset shows that it is passed over.
    root.WriteFile("Corvana/Factory/Factory/.hidden", "x");
    root.WriteFile("Corvana/Factory/Factory/A Preset", "x");
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"),
              "Corvana/Factory/Factory/A Preset");

    // A copy without "rootnode" gives no init preset even with factory presets.
    root.WriteFile("presets.featured.xml", "<other version=\"9\"/>");
    // The factory files from above are still there, so the empty result shows that neither the
    // fallback nor the shipped list is used. A list that cannot be parsed is treated differently,
    // as the next step shows.
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"), "");

    // A broken copy is replaced from the shipped list and read again.
    root.WriteFile("presets.featured.xml", "<rootnode version=\"4\"><item path=\"x\"></rootnode>");
    log.Clear();
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"),
              "/Corvana/Factory/Factory/Init");
    EXPECT_TRUE(log.Contains("Featured presets list unreadable"));
    EXPECT_EQ(GetInitPresetPath("", root.Path(), "presets.featured.xml"), "");

    // An empty copy (a first start on a full disk) is replaced whole.
    root.WriteFile("presets.featured.xml", "");
    EXPECT_EQ(GetInitPresetPath("Corvana", root.Path(), "presets.featured.xml"),
              "/Corvana/Factory/Factory/Init");
    EXPECT_EQ(TempFolder::ReadFile(root / "presets.featured.xml"), shipped);
}

// Two stores on one file, as two instances of the plug-in hold it: each
// save writes its own changes over what the file holds then, an offered
// value only where the file has none, and a store without changes leaves
// the file as it is.
TEST(Preferences, TwoStoresOnOneFileKeepTheChangesOfBoth)
{
    TempFolder folder;
    // Each row gives one action for each store and the file expected after both have saved,
    // without its head and its closing tag.
    const struct
    {
        const char* label;
        std::function<void(Preferences&)> first;
        std::function<void(Preferences&)> second;
        const char* expected;
    } rows[] = {
        {"each its own", [](Preferences& p) { p.SetParamPref("GUI Size", 0.0f); },
         [](Preferences& p) { p.SetGuiPref("Pref_Sort", 2.0f); },
         "\t<param name=\"GUI Size\" value=\"0.000000\"/>\n\t<gui name=\"Pref_Sort\" value=\"2.000000\"/>\n"
         "\t<gui name=\"Pref_Tour\" value=\"1.000000\"/>\n"},
        {"the later change wins", [](Preferences& p) { p.SetGuiPref("Pref_Tour", 0.0f); },
         [](Preferences& p) { p.SetGuiPref("Pref_Tour", 3.0f); },
         "\t<param name=\"GUI Size\" value=\"1.000000\"/>\n\t<gui name=\"Pref_Tour\" value=\"3.000000\"/>\n"},
        {"the same value again is no change", [](Preferences& p) { p.SetParamPref("GUI Size", 0.0f); },
         [](Preferences& p) { p.SetParamPref("GUI Size", 1.0f); },
         "\t<param name=\"GUI Size\" value=\"0.000000\"/>\n\t<gui name=\"Pref_Tour\" value=\"1.000000\"/>\n"},
        {"an offer fills in only", [](Preferences& p) { p.SetParamPref("Mono", 1.0f); },
         [](Preferences& p)
         {
             // The second store loaded the file before Mono was in it, so in its own memory the
             // name is free. The offer is still dropped, because Save compares it with what the
             // file holds by then. Split and Blob are missing there and get written.
             p.OfferParamPref("Mono", 0.0f);
             p.OfferParamPref("Split", 0.5f);
             const uint8_t block[2] = {1, 2};
             p.OfferDataPref("Blob", block, 2);
         },
         "\t<param name=\"GUI Size\" value=\"1.000000\"/>\n\t<param name=\"Mono\" value=\"1.000000\"/>\n"
         "\t<param name=\"Split\" value=\"0.500000\"/>\n\t<gui name=\"Pref_Tour\" value=\"1.000000\"/>\n"
         "\t<param name=\"Blob\" data=\"AQI=\"/>\n"},
    };
    const std::string start = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                              "\t<param name=\"GUI Size\" value=\"1.000000\"/>\n"
                              "\t<gui name=\"Pref_Tour\" value=\"1.000000\"/>\n</rootnode>\n";
    int index = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::string sub = "two" + std::to_string(index++);
        const std::string path = folder.WriteFile(sub + "/plugin.pref.xml", start);
        Preferences first;
        Preferences second;
        first.SetPath(folder / sub);
        second.SetPath(folder / sub);
        ASSERT_TRUE(first.Load());
        // Both stores load before either one changes anything, so the second works from an old
        // copy when it saves. Writing that copy out whole would undo the first store's change. In
        // the row with the same value, setting 1 over a loaded 1 is no change, so the 0 from the
        // first store stays.
        ASSERT_TRUE(second.Load());
        row.first(first);
        ASSERT_TRUE(first.Save());
        row.second(second);
        ASSERT_TRUE(second.Save());
        EXPECT_EQ(TempFolder::ReadFile(path),
                  std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n") + row.expected +
                      "</rootnode>\n");
        // Saved: no change is left, and the file is not written again.
        folder.WriteFile(sub + "/plugin.pref.xml", "mark");
        EXPECT_FALSE(first.HasChanges());
        EXPECT_TRUE(first.Save());
        EXPECT_TRUE(second.Save());
        EXPECT_EQ(TempFolder::ReadFile(path), "mark");
        EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder / sub),
                                boost::filesystem::directory_iterator()),
                  1)
            << "no temporary or lock file";
    }
}
