/*
 * Tests a row of effect slots in which each slot's parameter selects the panel to show. The
 * fixture fills a fake model, builds the row from XML and then acts in one of two ways:
 * model.Write for values arriving from outside, or a drop-down's SelectParamIndex for the player's
 * choice. The results are read from the model's list of writes, the visible panels and the
 * buttons. The difference between the two ways is the main subject: arriving values are only
 * displayed, while a choice may swap slots and the end of a load may fill them. Call AddModel
 * before Build, because the XML binds parameters by name.
 */
#include "widgets/Stomps.h"

#include "jucevantrellib/widgets/Button.h"
#include "widgets/Combobox.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// The order matters: an effect's position is its item index in the slot parameters and its offset
// from kOn.
const std::vector<std::string> kEffects = {"None", "Flanger", "Phaser", "Delay", "Chorus"};
constexpr uint32_t kSlot = 10; // slots 1..3: 10, 11, 12
constexpr uint32_t kStart = 20;
constexpr uint32_t kStop = 21;
// Effect 0 has no switch, so the ids in use are 31 to 34.
constexpr uint32_t kOn = 30; // effect j's on/off: 30 + j

// The normalized value in the middle of item k's share of the range: with five items, k = 1 gives
// 0.3 and k = 3 gives 0.7. Being in the middle, it is not upset by rounding. The widgets write
// 0.25 and 0.75 for the same items, which lets a test tell who wrote a value.
float Item(int k)
{
    return (static_cast<float>(k) + 0.5f) / static_cast<float>(kEffects.size());
}

// A row of three slots over five effects, effect 0 the empty one; every
// panel but the empty one holds its effect's on/off button, named like it.
class StompsTest : public ::testing::Test
{
protected:
    // Adds the three slot parameters with the given effects selected, the two loading parameters,
    // and one switch for each effect but the empty one.
    void AddModel(int s1, int s2, int s3)
    {
        DeliverUpdatesToViews(model);
        const int initial[] = {s1, s2, s3};
        for (uint32_t i = 0; i < 3; ++i)
        {
            model.Add(kSlot + i, "FX in slot " + std::to_string(i + 1), kEffects, Item(initial[i]));
        }
        model.Add(kStart, Stomps::kStartLoading, {"0", "1"}, 0.0f);
        model.Add(kStop, Stomps::kStopLoading, {"0", "1"}, 0.0f);
        for (size_t j = 1; j < kEffects.size(); ++j)
        {
            model.Add(kOn + static_cast<uint32_t>(j), kEffects[j] + " On", {"Off", "On"}, 0.0f);
        }
    }

    static std::string Panels()
    {
        std::string text;
        for (int s = 1; s <= 3; ++s)
        {
            for (const std::string& effect : kEffects)
            {
                // The panel name ends in the slot's digit, and the row uses that last character to
                // assign the panel to its slot.
                const std::string name = "Effect" + effect + std::to_string(s);
                text += "<smartcomponent title=\"" + name + "\" x=\"" + std::to_string(s * 200) +
                        "\" y=\"0\" w=\"180\" h=\"100\">";
                if (effect != "None")
                {
                    // The button is named after its panel but bound to the effect's parameter, so
                    // the buttons for one effect in all three slots share a single switch.
                    text += "<buttoncontrolled title=\"" + name +
                            " On\" x=\"4\" y=\"4\" w=\"30\" h=\"20\" param=\"" + effect + " On\"/>";
                }
                text += "</smartcomponent>";
            }
        }
        return text;
    }

    // Builds the row; null when it is refused, with the reason in widgets.LastError().
    // loadingParams also binds the start and stop parameters, and choosers adds a vacant panel and
    // a drop-down for each slot.
    Stomps* Build(const std::string& attributes, bool loadingParams = true, bool choosers = false)
    {
        // The slot parameters come first and the loading ones after them, in slot order.
        std::string params = "<multiple_params param=\"FX in slot 1\"/><multiple_params param=\"FX in slot "
                             "2\"/><multiple_params param=\"FX in slot 3\"/>";
        if (loadingParams)
        {
            params +=
                "<multiple_params param=\"Start Loading Stomps\"/><multiple_params param=\"Stop Loading "
                "Stomps\"/>";
        }
        std::string extra;
        if (choosers)
        {
            for (int s = 1; s <= 3; ++s)
            {
                const std::string digit = std::to_string(s);
                extra += "<smartcomponent title=\"Vacant" + digit + "\" x=\"" + std::to_string(s * 200) +
                         "\" y=\"0\" w=\"180\" h=\"100\"/><combobox title=\"Choice" + digit + "\" x=\"" +
                         std::to_string(s * 200) + "\" y=\"0\" w=\"80\" h=\"20\" param=\"FX in slot " +
                         digit + "\"/>";
            }
        }
        mRow = widgets.BuildAs<Stomps>("<stomps title=\"Row\" x=\"0\" y=\"0\" w=\"800\" h=\"100\" " +
                                           attributes + ">" + params + Panels() + extra + "</stomps>",
                                       "Row");
        return mRow;
    }

    // The item the model now holds for slot s, counted from 1. It is read from the parameter, so
    // it can differ from what the slot displays.
    int IndexOfSlot(int s)
    {
        return ItemIndexOf(model.Find(kSlot + static_cast<uint32_t>(s - 1))->mValue, 5);
    }

    // Names of the visible effect panels, by slot and then by effect. Vacant panels are not
    // included; a test that wants them adds them itself.
    std::vector<std::string> ShownPanels(const Stomps& row) const
    {
        std::vector<std::string> shown;
        for (const auto& panels : row.GetEffectsBySlot())
        {
            for (SmartComponent* panel : panels)
            {
                if (panel->isVisible())
                {
                    shown.push_back(panel->getName().toStdString());
                }
            }
        }
        return shown;
    }

    // The drop-down of slot s, counted from 1; null when the row was not built or was built
    // without choosers.
    Combobox* Chooser(int s)
    {
        return mRow != nullptr
                   ? dynamic_cast<Combobox*>(mRow->GetChildByName("Choice" + std::to_string(s), false, 1))
                   : nullptr;
    }

    // Slots count from 1 and effects from 0. A panel without a button also gives false, as the
    // empty effect's does, so a false result only says something for effects 1 to 4.
    static bool ButtonOn(const Stomps& row, int slot, int effect)
    {
        SmartComponent* panel =
            row.GetEffectsBySlot()[static_cast<size_t>(slot - 1)][static_cast<size_t>(effect)];
        auto* button =
            dynamic_cast<Button*>(panel->GetChildByName(panel->getName().toStdString() + " On", false, 1));
        return button != nullptr && button->GetToggleState();
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
    Stomps* mRow = nullptr;
};

// What arrives from outside (a load, a host state, a host write) is shown as
// it is: no other slot moves and no switch changes. A slot repeating an
// earlier slot's effect shows its vacant panel, and its drop-down says so.
TEST_F(StompsTest, ArrivingValuesAreShownAsTheyAreAndRepeatsAsVacantSlots)
{
    AddModel(1, 2, 3);
    Stomps* row = Build("nb-effects=\"3\" vacant-text=\"Empty\"", false, true);
    ASSERT_NE(row, nullptr) << widgets.LastError();
    ASSERT_EQ(row->GetEffectsBySlot().size(), 3u);
    EXPECT_EQ(row->GetEffectsBySlot()[1].size(), 5u);
    EXPECT_EQ(ShownPanels(*row),
              (std::vector<std::string>{"EffectFlanger1", "EffectPhaser2", "EffectDelay3"}));

    // In the first load slot 3 repeats slot 1, in the second both later slots repeat slot 1, and
    // the third has no repeats, so the vacant panels must go away again.
    const struct
    {
        int mSlots[3];
        std::vector<std::string> mShown;
        std::vector<std::string> mTexts;
    } loads[] = {
        {{3, 2, 3}, {"EffectDelay1", "EffectPhaser2", "Vacant3"}, {"Delay", "Phaser", "Empty"}},
        {{2, 2, 2}, {"EffectPhaser1", "Vacant2", "Vacant3"}, {"Phaser", "Empty", "Empty"}},
        {{4, 1, 2}, {"EffectChorus1", "EffectFlanger2", "EffectPhaser3"}, {"Chorus", "Flanger", "Phaser"}},
    };
    for (const auto& load : loads)
    {
        model.mWrites.clear();
        for (uint32_t i = 0; i < 3; ++i)
        {
            // The slots arrive one after the other, so repeats also occur in passing: the third
            // load goes through 4, 2, 2 before it reaches 4, 1, 2.
            model.Write(kSlot + i, Item(load.mSlots[i]));
        }
        // Nothing written back: no swap, no switch, no edit.
        EXPECT_TRUE(model.mWrites.size() == 3u) << model.mWrites.size();
        for (int s = 1; s <= 3; ++s)
        {
            // The parameter of a vacant slot keeps the repeated effect; only the display says it
            // is empty.
            EXPECT_EQ(IndexOfSlot(s), load.mSlots[s - 1]) << s;
        }
        std::vector<std::string> shown = ShownPanels(*row);
        for (SmartComponent* vacant : row->GetVacantPanels())
        {
            if (vacant != nullptr && vacant->isVisible())
            {
                shown.push_back(vacant->getName().toStdString());
            }
        }
        // Vacant panels were appended after the effect panels, so both lists are sorted to compare
        // the names regardless of order.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected = load.mShown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        for (int s = 1; s <= 3; ++s)
        {
            EXPECT_EQ(Chooser(s)->GetText(), load.mTexts[static_cast<size_t>(s - 1)]) << s;
        }
        for (size_t j = 1; j < kEffects.size(); ++j)
        {
            EXPECT_TRUE(model.WritesOf(kOn + static_cast<uint32_t>(j)).empty()) << j;
            EXPECT_FALSE(ButtonOn(*row, 1, static_cast<int>(j))) << j;
        }
    }
}

// The player's choice in a slot's drop-down of an effect another slot holds
// swaps the two, both writes inside one gesture; the switches stay as they are.
TEST_F(StompsTest, ChoosingAnEffectAnotherSlotHoldsSwapsThemInOneGesture)
{
    AddModel(1, 2, 3);
    Stomps* row = Build("nb-effects=\"3\" empty-index=\"0\"", false, true);
    ASSERT_NE(row, nullptr) << widgets.LastError();
    model.mWrites.clear();
    // Slot 1 holds effect 1 and asks for effect 3, which slot 3 holds. Slot 3 must therefore
    // receive effect 1, and slot 2 is not involved.
    Chooser(1)->SelectParamIndex(3);
    EXPECT_EQ((std::vector<int>{IndexOfSlot(1), IndexOfSlot(2), IndexOfSlot(3)}),
              (std::vector<int>{3, 2, 1}));
    // The chosen item is written as 3 / 4 = 0.75, whereas slot 3 gets the very value slot 1 held
    // before, 0.3, and not a newly computed 0.25.
    EXPECT_EQ(model.ValuesWrittenTo(kSlot), (std::vector<float>{0.75f}));
    EXPECT_EQ(model.ValuesWrittenTo(kSlot + 2), (std::vector<float>{Item(1)}));
    EXPECT_EQ(model.CheckGestures(), "");
    ASSERT_FALSE(model.mWrites.empty());
    EXPECT_EQ(model.mWrites.front().mGesture, EFakeGesture::kBeginEdit);
    EXPECT_EQ(model.mWrites.back().mGesture, EFakeGesture::kEndEdit);
    // Both begins come before the first value, both ends after the last.
    size_t firstValue = model.mWrites.size();
    size_t lastValue = 0;
    for (size_t i = 0; i < model.mWrites.size(); ++i)
    {
        if (model.mWrites[i].mGesture == EFakeGesture::kNone)
        {
            firstValue = std::min(firstValue, i);
            lastValue = i;
        }
    }
    EXPECT_EQ(firstValue, 2u);
    // The two end entries take up the last two places, so the last value stands at size - 3. With
    // two begins, two values and two ends that is index 3 of 6.
    EXPECT_EQ(lastValue, model.mWrites.size() - 3);
    EXPECT_EQ(ShownPanels(*row),
              (std::vector<std::string>{"EffectDelay1", "EffectPhaser2", "EffectFlanger3"}));
    for (size_t j = 1; j < kEffects.size(); ++j)
    {
        EXPECT_TRUE(model.WritesOf(kOn + static_cast<uint32_t>(j)).empty()) << j;
    }

    // The slot's own effect again writes nothing; the empty effect moves no other slot.
    model.mWrites.clear();
    Chooser(2)->SelectParamIndex(2);
    EXPECT_TRUE(model.mWrites.empty());
    // Two slots may hold effect 0 at once, because empty-index names it as the empty one. Slot 3
    // gave up effect 1 for it and slot 2 effect 2.
    Chooser(2)->SelectParamIndex(0);
    Chooser(3)->SelectParamIndex(0);
    EXPECT_EQ((std::vector<int>{IndexOfSlot(1), IndexOfSlot(2), IndexOfSlot(3)}),
              (std::vector<int>{3, 0, 0}));
    EXPECT_EQ(ShownPanels(*row), (std::vector<std::string>{"EffectDelay1", "EffectNone2", "EffectNone3"}));
}

TEST_F(StompsTest, TheEndOfALoadFillsEmptySlotsAndResendsTheUnusedEffects)
{
    AddModel(2, 0, 0);
    Stomps* row = Build("nb-effects=\"3\" empty-index=\"0\"");
    ASSERT_NE(row, nullptr) << widgets.LastError();
    // The load is bracketed by two parameters: a write of 1 to the start one opens it, and a write
    // of 1 to the stop one closes it and triggers the filling.
    model.Write(kStart, 1.0f);
    EXPECT_TRUE(row->IsLoading());
    // During the load a selection touches no button.
    model.Write(kSlot, Item(4));
    EXPECT_FALSE(ButtonOn(*row, 1, 4));
    // Puts slot 1 back on effect 2, so that the end of the load finds the state 2, 0, 0.
    model.Write(kSlot, Item(2));
    // Cleared just before the stop, so the writes counted below are those made by the end of the
    // load.
    model.mWrites.clear();
    model.Write(kStop, 1.0f);
    EXPECT_FALSE(row->IsLoading());
    // Empty slots take the lowest unused effects in order. Effect 2 is in slot 1, so slot 2 gets
    // effect 1 (1 / 4 = 0.25) and slot 3 gets effect 3 (3 / 4 = 0.75), which leaves effect 4
    // unused.
    EXPECT_EQ(model.ValuesWrittenTo(kSlot + 1), (std::vector<float>{0.25f}));
    EXPECT_EQ(model.ValuesWrittenTo(kSlot + 2), (std::vector<float>{0.75f}));
    EXPECT_EQ(ShownPanels(*row),
              (std::vector<std::string>{"EffectPhaser1", "EffectFlanger2", "EffectDelay3"}));
    // The filled effects' and the unused one's controls are sent again, the
    // shown effect's are not.
    EXPECT_EQ(model.WritesOf(kOn + 1).size(), 1u);
    EXPECT_EQ(model.WritesOf(kOn + 3).size(), 1u);
    EXPECT_EQ(model.WritesOf(kOn + 4).size(), 1u);
    EXPECT_TRUE(model.WritesOf(kOn + 2).empty());
}

TEST_F(StompsTest, WithoutAnEmptyIndexALoadOnlyResendsTheUnusedEffects)
{
    AddModel(0, 1, 2);
    Stomps* row = Build("nb-effects=\"3\"");
    ASSERT_NE(row, nullptr) << widgets.LastError();
    model.Write(kStart, 1.0f);
    model.mWrites.clear();
    model.Write(kStop, 1.0f);
    // Without empty-index no effect counts as empty, so slot 1 keeps effect 0 and no slot is
    // filled.
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(model.ValuesWrittenTo(kSlot + i).empty()) << i;
    }
    EXPECT_TRUE(model.WritesOf(kOn + 1).empty());
    EXPECT_TRUE(model.WritesOf(kOn + 2).empty());
    // Effects 3 and 4 are in no slot, so their switches are sent once. Effects 1 and 2 are shown
    // and left alone.
    EXPECT_EQ(model.WritesOf(kOn + 3).size(), 1u);
    EXPECT_EQ(model.WritesOf(kOn + 4).size(), 1u);
}

TEST_F(StompsTest, LayoutsNeverStartOrEndALoad)
{
    AddModel(1, 0, 0);
    // Empty slots and an empty-index are both present, so a load ending by mistake would fill
    // slots 2 and 3 and show up in the writes.
    Stomps* row = Build("nb-effects=\"3\" empty-index=\"0\"", false);
    ASSERT_NE(row, nullptr) << widgets.LastError();
    model.mWrites.clear();
    row->LayoutChildren();
    row->UpdateViewFromModel(IViewControlled::kInvalidId);
    EXPECT_FALSE(row->IsLoading());
    EXPECT_TRUE(model.mWrites.empty());
    EXPECT_EQ(ShownPanels(*row), (std::vector<std::string>{"EffectFlanger1", "EffectNone2", "EffectNone3"}));
}

TEST_F(StompsTest, NamesAndAttributes)
{
    AddModel(0, 0, 0);
    // Only the last character names the slot; other children stay as they are.
    Stomps* row = widgets.BuildAs<Stomps>(
        "<stomps title=\"Row\" x=\"0\" y=\"0\" w=\"800\" h=\"100\" nb-effects=\"2\">"
        "<multiple_params param=\"FX in slot 1\"/><multiple_params param=\"FX in slot 2\"/>"
        "<smartcomponent title=\"Effect12\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<smartcomponent title=\"Effect9\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<smartcomponent title=\"Label\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></stomps>",
        "Row");
    ASSERT_NE(row, nullptr) << widgets.LastError();
    // Effect12 belongs to slot 2 by its last character, not to slot 1 or 12. Effect9 names a slot
    // beyond the two that exist and is left out without an error.
    EXPECT_TRUE(row->GetEffectsBySlot()[0].empty());
    ASSERT_EQ(row->GetEffectsBySlot()[1].size(), 1u);
    EXPECT_EQ(row->GetEffectsBySlot()[1][0]->getName(), "Effect12");
    EXPECT_TRUE(row->GetChildByName("Label", false, 1)->isVisible());

    const std::string params =
        "<multiple_params param=\"FX in slot 1\"/><multiple_params param=\"FX in slot 2\"/>";
    // A last character that is not a digit is an error, unlike a digit that is too high: the whole
    // row is refused.
    EXPECT_EQ(
        widgets.Build("<stomps title=\"Bad\" x=\"0\" y=\"0\" w=\"80\" h=\"10\" nb-effects=\"2\">" + params +
                          "<smartcomponent title=\"EffectX\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></stomps>",
                      "Bad"),
        nullptr);
    struct SCase
    {
        std::string mElement;
        std::string mError;
    };
    const std::vector<SCase> cases = {
        {"<stomps title=\"R\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + params + "</stomps>",
         "Attribute (nb-effects) required not defined"},
        {"<stomps title=\"R\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" nb-effects=\"3\">" + params + "</stomps>",
         "3 slots need as many parameters, 2 bound"},
    };
    for (const SCase& c : cases)
    {
        try
        {
            // Calls the create function directly, so the exception itself arrives here and its
            // text can be checked. The next line is reached only when nothing was thrown, and then
            // fails the test.
            widgets.Create<Stomps>(c.mElement, "R", &Stomps::Create);
            ADD_FAILURE() << c.mElement;
        }
        catch (const Vantrel::CException& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.mError), std::string::npos) << error.what();
        }
    }

    // Slot numbers are read from the leading digits, so 3x counts as 3. Leaving out to-slot, as
    // below, is an error.
    const auto cable = widgets.Create<StompCable>(
        R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" from-slot="2" to-slot="3x"/>)", "C",
        &StompCable::Create);
    EXPECT_EQ(cable->GetFromSlot(), 2);
    EXPECT_EQ(cable->GetToSlot(), 3);
    EXPECT_THROW(
        widgets.Create<StompCable>(R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" from-slot="2"/>)", "C",
                                   &StompCable::Create),
        Vantrel::CException);
}

} // namespace
