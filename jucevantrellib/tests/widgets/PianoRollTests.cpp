/*
 * Drives a piano roll widget with synthetic mouse events, slot calls and host-side parameter
 * writes, and checks what it sends to a fake model, what it keeps in its own model and what it
 * paints. The note length and the two note parameters travel as blocks of floats, one per cell,
 * stored row by row, so with 16 steps a cell's index is row x 16 + step. Mouse edits reach the
 * parameters on release, while slots and host values act at once. The tests read the model's write
 * log in order and clear it between actions, so that each check sees one action only.
 */
#include "widgets/IModifierSource.h"
#include "widgets/PianoRoll.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
using Grid = WidgetModels::EPianoRollGrid;

// One id per role; the write log is compared by these ids, so they must stay distinct.
constexpr uint32_t kRun = 200, kStep = 201, kInStep = 202, kState = 203, kP1 = 204, kP2 = 205, kTrack = 206,
                   kPoly = 207, kOn = 208;

// Copies the floats' memory as it lies, 4 bytes each, which is the form the data parameters carry;
// 64 cells give 256 bytes.
std::vector<uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The inverse of Bytes(). A tail shorter than one float is dropped by the division.
std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// Reports Shift as held for as long as it is installed, whatever modifiers the mouse events carry.
class ShiftHeld : public IModifierSource
{
public:
    juce::ModifierKeys Get() const override { return juce::ModifierKeys(juce::ModifierKeys::shiftModifier); }
};

// A 4 x 16 roll over 160 x 40 pixels (cells of 10 x 10) bound to every role:
// data grids, a value-type current step, data positions, a discrete track
// length with 16 items.
class PianoRollWidget : public ::testing::Test
{
protected:
    PianoRollWidget()
    {
        mModel.Add(kRun, "Run");
        mModel.Add(kStep, "Step");
        // The in-step position has one float per row, 4 in all; the three grids below have one per
        // cell, 4 x 16 = 64.
        mModel.AddData(kInStep, "InStep", Bytes(std::vector<float>(4, 0.0f)));
        mModel.AddData(kState, "State", Bytes(std::vector<float>(64, 0.0f)));
        mModel.AddData(kP1, "P1", Bytes(std::vector<float>(64, 0.0f)));
        mModel.AddData(kP2, "P2", Bytes(std::vector<float>(64, 0.0f)));
        std::vector<std::string> items;
        for (int i = 1; i <= 16; ++i)
        {
            items.push_back(std::to_string(i));
        }
        // The value 1 is the last of 16 items, so the track opens at its full 16 steps.
        mModel.Add(kTrack, "Track", items, 1.0f);
        mModel.Add(kPoly, "Poly");
        mModel.Add(kOn, "On", {}, 1.0f);
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Each pair is a parameter name followed by the role it takes in the roll, written as one
    // binding element.
    static std::string Roles(const std::vector<std::pair<const char*, const char*>>& roles)
    {
        std::string xml;
        for (const auto& [param, title] : roles)
        {
            xml += std::string(R"(<multiple_params param=")") + param + R"(" title=")" + title + R"("/>)";
        }
        return xml;
    }

    // "Poly" is left out on purpose: binding SequencerPolyrhythm demands a track length held as a
    // data block, while the fixture's default is a discrete value.
    static std::string AllRoles()
    {
        return Roles({{"Run", "IsRunning"},
                      {"Step", "PositionPointerCurrentStep"},
                      {"InStep", "PositionPointerInStep"},
                      {"State", "SequencerState"},
                      {"P1", "SequencerParam1State"},
                      {"P2", "SequencerParam2State"},
                      {"Track", "TrackLength"},
                      {"On", "OnOff"}});
    }

    // Returns null when the description is refused; the reason is then in mWidgets.LastError(). A
    // test may replace parameters in the model first, as the roll binds to what it finds at build
    // time.
    PianoRoll* Build(const std::string& attributes = "", const std::string& roles = AllRoles())
    {
        std::string counts;
        for (const char* count : {R"(rows-count="4")", R"(steps-count="16")"})
        {
            const std::string text(count);
            // A default count is added only if the caller did not give that attribute, because XML
            // forbids the same attribute twice on one element. With steps-count="8", only
            // rows-count="4" is added.
            if (attributes.find(text.substr(0, text.find('='))) == std::string::npos)
            {
                counts += text + " ";
            }
        }
        return mWidgets.BuildAs<PianoRoll>(R"(<pianoroll title="R" x="0" y="0" w="160" h="40" )" + counts +
                                               attributes + ">" + roles + "</pianoroll>",
                                           "R");
    }

    // Hover, press, drags and release at those points, with those buttons.
    static void Gesture(PianoRoll& roll, juce::Point<float> from, const std::vector<juce::Point<float>>& path,
                        juce::ModifierKeys buttons = Ui::LeftButton())
    {
        // The hover has to come first: it sets the edit mode and the cursor, and the press then
        // acts on that mode.
        roll.mouseMove(Ui::MouseEventAt(roll, from.x, from.y));
        Ui::SMouseEventSpec spec;
        spec.mPosition = from;
        spec.mModifiers = buttons;
        roll.mouseDown(Ui::MouseEventFor(roll, spec));
        spec.mDownPosition = from;
        spec.mDragged = true;
        // The release happens at the last point of the path. With an empty path it happens at the
        // press point, which makes the gesture a click.
        for (juce::Point<float> at : path)
        {
            spec.mPosition = at;
            roll.mouseDrag(Ui::MouseEventFor(roll, spec));
        }
        roll.mouseUp(Ui::MouseEventFor(roll, spec));
    }

    // Keeps the order of the writes and any repeats, so comparing with a list checks both the
    // order and that each grid was sent once.
    std::vector<uint32_t> WrittenIds() const
    {
        std::vector<uint32_t> ids;
        for (const Ui::SFakeWrite& write : mModel.mWrites)
        {
            ids.push_back(write.mId);
        }
        return ids;
    }

    // Renders the whole roll anew for each call, so the result reflects its current state.
    static juce::Colour Pixel(PianoRoll& roll, int x, int y)
    {
        return roll.createComponentSnapshot(roll.getLocalBounds()).getPixelAt(x, y);
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(PianoRollWidget, BuildErrors)
{
    // The message names all four mandatory roles even when just one of them is absent, as in the
    // first case.
    const std::string mandatory = "Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                                  "PositionPointerCurrentStep, PositionPointerInStep, SequencerState";
    struct SCase
    {
        const char* mName;
        std::string mAttributes;
        std::string mRoles;
        std::string mError;
    };
    // The smallest set of roles that builds; most cases below add one thing that must be refused.
    // With 4 x 8 cells of 4 bytes the grid should have 128 bytes, while the fixture's block has
    // 256.
    const std::string base = Roles({{"Run", "IsRunning"},
                                    {"Step", "PositionPointerCurrentStep"},
                                    {"InStep", "PositionPointerInStep"},
                                    {"State", "SequencerState"}});
    const std::vector<SCase> cases = {
        {"no sequencer state", "",
         Roles({{"Run", "IsRunning"},
                {"Step", "PositionPointerCurrentStep"},
                {"InStep", "PositionPointerInStep"}}),
         mandatory},
        {"grid of another size", R"(steps-count="8")", base,
         "Piano Roll : Parameter SequencerState expected size is 128"},
        {"polyrhythm without track length", "", base + Roles({{"Poly", "SequencerPolyrhythm"}}),
         "Piano Roll Polyrhythm : Parameter TrackLength mandatory"},
        {"polyrhythm with a value track length", "",
         base + Roles({{"Track", "TrackLength"}, {"Poly", "SequencerPolyrhythm"}}),
         "Piano Roll : Parameter TrackLength expected size is 16"},
        {"too many rows", R"(rows-count="129")", base,
         "Piano Roll : rows-count must be 0..128 and steps-count 0..1024"},
        {"too many steps", R"(steps-count="1025")", base,
         "Piano Roll : rows-count must be 0..128 and steps-count 0..1024"},
        {"negative rows", R"(rows-count="-2")", base,
         "Piano Roll : rows-count must be 0..128 and steps-count 0..1024"},
        {"unknown role", "", base + Roles({{"P1", "Velocity"}}), "unsupported parameter Velocity"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Build(c.mAttributes, c.mRoles), nullptr) << c.mName;
        EXPECT_NE(mWidgets.LastError().find(c.mError), std::string::npos)
            << c.mName << ": " << mWidgets.LastError();
    }
    // 2 x 32 cells are the blocks' 256 bytes; a parameter-1 block of half that is refused.
    EXPECT_NE(Build(R"(rows-count="2" steps-count="32")", base), nullptr) << mWidgets.LastError();
    // Replaces the fixture's block under the same id: 32 floats are 128 bytes against the 256 that
    // 4 x 16 cells need.
    mModel.AddData(kP1, "P1", Bytes(std::vector<float>(32, 0.0f)));
    EXPECT_EQ(Build("", base + Roles({{"P1", "SequencerParam1State"}})), nullptr);
    EXPECT_NE(mWidgets.LastError().find("Piano Roll : Parameter SequencerParam1State expected size is 256"),
              std::string::npos)
        << mWidgets.LastError();

    // Without a number the counts read 0: an empty grid builds over empty blocks and sends nothing.
    mModel.AddData(kState, "State", {});
    // Only the row count is unreadable here; Build() still adds 16 steps. 0 rows x 16 steps need 0
    // bytes, which the emptied state block matches.
    PianoRoll* empty = Build(R"(rows-count="none")", base);
    ASSERT_NE(empty, nullptr) << mWidgets.LastError();
    EXPECT_EQ(empty->Model().Rows(), 0);
    Gesture(*empty, {5, 5}, {});
    // The log was not cleared in this test, so this also shows that none of the builds above wrote
    // to a parameter.
    EXPECT_TRUE(mModel.mWrites.empty());
}

TEST_F(PianoRollWidget, EveryReleaseSendsTheGridsOnceInOrder)
{
    PianoRoll* roll = Build(R"(param1-default-val="0.5" steps-color="FF102030")");
    ASSERT_NE(roll, nullptr) << mWidgets.LastError();
    std::vector<std::string> infos;
    Ui::SignalOf<void(std::string)>(*roll, "CurrentEditedStepInfo")
        ->connect([&infos](std::string info) { infos.push_back(info); });

    // A click on an empty cell adds a one-step note: the three grids, then the track length value.
    Gesture(*roll, {25, 15}, {});
    EXPECT_EQ(WrittenIds(), (std::vector<uint32_t>{kState, kP1, kP2, kTrack}));
    std::vector<float> lengths(64, 0.0f);
    // Pixel (25, 15) in cells of 10 is step 2 of row 1. The grid holds a note's length at its
    // first step and 0 elsewhere.
    lengths[16 + 2] = 1.0f;
    EXPECT_EQ(Floats(mModel.mWrites[0].mBytes), lengths);
    EXPECT_FALSE(mModel.mWrites[0].mNotify);
    // 18 is the same cell, 16 + 2; the new note takes param1-default-val.
    EXPECT_EQ(Floats(mModel.mWrites[1].mBytes)[18], 0.5f);
    EXPECT_FLOAT_EQ(mModel.mWrites[3].mValue, 1.0f); // 16 steps: (16 - 1) / 15
    EXPECT_EQ(infos.back(), "[1,2]");
    // The new note is outlined in the edited-note colour and filled in the note colour.
    EXPECT_EQ(Pixel(*roll, 25, 15), juce::Colour(0xFF102030u));
    // x = 20 is the left edge of step 2, where the outline runs; x = 25 above is inside the note.
    EXPECT_EQ(Pixel(*roll, 20, 15), juce::Colours::white);

    // A move previews while dragging, writes nothing until the release, then sends once.
    mModel.mWrites.clear();
    roll->mouseMove(Ui::MouseEventAt(*roll, 25, 15));
    EXPECT_EQ(roll->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));
    // The events are sent one by one, not through Gesture(), so that the log can be checked
    // between the last drag and the release.
    Ui::SMouseEventSpec spec;
    spec.mPosition = {25, 15};
    spec.mModifiers = Ui::LeftButton();
    roll->mouseDown(Ui::MouseEventFor(*roll, spec));
    spec.mDownPosition = {25, 15};
    spec.mDragged = true;
    // From step 2 to step 5, and with y = 25 from row 1 to row 2: the note ends in cell 2 x 16 + 5
    // = 37.
    for (float x : {35.0f, 45.0f, 55.0f})
    {
        spec.mPosition = {x, 25};
        roll->mouseDrag(Ui::MouseEventFor(*roll, spec));
    }
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_EQ(infos.back(), "[2,5]");
    roll->mouseUp(Ui::MouseEventFor(*roll, spec));
    EXPECT_EQ(WrittenIds(), (std::vector<uint32_t>{kState, kP1, kP2, kTrack}));
    lengths[18] = 0.0f;
    lengths[32 + 5] = 1.0f;
    EXPECT_EQ(Floats(mModel.mWrites[0].mBytes), lengths);
    // The parameter value travels with the note.
    EXPECT_EQ(Floats(mModel.mWrites[1].mBytes)[37], 0.5f);

    // A right click deletes; a track-length drag sends the discrete value of the new end.
    mModel.mWrites.clear();
    Gesture(*roll, {55, 25}, {}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(Floats(mModel.mWrites[0].mBytes), std::vector<float>(64, 0.0f));
    mModel.mWrites.clear();
    // x = 159 is the last pixel of the track, where its end can be grabbed; x = 80 is the start of
    // step 8, so 8 steps remain.
    Gesture(*roll, {159, 5}, {{80, 5}});
    EXPECT_TRUE(Ui::Log().Contains("[PianoRoll Row 0]: Moving Track Length to 8"));
    ASSERT_EQ(WrittenIds(), (std::vector<uint32_t>{kState, kP1, kP2, kTrack}));
    // 8 steps are item 7 when counted from 0, and 16 items span 0..1 in 15 intervals.
    EXPECT_FLOAT_EQ(mModel.mWrites[3].mValue, 7.0f / 15.0f);
    // No polyrhythm is bound, so a drag in row 0 sets the length of all four rows.
    EXPECT_EQ(roll->Model().TrackLengths(), std::vector<float>(4, 8.0f));
}

TEST_F(PianoRollWidget, ValuesFromOutsideRedraw)
{
    PianoRoll* roll =
        Build(R"(steps-color="FF102030" col-inactive-color="FF0A0B0C" playback-line-color="FFFF0000")");
    ASSERT_NE(roll, nullptr) << mWidgets.LastError();
    std::vector<int> steps;
    Ui::SignalOf<void(int)>(*roll, "CurrentStepChanged")->connect([&steps](int s) { steps.push_back(s); });

    // A length grid from the host: its notes show, the edit state is cleared.
    std::vector<float> lengths(64, 0.0f);
    // Row 3, steps 8 to 11. The lookup at step 11 must lead back to the note's start at 8, and
    // pixel (105, 35) lies inside it at step 10.
    lengths[3 * 16 + 8] = 4.0f;
    mModel.WriteData(kState, Bytes(lengths));
    EXPECT_EQ(roll->Model().FindNoteStart(3, 11), 8);
    EXPECT_EQ(Pixel(*roll, 105, 35), juce::Colour(0xFF102030u));

    // Blocks of another size are refused with one line and change nothing.
    struct SBlock
    {
        uint32_t mId;
        const char* mRole;
        size_t mFloats;
        size_t mExpected;
    };
    for (const SBlock& b :
         {SBlock{kState, "SequencerState", 63, 256}, SBlock{kState, "SequencerState", 65, 256},
          SBlock{kP1, "SequencerParam1State", 63, 256}, SBlock{kInStep, "PositionPointerInStep", 5, 16}})
    {
        // Cleared for each block, so that the count of 1 belongs to this block alone.
        Ui::Log().Clear();
        // Filled with 2, a value the grids do not hold, so a block taken over even in part would
        // show in the comparisons after the loop.
        mModel.WriteData(b.mId, Bytes(std::vector<float>(b.mFloats, 2.0f)));
        const std::string line = std::string("Piano Roll : Parameter ") + b.mRole + " received " +
                                 std::to_string(b.mFloats * 4) + " bytes, expected " +
                                 std::to_string(b.mExpected);
        EXPECT_EQ(Ui::Log().Count(line), 1) << line;
    }
    EXPECT_EQ(roll->Model().Grid(Grid::kLength), lengths);
    EXPECT_EQ(roll->Model().PositionsInStep(), std::vector<float>(4, 0.0f));

    // A value-type current step: 0.5 of 16 steps is 7.5 on every row, reported as step 7, once.
    mModel.Write(kStep, 0.5f);
    mModel.Write(kStep, 0.5f);
    // The second, equal write must not report step 7 again.
    EXPECT_EQ(steps, std::vector<int>{7});
    // The value is spread over the 15 intervals between 16 steps: 0.5 x 15 = 7.5. The model keeps
    // the fraction and the signal drops it.
    EXPECT_EQ(roll->Model().CurrentSteps(), std::vector<float>(4, 7.5f));
    // Running shows the playback line at trunc (7.5 x 10 + 0.5) = 75.
    mModel.Write(kRun, 1.0f);
    EXPECT_EQ(Pixel(*roll, 75, 5), juce::Colour(0xFFFF0000u));
    mModel.Write(kRun, 0.0f);
    EXPECT_NE(Pixel(*roll, 75, 5), juce::Colour(0xFFFF0000u));

    // A discrete track length of index 7 is 8 steps; the rest of each row is shaded.
    mModel.Write(kTrack, 7.5f / 16.0f);
    // 7.5 / 16 is the middle of the eighth of 16 equal bands, well away from both neighbours, so
    // it reads as index 7.
    EXPECT_EQ(roll->Model().TrackLengths(), std::vector<float>(4, 8.0f));
    // With 8 steps the track ends at x = 80, so x = 120 lies in the shaded part.
    EXPECT_EQ(Pixel(*roll, 120, 15), juce::Colour(0xFF0A0B0Cu));

    // Off: only the inactive colour shows.
    mModel.Write(kOn, 0.0f);
    // The note in row 3 is still in the model, so a uniform picture means that it is not painted
    // while the roll is off.
    const juce::Image off = roll->createComponentSnapshot(roll->getLocalBounds());
    for (int y = 0; y < 40; y += 3)
    {
        for (int x = 0; x < 160; x += 7)
        {
            ASSERT_EQ(off.getPixelAt(x, y), juce::Colour(0xFF0A0B0Cu)) << x << "," << y;
        }
    }
}

TEST_F(PianoRollWidget, SlotsAndShiftedValueDrags)
{
    PianoRoll* roll = Build(R"(edit="1")");
    ASSERT_NE(roll, nullptr) << mWidgets.LastError();
    // The length and parameter slots take the value second, while the row slot takes it first and
    // the row second.
    const auto length = Ui::SlotOf<void(int, float)>(*roll, "CurrentEditedLengthChanged");
    const auto param2 = Ui::SlotOf<void(int, float)>(*roll, "CurrentEditedParam2Changed");
    const auto rowValue = Ui::SlotOf<void(double, int)>(*roll, "Param1TrackChanged");
    ASSERT_TRUE(length && param2 && rowValue);

    // No current note: nothing happens.
    length(0, 0.25f);
    EXPECT_TRUE(mModel.mWrites.empty());
    // A click selects the new note ("edit"); a quarter of 16 steps makes it 4 long.
    Gesture(*roll, {25, 15}, {});
    mModel.mWrites.clear();
    length(0, 0.25f);
    // A slot sends just the grid it changes, unlike a mouse release, which sends all of them and
    // the track length.
    ASSERT_EQ(WrittenIds(), std::vector<uint32_t>{kState});
    EXPECT_EQ(Floats(mModel.mWrites[0].mBytes)[18], 4.0f);
    param2(0, 0.7f);
    EXPECT_EQ(Floats(mModel.mWrites.back().mBytes)[18], 0.7f);

    // A whole row of parameter 1; rows outside the grid are ignored.
    mModel.mWrites.clear();
    rowValue(0.5, -1);
    rowValue(0.5, 4);
    EXPECT_TRUE(mModel.mWrites.empty());
    rowValue(0.5, 2);
    ASSERT_EQ(WrittenIds(), std::vector<uint32_t>{kP1});
    // Row 2 begins at cell 2 x 16 = 32.
    EXPECT_EQ(Floats(mModel.mWrites[0].mBytes)[32], 0.5f);

    // With Shift held (the live state, not the event's) the top quarter drags parameter 2.
    ShiftHeld shift;
    // The source is a local object, so it has to be uninstalled before the test ends; passing null
    // does that.
    IModifierSource::Install(&shift);
    roll->mouseMove(Ui::MouseEventAt(*roll, 25, 11));
    IModifierSource::Install(nullptr);
    // The mode was chosen by the hover at y = 11, one pixel into row 1 and so within the top
    // quarter of its 10 pixels. It outlasts the removal of Shift.
    EXPECT_EQ(roll->Model().mMode, PianoRoll::EditMode::kParam2);
    EXPECT_EQ(roll->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    mModel.mWrites.clear();
    Ui::SMouseEventSpec spec;
    spec.mPosition = {25, 11};
    spec.mModifiers = Ui::LeftButton();
    // Pressed without a new hover. Gesture() would move the mouse first and choose the mode again,
    // now without Shift.
    roll->mouseDown(Ui::MouseEventFor(*roll, spec));
    spec.mDownPosition = {25, 11};
    spec.mDragged = true;
    spec.mPosition = {25, 36}; // 25 pixels down at 0.004: -0.1
    roll->mouseDrag(Ui::MouseEventFor(*roll, spec));
    roll->mouseUp(Ui::MouseEventFor(*roll, spec));
    ASSERT_EQ(WrittenIds(), (std::vector<uint32_t>{kState, kP1, kP2, kTrack}));
    const std::vector<float> p2 = Floats(mModel.mWrites[2].mBytes);
    // The note starts at cell 18 and is 4 long, so cells 18 to 21 all carry the new value: 0.7 -
    // 0.1 = 0.6.
    for (int s = 18; s < 22; ++s)
    {
        EXPECT_NEAR(p2[static_cast<size_t>(s)], 0.6f, 1e-6f) << s;
    }
}

TEST_F(PianoRollWidget, PolyrhythmOffEvensTheTrackLengths)
{
    // Both parameters are replaced by blocks with one float per row before the build: polyrhythm
    // needs the track length in that form, and the current step becomes a data one too. The steps
    // start at -1, so the first real step counts as a change.
    mModel.AddData(kStep, "Step", Bytes(std::vector<float>(4, -1.0f)));
    mModel.AddData(kTrack, "Track", Bytes(std::vector<float>(4, 16.0f)));
    PianoRoll* roll = Build("", AllRoles() + Roles({{"Poly", "SequencerPolyrhythm"}}));
    ASSERT_NE(roll, nullptr) << mWidgets.LastError();
    // Uneven lengths are set first, so that switching polyrhythm off has something to level.
    mModel.WriteData(kTrack, Bytes({16.0f, 12.0f, 16.0f, 8.0f}));
    mModel.Write(kPoly, 1.0f);
    EXPECT_EQ(roll->Model().TrackLengths(), (std::vector<float>{16.0f, 12.0f, 16.0f, 8.0f}));
    mModel.mWrites.clear();
    mModel.Write(kPoly, 0.0f);
    // Ends up with the last track length sent. If none is sent it stays empty and the comparison
    // below fails.
    std::vector<float> sent;
    for (const Ui::SFakeWrite& write : mModel.mWrites)
    {
        if (write.mId == kTrack)
        {
            sent = Floats(write.mBytes);
        }
    }
    // 16 is row 0's length, the longest length and the step count alike.
    EXPECT_EQ(sent, std::vector<float>(4, 16.0f));

    // A data current step: row 0's step is reported when the block changes.
    std::vector<int> steps;
    Ui::SignalOf<void(int)>(*roll, "CurrentStepChanged")->connect([&steps](int s) { steps.push_back(s); });
    mModel.WriteData(kStep, Bytes({3.0f, 1.0f, 2.0f, 0.0f}));
    mModel.WriteData(kStep, Bytes({3.0f, 1.0f, 2.0f, 0.0f}));
    // Of the four rows only row 0's 3 is reported, and the second, identical block adds nothing.
    EXPECT_EQ(steps, std::vector<int>{3});

    // Per-row blocks of another size (m - 4 and m + 4 bytes) are refused with one line each.
    for (const auto& [id, role] : {std::pair<uint32_t, const char*>{kStep, "PositionPointerCurrentStep"},
                                   std::pair<uint32_t, const char*>{kTrack, "TrackLength"}})
    {
        // One float too few and one too many: 12 and 20 bytes against 4 rows x 4 = 16.
        for (size_t floats : {size_t{3}, size_t{5}})
        {
            Ui::Log().Clear();
            mModel.WriteData(id, Bytes(std::vector<float>(floats, 9.0f)));
            const std::string line = std::string("Piano Roll : Parameter ") + role + " received " +
                                     std::to_string(floats * 4) + " bytes, expected 16";
            EXPECT_EQ(Ui::Log().Count(line), 1) << line;
        }
    }
    EXPECT_EQ(roll->Model().CurrentSteps(), (std::vector<float>{3.0f, 1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(roll->Model().TrackLengths(), std::vector<float>(4, 16.0f));
    // The refused step blocks hold 9 for row 0, which must not be reported either.
    EXPECT_EQ(steps, std::vector<int>{3});
}

TEST_F(PianoRollWidget, NoteTextsAndVelocityShading)
{
    // Both background colours are equal, so the expected pixels do not depend on which row or step
    // is looked at.
    PianoRoll* roll = Build(R"(show-param-in-step="1" show-param2-as-velocity="1" steps-color="FF2060C0" )"
                            R"(text-color="FFFFFFFF" bg-dark="FF303030" bg-light="FF303030")");
    ASSERT_NE(roll, nullptr) << mWidgets.LastError();
    // Parameter 2 is 1 everywhere except in row 2, so that only that note is see-through.
    std::vector<float> lengths(64, 0.0f), p1(64, 0.0f), p2(64, 1.0f);
    lengths[0] = 4.0f; // value 0.002: shown as 0, not painted
    p1[0] = 0.002f;
    lengths[16] = 4.0f; // value 0.5: shown as 1 (rounded from 0.5), opaque
    p1[16] = 0.5f;
    lengths[32] = 4.0f; // half-transparent
    p1[32] = 1.0f;
    p2[32] = 0.5f;
    mModel.WriteData(kP1, Bytes(p1));
    mModel.WriteData(kP2, Bytes(p2));
    mModel.WriteData(kState, Bytes(lengths));
    // x = 35 lies in step 3, the last step of each of these 4-step notes. Here the background
    // shows, as the note in row 0 is not painted.
    EXPECT_EQ(Pixel(*roll, 35, 5), juce::Colour(0xFF303030u));
    EXPECT_EQ(Pixel(*roll, 35, 15), juce::Colour(0xFF2060C0u));
    // An alpha of 0.5 gives the mean of note and background: red (32 + 48) / 2 = 40 and blue (192
    // + 48) / 2 = 120. The tolerance of 2 leaves room for rounding.
    const juce::Colour half = Pixel(*roll, 35, 25);
    EXPECT_NEAR(half.getRed(), (0x20 + 0x30) / 2, 2);
    EXPECT_NEAR(half.getBlue(), (0xC0 + 0x30) / 2, 2);

    // The shown values are text inside the notes.
    const juce::Image shot = roll->createComponentSnapshot(roll->getLocalBounds());
    // Counts the text pixels of one 10-pixel row over its first three steps.
    const auto light = [&shot](int top)
    {
        int count = 0;
        for (int y = top; y < top + 10; ++y)
        {
            for (int x = 1; x < 32; ++x)
            {
                // Only the white text passes 0.9: the note colour's strongest channel is 0xC0, a
                // brightness of about 0.75, and the background is darker still.
                count += shot.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
            }
        }
        return count;
    };
    // Row 0's note has no text either, while row 1's shows its value.
    EXPECT_EQ(light(0), 0);
    EXPECT_GT(light(10), 0);
#ifdef CORVANA_UI_OUTPUT
    // Built only when an output folder is defined. It enlarges the roll and saves a picture to
    // look at; nothing is checked, so it has to stay after the pixel checks, which rely on
    // 10-pixel cells.
    roll->setSize(640, 160);
    Ui::SavePng(roll->createComponentSnapshot(roll->getLocalBounds()),
                juce::File(CORVANA_UI_OUTPUT).getChildFile("piano_roll.png").getFullPathName().toStdString());
#endif
}

} // namespace
