/*
 * Checks how a preset menu is built from factory and user names, and how names are looked up,
 * shortened and validated. Each built menu is flattened by Describe into one string per entry, so
 * a single comparison covers order, ids, headers and flags. The ids that Build reports separately
 * are checked against the same menu.
 */
#include "widgets/logic/LocalPresetMenuModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;
using Kind = LocalPresetMenuModel::SEntry::EKind;

// One line per entry: "<id> <text>" with " del", " cur", " off"; "---" and "# <header>".
std::vector<std::string> Describe(const LocalPresetMenuModel::SMenu& menu)
{
    std::vector<std::string> lines;
    for (const auto& entry : menu.mEntries)
    {
        // Only entries that can be chosen print their id; headers and separators take no number
        // from the sequence.
        if (entry.mKind == Kind::kSeparator)
        {
            lines.push_back("---");
            continue;
        }
        if (entry.mKind == Kind::kHeader)
        {
            lines.push_back("# " + entry.mText);
            continue;
        }
        lines.push_back(std::to_string(entry.mId) + " " + entry.mText + (entry.mDeletable ? " del" : "") +
                        (entry.mCurrent ? " cur" : "") + (entry.mEnabled ? "" : " off"));
    }
    return lines;
}

const std::vector<std::string> kFactory{"Clean", "Crunch", "Lead"};
const std::vector<std::string> kUser{"Mine", "Live/Club"};

TEST(LocalPresetMenuModel, FactoryThenUserThenTheSaveAndCustomEntries)
{
    // The current preset is a zero-based index over both lists, while ids start at 1, so index 1
    // marks id 2. Three factory and two user names use ids 1 to 5, which makes Save 6. Save is off
    // here because the current preset is a factory one.
    const auto menu = LocalPresetMenuModel::Build(kFactory, kUser, 1, "AMP PRESETS", true, "Open folder");
    EXPECT_EQ(Describe(menu), (std::vector<std::string>{"# AMP PRESETS", "1 Clean", "2 Crunch cur", "3 Lead",
                                                        "---", "4 Mine del", "# Live", "5 Club del", "---",
                                                        "6 Save off", "7 Save As", "---", "8 Open folder"}));
    EXPECT_EQ(menu.mSaveId, 6);
    EXPECT_EQ(menu.mSaveAsId, 7);
    EXPECT_EQ(menu.mCustomId, 8);

    // Index 3 is the first user preset, so Save is enabled. Folder headers follow runs of
    // neighbours: B/x splits the A names, so the A header appears twice.
    const auto user =
        LocalPresetMenuModel::Build(kFactory, {"A/one", "A/two", "B/x", "A/three"}, 3, "", true, "");
    EXPECT_EQ(Describe(user), (std::vector<std::string>{"1 Clean", "2 Crunch", "3 Lead", "---", "# A",
                                                        "4 one del cur", "5 two del", "# B", "6 x del", "# A",
                                                        "7 three del", "---", "8 Save", "9 Save As"}));
    const auto bare = LocalPresetMenuModel::Build({}, {}, -1, "", false, "");
    EXPECT_EQ(Describe(bare), (std::vector<std::string>{"---"}));
    EXPECT_EQ(bare.mSaveId, LocalPresetMenuModel::kNoId);
    EXPECT_EQ(bare.mCustomId, LocalPresetMenuModel::kNoId);
}

TEST(LocalPresetMenuModel, NamesAreFoundShortenedAndChecked)
{
    EXPECT_EQ(LocalPresetMenuModel::IndexOfName(kFactory, kUser, "Lead"), 2);
    // The index continues after the three factory names, and the match needs the whole name with
    // its folder.
    EXPECT_EQ(LocalPresetMenuModel::IndexOfName(kFactory, kUser, "Live/Club"), 4);
    EXPECT_EQ(LocalPresetMenuModel::IndexOfName(kFactory, kUser, "Club"), -1);

    // The byte limit is captured by value because the parameter is gone once the outer lambda
    // returns.
    const auto fitsIn = [](size_t bytes)
    { return [bytes](const std::string& t) { return t.size() <= bytes; }; };
    // The limit includes the dots: "A rather " is 9 bytes, and with "..." it is exactly 12. With a
    // limit of 0 the first character is still kept.
    EXPECT_EQ(LocalPresetMenuModel::Shorten("A rather long preset name", fitsIn(12)), "A rather ...");
    EXPECT_EQ(LocalPresetMenuModel::Shorten("Short", fitsIn(12)), "Short");
    EXPECT_EQ(LocalPresetMenuModel::Shorten("Abcdefgh", fitsIn(0)), "A...");
    // Characters, not bytes: "é" stays whole.
    EXPECT_EQ(LocalPresetMenuModel::Shorten("Caf\xC3\xA9 Nuit Longue", fitsIn(8)), "Caf\xC3\xA9...");

    struct SCase
    {
        const char* mName;
        bool mAcceptable;
    };
    // A separator of either kind is refused anywhere in the name, but leading dots are refused
    // only when they are the whole name.
    for (const SCase& c : std::vector<SCase>{{"Warm", true},
                                             {"", false},
                                             {".", false},
                                             {"..", false},
                                             {"a/b", false},
                                             {"..\\x", false},
                                             {"..x", true},
                                             {"Live Set", true}})
    {
        EXPECT_EQ(LocalPresetMenuModel::IsAcceptableName(c.mName), c.mAcceptable) << c.mName;
    }
}

} // namespace
