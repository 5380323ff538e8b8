#include "WidgetModels/KeyboardSelectorMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// 61 keys from C (36) on 720 x 100: 36 white keys 20 wide.
SSelectorGeometry FiveOctaves(float blackHeight = 0.5f)
{
    return ComputeSelectorKeyRects(36, 61, 0.7f, blackHeight, 720, 100);
}

TEST(KeyboardSelectorMaths, KeyErrorsAndNoteValues)
{
    struct SCase
    {
        int mFirst, mCount;
        std::string mError;
    };
    for (const SCase& c : std::vector<SCase>{{36, 61, ""},
                                             {37, 61, "K: first key must be white"},
                                             {36, 62, "K: last key must be white"},
                                             {96, 61, "K: keys must be in [0,127]"},
                                             {67, 61, ""}})
    {
        EXPECT_EQ(SelectorKeysError("K", c.mFirst, c.mCount), c.mError) << c.mFirst << " " << c.mCount;
    }
    EXPECT_EQ(CountWhiteKeys(36, 61), 36);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<float, int>> notes = {
        {0.0f, 0}, {60.0f / 127.0f, 60}, {1.0f, 127}, {-1.0f, 0}, {2.0f, 127}, {nan, 0}, {0.5f, 64}};
    for (const auto& [value, note] : notes)
    {
        EXPECT_EQ(NoteOfValue(value), note) << value;
    }
    for (int note : {0, 36, 60, 127})
    {
        EXPECT_EQ(NoteOfValue(ValueOfNote(note)), note);
    }
}

TEST(KeyboardSelectorMaths, KeyRectanglesAndNoteUnderThePointer)
{
    const SSelectorGeometry g = FiveOctaves();
    EXPECT_EQ(g.mWhiteKeyCount, 36);
    const std::vector<std::pair<int, SSelectorRect>> keys = {
        {36, {0, 0, 19, 100}},   // the first white key ends at ceil (e - 1)
        {38, {19, 0, 20, 100}},  //
        {96, {699, 0, 20, 100}}, // the last ends one pixel before W
        {37, {12, 0, 14, 50}},   // centre 0.95 e
        {39, {34, 0, 14, 50}},   // + 1.1 e
        {42, {71, 0, 14, 50}},   // + 1.85 e after D sharp
        {61, {292, 0, 14, 50}},  // two octaves up
        {35, {0, 0, 0, 0}},      // not a key
    };
    for (const auto& [note, rect] : keys)
    {
        const SSelectorRect& r = g.mKeys[static_cast<size_t>(note)];
        EXPECT_EQ(r, rect) << note << ": " << r.mX << " " << r.mY << " " << r.mW << " " << r.mH;
    }
    const std::vector<std::pair<int, int>> at = {{0, 36},  {5, 36},  {15, 37},  {22, 37},
                                                 {30, 38}, {36, 39}, {719, 96}, {800, 97}};
    for (const auto& [x, note] : at)
    {
        EXPECT_EQ(SelectorNoteAt(g, x), note) << x;
    }
    // A keyboard that ends at 127 answers 127 past its last key.
    EXPECT_EQ(SelectorNoteAt(ComputeSelectorKeyRects(67, 61, 0.7f, 0.5f, 720, 100), 900), 127);
    // No keys at all (nb-keys 0 passes the key checks): nothing is laid out,
    // and no marker or note is found on it.
    const SSelectorGeometry empty = ComputeSelectorKeyRects(0, 0, 0.7f, 0.5f, 720, 100);
    EXPECT_EQ(empty.mWhiteKeyCount, 0);
    EXPECT_EQ(SelectorNoteAt(empty, 10), 0);
    EXPECT_TRUE(ComputeRootMarker(empty, 0, 0.5f).IsEmpty());
}

TEST(KeyboardSelectorMaths, RootMarker)
{
    // Below the black keys, over the key's middle.
    const SSelectorRect low = ComputeRootMarker(FiveOctaves(), 60, 0.5f);
    EXPECT_EQ(low, (SSelectorRect{282, 67, 14, 16}));
    // Taller black keys: between the white key's black neighbours, centred
    // in the upper 60 %.
    const SSelectorRect high = ComputeRootMarker(FiveOctaves(0.6f), 60, 0.6f);
    EXPECT_EQ(high, (SSelectorRect{278, 22, 15, 16}));
    EXPECT_NEAR(high.mY + high.mH / 2.0, 30.0, 1.0);
    EXPECT_TRUE(ComputeRootMarker(FiveOctaves(), kNoNote, 0.5f).IsEmpty());
    EXPECT_TRUE(ComputeRootMarker(FiveOctaves(), 20, 0.5f).IsEmpty());

    const std::vector<std::tuple<int, int, bool>> points = {
        {277, 62, true}, {276, 62, false}, {300, 87, true}, {301, 70, false}, {290, 88, false}};
    for (const auto& [x, y, on] : points)
    {
        EXPECT_EQ(IsOnRootMarker(low, x, y), on) << x << ", " << y;
    }
}

TEST(KeyboardSelectorMaths, DragModes)
{
    using D = ESelectorDrag;
    struct SCase
    {
        int mNote, mFirst, mLast;
        bool mDragging, mOnRoot;
        D mCurrent, mExpected;
    };
    const std::vector<SCase> cases = {
        {50, 60, 72, false, false, D::kMoveZone, D::kFirstNote}, // below the zone
        {80, 60, 72, false, false, D::kFirstNote, D::kLastNote}, // above it
        {62, 60, 72, false, false, D::kMoveZone, D::kFirstNote}, // near its first note
        {70, 60, 72, false, false, D::kMoveZone, D::kLastNote},  // near its last
        {60, 40, 80, false, false, D::kFirstNote, D::kMoveZone}, // far from both
        {61, 60, 62, false, false, D::kFirstNote, D::kMoveZone}, // a narrow zone's middle
        {61, 60, 66, false, false, D::kMoveZone, D::kFirstNote}, // its lower third
        {65, 60, 66, false, false, D::kMoveZone, D::kLastNote},  // its upper third
        {63, 60, 66, false, false, D::kFirstNote, D::kMoveZone},
        {61, 60, 62, false, true, D::kFirstNote, D::kRoot},      // on the root marker
        {10, 60, 72, true, true, D::kRoot, D::kRoot},            // a root drag stays one
        {10, 60, 72, true, false, D::kMoveZone, D::kMoveZone},   // so does a move
        {65, 60, 72, true, false, D::kFirstNote, D::kFirstNote}, // inside: keeps its end
        {80, 60, 72, true, false, D::kFirstNote, D::kLastNote},  // past the other end
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ChooseSelectorDrag(c.mNote, c.mFirst, c.mLast, c.mDragging, c.mOnRoot, c.mCurrent),
                  c.mExpected)
            << c.mNote << " in " << c.mFirst << ".." << c.mLast << (c.mDragging ? " dragging" : "");
    }
}

TEST(KeyboardSelectorMaths, ZoneStepsAndRoleWrites)
{
    EXPECT_EQ(ZoneMoveDelta(64, 61, 60, 62), 3);
    EXPECT_EQ(ZoneMoveDelta(50, 61, 5, 20), -5);   // stops at note 0
    EXPECT_EQ(ZoneMoveDelta(80, 61, 100, 120), 7); // stops at note 127
    EXPECT_EQ(ZoneMoveDelta(61, 61, 60, 62), 0);
    EXPECT_EQ(ZoneMoveDelta(70, 61, 0, 127), 0);

    EXPECT_EQ(DecideRoleWrite(ValueOfNote(60), 60, false), ERoleWrite::kEmitOnly);
    EXPECT_EQ(DecideRoleWrite(ValueOfNote(60), 60, true), ERoleWrite::kNothing);
    EXPECT_EQ(DecideRoleWrite(0.5f, 60, true), ERoleWrite::kWriteAndEmit);
    EXPECT_EQ(DecideRoleWrite(0.5f, 60, false), ERoleWrite::kWriteAndEmit);
}

} // namespace
