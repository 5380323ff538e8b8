/*
 * Checks the rules for patching outputs to inputs by menu and by dragging, without any drawing. A
 * connection is stored on the input side, as the index of the output it holds, so both ways of
 * patching end in an SInputWrite or a new index for one input. Menus are built from sub-menu
 * records and compared as text through Lines, then the chosen id is turned back into a change.
 * Drags run through CableDragState, where Start has to come before Drop.
 */
#include "jucevantrellib/WidgetModels/CablePatching.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

using Kind = SCableMenuItem::EKind;

// One line per item: "<id> <text>", "[off]" and "[x]" appended, "# " for a
// header, "---" for a separator, sub-menu items indented by two blanks.
void Describe(const std::vector<SCableMenuItem>& items, std::vector<std::string>& lines,
              const std::string& indent = "")
{
    for (const SCableMenuItem& item : items)
    {
        // A separator has neither id nor text worth printing, so it skips the rest of the loop.
        if (item.mKind == Kind::kSeparator)
        {
            lines.push_back(indent + "---");
            continue;
        }
        std::string line =
            indent +
            (item.mKind == Kind::kHeader ? "# " + item.mText : std::to_string(item.mId) + " " + item.mText);
        // Only the unusual states are marked, which keeps the expected lines short: an enabled,
        // unticked item gets no suffix.
        line += item.mEnabled ? "" : " [off]";
        line += item.mTicked ? " [x]" : "";
        lines.push_back(line);
        // Recursion ends by itself at an item without children, since the loop then has nothing to
        // run over.
        Describe(item.mChildren, lines, indent + "  ");
    }
}

// Returns the whole menu as one list, so a single comparison covers order, nesting, ids and
// states.
std::vector<std::string> Lines(const std::vector<SCableMenuItem>& items)
{
    std::vector<std::string> lines;
    Describe(items, lines);
    return lines;
}

TEST(CablePatching, DisplayOrdersAreCheckedAgainstTheManager)
{
    EXPECT_EQ(ParseDisplayOrder("0_3_2"), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(ParseDisplayOrder("7"), (std::vector<int>{7}));
    EXPECT_EQ(ParseDisplayOrder("-1_2"), (std::vector<int>{-1, 2}));
    // Rejected are empty text, an empty place between underscores, stray letters before or after a
    // number, a trailing underscore and a number too large for an int.
    for (const char* bad : {"", "1__2", "a_1", "1_2x", "3_", "99999999999"})
    {
        // The kind of exception is left open; only the refusal counts.
        EXPECT_ANY_THROW(ParseDisplayOrder(bad)) << bad;
    }

    struct SCase
    {
        bool mOutput;
        std::vector<int> mOrder;
        int mValues;
        int mParams;
        std::string mError;
    };
    // Each message starts with the attribute and component names passed to the check. An empty
    // message means the order is accepted.
    const std::string p = "display-order V attribute on component Rack";
    // The two checks measure indexes against different counts. {0, 3} fails for inputs, where 3
    // params allow 0 to 2, and passes for outputs, where 4 values allow 0 to 3. An output order
    // with more entries than params, such as two against one, is reported as not well formed
    // before its indexes matter.
    const std::vector<SCase> cases = {
        {false, {0, 2, 1}, 4, 3, ""},
        {false, {0, 1, 2, 0, 1}, 4, 3, p + " not well formed (idxVstX_idxVstY_...)"},
        {false, {0, 3}, 4, 3, p + " out of order for indexParam 3"},
        {false, {-1}, 4, 3, p + " out of order for indexParam -1"},
        {true, {0, 3}, 4, 3, ""},
        {true, {0, 1}, 4, 1, p + " not well formed (idxVstX_idxVstY_...)"},
        {true, {4}, 4, 3, p + " out of order for indexParam 4"},
        {true, {-2}, 4, 3, p + " out of order for indexParam -2"},
        // More places than values: the third entry has no value to stand for.
        {true, {0, 1, 1}, 2, 5, p + " out of order for indexDisplay 2"},
    };
    for (const SCase& c : cases)
    {
        const std::string error = c.mOutput
                                      ? CheckOutputSubMenuOrder("V", c.mOrder, c.mValues, c.mParams, "Rack")
                                      : CheckInputSubMenuOrder("V", c.mOrder, c.mValues, c.mParams, "Rack");
        EXPECT_EQ(error, c.mError) << (c.mOutput ? "output " : "input ") << c.mOrder.size();
    }
}

TEST(CablePatching, EntriesAreEnabledAcrossTheSubMenus)
{
    std::vector<SCableSubMenu> menus = {{"A", {{0}, {1}, {2}}, true}, {"B", {{3}, {4}}, true}};
    // Entries are addressed over all sub-menus together: A covers 0 to 2 and B 3 to 4, so 4 is the
    // second entry of B.
    SetEntryEnabledAcross(menus, 4, false);
    EXPECT_FALSE(menus[1].mEntries[1].mEnabled);
    EXPECT_TRUE(menus[1].mEntries[0].mEnabled);
    SetEntryEnabledAcross(menus, 0, false);
    EXPECT_FALSE(menus[0].mEntries[0].mEnabled);
    // 5 is the first index past the last entry. Out of range requests must change nothing, for
    // entries and sub-menus alike.
    for (const int outside : {5, -1, 1000})
    {
        SetEntryEnabledAcross(menus, outside, false);
        SetSubMenuEnabled(menus, outside, false);
    }
    EXPECT_TRUE(menus[0].mEntries[1].mEnabled && menus[0].mEntries[2].mEnabled &&
                menus[1].mEntries[0].mEnabled);
    EXPECT_TRUE(menus[0].mEnabled && menus[1].mEnabled);
    SetSubMenuEnabled(menus, 1, false);
    EXPECT_FALSE(menus[1].mEnabled);
    // B itself is still disabled here, yet its entry can be switched on: the two flags are
    // separate.
    SetEntryEnabledAcross(menus, 4, true);
    EXPECT_TRUE(menus[1].mEntries[1].mEnabled);
}

TEST(CablePatching, OutputMenusOfferTheInputsAndRemoveTheirConnections)
{
    const std::vector<std::string> values = {"Off", "Osc", "Env", "Lfo"};
    const std::vector<std::string> inputs = {"Pitch Src", "Cut Src", "Amp Src"};
    // Entries refer to inputs by index, so an order other than the input list's is possible. The
    // second sub-menu and its entry are both off.
    std::vector<SCableSubMenu> records = {{"Targets", {{0}, {2}}, true}, {"More", {{1, false}}, false}};
    // Inputs 0 and 2 on output 2.
    const std::vector<int> indexes = {2, 0, 2};
    // An input's id is 10 plus its index, so Amp Src at 2 gets 12. Titles carry 0. The removal
    // item appears because inputs 0 and 2 hold output 2.
    EXPECT_EQ(
        Lines(OutputMenu(2, values, records, inputs, indexes)),
        (std::vector<std::string>{"# Env", "0 Targets", "  10 Pitch Src", "  12 Amp Src", "0 More [off]",
                                  "  11 Cut Src [off]", "---", "2 Remove Connections"}));
    // Without records or connections only the header is left, with no dangling separator.
    EXPECT_EQ(Lines(OutputMenu(3, values, {}, inputs, indexes)), (std::vector<std::string>{"# Lfo"}));

    // Removal writes the none index, here 0, to every input that holds this output; input 1 is
    // left alone.
    EXPECT_EQ(OutputMenuChoice(2, kRemoveResult, indexes, 0), (std::vector<SInputWrite>{{0, 0}, {2, 0}}));
    EXPECT_EQ(OutputMenuChoice(3, 11, indexes, 0), (std::vector<SInputWrite>{{1, 3}}));
    // 0 is the id of titles, and 13 would mean a fourth input where there are three. Neither
    // writes anything.
    EXPECT_TRUE(OutputMenuChoice(2, 0, indexes, 0).empty());
    EXPECT_TRUE(OutputMenuChoice(2, 13, indexes, 0).empty());
}

TEST(CablePatching, InputMenusTickTheConnectionAndOfferRemovalAndBypass)
{
    const std::vector<std::string> values = {"Off", "Osc", "Env", "Lfo"};
    const std::vector<SCableSubMenu> records = {{"Sources", {{1}, {2}, {3, false}}, true}};
    struct SCase
    {
        SInputJackState mJack;
        std::vector<std::string> mLines;
    };
    // Shared lines of an unconnected jack. The separator stays even when nothing follows it.
    const std::vector<std::string> free = {"# Cut Src", "0 Sources",      "  11 Osc",
                                           "  12 Env",  "  13 Lfo [off]", "---"};
    // The tick on value 2 also marks the sub-menu that contains it, so the connection can be found
    // from the top level.
    std::vector<std::string> connected = {"# Cut Src",          "0 Sources [x]",  "  11 Osc",
                                          "  12 Env [x]",       "  13 Lfo [off]", "---",
                                          "2 Remove Connection"};
    const std::vector<SCase> cases = {
        // At its own none index: nothing to remove; a bypass only at the manager's none.
        {{0, 0, 3},
         [&]
         {
             auto l = free;
             l.push_back("1 Bypass Default Connection");
             return l;
         }()},
        {{0, 0, -1}, free},
        {{2, 0, 3}, connected},
        // The default none index -1 never equals a value index.
        {{0, -1, -1},
         [&]
         {
             auto l = free;
             l.push_back("2 Remove Connection");
             return l;
         }()},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Lines(InputMenu("Cut Src", values, records, c.mJack, 0)), c.mLines) << c.mJack.mCurrent;
    }
    const SInputJackState jack{0, 0, 3};
    // Bypass takes the jack's third number and removal its second. Other ids are 10 plus the value
    // index, so 12 gives 2, while 14 would be index 4 of only 4 values and gives no result.
    EXPECT_EQ(InputMenuChoice(kBypassResult, jack, 4), 3);
    EXPECT_EQ(InputMenuChoice(kRemoveResult, jack, 4), 0);
    EXPECT_EQ(InputMenuChoice(12, jack, 4), 2);
    EXPECT_EQ(InputMenuChoice(0, jack, 4), std::nullopt);
    EXPECT_EQ(InputMenuChoice(14, jack, 4), std::nullopt);
}

TEST(CablePatching, CableEndsArePickedUpAndDroppedInTheThreeModes)
{
    // A default jack stands for empty space under the pointer.
    const SJack nothing;
    struct SCase
    {
        const char* mWhat;
        SJack mStart;
        int mStartIndex;
        ECableDrag mMode;
        SJack mAnchor;
        bool mTargetsAreInputs;
        std::optional<SInputWrite> mPickUp;
        SJack mSource;
        SJack mTarget;
        std::optional<SInputWrite> mDrop;
    };
    const auto in = SJack::Input;
    const auto out = SJack::Output;
    // Picking up an input writes its none index at once, so dropping a connected cable on empty
    // space needs no further write to disconnect it. The cable of a connected input hangs from its
    // output: taken from input 0 on output 2 and dropped on input 2, it writes {2, 2}. Dropping it
    // back on input 0 restores {0, 2}. Ends of the same kind do not connect.
    const std::vector<SCase> cases = {
        {"free input onto an output", in(1), 0, ECableDrag::kFromFreeInput, in(1), false, SInputWrite{1, 0},
         in(1), out(3), SInputWrite{1, 3}},
        {"free input onto an input", in(1), 0, ECableDrag::kFromFreeInput, in(1), false, SInputWrite{1, 0},
         in(1), in(2), std::nullopt},
        {"connected input onto another input", in(0), 2, ECableDrag::kFromConnectedInput, out(2), true,
         SInputWrite{0, 0}, in(0), in(2), SInputWrite{2, 2}},
        {"connected input onto empty space", in(0), 2, ECableDrag::kFromConnectedInput, out(2), true,
         SInputWrite{0, 0}, in(0), nothing, std::nullopt},
        {"connected input back onto itself", in(0), 2, ECableDrag::kFromConnectedInput, out(2), true,
         SInputWrite{0, 0}, in(0), in(0), SInputWrite{0, 2}},
        {"output onto an input", out(1), 0, ECableDrag::kFromOutput, out(1), true, std::nullopt, out(1),
         in(2), SInputWrite{2, 1}},
        {"output onto an output", out(1), 0, ECableDrag::kFromOutput, out(1), true, std::nullopt, out(1),
         out(2), std::nullopt},
    };
    for (const SCase& c : cases)
    {
        // A fresh state per case, with 0 as the index for no connection.
        CableDragState drag(0);
        const std::optional<SDragStart> start = drag.Start(c.mStart, c.mStartIndex);
        // Has to stop the test on failure, because start is dereferenced below.
        ASSERT_TRUE(start.has_value()) << c.mWhat;
        EXPECT_EQ(start->mMode, c.mMode) << c.mWhat;
        EXPECT_EQ(drag.Mode(), c.mMode) << c.mWhat;
        EXPECT_EQ(start->mAnchor.mKind, c.mAnchor.mKind) << c.mWhat;
        EXPECT_EQ(start->mAnchor.mIndex, c.mAnchor.mIndex) << c.mWhat;
        EXPECT_EQ(start->mTargetsAreInputs, c.mTargetsAreInputs) << c.mWhat;
        EXPECT_EQ(start->mWrite, c.mPickUp) << c.mWhat;
        // The colour comes from the output involved: the pressed one, or the one the pressed input
        // holds.
        EXPECT_EQ(start->mColourOutput, c.mStart.IsOutput() ? c.mStart.mIndex : c.mStartIndex) << c.mWhat;
        // A drag in progress starts nothing new.
        EXPECT_FALSE(drag.Start(SJack::Output(0), 0).has_value()) << c.mWhat;
        // Drop ends the drag whether or not it connects anything.
        EXPECT_EQ(drag.Drop(c.mSource, c.mTarget), c.mDrop) << c.mWhat;
        EXPECT_EQ(drag.Mode(), ECableDrag::kIdle) << c.mWhat;
        // A second mouse-up, with nothing dragged, connects nothing.
        EXPECT_EQ(drag.Drop(c.mSource, c.mTarget), std::nullopt) << c.mWhat;
    }
    CableDragState drag(0);
    // Pressing on no jack starts no drag, and the drag's output stays at the none index.
    EXPECT_FALSE(drag.Start(nothing, 0).has_value());
    EXPECT_EQ(drag.DragOutput(), 0);
}

TEST(CablePatching, TheFingerFollowsThePointerUnlessAButtonHoldsIt)
{
    // With the first flag false, the finger tracks in both cases given. With it true, tracking
    // needs the second flag false and the third true.
    EXPECT_TRUE(TracksFinger(false, true, false));
    EXPECT_TRUE(TracksFinger(false, true, true));
    EXPECT_FALSE(TracksFinger(true, true, true));
    EXPECT_FALSE(TracksFinger(true, false, false));
    EXPECT_TRUE(TracksFinger(true, false, true));
}

} // namespace
