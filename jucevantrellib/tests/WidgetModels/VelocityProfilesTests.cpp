// Velocity-curve profiles as real files in temporary folders: what is listed,
// which names may be saved, what is read from good and bad files, and the
// exact text written (under a comma-decimal locale).
#include "jucevantrellib/WidgetModels/VelocityProfiles.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// A valid curve of two points. The listing test puts it into every file, so the name and kind of
// entry alone decide what is listed, and the read test uses it as its good file.
const char* kSoft = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode><velocity-curve-point x="0" y="0.1"/><velocity-curve-point x="1" y="0.8"/></rootnode>)";

// Prefixes each name with its origin, so one ordered comparison covers the names, the folder each
// came from and the sequence.
std::vector<std::string> Names(const std::vector<SVelocityProfile>& profiles)
{
    std::vector<std::string> names;
    for (const auto& p : profiles)
    {
        names.push_back((p.mUser ? "user:" : "factory:") + p.mName);
    }
    return names;
}

} // namespace

TEST(VelocityProfiles, ListsExactVelFilesFactoryFirstAndNothingWithoutFactory)
{
    TempFolder temp;
    const std::string factory = temp / "vel_profiles/Factory";
    const std::string user = temp / "vel_profiles/User";
    temp.WriteFile("vel_profiles/User/mine.vel", kSoft);
    // No factory folder: nothing, whatever the user has.
    EXPECT_TRUE(ListVelocityProfiles(factory, user).empty());

    // Only hard and soft survive from this folder. The .xml file and the upper-case .VEL fail the
    // exact extension match, ".vel" has no name before the extension, and the folder and the
    // symbolic link are refused although their names fit. Since soft is written before hard but
    // expected after it, the order is by name and not by creation.
    temp.WriteFile("vel_profiles/Factory/soft.vel", kSoft);
    temp.WriteFile("vel_profiles/Factory/soft.xml", kSoft);
    temp.WriteFile("vel_profiles/Factory/hard.vel", kSoft);
    temp.WriteFile("vel_profiles/Factory/loud.VEL", kSoft);
    temp.WriteFile("vel_profiles/Factory/.vel", kSoft);
    temp.MakeFolder("vel_profiles/Factory/folder.vel");
    fs::create_symlink(temp / "vel_profiles/Factory/hard.vel", temp / "vel_profiles/Factory/link.vel");
    // Differs from the factory's soft only in case and origin; the upper-case extension keeps it
    // out of the list.
    temp.WriteFile("vel_profiles/User/Soft.VEL", kSoft);
    // Names a save refuses are not listed either: they could not be loaded or deleted.
    temp.WriteFile("vel_profiles/User/.hidden.vel", kSoft);
    temp.WriteFile("vel_profiles/User/a..b.vel", kSoft);
    // One character more than the longest name a save accepts, which is 32.
    temp.WriteFile("vel_profiles/User/" + std::string(33, 'x') + ".vel", kSoft);
    EXPECT_EQ(Names(ListVelocityProfiles(factory, user)),
              (std::vector<std::string>{"factory:hard", "factory:soft", "user:mine"}));
    // An empty user folder path still lists the factory profiles, whereas an absent factory folder
    // empties the whole list.
    EXPECT_EQ(Names(ListVelocityProfiles(factory, "")),
              (std::vector<std::string>{"factory:hard", "factory:soft"}));

    // An empty argument falls back to a relative "resources" folder, and a trailing slash is not
    // doubled.
    EXPECT_EQ(FactoryVelocityProfilesFolder(""), "resources/vel_profiles/Factory");
    EXPECT_EQ(FactoryVelocityProfilesFolder("/opt/res/"), "/opt/res/vel_profiles/Factory");
    {
        // The inner block ends the lifetime of this override before the next one is constructed,
        // so the two never overlap.
        ScopedUserFolders folders(temp / "env");
        EXPECT_EQ(VelocityProfilesUserRoot(), folders.DataHome() + "/Vantrel/Corvana/vel_profiles");
    }
    // With none of the three values given there is no root, which is reported as an empty string
    // and not as a relative path.
    ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(VelocityProfilesUserRoot(), "");
}

TEST(VelocityProfiles, OnlyPlainFileNamesMaySave)
{
    struct SCase
    {
        std::string mName;
        bool mValid;
    };
    // The pairs mark the edges of the rule: 32 characters pass and 33 fail, and a single inner dot
    // passes while two in a row fail even without a separator. Both kinds of slash, a leading dot
    // and control characters, including 0x7F, are refused.
    for (const SCase& c :
         {SCase{"soft", true}, SCase{"Soft curve 2", true}, SCase{std::string(32, 'a'), true},
          SCase{std::string(33, 'a'), false}, SCase{"", false}, SCase{".", false}, SCase{"..", false},
          SCase{".hidden", false}, SCase{"a/b", false}, SCase{"a\\b", false}, SCase{"../../x", false},
          SCase{"tab\there", false}, SCase{"del\x7f", false}, SCase{"line\nfeed", false},
          SCase{"a..b", false}, SCase{"a.b", true}})
    {
        EXPECT_EQ(IsValidVelocityProfileName(c.mName), c.mValid) << c.mName;
        // The path function applies the same rule and answers a refused name with an empty path,
        // so "a..b" never turns into a file name while "a.b" does.
        EXPECT_EQ(VelocityProfilePath("/u", c.mName).empty(), !c.mValid) << c.mName;
    }
    EXPECT_EQ(VelocityProfilePath("/u/User", "soft"), "/u/User/soft.vel");
    EXPECT_EQ(VelocityProfilePath("", "soft"), "");
}

TEST(VelocityProfiles, WritesSixDecimalsAndReadsThemBack)
{
    // The returned pointer refers to storage that a later setlocale call may overwrite, so the
    // name is copied into a string before the locale changes.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the comma_locale fixture compiles de_DE.UTF-8 below the build tree (LOCPATH)";
    TempFolder temp;
    const std::string path = temp / "soft.vel";
    EXPECT_EQ(WriteVelocityProfile(path, {{0.0f, 0.0f}, {0.5f, 0.7f}, {1.0f, 1.0f}}), EProfileWrite::kSaved);
    const std::string text = TempFolder::ReadFile(path);
    EXPECT_NE(text.find(R"(<?xml version="1.0" encoding="utf-8"?>)"), std::string::npos) << text;
    // Whole elements are searched, so a decimal comma would fail the match: 0.5 must appear as
    // "0.500000" and not "0,500000". The float nearest to 0.7 is about 0.69999999, which six
    // decimals round to "0.700000".
    const size_t a = text.find(R"(<velocity-curve-point x="0.000000" y="0.000000"/>)");
    const size_t b = text.find(R"(<velocity-curve-point x="0.500000" y="0.700000"/>)");
    const size_t c = text.find(R"(<velocity-curve-point x="1.000000" y="1.000000"/>)");
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    ASSERT_NE(c, std::string::npos) << text;
    // Comparing the offsets proves that the points are written in the order in which they were
    // passed.
    EXPECT_TRUE(a < b && b < c) << text;
    EXPECT_NE(text.find("<rootnode>"), std::string::npos) << text;

    // Saving again replaces the file; no temporary file stays.
    EXPECT_EQ(WriteVelocityProfile(path, {{0.0f, 0.25f}, {1.0f, 0.5f}}), EProfileWrite::kSaved);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
    const SProfileRead read = ReadVelocityProfile(path);
    EXPECT_EQ(read.mStatus, EProfileRead::kRead);
    // 0.25, 0.5, 0 and 1 are exact in binary and need at most two decimals, so the values read
    // back can be compared for equality without a tolerance.
    EXPECT_EQ(read.mPoints, (VelocityPoints{{0.0f, 0.25f}, {1.0f, 0.5f}}));
    // A folder that does not exist: not saved.
    EXPECT_EQ(WriteVelocityProfile(temp / "missing/soft.vel", {{0.0f, 0.0f}}), EProfileWrite::kNotSaved);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(VelocityProfiles, BadFilesGiveTheirStatusAndNoPoints)
{
    TempFolder temp;
    temp.MakeFolder("folder.vel");
    // Puts a valid point in front of the one under test. A count of 0 therefore shows that points
    // already parsed are dropped when a later one fails.
    const auto point = [](const std::string& attributes)
    {
        return "<rootnode><velocity-curve-point x=\"0\" y=\"0\"/><velocity-curve-point " + attributes +
               "/></rootnode>";
    };
    struct SCase
    {
        std::string mName;
        std::string mText; // not written when empty and the name is a folder or missing
        EProfileRead mStatus;
        size_t mPoints;
    };
    // Unreadable covers entries that give no usable document: a folder, a missing or empty file,
    // one of more than 70 KiB even though its XML is well formed, and a different root element.
    // Malformed means broken XML or a value that is not entirely a finite number with a decimal
    // point, and incomplete means that an attribute is absent. A root without points still counts
    // as read.
    const std::vector<SCase> cases = {
        {"good.vel", kSoft, EProfileRead::kRead, 2},
        {"emptyroot.vel", "<rootnode/>", EProfileRead::kRead, 0},
        {"folder.vel", "", EProfileRead::kUnreadable, 0},
        {"missing.vel", "", EProfileRead::kUnreadable, 0},
        {"empty.vel", "", EProfileRead::kUnreadable, 0},
        {"large.vel", "<rootnode>" + std::string(70 * 1024, ' ') + "</rootnode>", EProfileRead::kUnreadable,
         0},
        {"otherroot.vel", "<profile><velocity-curve-point x=\"0\" y=\"0\"/></profile>",
         EProfileRead::kUnreadable, 0},
        {"notxml.vel", "<rootnode><velocity-curve-point x=\"0\"", EProfileRead::kMalformed, 0},
        {"noy.vel", point("x=\"0.5\""), EProfileRead::kIncomplete, 0},
        {"noattributes.vel", point(""), EProfileRead::kIncomplete, 0},
        {"abc.vel", point("x=\"abc\" y=\"1\""), EProfileRead::kMalformed, 0},
        {"trailing.vel", point("x=\"0.5x\" y=\"1\""), EProfileRead::kMalformed, 0},
        {"nan.vel", point("x=\"nan\" y=\"1\""), EProfileRead::kMalformed, 0},
        {"comma.vel", point("x=\"0,5\" y=\"1\""), EProfileRead::kMalformed, 0},
        {"deep.vel", "<rootnode>" + std::string(5000, '<') + "</rootnode>", EProfileRead::kMalformed, 0},
    };
    for (const SCase& c : cases)
    {
        // The empty file has to exist with zero bytes, so it is named explicitly. The other cases
        // without text are skipped, which leaves folder.vel a folder and missing.vel absent.
        if (c.mName == "empty.vel" || !c.mText.empty())
        {
            temp.WriteFile(c.mName, c.mText);
        }
        const SProfileRead read = ReadVelocityProfile(temp / c.mName);
        EXPECT_EQ(read.mStatus, c.mStatus) << c.mName << " " << read.mError;
        EXPECT_EQ(read.mPoints.size(), c.mPoints) << c.mName;
        // Error text accompanies the malformed status and no other; unreadable and incomplete
        // files are told apart by the status alone.
        EXPECT_EQ(read.mError.empty(), c.mStatus != EProfileRead::kMalformed) << c.mName;
    }
}
