/*
 * Tests the keyboard selector, which shows a range of keys, lets the mouse drag a zone of notes
 * and can also play single notes. Widgets are built from XML against a fake model; mouse events go
 * in, and the model's write log, the announced zones and rendered pixels come out. Zone ends
 * travel as normalised parameter values, while the signal and the slots use plain note numbers.
 * SetZone prepares a zone and empties both logs, so what a test finds in them comes from its own
 * steps.
 */
#include "widgets/KeyboardSelector.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
using Ui::EFakeGesture;

// Model ids of the zone parameters; they stay clear of the key ids, which fill 100 to 160.
constexpr uint32_t kFirst = 10;
constexpr uint32_t kLast = 11;
constexpr uint32_t kRoot = 12;
constexpr uint32_t kKeys = 100; // KeyboardNote37, note 36's key

// The title gives a parameter its role in the selector, while param names it in the model.
const std::string kRoles = R"(<multiple_params param="Zone First" title="FirstNote"/>)"
                           R"(<multiple_params param="Zone Last" title="LastNote"/>)"
                           R"(<multiple_params param="Zone Root" title="RootNote"/>)";
// Names the first key's parameter only; the selector takes the following ones for its other keys,
// as the parameter count in BuildErrors shows.
const std::string kPressed = R"(<multiple_params param="KeyboardNote37" title="NotePressed"/>)";

// Note number to normalised value: 0 gives 0, 127 gives 1. Expected values go through the same
// function, so the float comparisons can be exact.
float V(int note)
{
    return static_cast<float>(note) / 127.0f;
}

// 61 keys from note 36 on 720 x 100: white keys 20 wide, black keys 14 x 50.
class KeyboardSelectorWidget : public ::testing::Test
{
protected:
    KeyboardSelectorWidget()
    {
        mModel.Add(kFirst, "Zone First");
        mModel.Add(kLast, "Zone Last");
        mModel.Add(kRoot, "Zone Root");
        // The parameter names are one ahead of the notes: note 36 + i is "KeyboardNote" followed
        // by 37 + i, with id kKeys + i. The last is note 96, "KeyboardNote97", id 160.
        for (uint32_t i = 0; i < 61; ++i)
        {
            mModel.Add(kKeys + i, "KeyboardNote" + std::to_string(37 + i));
        }
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Returns nullptr when the description is refused. On success the zone signal is connected to
    // mZones, so announcements are recorded from the first mouse event on.
    KeyboardSelector* Build(const std::string& attributes, const std::string& params = kRoles)
    {
        auto* selector = mWidgets.BuildAs<KeyboardSelector>(
            R"(<keyboardselector title="K" x="0" y="0" w="720" h="100" bg-color="FF0000FF" )"
            R"(white-inactive="FF808080" white-active="FFFFFFFF" black-inactive="FF202020" )"
            R"(black-active="FF000000" )" +
                attributes + ">" + params + "</keyboardselector>",
            "K");
        if (selector != nullptr)
        {
            if (auto* zone = Ui::SignalOf<void(int, int)>(*selector, "ActiveZoneDragged"))
            {
                zone->connect([this](int first, int last) { mZones.emplace_back(first, last); });
            }
        }
        return selector;
    }

    // The middle of a key, low on white keys.
    static juce::Point<float> At(const KeyboardSelector& selector, int note)
    {
        // The key rectangles are indexed by note number, not by position on the keyboard. Full
        // height marks a white key; its point at y 90 is below the black keys, which end at 50, so
        // it can't hit a black neighbour.
        const auto& r = selector.GetGeometry().mKeys[static_cast<size_t>(note)];
        return {static_cast<float>(r.mX + r.mW / 2), static_cast<float>(r.mH == 100 ? 90 : 25)};
    }
    void Down(KeyboardSelector& s, int note)
    {
        s.mouseDown(Ui::MouseEventAt(s, At(s, note).x, At(s, note).y, Ui::LeftButton()));
    }
    void Drag(KeyboardSelector& s, int note)
    {
        s.mouseDrag(Ui::MouseEventAt(s, At(s, note).x, At(s, note).y, Ui::LeftButton()));
    }
    void Up(KeyboardSelector& s, int note) { s.mouseUp(Ui::MouseEventAt(s, At(s, note).x, At(s, note).y)); }

    // The first note is written before the last: a first note above the current last pulls the
    // last along, and the second write then sets the intended end. The logs are emptied afterwards
    // to leave out these preparing writes.
    void SetZone(int first, int last)
    {
        mModel.Write(kFirst, V(first));
        mModel.Write(kLast, V(last));
        mModel.mWrites.clear();
        mZones.clear();
    }

    // True also for an empty log, so it says something only after a test has seen writes.
    bool NoGestures() const
    {
        for (const Ui::SFakeWrite& write : mModel.mWrites)
        {
            if (write.mGesture != EFakeGesture::kNone)
            {
                return false;
            }
        }
        return true;
    }

    // Paints the selector anew for each call, so it shows the current state without waiting for a
    // repaint.
    static juce::Colour Pixel(KeyboardSelector& selector, int x, int y)
    {
        return selector.createComponentSnapshot(selector.getLocalBounds()).getPixelAt(x, y);
    }

    // Declared before mWidgets, which is constructed with it and destroyed before it.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    // Zones in the order they were announced, as first and last note.
    std::vector<std::pair<int, int>> mZones;
};

TEST_F(KeyboardSelectorWidget, BuildErrors)
{
    const std::string keys = R"(nb-keys="61" first-key="36")";
    // 37 is a black key. From 36, 61 keys end on the white 96 but 62 end on the black 97. From 96,
    // 61 keys would run up to 156, past 127.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(nb-keys="61" first-key="37")", "K: first key must be white"},
        {R"(nb-keys="62" first-key="36")", "K: last key must be white"},
        {R"(nb-keys="61" first-key="96")", "K: keys must be in [0,127]"},
        {R"(nb-keys="129")", "nb-keys"},
        {keys + R"( is-real-kbd="1")", "K: Can't be real kbd if no note linked"},
    };
    for (const auto& [attributes, error] : cases)
    {
        EXPECT_EQ(Build(attributes), nullptr) << attributes;
        EXPECT_NE(mWidgets.LastError().find(error), std::string::npos) << mWidgets.LastError();
    }
    // A first note without a last one is refused, and so are key parameters listed ahead of the
    // roles.
    const std::vector<std::pair<std::string, std::string>> params = {
        {R"(<multiple_params param="Zone First" title="FirstNote"/>)",
         "K: KeyboardSelector require both FirstNote and LastNote parameters, or none of them."},
        {kPressed + kRoles, "K: NotePressed must be the last parameter."},
    };
    for (const auto& [list, error] : params)
    {
        EXPECT_EQ(Build(keys, list), nullptr) << list;
        EXPECT_NE(mWidgets.LastError().find(error), std::string::npos) << mWidgets.LastError();
    }
    EXPECT_EQ(Build(R"(nb-keys="1" first-key="60")", kRoles + kPressed), nullptr);
    EXPECT_NE(mWidgets.LastError().find("Init failed, no param id defined for component"), std::string::npos)
        << mWidgets.LastError();

    // Without "white-active", a required colour.
    EXPECT_EQ(mWidgets.BuildAs<KeyboardSelector>(
                  R"(<keyboardselector title="K" x="0" y="0" w="720" h="100" nb-keys="61" first-key="36" )"
                  R"(white-inactive="FF808080" black-inactive="FF202020" black-active="FF000000"/>)",
                  "K"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("white-active"), std::string::npos) << mWidgets.LastError();

    KeyboardSelector* selector = Build(keys, kRoles + kPressed);
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    // Five octaves of 7 white keys and the closing C make 36, which at 20 pixels fill the width of
    // 720.
    EXPECT_EQ(selector->GetGeometry().mWhiteKeyCount, 36);
    EXPECT_EQ(selector->GetNbParams(), 3u + 61u);
    // The three roles take the indices 0 to 2 and the keys 3 to 63, so index 63 is the last key,
    // note 96.
    EXPECT_EQ(selector->GetParamIdFromIdx(size_t{63}), kKeys + 60);
}

// A grab inside a narrow zone moves it whole; every write notifies without
// an edit gesture, and the release announces that no drag is under way.
TEST_F(KeyboardSelectorWidget, DraggingTheZoneMovesBothEnds)
{
    KeyboardSelector* selector = Build(R"(nb-keys="61" first-key="36")");
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    SetZone(60, 62);
    Down(*selector, 61);
    // The press alone picks the mode; nothing is written until the mouse reaches another note.
    EXPECT_EQ(selector->GetDragMode(), WidgetModels::ESelectorDrag::kMoveZone);
    EXPECT_TRUE(mModel.mWrites.empty());
    Drag(*selector, 64);
    // The grab was at 61, so dragging to 64 moves both ends by 3: 60 to 62 becomes 63 to 65.
    EXPECT_EQ(selector->GetZoneFirst(), 63);
    EXPECT_EQ(selector->GetZoneLast(), 65);
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirst), std::vector<float>{V(63)});
    // Just the final value is checked: the new first note 63 is above the old last note 62 and may
    // pull it along before 65 is written.
    EXPECT_EQ(mModel.ValuesWrittenTo(kLast).back(), V(65));
    EXPECT_TRUE(NoGestures());
    Up(*selector, 64);
    ASSERT_FALSE(mZones.empty());
    // A first note above the last can't be a real zone, so 127 and 0 serve as the sign that the
    // drag is over.
    EXPECT_EQ(mZones.back(), std::make_pair(127, 0));
    EXPECT_EQ(mZones[mZones.size() - 2], std::make_pair(63, 65));
}

TEST_F(KeyboardSelectorWidget, HoverPressAndTheZonesEnds)
{
    KeyboardSelector* selector = Build(R"(nb-keys="61" first-key="36")");
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    SetZone(60, 80);
    // Hovering only changes the cursor.
    selector->mouseMove(Ui::MouseEventAt(*selector, At(*selector, 70).x, 90));
    EXPECT_EQ(selector->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));
    selector->mouseMove(Ui::MouseEventAt(*selector, At(*selector, 62).x, 90));
    EXPECT_EQ(selector->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::RightEdgeResizeCursor));
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_TRUE(mZones.empty());

    // A press below the zone moves its first note there at once.
    Down(*selector, 50);
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirst), std::vector<float>{V(50)});
    EXPECT_EQ(mZones, (std::vector<std::pair<int, int>>{{50, 80}}));
    Drag(*selector, 50); // the same note while dragging: nothing
    EXPECT_EQ(mZones.size(), 1u);
    Up(*selector, 50);
    EXPECT_EQ(mZones.back(), std::make_pair(127, 0));

    // Exactly on the first note: nothing written, the zone announced.
    mModel.mWrites.clear();
    mZones.clear();
    // The zone now starts at 50, so this press has nothing to change, yet listeners still learn
    // that a drag has begun.
    Down(*selector, 50);
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_EQ(mZones, (std::vector<std::pair<int, int>>{{50, 80}}));
    Up(*selector, 50);

    // A first note set above the last pulls the last along.
    mModel.Write(kFirst, V(90));
    // The zone was 50 to 80. The pulled last note is also written back to its parameter, so the
    // model and the widget agree.
    EXPECT_EQ(selector->GetZoneFirst(), 90);
    EXPECT_EQ(selector->GetZoneLast(), 90);
    EXPECT_EQ(mModel.ValuesWrittenTo(kLast).back(), V(90));

    // The slots set the zone through the parameters.
    auto zone = Ui::SlotOf<void(int, int)>(*selector, "SetActiveZone");
    ASSERT_TRUE(zone);
    zone(64, 70);
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirst).back(), V(64));
    EXPECT_EQ(mModel.ValuesWrittenTo(kLast).back(), V(70));
    auto note = Ui::SlotOf<void(int)>(*selector, "SetActiveNote");
    ASSERT_TRUE(note);
    // A single note makes both ends equal, a zone one key wide.
    note(72);
    EXPECT_EQ(selector->GetZoneFirst(), 72);
    EXPECT_EQ(selector->GetZoneLast(), 72);
    EXPECT_TRUE(NoGestures());
}

TEST_F(KeyboardSelectorWidget, ZoneMovesStopAtTheNoteRange)
{
    KeyboardSelector* selector = Build(R"(nb-keys="61" first-key="0")");
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    SetZone(2, 20);
    Down(*selector, 11);
    ASSERT_EQ(selector->GetDragMode(), WidgetModels::ESelectorDrag::kMoveZone);
    // Moving from 11 to 0 would shift the zone by -11, to -9. It stops after 2 notes and keeps its
    // width: 2 to 20 becomes 0 to 18.
    Drag(*selector, 0);
    EXPECT_EQ(selector->GetZoneFirst(), 0);
    EXPECT_EQ(selector->GetZoneLast(), 18);
    mModel.mWrites.clear();
    // With the zone already at the stop, a repeated drag must not write the same values again.
    Drag(*selector, 0);
    EXPECT_TRUE(mModel.mWrites.empty());
    Up(*selector, 0);
}

TEST_F(KeyboardSelectorWidget, RealKeyboardPlaysOneKeyAtATime)
{
    KeyboardSelector* selector = Build(R"(nb-keys="61" first-key="36" is-real-kbd="1")", kPressed);
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    // The whole range available: only the background shows.
    EXPECT_EQ(Pixel(*selector, 330, 90), juce::Colour(0xFF0000FFu));
    // Press 40, stay on it, slide to 41, release. Staying writes nothing, and the slide lets 40 go
    // before 41 sounds, so two keys are never down together.
    Down(*selector, 40);
    Drag(*selector, 40);
    Drag(*selector, 41);
    Up(*selector, 41);
    std::vector<std::pair<uint32_t, float>> writes;
    for (const Ui::SFakeWrite& write : mModel.mWrites)
    {
        EXPECT_EQ(write.mGesture, EFakeGesture::kNone);
        writes.emplace_back(write.mId, write.mValue);
    }
    EXPECT_EQ(writes, (std::vector<std::pair<uint32_t, float>>{
                          {kKeys + 4, 1.0f}, {kKeys + 4, 0.0f}, {kKeys + 5, 1.0f}, {kKeys + 5, 0.0f}}));
    // A note played elsewhere holds its key.
    mModel.Write(kKeys + 24, 0.5f);
    EXPECT_TRUE(selector->IsNoteHeld(60));
    mModel.Write(kKeys + 24, 0.0f);
    EXPECT_FALSE(selector->IsNoteHeld(60));
}

TEST_F(KeyboardSelectorWidget, DrawsTheZoneTheRootAndHeldKeys)
{
    KeyboardSelector* selector = Build(R"(nb-keys="61" first-key="36")", kRoles + kPressed);
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    SetZone(60, 72);
    mModel.Write(kRoot, V(60));
    mModel.Write(kKeys + 28, 1.0f); // note 64 held
    // Note 60 is the white key from x 280 to 299; the marker sits inside it, below the black keys
    // that end at y 50.
    EXPECT_EQ(selector->GetRootMarker(), (WidgetModels::SSelectorRect{282, 67, 14, 16}));
    const juce::Image shot = selector->createComponentSnapshot(selector->getLocalBounds());
    const juce::Colour whiteInactive(0xFF808080u);
    const juce::Colour whiteActive(0xFFFFFFFFu);
    // The held key is blended 70 % of the way from the inactive to the active white, so it stands
    // out from its neighbours in the zone. The marker is probed at its centre, 282 + 7 and 67 + 8.
    const std::vector<std::pair<juce::Point<int>, juce::Colour>> probes = {
        {{90, 90}, whiteInactive},                                      // note 43, outside the zone
        {{370, 90}, whiteActive},                                       // note 67, inside
        {{19, 25}, juce::Colour(0xFF202020u)},                          // black 37, outside
        {{380, 25}, juce::Colour(0xFF000000u)},                         // black 68, inside
        {{333, 90}, whiteInactive.interpolatedWith(whiteActive, 0.7f)}, // note 64 held in the zone
        {{289, 75}, whiteInactive},                                     // the root marker over the zone
        {{370, 0}, juce::Colour(0xFF000000u)},                          // the zone's top bar
        {{90, 0}, juce::Colour(0xFF202020u)},                           // the frame outside it
    };
    for (const auto& [at, colour] : probes)
    {
        // Compared as hex text with alpha, so a failure prints readable colours.
        EXPECT_EQ(shot.getPixelAt(at.x, at.y).toDisplayString(true), colour.toDisplayString(true))
            << at.x << ", " << at.y;
    }
    auto white = Ui::SlotOf<void(const std::string&)>(*selector, "SetWhiteActiveColor");
    ASSERT_TRUE(white);
    // Takes the colour as ARGB hex text, like the attributes; the next painting of note 67, a
    // white key inside the zone, must already show it.
    white("FF00FF00");
    EXPECT_EQ(Pixel(*selector, 370, 90), juce::Colour(0xFF00FF00u));
}

} // namespace
