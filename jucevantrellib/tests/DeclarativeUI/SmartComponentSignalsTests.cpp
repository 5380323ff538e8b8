/*
 * Checks the built-in signals and slots of SmartComponent by connecting them to a probe that
 * records its calls as text. Wiring joins the two in either direction: Listen sends a component
 * signal to the probe, and Drive lets the probe trigger a component slot. A connection is made by
 * name and creates the signal or slot it asks for, so tests connect first and act afterwards. The
 * last tests cover names that are not built in and the lookup of signal and slot owners among
 * components and actions.
 */
#include "jucevantrellib/DeclarativeUI/IRegisterSignalSlotListener.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

namespace
{

using Calls = std::vector<std::string>;

// A component and a probe wired both ways on demand.
struct Wiring
{
    // The component starts visible, at position (0, 0) and 60 x 30 in size; several expectations
    // below rely on this state. The holder's name and size reappear in the logged press.
    Wiring()
    {
        component.setSize(60, 30);
        holder.setName("Holder");
        holder.setSize(100, 100);
        holder.addAndMakeVisible(component);
    }
    // The component's built-in signal to the probe's recorder.
    bool Listen(const std::string& signal)
    {
        // The cast picks the Signals side, since Slots has a GetType as well. The type found
        // selects the probe recorder with the matching signature, so the connection cannot fail on
        // a mismatch.
        const FunctionType type = static_cast<Signals&>(component).GetType(signal);
        return SignalConnector(&component, &probe).Connect(signal, ProbeComponent::SlotName(type));
    }
    // The probe's signal of the slot's signature to the component's slot.
    bool Drive(const std::string& slot)
    {
        const FunctionType type = static_cast<Slots&>(component).GetType(slot);
        return SignalConnector(&probe, &component).Connect(ProbeComponent::SignalName(type), slot);
    }
    // Members are destroyed in reverse order: the probe first, then the component, and last the
    // holder that is its parent.
    juce::Component holder;
    SmartComponent component{"Knob"};
    ProbeComponent probe{"Probe"};
};

struct NameListener : IRegisterSignalSlotListener
{
    // Returning false declines the name, so the component's own lookup fails too. The name is
    // stored unchanged, including any trailing space.
    bool onSmartComponentSignalRegistered(SmartComponent*, const std::string& name) override
    {
        mAsked.push_back("signal " + name);
        return false;
    }
    bool onSmartComponentSlotRegistered(SmartComponent*, const std::string& name) override
    {
        mAsked.push_back("slot " + name);
        return false;
    }
    std::vector<std::string> mAsked;
};

} // namespace

TEST(BuiltInSignals, MouseDownCreatedByTheConnectionThenEmitsTheName)
{
    Wiring w;
    // Built-in signals do not exist until something asks for them; the connection on the next line
    // creates this one.
    EXPECT_FALSE(w.component.HasSignal("MouseDown"));
    ASSERT_TRUE(w.Listen("MouseDown"));
    ASSERT_TRUE(w.Listen("MouseDownVoid"));
    w.component.mouseDown(MouseEventAt(w.component, 3, 3, LeftButton()));
    // One press feeds both signals: the first carries the component's name, the second carries
    // nothing.
    EXPECT_EQ(w.probe.Calls(), (Calls{"Record_e_void_string(Knob)", "Record_e_void_void()"}));

    // The synthetic press from the slot runs the same handling.
    w.probe.ClearCalls();
    ASSERT_TRUE(w.Drive("SimulateMouseDown"));
    // The real press above may have logged as well, so the log is emptied to tie the match below
    // to the synthetic press.
    Log().Clear();
    w.probe.EmitVoid();
    EXPECT_EQ(w.probe.Calls(), (Calls{"Record_e_void_string(Knob)", "Record_e_void_void()"}));
    // The synthetic press reports position (0, 0), unlike the (3, 3) of the real one.
    EXPECT_TRUE(Log().Contains(
        "Down Component Knob (x:0,y:0)(w:60,h:30) Parent Holder (w:100,h:100) on component Knob"))
        << Log().Text();
}

TEST(BuiltInSignals, TypeMismatchStillRegistersBoth)
{
    Wiring w;
    // The height signal emits an int, which the text slot does not take, so the connection is
    // refused. Both ends were looked up before that and stay registered.
    EXPECT_FALSE(SignalConnector(&w.component, &w.component).Connect("HeightChanged", "SetText"));
    EXPECT_TRUE(w.component.HasSignal("HeightChanged"));
    EXPECT_TRUE(w.component.HasSlot("SetText"));
}

TEST(BuiltInSignals, VisibilitySignalsByStartingState)
{
    const struct
    {
        const char* slot;
        bool visibleBefore;
        bool visibleAfter;
        // Expected records in order. The state signal and the visibility signal fire even when
        // nothing changes, while the switch signal adds a third record only on a real change. Two
        // of the signals record the same void text, so their number and position tell them apart.
        Calls calls;
    } cases[] = {
        {"OpenComponentVoid", true, true, {"Record_e_void_void()", "Record_e_void_int(1)"}},
        {"OpenComponentVoid",
         false,
         true,
         {"Record_e_void_void()", "Record_e_void_int(1)", "Record_e_void_void()"}},
        {"CloseComponentVoid", false, false, {"Record_e_void_void()", "Record_e_void_int(0)"}},
        {"CloseComponentVoid",
         true,
         false,
         {"Record_e_void_void()", "Record_e_void_int(0)", "Record_e_void_void()"}},
    };
    for (const auto& c : cases)
    {
        Wiring w;
        // Set before any connection is made, so this change leaves no record of its own.
        w.component.setVisible(c.visibleBefore);
        const bool opening = std::string(c.slot) == "OpenComponentVoid";
        for (const char* signal :
             opening ? std::vector<const char*>{"IsVisible", "VisibilityChanged", "SwitchToVisible"}
                     : std::vector<const char*>{"IsNotVisible", "VisibilityChanged", "SwitchToNotVisible"})
        {
            ASSERT_TRUE(w.Listen(signal));
        }
        ASSERT_TRUE(w.Drive(c.slot));
        w.probe.EmitVoid();
        EXPECT_EQ(w.probe.Calls(), c.calls) << c.slot << c.visibleBefore;
        EXPECT_EQ(w.component.isVisible(), c.visibleAfter);
    }
}

TEST(BuiltInSignals, SlotsActOnTheComponent)
{
    {
        Wiring w;
        ASSERT_TRUE(w.Drive("OpenOrCloseVoid"));
        // The component starts visible, so the first call closes it and the second opens it again.
        w.probe.EmitVoid();
        EXPECT_FALSE(w.component.isVisible());
        w.probe.EmitVoid();
        EXPECT_TRUE(w.component.isVisible());
    }
    {
        Wiring w;
        ASSERT_TRUE(w.Drive("SetTextUpperCase"));
        ASSERT_TRUE(w.Listen("TextChanged"));
        ASSERT_TRUE(w.Listen("TextChangedVoid"));
        w.probe.EmitString("tine bar");
        // This equals the text already stored in upper case, so no change is signalled and just
        // one pair of records is expected.
        w.probe.EmitString("TINE BAR");
        EXPECT_EQ(w.component.GetText(), "TINE BAR");
        EXPECT_EQ(w.probe.Calls(), (Calls{"Record_e_void_string(TINE BAR)", "Record_e_void_void()"}));
    }
    const struct
    {
        const char* slot;
        // A reader for each slot lets one loop check four different properties.
        std::function<juce::Colour(const SmartComponent&)> read;
    } colours[] = {
        {"SetTextColor", [](const SmartComponent& c) { return c.GetTextColour(); }},
        {"SetBackgroundColor", [](const SmartComponent& c) { return c.GetBgColour(); }},
        {"SetBorderColor", [](const SmartComponent& c) { return c.GetBorderColour(); }},
        {"SetForegroundColor", [](const SmartComponent& c) { return c.GetFgColour(); }},
    };
    for (const auto& c : colours)
    {
        Wiring w;
        ASSERT_TRUE(w.Drive(c.slot));
        // The string is read as hexadecimal alpha, red, green and blue: FF, 10, 20 and 30.
        w.probe.EmitString("FF102030");
        EXPECT_EQ(c.read(w.component), juce::Colour(0xFF102030u)) << c.slot;
    }
    {
        Wiring w;
        ASSERT_TRUE(w.Drive("DisplayBorder"));
        w.probe.EmitInt(1);
        EXPECT_TRUE(w.component.GetBorder());
        // A negative value must hide the border, so testing for non-zero would not be enough.
        w.probe.EmitInt(-1);
        EXPECT_FALSE(w.component.GetBorder());
    }
    {
        Wiring w;
        ASSERT_TRUE(w.Drive("SetHeight"));
        w.probe.EmitInt(44);
        // The height goes from 30 to 44, while position and width stay as they were.
        EXPECT_EQ(w.component.getBounds(), juce::Rectangle<int>(0, 0, 60, 44));
    }
}

TEST(BuiltInSignals, EnableSlotsAndLayoutSizes)
{
    const struct
    {
        const char* slot;
        int value;
        bool enabled;
    } cases[] = {{"SetEnabled", 0, false},
                 {"SetEnabled", 1, true},
                 {"SetDisabled", 0, true},
                 {"SetDisabled", 2, false}};
    for (const auto& c : cases)
    {
        Wiring w;
        // Starts from the opposite state, so a slot that does nothing fails the check.
        w.component.setEnabled(!c.enabled);
        ASSERT_TRUE(w.Drive(c.slot));
        w.probe.EmitInt(c.value);
        EXPECT_EQ(w.component.isEnabled(), c.enabled) << c.slot << c.value;
    }
    Wiring w;
    ASSERT_TRUE(w.Listen("HeightChanged"));
    ASSERT_TRUE(w.Listen("WidthChanged"));
    w.component.setSize(70, 20);
    // Going from 60 x 30 to 70 x 20 changes both sizes, and the height is reported before the
    // width.
    EXPECT_EQ(w.probe.Calls(), (Calls{"Record_e_void_int(20)", "Record_e_void_int(70)"}));
}

TEST(BuiltInSignals, UnknownSpellingsGoToTheRegisterListener)
{
    SmartComponent component("C");
    NameListener listener;
    component.SetRegisterListener(&listener);
    // Names must match exactly: a trailing space here, or lower case below, makes a built-in name
    // unknown.
    EXPECT_FALSE(component.GetSignal("MouseDown ", *std::make_unique<SFunctionInfo>()));
    SFunctionInfo info;
    EXPECT_FALSE(component.GetSlot("settext", info));
    EXPECT_TRUE(component.GetSlot("SetText", info));
    // Two entries for three lookups: the correctly spelled slot was found without asking the
    // listener.
    EXPECT_EQ(listener.mAsked, (std::vector<std::string>{"signal MouseDown ", "slot settext"}));
    // The listener is declared after the component and is destroyed first, so the component must
    // not keep its address.
    component.SetRegisterListener(nullptr);
}

TEST(SignalsOf, ComponentShadowsActionAndTheThreeMessages)
{
    // Can send signals but has no Slots base, which is why asking for its slots throws further
    // down.
    struct Action : ISmartComponentListener, Signals
    {
        Action() : ISmartComponentListener("Act") {}
        void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    } signalling;
    struct Mute : ISmartComponentListener
    {
        Mute() : ISmartComponentListener("Mute") {}
        void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    } mute;
    SmartComponent component("Both");
    SharedBuilder shared;
    shared->mComponents["Both"] = &component;
    // The same name is entered in both maps to show that the component wins over the action.
    shared->mActions["Both"] = &signalling;
    shared->mActions["Act"] = &signalling;
    shared->mActions["Mute"] = &mute;
    // The cast gives the address of the Signals base inside the component, which is the address
    // the returned reference has.
    EXPECT_EQ(&GetSignalsOf(shared.Get(), "Both"), static_cast<Signals*>(&component));
    EXPECT_EQ(&GetSlotsOf(shared.Get(), "Both"), static_cast<Slots*>(&component));
    EXPECT_EQ(&GetSignalsOf(shared.Get(), "Act"), static_cast<Signals*>(&signalling));
    const auto message = [&](const std::function<void()>& run)
    {
        try
        {
            run();
        }
        catch (const Vantrel::CException& error)
        {
            const std::string text = error.what();
            // Cuts the text from its last opening parenthesis on, so the comparison covers just
            // the message. Without a parenthesis the whole text is kept.
            return text.substr(0, text.rfind('('));
        }
        // Reached when nothing was thrown; this text matches none of the expected messages, so the
        // check fails visibly.
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { GetSignalsOf(shared.Get(), "Mute"); }), "Action 'Mute' can't send signals.");
    EXPECT_EQ(message([&] { GetSlotsOf(shared.Get(), "Act"); }), "Action 'Act' can't receive signals.");
    EXPECT_EQ(message([&] { GetSignalsOf(shared.Get(), "None"); }),
              "'None' not found in components and actions.");
}
