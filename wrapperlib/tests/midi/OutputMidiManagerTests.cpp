/*
 * Checks how OutputMidiManager picks a controller from a definition file, opens its output and
 * turns parameter changes into system-exclusive messages. Each test builds a manager with Make,
 * which loads the fixture file and so already selects a controller and queues its init messages;
 * most tests then call Sent once to drain these. Messages go out asynchronously and paced, so Sent
 * waits for the queue before it reads the fake devices. Time for the rate limit comes from mNow,
 * which the tests advance by hand.
 */
#include "../LogCapture.h"
#include "FakeMidi.h"
#include "FakeParams.h"
#include "wrapperlib/Midi/OutputMidiManager.h"

#include <gtest/gtest.h>

#include <utility>

namespace Vantrel::WrapperLib
{
namespace
{

using Testing::FakeMidiDevices;
using Testing::FakeParamManager;
using Pair = std::pair<int, int>;

const std::string kFixture = std::string(CORVANA_MIDI_FIXTURES) + "/test-controllers.prefmidi.xml";
// Nanoseconds in one millisecond; mNow counts in nanoseconds.
constexpr int64_t kMs = 1000000;

// Wraps a body as a system-exclusive message: start byte F0, manufacturer id, body, end byte F7.
std::vector<uint8_t> Frame(std::vector<uint8_t> body)
{
    const uint8_t id[] = {CORVANA_CONTROLLER_MANUFACTURER_ID};
    std::vector<uint8_t> bytes;
    // Room for the start and end bytes and a three-byte id. It only sets capacity, so an id of
    // another length would still be framed correctly.
    bytes.reserve(body.size() + 5);
    bytes.push_back(0xF0);
    for (uint8_t b : id)
    {
        bytes.push_back(b);
    }
    for (uint8_t b : body)
    {
        bytes.push_back(b);
    }
    bytes.push_back(0xF7);
    return bytes;
}

ParamValue Float(float f)
{
    ParamValue value;
    value.SetFloat(f);
    return value;
}

ParamValue Text(const std::string& text)
{
    ParamValue value;
    value.SetData(text.data(), text.size());
    return value;
}

class OutputMidi : public ::testing::Test
{
protected:
    // Added before Make is called, because loading the file resolves its parameter names through
    // mParams.Resolve.
    OutputMidi()
    {
        mParams.Add(100, "Volume");
        mParams.Add(101, "Mode", {"a", "b", "c"});
        mParams.Add(102, "Display");
    }

    std::unique_ptr<OutputMidiManager> Make(std::vector<std::string> devices, bool withParams = true)
    {
        // A second Make replaces mDevices, so Sent then reads the newer manager's devices and no
        // longer the first one's.
        mDevices = std::make_shared<FakeMidiDevices>(std::move(devices));
        auto manager = std::make_unique<OutputMidiManager>(withParams ? &mParams : nullptr, mDevices);
        // The clock reads mNow through the fixture, so the manager must not outlive it; the tests
        // keep their managers as locals of the test body.
        manager->SetClock([this] { return mNow; });
        std::vector<std::string> names;
        EXPECT_TRUE(manager->TryLoadControllersFile(
            kFixture, [this](const std::string& n) { return mParams.Resolve(n); }, names));
        return manager;
    }

    std::vector<std::vector<uint8_t>> Sent(OutputMidiManager& manager)
    {
        // Without this wait the log could be read while messages are still queued.
        manager.WaitUntilSent();
        std::vector<std::vector<uint8_t>> bytes;
        for (const auto& message : mDevices->Sent())
        {
            bytes.push_back(message.mBytes);
        }
        // Cleared so that the next call returns only what was sent since this one.
        mDevices->ClearSent();
        return bytes;
    }

    // (item, value) of each protocol 1 or 2 set message sent.
    std::vector<Pair> Items(OutputMidiManager& manager)
    {
        std::vector<Pair> pairs;
        for (const auto& bytes : Sent(manager))
        {
            // Item and value are the last two bytes before the closing F7. Counting from the end
            // works for both protocols, although their headers differ in length. A message shorter
            // than three bytes would index out of range.
            const size_t n = bytes.size();
            pairs.emplace_back(bytes[n - 3], bytes[n - 2]);
        }
        return pairs;
    }

    FakeParamManager mParams;
    std::shared_ptr<FakeMidiDevices> mDevices;
    int64_t mNow = 1000 * kMs;
};

TEST_F(OutputMidi, LoadSelectsTheDefaultAndSendsItsInitActions)
{
    auto manager = Make({"Other", "Pad One Out"});
    EXPECT_EQ(manager->GetCurrentControllerName(), "Test Pad One");
    // "Pad One Out" is the second device, so index 1 is opened and index 0 is never tried.
    EXPECT_EQ(mDevices->mOpened, (std::vector<int>{1}));
    EXPECT_EQ(Sent(*manager), (std::vector<std::vector<uint8_t>>{Frame({0x02, 0x02, 0x03, 20, 127})}));
    EXPECT_EQ(manager->GetConnectedPortName(), "Pad One In");

    // Selecting it again closes, reopens and resends.
    manager->SelectController("Test Pad One");
    EXPECT_EQ(mDevices->mOpened, (std::vector<int>{1, 1}));
    EXPECT_EQ(Sent(*manager).size(), 1u);

    // Init actions of the protocol 2 controller at 1.0: LED on, colour list.
    mDevices->mNames = {"Pad Two Out"};
    // The device names are looked up again on each selection, so changing mNames is enough to act
    // as if other hardware were connected.
    manager->SelectController("Test Pad Two");
    // A colour action with an item list becomes one message per item, here 7 and 8 with the same
    // value 20.
    EXPECT_EQ(Sent(*manager),
              (std::vector<std::vector<uint8_t>>{Frame({0x7F, 0x42, 0x02, 0x00, 0x10, 4, 127}),
                                                 Frame({0x7F, 0x42, 0x02, 0x00, 0x11, 7, 20}),
                                                 Frame({0x7F, 0x42, 0x02, 0x00, 0x11, 8, 20})}));
    EXPECT_TRUE(manager->CurrentControllerDisplaysValues());

    // An unknown name selects nothing and closes the port.
    manager->SelectController("Nobody");
    EXPECT_EQ(manager->GetCurrentControllerName(), "");
    EXPECT_FALSE(manager->HasOpenOutput());
    EXPECT_FALSE(manager->CurrentControllerDisplaysValues());
}

TEST_F(OutputMidi, NoDevicesOpensNothing)
{
    auto manager = Make({});
    EXPECT_EQ(manager->FindConnectedController(), "");
    EXPECT_FALSE(manager->HasOpenOutput());
    manager->OnParamChanged(100, Float(0.5f), 1);
    EXPECT_TRUE(Sent(*manager).empty());
    // The port name is reported although no output is open, so it does not prove a connection;
    // HasOpenOutput does.
    EXPECT_EQ(manager->GetConnectedPortName(), "Pad One In");

    // A port that fails to open: the pair is recorded, nothing is sent.
    mDevices->mNames = {"Pad One Out"};
    mDevices->mFailOpen = true;
    manager->SelectController("Test Pad One");
    EXPECT_FALSE(manager->HasOpenOutput());
    EXPECT_EQ(manager->GetControllers()[0].mPortIndex, 0);
    EXPECT_TRUE(Sent(*manager).empty());
}

TEST_F(OutputMidi, ConnectedControllerAndInputPorts)
{
    auto manager = Make({"pad one out", "Pad Two Out", "Pad One Out B"});
    EXPECT_EQ(manager->FindConnectedController(), "Test Pad One"); // listed first; case matters
    // mPortIndex counts the controller's own port pairs, not devices: "Pad One Out B" is device 2
    // but belongs to pair 1.
    EXPECT_EQ(manager->GetControllers()[0].mPortIndex, 1);
    Sent(*manager);

    EXPECT_FALSE(manager->SelectControllerByInputPort("Pad One In B")); // the open pair
    EXPECT_FALSE(manager->SelectControllerByInputPort("Unknown In"));
    mDevices->mNames = {"Pad One Out"};
    // This names the other pair of the same controller, so it counts as a change: the output is
    // reopened as pair 0 and the init message is sent again.
    EXPECT_TRUE(manager->SelectControllerByInputPort("Pad One In"));
    EXPECT_EQ(manager->GetControllers()[0].mPortIndex, 0);
    EXPECT_EQ(Sent(*manager).size(), 1u);
    EXPECT_EQ(manager->GetConnectedPortName(), "Pad One In");
    // True means that a controller was selected, not that its output could be opened.
    EXPECT_TRUE(manager->SelectControllerByInputPort("Pad Two Out"));
    EXPECT_EQ(manager->GetCurrentControllerName(), "Test Pad Two");
    EXPECT_FALSE(manager->HasOpenOutput()); // its output is not present any more
}

TEST_F(OutputMidi, ValueLedAndColourActions)
{
    auto manager = Make({"Pad One Out"});
    Sent(*manager);
    OutputMidiManager::SAction action;
    action.mVersion = 1;
    action.mType = OutputMidiManager::kSetValue;

    struct SCase
    {
        OutputMidiManager::EActionType mType;
        int32_t mItemId;
        std::vector<int32_t> mItems;
        int32_t mOnValue;
        float mF;
        std::vector<Pair> mExpected;
    };
    // A single item gets the scaled value: 0.5 gives 64, 0.999 already 127, and -0.1 is clamped to
    // 0. An on value replaces the scaling, so 0.2 with 100 sends 100. A list is first cleared item
    // by item, then the chosen item is lit: 0.5 of 10, 11, 12 picks 11. Item 0 is skipped, so when
    // it is the chosen one only the clearing messages remain. An LED needs a value above one half:
    // 0.5 is off, 0.51 is on.
    const std::vector<SCase> cases = {
        {OutputMidiManager::kSetValue, 3, {}, -1, 0.5f, {{3, 64}}},
        {OutputMidiManager::kSetValue, 3, {}, -1, 1.0f, {{3, 127}}},
        {OutputMidiManager::kSetValue, 3, {}, -1, 0.999f, {{3, 127}}},
        {OutputMidiManager::kSetValue, 3, {}, -1, -0.1f, {{3, 0}}},
        {OutputMidiManager::kSetValue, 3, {}, 100, 0.2f, {{3, 100}}},
        {OutputMidiManager::kSetValue, 0, {10, 11, 12}, -1, 0.5f, {{10, 0}, {11, 0}, {12, 0}, {11, 127}}},
        {OutputMidiManager::kSetValue, 0, {10, 11, 12}, -1, 1.0f, {{10, 0}, {11, 0}, {12, 0}, {12, 127}}},
        {OutputMidiManager::kSetValue, 0, {10, 0, 12}, -1, 0.5f, {{10, 0}, {12, 0}}},
        {OutputMidiManager::kSetValue, 0, {}, -1, 0.5f, {}},
        {OutputMidiManager::kSetLed, 3, {}, -1, 0.5f, {{3, 0}}},
        {OutputMidiManager::kSetLed, 3, {}, -1, 0.51f, {{3, 127}}},
        {OutputMidiManager::kSetLed, 0, {4, 5}, 9, 0.0f, {{4, 0}, {5, 0}, {4, 9}}},
    };
    for (const SCase& c : cases)
    {
        action.mType = c.mType;
        action.mItemId = c.mItemId;
        action.mItems = c.mItems;
        action.mOnValue = c.mOnValue;
        // Both protocols must give the same pairs; only the header bytes, which Items drops,
        // differ.
        for (uint64_t version : {1u, 2u})
        {
            SCOPED_TRACE(testing::Message()
                         << c.mType << " item " << c.mItemId << " f " << c.mF << " v" << version);
            action.mVersion = version;
            manager->ExecuteAction(action, Float(c.mF));
            EXPECT_EQ(Items(*manager), c.mExpected);
        }
    }

    action.mVersion = 2;
    action.mType = OutputMidiManager::kSetLedColor;
    action.mItemId = 0;
    action.mItems = {7, 8};
    action.mOnValue = 20;
    // With a list, the colour goes to each item even at value 0.0.
    manager->ExecuteAction(action, Float(0.0f));
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{7, 20}, {8, 20}}));
    action.mItemId = 7;
    action.mItems.clear();
    // A single item does follow the value: 0.2 switches it off, so 0 is sent although the on value
    // is still 20.
    manager->ExecuteAction(action, Float(0.2f));
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{7, 0}}));

    // Refused at load, still refused at run time.
    LogCapture log;
    action.mVersion = 1;
    manager->ExecuteAction(action, Float(1.0f));
    EXPECT_TRUE(log.Contains("OutputMidiManager: No action set_led_color for protocol version 1"));
    action.mVersion = 3;
    manager->ExecuteAction(action, Float(1.0f));
    EXPECT_TRUE(log.Contains("OutputMidiManager: Unknown protocol version '3'"));
    EXPECT_TRUE(Sent(*manager).empty());
}

TEST_F(OutputMidi, DisplayTexts)
{
    auto manager = Make({"Pad Two Out"});
    // Selected by name, so the test does not depend on which controller the load chose.
    manager->SelectController("Test Pad Two");
    Sent(*manager);
    OutputMidiManager::SAction lcd;
    lcd.mType = OutputMidiManager::kLcd;
    lcd.mVersion = 2;

    // Builds the expected frame: each line follows its number, 1 or 2, and ends in a zero byte.
    // The second line is padded with spaces to 16 characters by the caller, the first is not
    // padded.
    auto expected = [](const std::string& line1, const std::string& line2)
    {
        std::vector<uint8_t> body{0x7F, 0x42, 0x04, 0x00, 0x60, 0x01};
        body.insert(body.end(), line1.begin(), line1.end());
        body.push_back(0x00);
        body.push_back(0x02);
        body.insert(body.end(), line2.begin(), line2.end());
        body.push_back(0x00);
        return std::vector<std::vector<uint8_t>>{Frame(body)};
    };
    // Without a line break the text wraps after 16 characters: A to P, then QRST and 12 spaces.
    manager->ExecuteAction(lcd, Text("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(Sent(*manager), expected("ABCDEFGHIJKLMNOP", "QRST            "));
    manager->ExecuteAction(lcd, Text("Preset:\nWarm Pad"));
    EXPECT_EQ(Sent(*manager), expected("Preset:", "Warm Pad        "));
    // The first line is exactly full here; the break after it must not produce an extra empty
    // line, so Z lands on line two.
    manager->ExecuteAction(lcd, Text("0123456789abcdef\nZ"));
    EXPECT_EQ(Sent(*manager), expected("0123456789abcdef", "Z               "));
    manager->ExecuteAction(lcd, Text("\n"));
    EXPECT_EQ(Sent(*manager), expected("", "                "));
    // Data bytes inside a system-exclusive message must stay below 0x80, so the top bit is
    // cleared: C1 becomes 41, "A", and E2 becomes 62, "b".
    manager->ExecuteAction(lcd, Text(std::string("\xC1\xE2z", 3)));
    EXPECT_EQ(Sent(*manager), expected("Abz", "                "));
    // An empty text and a value that holds a number are both ignored, unlike the lone line break
    // above, which blanks the display.
    manager->ExecuteAction(lcd, Text(""));
    manager->ExecuteAction(lcd, Float(0.5f));
    EXPECT_TRUE(Sent(*manager).empty());

    // Through the parameter: a user-interface change of "Display".
    manager->OnParamChanged(102, Text("Hi"), 1);
    EXPECT_EQ(Sent(*manager), expected("Hi", "                "));
}

TEST_F(OutputMidi, CcFilterAndRateLimit)
{
    auto manager = Make({"Pad One Out"});
    Sent(*manager);
    // "Volume": a value action without filter (item 21) and an LED action with transmitfromcc (item 22).
    manager->OnParamChanged(100, Float(1.0f), 0); // host
    manager->OnParamChanged(100, Float(1.0f), 6); // hardware position
    EXPECT_TRUE(Sent(*manager).empty());

    // This hardware move also starts the 50 ms silence for item 21, which holds back the changes
    // at 30 and 50 ms below. Item 22 is exempt because its action transmits hardware moves itself.
    manager->OnParamChanged(100, Float(1.0f), 5); // hardware move: only the transmitting action
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{22, 127}}));
    mNow += 30 * kMs;
    manager->OnParamChanged(100, Float(1.0f), 1);
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{22, 127}}));
    mNow += 20 * kMs; // exactly 50 ms: still silent
    manager->OnParamChanged(100, Float(1.0f), 1);
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{22, 127}}));
    // Now 60 ms after the hardware move. The user-interface changes in between did not restart the
    // silence, otherwise item 21 would still be held back.
    mNow += 10 * kMs;
    manager->OnParamChanged(100, Float(1.0f), 1);
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{21, 127}, {22, 127}}));

    // "Mode" has onlyfromcc: user-interface changes are never sent.
    manager->OnParamChanged(101, Float(0.5f), 1);
    EXPECT_TRUE(Sent(*manager).empty());
    manager->OnParamChanged(101, Float(0.5f), 5);
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{10, 0}, {11, 0}, {12, 0}, {11, 127}}));
}

TEST_F(OutputMidi, MessagesArePacedWithoutBlockingTheCaller)
{
    auto manager = Make({"Pad One Out"});
    for (int k = 0; k < 20; ++k)
    {
        manager->OnParamChanged(101, Float(0.5f), 5);
    }
    manager->WaitUntilSent();
    const auto sent = mDevices->Sent();
    // One init message, then 20 changes of four messages each: three items cleared and one lit, 81
    // in all.
    ASSERT_EQ(sent.size(), 1u + 20u * 4u);
    for (size_t k = 1; k < sent.size(); ++k)
    {
        // Compares real arrival times at the port, which do not depend on mNow.
        EXPECT_GE(sent[k].mTime - sent[k - 1].mTime,
                  std::chrono::nanoseconds(OutputMidiManager::kOutputPauseNs));
    }
    // Order kept: the last message is the selected item of the last change.
    EXPECT_EQ(sent.back().mBytes[7], 11);
}

TEST_F(OutputMidi, CurrentValuesAndListeners)
{
    auto manager = Make({"Pad One Out"});
    Sent(*manager);
    manager->RegisterParamListeners();
    ParamValue volume = Float(0.5f);
    // The change reaches the manager through the registered listener, not through a direct
    // OnParamChanged call. Volume at 0.5 gives 64 for the value item and 0 for the LED, which
    // needs more than one half.
    mParams.GetParamInterface(100)->SetValue(volume, 1);
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{21, 64}, {22, 0}}));
    // Sends nothing by itself, as "Mode" only passes hardware moves. SendCurrentValues ignores
    // that filter, so the new value shows up there: 0.9 lights the last item, 12.
    mParams.GetParamInterface(101)->SetValue(Float(0.9f), 1);
    manager->SendCurrentValues();
    EXPECT_EQ(Items(*manager), (std::vector<Pair>{{21, 64}, {22, 0}, {10, 0}, {11, 0}, {12, 0}, {12, 127}}));
    manager->UnregisterParamListeners();
    // With the listeners removed, even an unfiltered user-interface change no longer reaches the
    // manager.
    mParams.GetParamInterface(100)->SetValue(volume, 1);
    EXPECT_TRUE(Sent(*manager).empty());

    // A send_current_values action without parameter access sends nothing.
    auto bare = Make({"Pad One Out"}, false);
    // Loading works without a parameter manager because names are resolved by the callback, so
    // init messages are drained here too.
    Sent(*bare);
    OutputMidiManager::SAction sendAll;
    sendAll.mType = OutputMidiManager::kSendCurrentValues;
    sendAll.mVersion = 1;
    bare->ExecuteAction(sendAll, Float(1.0f));
    EXPECT_TRUE(Sent(*bare).empty());
}

TEST(OutputMidiText, HexAndItemLists)
{
    const uint8_t bytes[] = {0x90, 0x3C, 0x7F};
    // Two lower-case digits per byte, each followed by a space, including the last.
    EXPECT_EQ(MidiMessageToHex(juce::MidiMessage(bytes, 3, 0.0)), "90 3c 7f ");
    // Item 0 is kept in the joined text, although the list actions skip it when sending.
    EXPECT_EQ(JoinItemIds({3, 0, 12}, ","), "3,0,12");
    EXPECT_EQ(JoinItemIds({}, ","), "");
}

} // namespace
} // namespace Vantrel::WrapperLib
