// The local preset files in real temporary folders: folders, lists, names,
// numbers and data, and the reader's answers to good and broken files.
#include "jucevantrellib/actions/LocalPresetFiles.h"

#include "LogCapture.h"
#include "testsupport/DeepXml.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using Vantrel::JuceVantrelLib::LocalPresetFiles;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;

namespace
{

using Values = std::vector<LocalPresetFiles::SStoredValue>;

// Opens, checks and reads a file as a load does; the first failing code.
int ReadFile(const std::string& path, Values& values, size_t& count)
{
    // The root node is used just while this object is in scope. The steps depend on each other:
    // Check fills count, and ReadValues takes that count, so a failing step must keep the later
    // ones from running.
    LocalPresetFiles::SOpenedFile file;
    int code = LocalPresetFiles::Open(path, file);
    if (code == 0)
    {
        code = LocalPresetFiles::Check(file.mRoot, count);
    }
    if (code == 0)
    {
        code = LocalPresetFiles::ReadValues(file.mRoot, count, values);
    }
    return code;
}

std::vector<std::string> Ids(const Values& values)
{
    // Id and text joined as "3=AAEC", so one comparison covers both and a failure prints readable
    // values.
    std::vector<std::string> out;
    for (const auto& value : values)
    {
        out.push_back(std::to_string(value.mId) + "=" + value.mValue);
    }
    return out;
}

} // namespace

TEST(LocalPresetFiles, FoldersOfTheFactoryAndUserPresets)
{
    // Separators of both kinds are stripped from the end. A last folder called resources or
    // Resources is kept as spelled; another one is replaced, so "/A/B/other" leads to
    // "/A/B/resources/amp/". A bare "resources" has no parent and gives a path that starts with a
    // slash.
    EXPECT_EQ(LocalPresetFiles::PresetRoot("/A/B/resources/", "env"), "/A/B/resources/env/");
    EXPECT_EQ(LocalPresetFiles::PresetRoot("/A/B/resources//\\", "env"), "/A/B/resources/env/");
    EXPECT_EQ(LocalPresetFiles::PresetRoot("/A/B/other", "amp"), "/A/B/resources/amp/");
    EXPECT_EQ(LocalPresetFiles::PresetRoot("resources", "amp"), "/resources/amp/");
    EXPECT_EQ(LocalPresetFiles::PresetRoot("/p/Corvana.vst3/Contents/Resources/", "amp"),
              "/p/Corvana.vst3/Contents/Resources/amp/");

    TempFolder temp;
    {
        // The inner block ends this set of user folders before the next one is put in place.
        ScopedUserFolders folders(temp.Path());
        EXPECT_EQ(LocalPresetFiles::UserFolder("amp"),
                  folders.DataHome() + "/Vantrel/Corvana/LocalPresets/amp/User/");
    }
    // The one value given is a relative path. It is not taken as a base, so the result is empty
    // instead of a folder below the working directory.
    ScopedUserFolders noHome(std::nullopt, std::string("relative"), std::nullopt);
    EXPECT_EQ(LocalPresetFiles::UserFolder("amp"), "");
}

TEST(LocalPresetFiles, ListsSortBytewiseWithSubfoldersAfterTopLevelEntries)
{
    TempFolder temp;
    // Each entry tests one rule of the list: Bass.XML has the extension in the wrong case,
    // deep/Gamma.xml lies two levels down, and notes.txt and noext have another extension or none.
    for (const char* file :
         {"User/Pad.xml", "User/pad.xml", "User/Bass.XML", "User/Zeta.xml", "User/B/Alpha.xml",
          "User/a/Beta.xml", "User/a/deep/Gamma.xml", "User/notes.txt", "User/noext"})
    {
        temp.WriteFile(file, "<rootnode/>");
    }
    // A folder with a fitting name and links to a good file and a good folder: all three must be
    // missing from the lists.
    temp.MakeFolder("User/folder.xml");
    std::filesystem::create_symlink(temp / "User/Pad.xml", temp / "User/Link.xml");
    std::filesystem::create_directory_symlink(temp / "User/B", temp / "User/C");

    const std::string user = temp / "User";
    // Bytewise order puts capitals before small letters, hence Pad, Zeta, pad. In one common sort
    // "B/Alpha" would come before "Pad"; it stands behind "pad" because subfolder entries are
    // placed after the top level.
    EXPECT_EQ(LocalPresetFiles::BuildList(user, "xml", false),
              (std::vector<std::string>{"Pad", "Zeta", "pad"}));
    EXPECT_EQ(LocalPresetFiles::BuildList(user, "xml", true),
              (std::vector<std::string>{"Pad", "Zeta", "pad", "B/Alpha", "a/Beta"}));
    // A missing folder and an empty path both give an empty list, not an error.
    EXPECT_EQ(LocalPresetFiles::BuildList(temp / "Factory", "xml", true), std::vector<std::string>{});
    EXPECT_EQ(LocalPresetFiles::BuildList("", "xml", true), std::vector<std::string>{});

    EXPECT_EQ(LocalPresetFiles::DisplayName("B/Alpha", true), "Alpha");
    EXPECT_EQ(LocalPresetFiles::DisplayName("B/Alpha", false), "B/Alpha");
    EXPECT_EQ(LocalPresetFiles::DisplayName("Zeta", true), "Zeta");
    EXPECT_TRUE(LocalPresetFiles::IsRegularFile(temp / "User/Pad.xml"));
    // The link points to a regular file and is still refused, so the check looks at the link
    // itself.
    EXPECT_FALSE(LocalPresetFiles::IsRegularFile(temp / "User/Link.xml"));
    EXPECT_FALSE(LocalPresetFiles::IsRegularFile(temp / "User/folder.xml"));
}

TEST(LocalPresetFiles, NamesThatCouldLeaveTheirFolderAreRefused)
{
    // Dots are harmless inside a name: just the whole names "." and ".." are refused below, so
    // "..x" and "a.b" pass, as do letters outside ASCII.
    for (const char* name : {"Warm", "Warm Room 2", "a.b", "..x", "Ünïcode"})
    {
        EXPECT_TRUE(LocalPresetFiles::IsSafeName(name)) << name;
    }
    // The explicit length 3 keeps the zero byte inside the last name. Without it the string would
    // end at that byte and become "a", an acceptable name.
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                                    std::string("a/b"), std::string("/abs"), std::string("a\\b"),
                                    std::string("a\nb"), std::string("a\x7f"), std::string("a\0b", 3)})
    {
        EXPECT_FALSE(LocalPresetFiles::IsSafeName(name)) << name;
    }
    TempFolder temp;
    const std::string user = temp.MakeFolder("User");
    // The file need not exist yet, as is the case when a preset is saved for the first time.
    EXPECT_TRUE(LocalPresetFiles::IsDirectlyInside(user + "/new.xml", user));
    EXPECT_FALSE(LocalPresetFiles::IsDirectlyInside(user + "/../new.xml", user));
    EXPECT_FALSE(LocalPresetFiles::IsDirectlyInside(temp / "elsewhere/new.xml", user));
    // The text of this path stays below User, but its folder is a link that leads outside.
    std::filesystem::create_directory_symlink(temp.MakeFolder("outside"), temp / "User/link");
    EXPECT_FALSE(LocalPresetFiles::IsDirectlyInside(user + "/link/new.xml", user));
}

TEST(LocalPresetFiles, NumbersAndDataBlocks)
{
    // Six decimals whatever the value, with a point as separator.
    EXPECT_EQ(LocalPresetFiles::FormatValue(0.5f), "0.500000");
    EXPECT_EQ(LocalPresetFiles::FormatValue(1.0f), "1.000000");
    EXPECT_EQ(LocalPresetFiles::FormatValue(0.0f), "0.000000");
    // Parsing skips leading blanks, stops at the first character that does not fit and gives 0
    // when no number was found, so a damaged value never raises an error. Integers beyond the
    // range end at the limit: 99999999999 becomes 2147483647.
    EXPECT_EQ(LocalPresetFiles::ParseValue("0.25xyz"), 0.25f);
    EXPECT_EQ(LocalPresetFiles::ParseValue("  0.75"), 0.75f);
    EXPECT_EQ(LocalPresetFiles::ParseValue("x0.75"), 0.0f);
    EXPECT_EQ(LocalPresetFiles::ParseValue(""), 0.0f);
    EXPECT_EQ(LocalPresetFiles::ParseInteger("-12abc"), -12);
    EXPECT_EQ(LocalPresetFiles::ParseInteger("abc"), 0);
    EXPECT_EQ(LocalPresetFiles::ParseInteger("99999999999"), 2147483647);

    struct SCase
    {
        std::string mText;
        bool mOk;
        std::vector<uint8_t> mBytes;
    };
    // Decoding works in groups of four characters. A bad group ends it with false, but the bytes
    // of the complete groups before it stay: the third row keeps 0, 1, 2. A single leftover
    // character also counts as bad, while empty text is a valid block of no bytes.
    for (const SCase& c : std::vector<SCase>{{"AAEC", true, {0, 1, 2}},
                                             {"AA*C", false, {}},
                                             {"AAECAA*C", false, {0, 1, 2}},
                                             {"AAE=", true, {0, 1}},
                                             {"AAECA", false, {0, 1, 2}},
                                             {"", true, {}}})
    {
        // Old content in the output shows that it is replaced and not appended to, even when
        // decoding fails.
        std::vector<uint8_t> bytes{9, 9};
        EXPECT_EQ(LocalPresetFiles::DecodeData(c.mText, bytes), c.mOk) << c.mText;
        EXPECT_EQ(bytes, c.mBytes) << c.mText;
    }
    // Seven bytes are no multiple of three, so the last group is incomplete and the round trip
    // covers padding. The text must stay on one line because it is stored in an XML attribute,
    // where a line break would be read back as a space.
    const std::vector<uint8_t> block{0, 1, 2, 250, 251, 252, 253};
    std::vector<uint8_t> back;
    const std::string text = LocalPresetFiles::EncodeData(block.data(), block.size());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(LocalPresetFiles::DecodeData(text, back));
    EXPECT_EQ(back, block);
}

TEST(LocalPresetFiles, ReaderAcceptsAndRefusesFiles)
{
    TempFolder temp;
    struct SCase
    {
        std::string mText;
        int mCode;
        std::vector<std::string> mValues;
        std::string mLog;
    };
    const std::string head = R"(<?xml version="1.0" encoding="utf-8"?>)";
    // Codes by stage: 3 when the file cannot be opened as a preset, 4 when the size node is
    // missing or disagrees, 5 when a param has no value. Ids may have gaps, since just the number
    // of param nodes must match nb-params. Params without an id are numbered among themselves: in
    // the third row the node x between them does not count, so b gets 1.
    std::vector<SCase> cases{
        {head + R"(<rootnode><protection flag="User"/><size nb-params="2"/>)"
                R"(<param id="0" value="0.5"/><param id="1" value="AAEC"/></rootnode>)",
         0,
         {"0=0.5", "1=AAEC"},
         ""},
        {R"(<other/><rootnode><size nb-params="3"/><param id="0" value="a"/><param id="2" value="b"/>)"
         R"(<param id="5" value="c"/></rootnode><rootnode/>)",
         0,
         {"0=a", "2=b", "5=c"},
         ""},
        {R"(<rootnode><size nb-params="2"/><param value="a"/><x/><param value="b"/></rootnode>)",
         0,
         {"0=a", "1=b"},
         ""},
        {R"(<rootnode><size nb-params="0"/></rootnode>)", 0, {}, ""},
        {R"(<rootnode><size nb-params="2"/><param value="a"/><param value="b"/><param value="c"/></rootnode>)",
         4,
         {},
         "[ IsPresetValid ]  Invalid preset : inconsistent nb of param between size node and param nodes."},
        {R"(<rootnode><param value="a"/></rootnode>)", 4, {}, " Invalid preset : no size node found."},
        {R"(<rootnode><size count="1"/><param value="a"/></rootnode>)",
         4,
         {},
         " Invalid preset : invalid size node format."},
        {R"(<rootnode><size nb-params="1"/><param id="0"/></rootnode>)", 5, {}, ""},
        {R"(<presets/>)", 3, {}, "[ OpenPreset ]  Error on opening XML file ("},
        {R"(<rootnode><size nb-params=)", 3, {}, " Error on opening XML file ("},
        {"", 3, {}, " Error on opening XML file ("},
    };
    // Nesting deeper than the reader accepts, even behind a document type.
    for (const auto& deep : Vantrel::TestSupport::DeepXmlCases())
    {
        cases.push_back({Vantrel::TestSupport::DeepXml(deep.mShape, "rootnode",
                                                       R"(<size nb-params="1"/><param id="0" value="a"/>)"),
                         3,
                         {},
                         " Error on opening XML file ("});
    }
    for (const SCase& c : cases)
    {
        const std::string path = temp.WriteFile("p.xml", c.mText);
        // A fresh capture for each file keeps the message of one case from satisfying the next.
        LogCapture log;
        Values values;
        size_t count = 99;
        EXPECT_EQ(ReadFile(path, values, count), c.mCode) << c.mText;
        EXPECT_EQ(Ids(values), c.mValues) << c.mText;
        EXPECT_TRUE(log.Contains(c.mLog)) << c.mText << "\n" << log.All();
        // An empty mLog asks for no particular message, so the tag is checked just where one is
        // expected.
        if (!c.mLog.empty())
        {
            EXPECT_TRUE(log.Contains("Local Preset Manager")) << log.All();
        }
    }
    LogCapture log;
    Values values;
    size_t count = 0;
    EXPECT_EQ(ReadFile(temp / "missing.xml", values, count), 3);
    EXPECT_EQ(ReadFile("", values, count), 3);
    EXPECT_TRUE(log.Contains(" OpenPreset : specified path is empty.")) << log.All();
    // Bounded before reading: a well-formed file just above the limit.
    std::string big = R"(<rootnode><size nb-params="0"/>)";
    // Without the blanks this is the nb-params="0" case above, which gives 0. The code 3 can
    // therefore come from the size alone.
    big += std::string(LocalPresetFiles::kMaxFileBytes, ' ') + "</rootnode>";
    EXPECT_EQ(ReadFile(temp.WriteFile("big.xml", big), values, count), 3);
}

TEST(LocalPresetFiles, ProtectionFlag)
{
    struct SCase
    {
        std::string mProtection;
        bool mFactory;
        bool mLogged;
    };
    // Just the exact word Factory protects a preset. Another spelling is treated as User and
    // logged, a missing flag or node is treated as User silently, and of two nodes the first one
    // counts.
    for (const SCase& c :
         std::vector<SCase>{{R"(<protection flag="Factory"/>)", true, false},
                            {R"(<protection flag="User"/>)", false, false},
                            {R"(<protection flag="factory"/>)", false, true},
                            {R"(<protection/>)", false, false},
                            {"", false, false},
                            {R"(<protection flag="User"/><protection flag="Factory"/>)", false, false}})
    {
        TempFolder temp;
        LogCapture log;
        LocalPresetFiles::SOpenedFile file;
        // These files have no size node and still open with 0: Open does not look at it, that is
        // left to Check.
        ASSERT_EQ(LocalPresetFiles::Open(
                      temp.WriteFile("p.xml", "<rootnode>" + c.mProtection + "</rootnode>"), file),
                  0);
        EXPECT_EQ(LocalPresetFiles::IsFactory(file.mRoot), c.mFactory) << c.mProtection;
        EXPECT_EQ(log.Contains("[ IsFactory ]  Unkonwn protection flag. Set to User by default"), c.mLogged)
            << c.mProtection;
    }
}

TEST(LocalPresetFiles, WrittenFilesReadBackAndFailedWritesKeepTheOldFile)
{
    TempFolder temp;
    const std::string path = temp / "Warm.xml";
    // Ids are written as given, so the gap between 0 and 3 must still be there after reading back.
    ASSERT_EQ(LocalPresetFiles::Write(path, {{0, "0.500000"}, {3, "AAEC"}}), 0);
    const std::string text = TempFolder::ReadFile(path);
    EXPECT_NE(text.find(R"(<?xml version="1.0" encoding="utf-8"?>)"), std::string::npos) << text;
    EXPECT_LT(text.find(R"(<protection flag="User"/>)"), text.find(R"(<size nb-params="2"/>)")) << text;
    EXPECT_NE(text.find(R"(<param id="3" value="AAEC"/>)"), std::string::npos) << text;
    Values values;
    size_t count = 0;
    EXPECT_EQ(ReadFile(path, values, count), 0);
    EXPECT_EQ(Ids(values), (std::vector<std::string>{"0=0.500000", "3=AAEC"}));

    // A folder in the way: the file cannot be written and nothing else moves.
    LogCapture log;
    // The folder has the name of the target file, so the write fails with 7. The second path fails
    // with the same code because its parent folder is missing and Write does not create it.
    temp.MakeFolder("Taken.xml");
    EXPECT_EQ(LocalPresetFiles::Write(temp / "Taken.xml", {{0, "1.000000"}}), 7);
    EXPECT_TRUE(log.Contains("[ SavePreset ]  Failed to save preset " + (temp / "Taken.xml"))) << log.All();
    EXPECT_EQ(LocalPresetFiles::Write(temp / "missing/Warm.xml", {{0, "1.000000"}}), 7);
    EXPECT_EQ(TempFolder::ReadFile(path), text);
    // Text that is no UTF-8 makes printing throw: the old file stays whole.
    log.Clear();
    EXPECT_EQ(LocalPresetFiles::Write(path, {{0, "\xff\xfe"}}), 8);
    EXPECT_TRUE(log.Contains("[ SavePreset ] [XML] Error on write preset file " + path + " : ")) << log.All();
    EXPECT_EQ(TempFolder::ReadFile(path), text);
    // Exactly Warm.xml and the folder Taken.xml remain, so the failed writes left no half-written
    // or temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 2);
}

TEST(LocalPresetFiles, NumbersIgnoreACommaDecimalProcessLocale)
{
    // Copied into a string because the pointer belongs to the C library and a later setlocale call
    // may change what it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the comma_locale fixture compiles de_DE.UTF-8 below the build tree (LOCPATH)";
    char check[32];
    // Proves that the comma locale is really in force; without it the checks below would pass in a
    // plain C locale and show nothing.
    std::snprintf(check, sizeof(check), "%.1f", 0.5);
    EXPECT_STREQ(check, "0,5");

    EXPECT_EQ(LocalPresetFiles::FormatValue(0.5f), "0.500000");
    // A locale-bound parser would stop at the point here and return 0.
    EXPECT_EQ(LocalPresetFiles::ParseValue("0.500000"), 0.5f);
    EXPECT_EQ(LocalPresetFiles::ParseValue("0.123456"), 0.123456f);
    TempFolder temp;
    ASSERT_EQ(LocalPresetFiles::Write(temp / "p.xml", {{0, LocalPresetFiles::FormatValue(0.25f)}}), 0);
    Values values;
    size_t count = 0;
    EXPECT_EQ(ReadFile(temp / "p.xml", values, count), 0);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(LocalPresetFiles::ParseValue(values[0].mValue), 0.25f);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
}
