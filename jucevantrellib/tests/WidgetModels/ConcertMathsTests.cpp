/*
 * Checks the concert list's layout, texts, naming rules and the reading of the current concert's
 * name from disk. The layout and text functions work on plain numbers and strings, so their
 * expected values are written out in tables. Only the last test touches files, inside a temporary
 * folder, and it watches two results together: the name returned and the flag that tells a damaged
 * file from one that simply names no concert.
 */
#include "jucevantrellib/WidgetModels/ConcertMaths.h"

#include "testsupport/DeepXml.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(ConcertMaths, RowLayoutTable)
{
    struct SCase
    {
        int mW, mH;
        SBox mLoad, mStage, mIcon;
    };
    // Load begins at 0.6 and stage at 0.76 of the width, and the icon is a square as high as the
    // row. Fractions are cut off: at 301 x 97, 180.6 becomes 180 and half the height, 48.5,
    // becomes 48. An empty row gives empty boxes.
    const SCase cases[] = {
        {400, 96, {240, 24, 57, 48}, {304, 16, 88, 64}, {0, 0, 96, 96}},
        {800, 192, {480, 48, 114, 96}, {608, 32, 177, 128}, {0, 0, 192, 192}},
        {301, 97, {180, 24, 43, 48}, {228, 16, 66, 64}, {0, 0, 97, 97}},
        {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        const SConcertRowLayout layout = LayoutConcertRow(c.mW, c.mH);
        EXPECT_EQ(layout.mLoad, c.mLoad) << c.mW << "x" << c.mH;
        EXPECT_EQ(layout.mStage, c.mStage) << c.mW << "x" << c.mH;
        EXPECT_EQ(layout.mIcon, c.mIcon) << c.mW << "x" << c.mH;
    }
    // Hovered, the text stops 5 pixels before the Load button; otherwise it
    // takes the width right of the icon square.
    const SConcertRowLayout row = LayoutConcertRow(400, 96);
    // 139 pixels when hovered, against 304 without the buttons.
    EXPECT_EQ(ConcertRowTextWidth(row, 400, 96, true), 240 - 5 - 96);
    EXPECT_EQ(ConcertRowTextWidth(row, 400, 96, false), 400 - 96);
}

TEST(ConcertMaths, HeightsFollowTheScale)
{
    EXPECT_EQ(ConcertRowHeight(1.0f), 96);
    // A row is 96 pixels at scale 1, so 1.5 gives 144, and a list is that height times its rows.
    EXPECT_EQ(ConcertRowHeight(1.5f), 144);
    EXPECT_EQ(ConcertListHeight(1.0f, 3), 288);
    EXPECT_EQ(ConcertListHeight(2.0f, 0), 0);
    EXPECT_EQ(ConcertSeparatorHeight(1.0f), 1);
    EXPECT_EQ(ConcertSeparatorHeight(2.0f), 2);
    // Cutting 0.75 down would give 0 and the separator would vanish; it has to stay one pixel.
    EXPECT_EQ(ConcertSeparatorHeight(0.75f), 1);
}

TEST(ConcertMaths, TextsAndNames)
{
    EXPECT_EQ(ConcertRowText(2, "Live"), "Concert 2 - Live");
    EXPECT_EQ(CurrentConcertLabel(""), "New Concert (unsaved)");
    EXPECT_EQ(CurrentConcertLabel("Live"), "Live");
    EXPECT_EQ(SaveConcertQuestion("Live"), "Do you want to save changes on concert Live before closing it ?");
    EXPECT_EQ(DeleteConcertQuestion("Live"), "Are you sure you want to delete concert \"Live\" ?");
    // Saved concerts, the current one's name, whether a switch asks first.
    const std::vector<std::tuple<std::size_t, std::string, bool>> switches = {
        {0, "", false}, {1, "", true}, {2, "", true}, {1, "Live", false}, {2, "Live", true}};
    // An unnamed concert asks as soon as anything is saved. A named one asks only from two saved
    // concerts on, since a single one leaves nothing else to switch to.
    for (const auto& [saved, current, asks] : switches)
    {
        EXPECT_EQ(AsksToSaveBeforeSwitch(saved, current), asks) << saved << " " << current;
    }

    struct SCase
    {
        std::string mRequested;
        std::vector<std::string> mExisting;
        std::string mName;
    };
    // A free name is kept as it is, even when it already ends in a number. A taken one gets the
    // lowest free number from 1 up: with 1 and 3 in use, 2 fills the gap.
    const SCase cases[] = {
        {"Live Set (2)", {}, "Live Set (2)"},
        {"Live", {"Live"}, "Live (1)"},
        {"Live", {"Live", "Live (1)", "Live (3)"}, "Live (2)"},
        // Exact, case-sensitive comparison.
        {"live", {"Live"}, "live"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(UniqueConcertName(c.mRequested, c.mExisting), c.mName) << c.mRequested;
    }
}

TEST(ConcertMaths, AddedConcertAndExtension)
{
    using Names = std::vector<std::string>;
    // Compares the lists before and after. The new name may stand anywhere, as B does in the
    // middle, but the list must have grown by exactly one.
    EXPECT_EQ(AddedConcert({"A", "Live"}, {"A", "Live", "Live (1)"}), "Live (1)");
    EXPECT_EQ(AddedConcert({"A", "C"}, {"A", "B", "C"}), "B");
    EXPECT_EQ(AddedConcert({}, {"A"}), "A");
    // Nothing added, two added or one replaced: nothing to select.
    EXPECT_EQ(AddedConcert({"A"}, {"A"}), "");
    EXPECT_EQ(AddedConcert({"A"}, {"A", "B", "C"}), "");
    EXPECT_EQ(AddedConcert({"A", "B"}, {"A", "C"}), "");
    // A list that only lost its last name has no changed entry to report.
    EXPECT_EQ(FirstChangedConcert(Names{"A", "B"}, Names{"A"}), "");

    struct SCase
    {
        const char* mPath;
        bool mAccepted;
    };
    // Only the end of the last path part counts, in exact case. A name that is nothing but the
    // extension is accepted, although std::filesystem would call that a stem without extension. A
    // folder with the extension does not qualify the path below it.
    const SCase cases[] = {
        {"/tmp/Live.svconcert", true},
        {"Live.svconcert", true},
        {"/tmp/a.b.svconcert", true},
        {"/tmp/.svconcert", true},
        {"/tmp/Live.SVCONCERT", false},
        {"/tmp/Live.svconcert.zip", false},
        {"/tmp/Live", false},
        {"/tmp/x.svconcert/..", false},
        {"/tmp/.", false},
        {"/tmp/Live.svconcer", false},
        {"", false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(HasConcertExtension(c.mPath), c.mAccepted) << c.mPath;
    }
}

TEST(ConcertMaths, CurrentConcertNameFromTheInformationFile)
{
    Vantrel::TestSupport::TempFolder temp;
    struct SCase
    {
        const char* mText;
        std::string mName;
        bool mDamaged;
    };
    // Well-formed XML without the expected elements or attribute yields no name but is not
    // damaged, and neither is an empty file. Damage means that the XML cannot be parsed, as with
    // the unclosed element.
    const SCase cases[] = {
        {"<rootnode><current name=\"Live\"/></rootnode>", "Live", false},
        {"<?xml version=\"1.0\"?>\n<rootnode>\n  <current name=\"Gig 2\"/>\n</rootnode>\n", "Gig 2", false},
        {"<rootnode><other name=\"Live\"/></rootnode>", "", false},
        {"<rootnode><current/></rootnode>", "", false},
        {"<other><current name=\"Live\"/></other>", "", false},
        {"<rootnode><current name=\"Live\"></rootnode>", "", true},
        {"<rootnode <current", "", true},
        {"", "", false},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        const std::string path = temp.WriteFile("info" + std::to_string(n++) + ".xml", c.mText);
        // Starts as true so that a false afterwards proves the call sets the flag itself.
        bool damaged = true;
        EXPECT_EQ(ReadCurrentConcertName(path, damaged), c.mName) << c.mText;
        EXPECT_EQ(damaged, c.mDamaged) << c.mText;
    }
    bool damaged = true;
    // A missing file counts as having no current concert, not as damage.
    EXPECT_EQ(ReadCurrentConcertName(temp / "missing.xml", damaged), "");
    EXPECT_FALSE(damaged);
    EXPECT_EQ(ReadCurrentConcertName("", damaged), "");

    // Nesting deeper than the readers accept, even behind a document type:
    // a damaged file, whose name is not read.
    for (const auto& deep : Vantrel::TestSupport::DeepXmlCases())
    {
        const std::string path = temp.WriteFile(
            "deep.xml", Vantrel::TestSupport::DeepXml(deep.mShape, "rootnode", "<current name=\"Live\"/>"));
        // Starts the other way round here, because this time the call has to raise the flag.
        damaged = false;
        EXPECT_EQ(ReadCurrentConcertName(path, damaged), "") << deep.mLabel;
        EXPECT_TRUE(damaged) << deep.mLabel;
    }
}
