/*
 * Exercises the tables in which objects register signals and slots by name, and the connector that
 * joins a signal of one object to a slot of another. Small owner types register typed entries, a
 * SignalConnector links two of them, and firing the signal leaves a trace in a vector that the
 * test compares. The connection records kept by the signal's owner are checked along with the
 * calls, and messages are read through a LogCapture that must exist before the call under test.
 * The last tests destroy the two sides in either order, which is where stale records or callables
 * would do harm.
 */
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include "LogCapture.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Owners of the kinds the user interface has: signals only, slots only, both,
// and one that creates a name when a lookup asks for it.
struct Sender : Signals
{
    // The table stores the addresses of the member signals, not copies, so the object has to stay
    // where it is while it is registered. The type tag is passed separately from the template
    // signature and has to agree with it: connections are matched by tag, while the stored value
    // is cast by signature.
    Sender()
    {
        RegisterSignal<void(int)>("ValueChanged", e_void_int, &mValueChanged);
        RegisterSignal<void()>("Clicked", e_void_void, &mClicked);
        RegisterSignal<void(const std::string&, int, int)>("TextAt", e_void_string_int_int, &mTextAt);
    }
    boost::signals2::signal<void(int)> mValueChanged;
    boost::signals2::signal<void()> mClicked;
    boost::signals2::signal<void(const std::string&, int, int)> mTextAt;
};

// Writes each call to a vector owned by the test, prefixed with the label. Receivers that share
// one vector thus show the order in which they were called.
struct Receiver : Slots
{
    explicit Receiver(std::vector<std::string>& calls, std::string label = "r") : mCalls(calls), mLabel(label)
    {
        // The callable captures this, so it may not run once the receiver is destroyed;
        // SlotOwnerDestroyedFirst depends on that.
        RegisterSlot<void(int)>("SetValue", e_void_int,
                                [this](int v) { mCalls.push_back(mLabel + std::to_string(v)); });
        RegisterSlot<void(double)>("SetLevel", e_void_double,
                                   [this](double) { mCalls.push_back(mLabel + "level"); });
        RegisterSlot<void()>("Trigger", e_void_void, [this]() { mCalls.push_back(mLabel + "trigger"); });
    }
    // Hook for a slot name that is not in the table. It notes the name and declines, so mAsked
    // shows whether a lookup got as far as the slot side.
    bool RegisterSlotImpl(const std::string& name) override
    {
        mAsked.push_back(name);
        return false;
    }
    // A reference, so the vector has to outlive the receiver; the tests declare it first.
    std::vector<std::string>& mCalls;
    std::string mLabel;
    std::vector<std::string> mAsked;
};

// Has both a signal table and a slot table, so one object can be passed as both ends of a
// connection.
struct Both : Signals, Slots
{
    Both()
    {
        RegisterSignal<void(int)>("Changed", e_void_int, &mChanged);
        RegisterSlot<void(int)>("Echo", e_void_int, [this](int v) { mEchoed.push_back(v); });
    }
    boost::signals2::signal<void(int)> mChanged;
    std::vector<int> mEchoed;
};

// Creates "Lazy" on demand; claims "Liar" without registering it.
struct OnDemand : Signals
{
    // Returning true tells the lookup that the name is now registered. That holds for Lazy; for
    // Liar it is untrue, which makes the lookup verify the claim.
    bool RegisterSignalImpl(const std::string& name) override
    {
        if (name == "Lazy")
        {
            mLazy = std::make_unique<boost::signals2::signal<void(int)>>();
            RegisterSignal<void(int)>("Lazy", e_void_int, mLazy.get());
            return true;
        }
        return name == "Liar";
    }
    // Null until Lazy is first asked for; the table then points at the signal it owns.
    std::unique_ptr<boost::signals2::signal<void(int)>> mLazy;
};

} // namespace

TEST(Signals, RegistrationAndLookupCases)
{
    struct Case
    {
        const char* label;
        // Returns whether the expected state was found; the message is checked separately against
        // log by the loop below.
        std::function<bool(LogCapture&)> run;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"second registration keeps the first",
         [](LogCapture&)
         {
             Sender sender;
             boost::signals2::signal<void(double)> other;
             // The second registration has another type and another address, so a replaced entry
             // would show in both the tag and the pointer compared below.
             sender.RegisterSignal<void(double)>("ValueChanged", e_void_double, &other);
             SFunctionInfo info;
             return sender.GetSignal("ValueChanged", info) && info.mType == e_void_int &&
                    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mFunction) ==
                        &sender.mValueChanged;
         },
         "[RegisterSignal] signal is registered for the second time : ValueChanged"},
        {"second slot registration",
         [](LogCapture&)
         {
             std::vector<std::string> calls;
             Receiver receiver(calls);
             receiver.RegisterSlot<void()>("SetValue", e_void_void, [] {});
             return receiver.GetType("SetValue") == e_void_int;
         },
         "[RegisterSlot] slot is registered for the second time : SetValue"},
        {"unknown signal without a hook",
         [](LogCapture&)
         {
             Sender sender;
             SFunctionInfo info;
             return !sender.GetSignal("Nope", info) && !sender.HasSignal("Nope");
         },
         "Signals.cpp:"},
        {"on-demand signal is created once",
         [](LogCapture& log)
         {
             OnDemand owner;
             SFunctionInfo info;
             // The order of these checks matters: HasSignal does not trigger the hook and is false
             // at first, GetSignal creates the signal, and then HasSignal finds it.
             const bool first =
                 !owner.HasSignal("Lazy") && owner.GetSignal("Lazy", info) && owner.HasSignal("Lazy");
             const bool quiet = log.All().empty();
             return first && quiet && owner.GetType("Lazy") == e_void_int;
         },
         ""},
        {"hook that claims a name it did not register",
         [](LogCapture&)
         {
             OnDemand owner;
             SFunctionInfo info;
             // The hook returns true, yet the lookup still fails because the table holds no such
             // entry afterwards.
             return !owner.GetSignal("Liar", info);
         },
         "SHOULD NEVER HAPPENED - this signal is not registered: Liar"},
        {"GetType reports a miss",
         [](LogCapture&)
         {
             std::vector<std::string> calls;
             Receiver receiver(calls);
             // Starts with a recognisable value to show that a miss leaves the output argument
             // untouched.
             FunctionType type = e_void_string;
             return !receiver.GetType("Nope", type) && type == e_void_string;
         },
         "this slot is not registered: Nope"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogCapture log;
        EXPECT_TRUE(c.run(log));
        EXPECT_TRUE(log.Contains(c.log)) << log.All();
    }
    Sender sender;
    // The form with one argument has no way to return a miss, so it throws, unlike the form with
    // an output argument used above.
    EXPECT_THROW(sender.GetType("Nope"), Vantrel::CException);
    LogCapture log;
    SFunctionInfo info;
    sender.GetSignal("Nope", info);
    EXPECT_TRUE(log.Contains("[ GetSignal ] this signal has not been created: Nope")) << log.All();
}

TEST(Signals, ConnectionCases)
{
    struct Case
    {
        const char* label;
        const char* signal;
        const char* slot;
        bool connected;
        const char* log;
        // Whether the receiver's hook should have been asked. That happens just for a slot name
        // missing from its table, and not at all when the signal lookup has already failed.
        bool slotAsked;
    };
    const std::vector<Case> cases = {
        {"matching types", "ValueChanged", "SetValue", true, "", false},
        {"void(int) against void(double)", "ValueChanged", "SetLevel", false,
         "The signal type e_void_int is not compatible with the slot type e_void_double", false},
        {"value 7 has a keyword", "TextAt", "SetValue", false,
         "The signal type e_void_string_int_int is not compatible with the slot type e_void_int", false},
        {"missing signal leaves the slot alone", "Nope", "Missing", false,
         "The signal Nope does not exist in this component", false},
        {"missing slot", "ValueChanged", "Missing", false,
         "The slot Missing does not exist in this component", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<std::string> calls;
        Sender sender;
        Receiver receiver(calls);
        LogCapture log;
        // Each row gets new owners and a new log, so neither a connection nor a message carries
        // over from the row before.
        SignalConnector connector(&sender, &receiver);
        EXPECT_EQ(connector.Connect(c.signal, c.slot), c.connected);
        EXPECT_TRUE(log.Contains(c.log)) << log.All();
        EXPECT_EQ(!receiver.mAsked.empty(), c.slotAsked);
        // A refused connection must leave no record in the sender.
        EXPECT_EQ(sender.GetConnections().size(), c.connected ? 1u : 0u);
    }
}

TEST(Signals, ConnectDisconnectAndOrder)
{
    std::vector<std::string> calls;
    Sender sender;
    Receiver first(calls, "a");
    Receiver second(calls, "b");
    LogCapture log;

    // Disconnecting a pair that was not connected returns false and logs it, changing nothing.
    EXPECT_FALSE(SignalConnector(&sender, &first).Disconnect("ValueChanged", "SetValue"));
    EXPECT_TRUE(log.Contains("[SignalConnector::Disconnect] connection does not exist ValueChanged"));

    ASSERT_TRUE(SignalConnector(&sender, &first).Connect("ValueChanged", "SetValue"));
    // The same pair is refused a second time. If it were accepted, the value 7 would reach the
    // first receiver twice and give a7 a7 b7.
    EXPECT_FALSE(SignalConnector(&sender, &first).Connect("ValueChanged", "SetValue"));
    EXPECT_TRUE(log.Contains("[SignalConnector::Connect] connection already exists ValueChanged"));
    ASSERT_TRUE(SignalConnector(&sender, &second).Connect("ValueChanged", "SetValue"));
    sender.mValueChanged(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));

    // Keys in key order; removing one leaves the other working.
    const std::set<SConnectionInfo> keys = sender.GetConnections();
    ASSERT_EQ(keys.size(), 2u);
    // The two receivers are separate objects whose relative addresses are not fixed, so the
    // expected order is computed. std::less gives a total order for unrelated pointers, which the
    // plain operator does not promise. The casts matter because a record holds the address of the
    // Slots part.
    const bool firstIsLower =
        std::less<const void*>()(static_cast<Slots*>(&first), static_cast<Slots*>(&second));
    EXPECT_EQ(keys.begin()->mSlots,
              firstIsLower ? static_cast<Slots*>(&first) : static_cast<Slots*>(&second));
    const SConnectionInfo firstKey{&sender, "ValueChanged", &first, "SetValue"};
    Sender other;
    // A record is matched on both owners as well as both names: a different sender or a null slot
    // owner finds nothing, and the two connections remain.
    EXPECT_FALSE(sender.DisconnectConnection(SConnectionInfo{&other, "ValueChanged", &first, "SetValue"}));
    EXPECT_FALSE(sender.DisconnectConnection(SConnectionInfo{&sender, "ValueChanged", nullptr, "SetValue"}));
    EXPECT_EQ(sender.GetConnections().size(), 2u);
    EXPECT_TRUE(sender.DisconnectConnection(firstKey));
    EXPECT_EQ(sender.GetConnections().count(firstKey), 0u);
    calls.clear();
    sender.mValueChanged(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"b3"}));

    // The pair connects again after its disconnect.
    EXPECT_TRUE(SignalConnector(&sender, &first).Connect("ValueChanged", "SetValue"));
    calls.clear();
    sender.mValueChanged(1);
    // A pair connected again goes to the end of the calling order, so b now comes before a.
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "a1"}));

    // One object sending to itself.
    Both both;
    ASSERT_TRUE(SignalConnector(&both, &both).Connect("Changed", "Echo"));
    both.mChanged(5);
    EXPECT_EQ(both.mEchoed, (std::vector<int>{5}));
}

TEST(Signals, SlotOwnerDestroyedFirst)
{
    std::vector<std::string> calls;
    Sender sender;
    Slots* address = nullptr;
    {
        Receiver receiver(calls);
        address = &receiver;
        ASSERT_TRUE(SignalConnector(&sender, &receiver).Connect("ValueChanged", "SetValue"));
        ASSERT_TRUE(SignalConnector(&sender, &receiver).Connect("Clicked", "Trigger"));
    }
    // The callables captured the destroyed receiver: none may run.
    sender.mValueChanged(1);
    sender.mClicked();
    EXPECT_TRUE(calls.empty());
    // The receiver's destruction also removes its records from the sender, besides stopping the
    // calls.
    EXPECT_TRUE(sender.GetConnections().empty());

    // A new owner, possibly at the same address, connects the same names again.
    auto replacement = std::make_unique<Receiver>(calls, "n");
    // If a record of the old receiver were left behind and the address were reused, this
    // connection would be refused as already existing.
    EXPECT_TRUE(SignalConnector(&sender, replacement.get()).Connect("ValueChanged", "SetValue"));
    sender.mValueChanged(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"n2"}));
    (void)address;
}

TEST(Signals, SignalOwnerDestroyedFirst)
{
    std::vector<std::string> calls;
    // Held by pointer so that the test can destroy it at a chosen moment, after the sender is
    // gone.
    auto receiver = std::make_unique<Receiver>(calls);
    {
        Sender sender;
        ASSERT_TRUE(SignalConnector(&sender, receiver.get()).Connect("ValueChanged", "SetValue"));
        sender.mValueChanged(4);
    }
    // The receiver no longer refers to the sender's records when it goes.
    receiver.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"r4"}));

    // The records disconnect nothing: a signal object that outlives its
    // table's owner still reaches the slot until the signal itself goes.
    Receiver kept(calls);
    auto external = std::make_unique<boost::signals2::signal<void(int)>>();
    {
        // A plain Signals table that does not own the signal it registers, so the table can go
        // while the signal lives on.
        Signals owner;
        owner.RegisterSignal<void(int)>("External", e_void_int, external.get());
        ASSERT_TRUE(SignalConnector(&owner, &kept).Connect("External", "SetValue"));
    }
    (*external)(9);
    external.reset();
    // The default label r and the value 9 show that the call arrived after the table had been
    // destroyed.
    EXPECT_EQ(calls.back(), "r9");
}
