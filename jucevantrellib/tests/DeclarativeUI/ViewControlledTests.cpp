/*
 * Drives the binding between a widget and its model parameters against a fake model that logs
 * writes, and checks what reaches the model, the view and connected components. A view holds an
 * ordered list of parameter ids, one forced entry that it shows, and a notified flag for each
 * entry: SetValue writes to the notified entries, while queries without an id answer from the
 * shown one. Slots and signals are looked up by name through SignalConnector, with ProbeComponent
 * at the other end. Writes pile up in the model until TakeWrites drains them, so each check covers
 * the writes since the last drain.
 */
#include "FakeParamModel.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
namespace
{

using TestSupport::Ui::FakeParamModel;
using TestSupport::Ui::Log;
using TestSupport::Ui::ProbeComponent;

// As an argument this means "the shown entry"; as a result of GetParamIdFromIdx it means that the
// index is outside the list.
constexpr uint32_t kNone = IViewControlled::kInvalidId;

// A bound widget that writes down what the binding tells it.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    // SmartComponent is the first base, so it is already constructed when this is handed on as the
    // owner. Calls made while the bases are being constructed cannot reach the overrides below, so
    // both logs start empty. The model is held by pointer and has to outlive the widget.
    BoundWidget(FakeParamModel& model, const std::vector<uint32_t>& ids, const std::string& name = "Bound")
        : SmartComponent(name), IViewControlled(&model, ids, this)
    {
    }
    // Repeated ids are kept in order of arrival, which lets the tests tell one refresh from two.
    void UpdateViewFromModel(uint32_t id) override { mUpdates.push_back(id); }
    void OnParamIdChanged(int index, uint32_t id) override { mChanged.emplace_back(index, id); }
    using IViewControlled::EmitParameterValueChanged;

    std::vector<uint32_t> mUpdates;
    std::vector<std::pair<int, uint32_t>> mChanged;
};

// A binding without a widget of its own (an action's).
struct PlainView : IViewControlled
{
    // A null generator makes the base constructor throw, while a null owner is accepted;
    // ErrorTexts uses both.
    PlainView(IParameterControllerGenerator* generator, const std::vector<uint32_t>& ids,
              SmartComponent* owner)
        : IViewControlled(generator, ids, owner)
    {
    }
    void UpdateViewFromModel(uint32_t) override {}
};

// Binds parameters to numbered roles by title, so the order of the ids need not be the order of
// the roles.
struct RoleView : IViewControlledWithParamList
{
    using IViewControlledWithParamList::IViewControlledWithParamList;
    void UpdateViewFromModel(uint32_t) override {}
};

class ViewControlledTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three defaults differ so that a reset shows which parameter its value was read from.
        mModel.Add(1, "A").mDefault = 0.1f;
        mModel.Add(2, "B").mDefault = 0.2f;
        mModel.Add(3, "C").mDefault = 0.7f;
        // Ids 4, 5 and 6 cover the discrete cases: several items, a single item, and no item list
        // at all.
        mModel.Add(4, "Five", {"a", "b", "c", "d", "e"});
        mModel.Add(5, "One", {"only"});
        mModel.Add(6, "Plain");
        mModel.Find(3)->mDescription = "the third";
    }

    // Writes since the last call, as (id, value).
    std::vector<std::pair<uint32_t, float>> TakeWrites()
    {
        std::vector<std::pair<uint32_t, float>> out;
        for (const auto& write : mModel.mWrites)
        {
            out.emplace_back(write.mId, write.mValue);
        }
        // Draining the log makes each call return only what was written since the one before.
        mModel.mWrites.clear();
        return out;
    }

    FakeParamModel mModel;
};

using Writes = std::vector<std::pair<uint32_t, float>>;

TEST_F(ViewControlledTest, EdgeCases)
{
    struct SCase
    {
        const char* mName;
        std::function<void(BoundWidget&)> mRun;
    };
    const std::vector<SCase> cases = {
        {"only the first entry is notified until all are",
         [&](BoundWidget& v)
         {
             // A new view has only entry 0 notified, so ids 2 and 3 receive nothing yet.
             v.SetValue(true, 0.3f);
             EXPECT_EQ(TakeWrites(), (Writes{{1, 0.3f}}));
             ProbeComponent probe("Probe");
             ASSERT_TRUE(SignalConnector(&probe, &v)
                             .Connect(ProbeComponent::SignalName(e_void_void), "Parameter_NotifyAll"));
             probe.EmitVoid();
             v.SetValue(true, 0.4f);
             EXPECT_EQ(TakeWrites(), (Writes{{1, 0.4f}, {2, 0.4f}, {3, 0.4f}}));
         }},
        {"queries follow the forced entry whatever id is passed",
         [&](BoundWidget& v)
         {
             EXPECT_EQ(v.GetParamName(kNone), "A");
             EXPECT_EQ(v.GetParamName(3), "C");
             // The argument is an index, not an id: 2 picks the third entry, which is id 3. Before
             // the switch a valid id was honoured; from here on even id 1 answers "C".
             v.SwitchParam(2);
             EXPECT_EQ(v.GetParamName(kNone), "C");
             EXPECT_EQ(v.GetParamName(1), "C");
             EXPECT_EQ(v.mUpdates, (std::vector<uint32_t>{3}));
         }},
        {"the forced index is clamped",
         [&](BoundWidget& v)
         {
             // With three entries 7 is clamped to 2 and -3 to 0.
             v.SwitchParam(7);
             EXPECT_EQ(v.GetForcedIndex(), 2);
             v.SwitchParam(-3);
             EXPECT_EQ(v.GetForcedIndex(), 0);
             // With a forced entry, an index in range refreshes the view twice.
             v.SwitchParam(1);
             // The clamped calls refresh once each, giving 3 and then 1; the call in range adds 2
             // twice.
             EXPECT_EQ(v.mUpdates, (std::vector<uint32_t>{3, 1, 2, 2}));
         }},
        {"a bad index answers -1 with a log line",
         [&](BoundWidget& v)
         {
             // The log is shared beyond this view, so old lines are dropped before searching it.
             Log().Clear();
             EXPECT_EQ(v.GetParamIdFromIdx(3), kNone);
             EXPECT_TRUE(
                 Log().Contains("[ GetParamIdFromIdx ] Cannot find index 3 on the parameter controller "
                                "list (size:3)"))
                 << Log().Text();
             // The reverse lookup reports failure as index -1, where the lookup above returned the
             // invalid id.
             EXPECT_EQ(v.GetParamIdxFromId(9), -1);
             EXPECT_TRUE(Log().Contains("Cannot find param id 9 on the parameter controller list (size:3)"));
         }},
        {"rebinding out of range still tells the view",
         [&](BoundWidget& v)
         {
             // Index 5 is outside the three entries, so the list stays as it was, yet both
             // callbacks still receive the new id 6.
             v.SetParamIdForIndex(5, 6);
             EXPECT_EQ(v.GetParamIdFromIdx(0), 1u);
             EXPECT_EQ(v.mChanged, (std::vector<std::pair<int, uint32_t>>{{5, 6}}));
             EXPECT_EQ(v.mUpdates, (std::vector<uint32_t>{6}));
             v.SetParamIdForIndex(1, 6);
             EXPECT_EQ(v.GetParamIdFromIdx(1), 6u);
             // Rebinding in range has to replace the controller along with the id, or later writes
             // would go to the old parameter.
             EXPECT_EQ(v.GetBindings()[1].mController->mParamId, 6u);
         }},
        {"new defaults keep showing the first id",
         [&](BoundWidget& v)
         {
             // Id 1 was shown at index 0 and sits at index 1 of the new list. The forced index
             // follows it there, and so does the notified flag.
             v.SetDefaultParameters({6, 1});
             EXPECT_EQ(v.GetForcedIndex(), 1);
             EXPECT_FALSE(v.IsParamNotified(0));
             EXPECT_TRUE(v.IsParamNotified(1));
             EXPECT_EQ(v.GetParamName(), "A");
             EXPECT_EQ(v.GetNbParams(), 2u);
         }},
        {"discrete indexes",
         [&](BoundWidget&)
         {
             // This case needs other ids, so it builds its own view and ignores the one passed in.
             BoundWidget v(mModel, {4, 5, 6});
             v.SetDiscreteIndexOf(4, 2, true);
             v.SetDiscreteIndexOf(5, 2, true);
             v.SetDiscreteIndexOf(6, 2, true); // no items: 0
             // The value is index / (items - 1): 2 / 4 = 0.5 for five items. A single item would
             // divide by zero and gives 0 instead. All three writes arrive although only the first
             // entry is notified, because the id is given explicitly.
             EXPECT_EQ(TakeWrites(), (Writes{{4, 0.5f}, {5, 0.0f}, {6, 0.0f}}));
         }},
        {"reset writes the shown parameter's default to every notified entry",
         [&](BoundWidget& v)
         {
             v.NotifyAllParams();
             v.SwitchParam(2);
             // SwitchParam moves the notification to the entry it picks, so all entries are
             // notified again before the reset.
             v.NotifyAllParams();
             ProbeComponent probe("Probe");
             ASSERT_TRUE(SignalConnector(&probe, &v)
                             .Connect(ProbeComponent::SignalName(e_void_string), "ResetParam"));
             probe.EmitString("anything");
             // Entry 2 is shown, so the default 0.7 of id 3 goes to all three ids. The text that
             // was emitted plays no part in the result.
             EXPECT_EQ(TakeWrites(), (Writes{{1, 0.7f}, {2, 0.7f}, {3, 0.7f}}));
             // With false each entry gets its own default instead of the shown one's.
             v.ResetParamsToDefault(false);
             EXPECT_EQ(TakeWrites(), (Writes{{1, 0.1f}, {2, 0.2f}, {3, 0.7f}}));
         }},
        {"MIDI-learn selection reaches every entry",
         [&](BoundWidget& v)
         {
             ProbeComponent probe("Probe");
             ASSERT_TRUE(
                 SignalConnector(&probe, &v)
                     .Connect(ProbeComponent::SignalName(e_void_void), "SelectControllerForAssignment"));
             probe.EmitVoid();
             // All entries are selected in list order, although only the first is notified for
             // value writes.
             EXPECT_EQ(mModel.mAssignmentSelections,
                       (std::vector<std::pair<uint32_t, bool>>{{1, false}, {2, false}, {3, false}}));
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The model outlives the single cases, so leftovers of the previous one are dropped before
        // a fresh view is bound.
        TakeWrites();
        mModel.mAssignmentSelections.clear();
        BoundWidget view(mModel, {1, 2, 3});
        c.mRun(view);
    }
}

TEST_F(ViewControlledTest, ParameterSignalsOnDemand)
{
    SmartComponent unbound("Unbound");
    ProbeComponent probe("Probe");
    // A component without a binding has nothing that could supply this signal, so connecting
    // fails.
    EXPECT_FALSE(SignalConnector(&unbound, &probe)
                     .Connect("ParameterValueChanged", ProbeComponent::SlotName(e_void_double)));

    BoundWidget view(mModel, {1});
    const struct
    {
        const char* mSignal;
        FunctionType mType;
    } signals[] = {{"ParameterValueChanged", e_void_double},
                   {"ParameterValueChangedWithParamId", e_void_int_float},
                   {"DiscreteParameterValueChanged", e_void_int}};
    for (const auto& s : signals)
    {
        SCOPED_TRACE(s.mSignal);
        // The signal is registered when a connection first asks for it, which is why its type is
        // queried only afterwards.
        EXPECT_TRUE(SignalConnector(&view, &probe).Connect(s.mSignal, ProbeComponent::SlotName(s.mType)));
        EXPECT_EQ(view.Signals::GetType(s.mSignal), s.mType);
    }
    // A second connection reuses the signal: both slots hear one emission.
    ProbeComponent second("Second");
    ASSERT_TRUE(SignalConnector(&view, &second)
                    .Connect("ParameterValueChanged", ProbeComponent::SlotName(e_void_double)));
    view.EmitParameterValueChanged(0.25);
    // The probe is connected to all three signals, but this emission raises only the double one.
    EXPECT_EQ(probe.Calls(), (std::vector<std::string>{"Record_e_void_double(0.25)"}));
    EXPECT_EQ(second.Calls(), probe.Calls());
}

TEST_F(ViewControlledTest, SlotsThroughConnections)
{
    BoundWidget view(mModel, {1, 2, 3});
    ProbeComponent probe("Probe");
    // The connector is a temporary; the connection it makes stays in place after it is gone.
    const auto connect = [&](FunctionType type, const char* slot)
    { return SignalConnector(&probe, &view).Connect(ProbeComponent::SignalName(type), slot); };
    for (const auto& [type, slot] :
         std::vector<std::pair<FunctionType, const char*>>{{e_void_int, "SwitchParam"},
                                                           {e_void_string, "ResetParam"},
                                                           {e_void_double, "SetParamValue"},
                                                           {e_void_void, "Parameter_NotifyAll"},
                                                           {e_void_void, "Parameter_NotifyFirst"},
                                                           {e_void_int_int, "Parameter_NotifyIdx"},
                                                           {e_void_int_int, "SetParamIdForIndex"},
                                                           {e_void_void, "UnselectControllerForAssignment"},
                                                           {e_void_void, "SelectControllerForAssignment"}})
    {
        SCOPED_TRACE(slot);
        // A slot that already exists with the right type needs no connection here; otherwise
        // connecting is what registers it.
        EXPECT_TRUE(view.Slots::GetType(slot) == type || connect(type, slot));
        EXPECT_EQ(view.Slots::GetType(slot), type);
    }
    // An unknown slot name is refused rather than registered.
    EXPECT_FALSE(connect(e_void_void, "NoSuchParameterSlot"));

    // Disconnect the void ones so that each call below reaches one slot.
    for (const auto& key : probe.GetConnections())
    {
        probe.DisconnectConnection(key);
    }
    ASSERT_TRUE(connect(e_void_int, "SwitchParam"));
    probe.EmitInt(1);
    EXPECT_EQ(view.GetForcedIndex(), 1);
    ASSERT_TRUE(connect(e_void_double, "SetParamValue"));
    probe.EmitDouble(0.5);
    // The switch to index 1 also moved the notification there, so the write goes to id 2 alone.
    EXPECT_EQ(TakeWrites(), (Writes{{2, 0.5f}}));
    ASSERT_TRUE(connect(e_void_int_int, "Parameter_NotifyIdx"));
    probe.EmitIntInt(0, 1); // a forced entry moves to the first notified one
    EXPECT_EQ(view.GetForcedIndex(), 0);
    ASSERT_TRUE(connect(e_void_int_int, "SetParamIdForIndex"));
    // Parameter_NotifyIdx is still connected to the same signal type and receives this pair too.
    // For the rebinding, index -1 matches no entry: id 1 stays in place, but the view is still
    // told about id 6.
    probe.EmitIntInt(-1, 6);
    EXPECT_EQ(view.GetParamIdFromIdx(0), 1u);
    EXPECT_EQ(view.mUpdates.back(), 6u);
}

TEST_F(ViewControlledTest, ErrorTexts)
{
    struct SCase
    {
        const char* mName;
        std::function<void()> mRun;
        // Only a fragment of the message, matched with find, so whatever surrounds it does not
        // matter.
        std::string mText;
    };
    SmartComponent owner("Owner");
    const std::vector<SCase> cases = {
        {"no generator", [&] { PlainView v(nullptr, {1}, &owner); },
         "Init failed, ParameterController Generator is null for component Owner"},
        {"no ids", [&] { BoundWidget v(mModel, {}, "Knob"); },
         "Init failed, no param id defined for componentKnob"},
        {"not discrete",
         [&]
         {
             BoundWidget v(mModel, {6}, "Knob");
             v.GetNbDiscreteValues();
         },
         "IViewControlled - The parameter Plain(attached to Knob) should be discrete but isn't, maybe you "
         "forgot "
         "to assign an item list for this parameter."},
        {"item count",
         [&]
         {
             BoundWidget v(mModel, {4}, "Knob");
             // Id 4 has five items, while the component claims three values.
             v.CheckNbDiscreteValues(4, 3);
         },
         "IViewControlled - The parameter Five(attached to Knob) have 5 discrete values but this not match "
         "to the "
         "component nb values (3)"},
        {"roles and names", [&] { RoleView v(&mModel, &owner, 3, {"Attack"}, {1}, {}); },
         "Owner : param count and param name incompatible"},
        {"unknown title", [&] { RoleView v(&mModel, nullptr, 1, {"Attack"}, {1}, {"Decay"}); },
         "IViewControlledWithParamList : unsupported parameter Decay"},
        {"missing role",
         [&]
         {
             // Titles pair with ids by position: Sustain takes id 1 and Attack takes id 2. Role 2
             // (Sustain) therefore gives id 1, and role 0 (Attack) is found at entry 1. Decay has
             // no title and stays unbound.
             RoleView v(&mModel, nullptr, 3, {"Attack", "Decay", "Sustain"}, {1, 2}, {"Sustain", "Attack"});
             EXPECT_EQ(v.GetRoleParamId(2), 1u);
             EXPECT_EQ(v.GetRoleEntryIndex(0), 1u);
             // Roles 0 and 2 are bound, so this call passes; the next one also asks for role 1,
             // Decay, and throws.
             v.CheckRequiredParams("Envelope", 0, 2);
             v.CheckRequiredParams("Envelope", 0, 1, 2);
         },
         "Envelope: Missing required parameter ."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        try
        {
            c.mRun();
            // This records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.mText), std::string::npos) << e.what();
        }
    }
    // A view without owner names "None"; the invalid id answers through the first entry.
    PlainView action(&mModel, {6, 4}, nullptr);
    EXPECT_EQ(action.GetNbDiscreteValues(4), 5);
    // Without an id the first entry answers. That is id 6, which has no item list, so the call
    // throws, although id 4 in the same view is discrete.
    EXPECT_THROW(action.GetNbDiscreteValues(), CException);
    EXPECT_FALSE(action.onSmartComponentSignalRegistered(nullptr, "ParameterValueChanged"));
}

TEST_F(ViewControlledTest, TooltipAndPopupEntries)
{
    BoundWidget view(mModel, {1, 3});
    mModel.Find(1)->mValueText = "10 %";
    // The two blank entries show that the vector is replaced, not appended to.
    std::vector<STooltipEntry> lines{STooltipEntry{}, STooltipEntry{}};
    view.GetTooltipEntries(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].mParamId, 1);
    EXPECT_EQ(lines[0].mName, "A");
    EXPECT_EQ(lines[0].mValue, "10 %");
    EXPECT_EQ(lines[0].mColour.getARGB(), 0u);
    EXPECT_FALSE(lines[0].mFlag);

    view.SwitchParam(1);
    view.SetTooltipName("Drive");
    view.GetPopupEntries(lines);
    ASSERT_EQ(lines.size(), 1u);
    // The popup line carries no parameter id and shows the description as its value. The tooltip
    // name set above takes the place of the parameter's own name "C".
    EXPECT_EQ(lines[0].mParamId, -1);
    EXPECT_EQ(lines[0].mName, "Drive");
    EXPECT_EQ(lines[0].mValue, "the third");
    EXPECT_EQ(view.GetParamValueString(), "0.000000");
    // Switching to index 1 moved the notification from id 1 to id 3.
    EXPECT_EQ(view.GetNotifiedParamNames(), (std::vector<std::string>{"C"}));
}

TEST_F(ViewControlledTest, ShiftAndMacro)
{
    BoundWidget view(mModel, {3, 1});
    view.ShiftParamIds(1);
    // The ids 3 and 1 become 4 and 2. Changes are reported in list order, but the view updates
    // come the other way round, with the first entry's id 4 last.
    EXPECT_EQ(view.mChanged, (std::vector<std::pair<int, uint32_t>>{{0, 4}, {1, 2}}));
    EXPECT_EQ(view.mUpdates, (std::vector<uint32_t>{2, 4}));
    view.mUpdates.clear();
    // The function receives the entry's index and returns its offset: 4 - 2 = 2 and 2 + 0 = 2. Two
    // entries may share an id, and an offset of 0 still refreshes the view.
    view.ShiftParamIdsBy([](size_t i) { return i == 0 ? -2 : 0; });
    EXPECT_EQ(view.mUpdates, (std::vector<uint32_t>{2, 2}));
    // Calling an empty std::function throws, and the view lets that exception through.
    EXPECT_THROW(view.ShiftParamIdsBy(std::function<int(size_t)>()), std::bad_function_call);

    EXPECT_EQ(view.GetMacroParamId(), -1);
    view.SetMacroParam(6);
    EXPECT_EQ(view.GetMacroParamId(), 6);
    // Counted with one macro parameter already set, so an equal count afterwards means that one
    // controller was created and one released.
    const size_t live = mModel.LiveControllers();
    view.SetMacroParam(5);
    EXPECT_EQ(mModel.LiveControllers(), live); // the previous one is gone
}

// A MIDI-assignable parameter of the product's content description gets the
// "MidiCCLabel" strip over the bottom of the widget.
TEST_F(ViewControlledTest, MidiAssignableOverProductParameter)
{
    FakeParamModel product;
    ASSERT_TRUE(product.LoadContent(CORVANA_CONTENT_FILE));
    uint32_t id = kNone;
    // Takes the first assignable id below 400. Ids without a parameter give null and are skipped.
    for (uint32_t candidate = 0; candidate < 400 && id == kNone; ++candidate)
    {
        if (const auto* param = product.Find(candidate); param != nullptr && param->mMidiAssignable)
        {
            id = candidate;
        }
    }
    ASSERT_NE(id, kNone);
    BoundWidget view(product, {id});
    view.setBounds(0, 0, 64, 80);
    TestSupport::Ui::FakeMidiAssignmentManager midi;
    // The null parent is rejected with an exception, and the view can still be initialised
    // properly afterwards.
    EXPECT_THROW(view.InitMidiAssignables(&midi, nullptr), CException);
    view.InitMidiAssignables(&midi, &view);
    SmartComponent* label = view.GetMidiAssignable(id).GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), "MidiCCLabel");
    EXPECT_EQ(label->getParentComponent(), &view);
    // The strip is 15 high and as wide as the widget: with a height of 80 it starts at 80 - 15 =
    // 65.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(0, 65, 64, 15));
    // Addresses are compared: the invalid id has to lead to the same object as the real one, not
    // to an equal copy.
    EXPECT_EQ(&view.GetMidiAssignable(kNone), &view.GetMidiAssignable(id));
}

} // namespace
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
