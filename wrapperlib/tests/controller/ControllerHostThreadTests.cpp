// Host parameter changes from a thread other than the message thread, as a
// host's audio thread makes them for mapped MIDI controllers: the host never
// waits for the message thread, reads back what it set at once, and the
// changes reach the controller later in the order of the writes.
#include "ControllerHarness.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <thread>
#include <vector>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

struct SNotice
{
    float mValue;
    int32_t mOrigin;
};

// Records the changes a parameter tells its listeners, on the message thread.
class RecordingListener : public IParamListener
{
public:
    void OnParamChanged(uint32_t, const ParamValue& value, int32_t origin) override
    {
        mNotices.push_back(SNotice{value.GetType() == 1 ? value.GetFloat() : -2.0f, origin});
    }
    std::vector<SNotice> mNotices;
};

class HostThreadTest : public ControllerFixture
{
protected:
    void SetFromUi(uint32_t id, float value)
    {
        OnMessageThread(
            [&]
            {
                ParamValue posted;
                posted.SetFloat(value);
                mController->SetParamFromX(BaseController::kOriginController, id, posted);
            });
    }

    // Runs the function on the message thread, which then waits until the
    // latch opens (a bound keeps a fault from hanging the test: it fails).
    std::future<bool> HoldMessageThread(std::shared_future<void> latch, std::function<void()> then = {})
    {
        auto held = std::make_shared<std::promise<bool>>();
        std::future<bool> released = held->get_future();
        juce::MessageManager::callAsync(
            [latch, held, then]
            {
                const bool opened = latch.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
                if (then)
                {
                    then();
                }
                held->set_value(opened);
            });
        return released;
    }

    // Makes the host's calls on a thread of its own while the message thread
    // is held; true when they finished before it was released (the host
    // never waited for it).
    bool CallFromHostWhileHeld(const std::function<void()>& calls)
    {
        std::promise<void> open;
        std::future<bool> held = HoldMessageThread(open.get_future().share());
        std::thread host(
            [&]
            {
                calls();
                open.set_value();
            });
        host.join();
        return held.get();
    }
};

// While the message thread is held, a host thread sets and reads back many
// values: it finishes (it never waits), reads its own values, and once the
// message thread runs the changes are applied with the last values.
TEST_F(HostThreadTest, AHostThreadNeverWaitsForTheMessageThread)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    const uint32_t dynamics = IdOf("Dynamics");
    mController->SetPresetModified(false);
    RecordingListener listener;
    OnMessageThread([&] { mController->RegisterController(tuning, &listener); });

    bool readBack = true;
    EXPECT_TRUE(CallFromHostWhileHeld(
        [&]
        {
            for (int step = 1; step <= 200; ++step)
            {
                const double value = step / 256.0;
                readBack = readBack && mController->setParamNormalized(tuning, value) == Steinberg::kResultOk;
                readBack = readBack && mController->getParamNormalized(tuning) == value;
                readBack = readBack &&
                           mController->setParamNormalized(dynamics, 1.0 - value) == Steinberg::kResultOk;
                readBack = readBack && mController->getParamNormalized(dynamics) == 1.0 - value;
            }
        }))
        << "the host thread waited for the held message thread";
    EXPECT_TRUE(readBack);

    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(tuning), 200 / 256.0f);
    EXPECT_FLOAT_EQ(Value(dynamics), 1.0f - 200 / 256.0f);
    // The 200 values waited as one change, applied as the host's.
    OnMessageThread([&] { mController->UnregisterController(tuning, &listener); });
    ASSERT_EQ(listener.mNotices.size(), 1u);
    EXPECT_FLOAT_EQ(listener.mNotices[0].mValue, 200 / 256.0f);
    EXPECT_EQ(listener.mNotices[0].mOrigin, BaseController::kOriginHost);
    EXPECT_TRUE(mController->IsPresetModified());
    // A host change is not echoed to the host.
    EXPECT_TRUE(mHandler.Performs(tuning).empty());
}

// A change made on the message thread between the host's value and the drain
// replaces the host's value and stands; one made before it is replaced by the
// host's. Either way the listeners' last word is the value the parameter holds.
TEST_F(HostThreadTest, TheLastWriteOfAValueStands)
{
    const struct
    {
        const char* mName;
        bool mUiAfterHost;
        float mFinal;
        std::vector<int32_t> mOrigins;
    } rows[] = {
        {"the editor's change after the host's", true, 0.2f, {BaseController::kOriginController}},
        {"the editor's change before the host's",
         false,
         0.7f,
         {BaseController::kOriginController, BaseController::kOriginHost}},
    };
    for (const auto& row : rows)
    {
        mController = Create();
        const uint32_t tuning = IdOf("Tuning");
        RecordingListener listener;
        OnMessageThread([&] { mController->RegisterController(tuning, &listener); });
        mHandler.Clear();
        if (row.mUiAfterHost)
        {
            // Queued ahead of the drain that the host's change posts.
            std::promise<void> open;
            std::future<bool> held = HoldMessageThread(
                open.get_future().share(),
                [&]
                {
                    ParamValue posted;
                    posted.SetFloat(0.2f);
                    mController->SetParamFromX(BaseController::kOriginController, tuning, posted);
                });
            EXPECT_EQ(mController->setParamNormalized(tuning, 0.7), Steinberg::kResultOk);
            EXPECT_FLOAT_EQ(static_cast<float>(mController->getParamNormalized(tuning)), 0.7f) << row.mName;
            open.set_value();
            EXPECT_TRUE(held.get());
        }
        else
        {
            SetFromUi(tuning, 0.2f);
            EXPECT_EQ(mController->setParamNormalized(tuning, 0.7), Steinberg::kResultOk);
        }
        SyncMessageThread();
        EXPECT_FLOAT_EQ(Value(tuning), row.mFinal) << row.mName;
        EXPECT_FLOAT_EQ(static_cast<float>(mController->getParamNormalized(tuning)), row.mFinal) << row.mName;
        OnMessageThread([&] { mController->UnregisterController(tuning, &listener); });
        ASSERT_EQ(listener.mNotices.size(), row.mOrigins.size()) << row.mName;
        for (size_t i = 0; i < row.mOrigins.size(); ++i)
        {
            EXPECT_EQ(listener.mNotices[i].mOrigin, row.mOrigins[i]) << row.mName << " #" << i;
        }
        EXPECT_FLOAT_EQ(listener.mNotices.back().mValue, row.mFinal) << row.mName;
        // The editor's change went to the host, the host's did not come back.
        const auto performs = mHandler.Performs(tuning);
        ASSERT_EQ(performs.size(), 1u) << row.mName;
        EXPECT_FLOAT_EQ(static_cast<float>(performs[0].mValue), 0.2f) << row.mName;
        mController = nullptr;
    }
}

// A host value equal to the one held does not mark the preset modified, a
// different one does, whichever thread the host calls from.
TEST_F(HostThreadTest, OnlyAChangedHostValueMarksThePresetModified)
{
    const struct
    {
        bool mFromMessageThread;
        bool mSame;
        bool mModified;
    } rows[] = {{false, true, false}, {false, false, true}, {true, true, false}, {true, false, true}};
    for (const auto& row : rows)
    {
        mController = Create();
        const uint32_t tuning = IdOf("Tuning");
        const double held = mController->getParamNormalized(tuning);
        const double value = row.mSame ? held : (held < 0.5 ? 0.875 : 0.125);
        mController->SetPresetModified(false);
        if (row.mFromMessageThread)
        {
            OnMessageThread(
                [&] { EXPECT_EQ(mController->setParamNormalized(tuning, value), Steinberg::kResultOk); });
        }
        else
        {
            EXPECT_EQ(mController->setParamNormalized(tuning, value), Steinberg::kResultOk);
        }
        SyncMessageThread();
        EXPECT_EQ(mController->IsPresetModified(), row.mModified)
            << row.mFromMessageThread << " " << row.mSame;
        EXPECT_FLOAT_EQ(Value(tuning), static_cast<float>(value));
        mController = nullptr;
    }
}

// A host thread and the editor on the message thread change parameters at the
// same time, one of them both, while the message thread drains: the host only
// ever reads a value someone wrote, and every parameter ends with its last
// value, in the controller and for the host.
TEST_F(HostThreadTest, HostAndEditorChangesMeetWithoutLoss)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    const uint32_t dynamics = IdOf("Dynamics");
    const uint32_t hardness = IdOf("Hammer Hardness");
    // The host writes thousandths, the editor 256ths: anything else is torn.
    auto written = [](double read)
    {
        const double thousandths = read * 1000.0;
        const double fraction256 = read * 256.0;
        return std::abs(thousandths - std::round(thousandths)) < 1e-3 ||
               std::abs(fraction256 - std::round(fraction256)) < 1e-4;
    };
    std::atomic<bool> torn{false};
    std::thread host(
        [&]
        {
            for (int step = 1; step <= 2000; ++step)
            {
                const double value = (step % 1000) / 1000.0;
                mController->setParamNormalized(tuning, value);
                mController->setParamNormalized(dynamics, 1.0 - value);
                if (!written(mController->getParamNormalized(tuning)))
                {
                    torn = true;
                }
            }
        });
    for (int step = 1; step <= 200; ++step)
    {
        SetFromUi(hardness, step / 256.0f);
        SetFromUi(tuning, step / 256.0f);
    }
    host.join();
    mController->setParamNormalized(tuning, 0.375);
    mController->setParamNormalized(dynamics, 0.625);
    SyncMessageThread();
    EXPECT_FALSE(torn);
    EXPECT_FLOAT_EQ(Value(tuning), 0.375f);
    EXPECT_FLOAT_EQ(Value(dynamics), 0.625f);
    EXPECT_FLOAT_EQ(Value(hardness), 200 / 256.0f);
    EXPECT_DOUBLE_EQ(mController->getParamNormalized(tuning), 0.375);
    EXPECT_DOUBLE_EQ(mController->getParamNormalized(hardness), 200 / 256.0);
}

// A host thread edits a parameter while the editor assigns it to a MIDI
// controller and removes the assignment again on the message thread: the MIDI configuration is
// read only there (under ThreadSanitizer: no race), and each host value
// still resets the position of the helper assigned at the time it is applied.
TEST_F(HostThreadTest, HostEditsMeetMidiAssignmentChangesWithoutARace)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            for (int step = 0; step < 2000; ++step)
            {
                mController->setParamNormalized(tuning, (step % 100) / 100.0);
            }
            done = true;
        });
    for (int change = 0; change < 100 || !done.load(); ++change)
    {
        // Assigned to controller 7, then to none: the configuration alone
        // (the controller's own override also tells the host and the audio
        // component, through the host's message objects).
        const bool assign = change % 2 == 0;
        OnMessageThread(
            [&]
            {
                mController->Vantrel::JuceVantrelLib::MidiConfigManager::SetMIDICCAssigned(
                    static_cast<int32_t>(tuning), assign ? 7 : -1, assign ? 0 : -1, false);
            });
    }
    host.join();
    OnMessageThread(
        [&]
        {
            mController->SetMIDICCAssigned(static_cast<int32_t>(tuning), -1, -1, false);
            mController->SetMIDICCAssigned(static_cast<int32_t>(tuning), 9, 0, false);
        });
    mLog->Clear();
    mController->setParamNormalized(tuning, 0.625);
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(tuning), 0.625f);
    EXPECT_TRUE(mLog->Contains("Unassigned param id " + std::to_string(tuning) + " cc 9 chan 0"));
}

// A host thread turns a relative encoder assigned by MIDI learn while the
// message thread is held: the host never waits, every step waits in order
// and, once the message thread runs, moves the parameter by the sum of the
// steps, one change per step; steps beyond the waiting room are dropped and
// reported, never waited for.
TEST_F(HostThreadTest, EveryRelativeStepFromAHostThreadArrivesInOrder)
{
    constexpr uint32_t kRoom = BaseController::kWaitingControllerCapacity;
    const struct
    {
        uint32_t mSteps;
        uint32_t mLost;
    } rows[] = {{300, 0}, {kRoom, 0}, {kRoom + 25, 25}};
    // Up 1, up 2, down 3: the position after each step tells the order.
    const int kPattern[] = {1, 2, -3};
    for (const auto& row : rows)
    {
        mController = Create();
        const uint32_t tuning = IdOf("Tuning");
        const uint32_t helper = mController->GetFirstMidiHelperId() + 7;
        OnMessageThread(
            [&]
            {
                mController->SetMIDICCAssigned(static_cast<int32_t>(tuning), 7, 0, false);
                mController->SetMIDICCRelative(true, 7, 0, false);
            });
        SetFromUi(tuning, 0.5f);
        mController->SetPresetModified(false);
        RecordingListener listener;
        OnMessageThread([&] { mController->RegisterController(tuning, &listener); });

        bool readBack = true;
        EXPECT_TRUE(CallFromHostWhileHeld(
            [&]
            {
                for (uint32_t step = 0; step < row.mSteps; ++step)
                {
                    const double value = (64 + kPattern[step % 3]) / 127.0;
                    readBack =
                        readBack && mController->setParamNormalized(helper, value) == Steinberg::kResultOk;
                    readBack =
                        readBack && mController->getParamNormalized(helper) == static_cast<float>(value);
                }
            }))
            << "the host thread waited for the held message thread, " << row.mSteps;
        EXPECT_TRUE(readBack) << row.mSteps;
        SyncMessageThread();
        OnMessageThread([&] { mController->UnregisterController(tuning, &listener); });

        const uint32_t applied = row.mSteps - row.mLost;
        ASSERT_EQ(listener.mNotices.size(), applied) << row.mSteps;
        int position = 0;
        bool inOrder = true;
        for (uint32_t step = 0; step < applied; ++step)
        {
            position += kPattern[step % 3];
            inOrder = inOrder &&
                      std::abs(listener.mNotices[step].mValue - (0.5f + position / 127.0f)) < 1e-4f &&
                      listener.mNotices[step].mOrigin == BaseController::kOriginHostMidi;
        }
        EXPECT_TRUE(inOrder) << row.mSteps;
        EXPECT_NEAR(Value(tuning), 0.5f + position / 127.0f, 1e-4f) << row.mSteps;
        EXPECT_TRUE(mController->IsPresetModified()) << row.mSteps;
        EXPECT_EQ(mLog->Contains(std::to_string(row.mLost) + " host MIDI controller changes were dropped"),
                  row.mLost > 0)
            << row.mSteps;
        mController = nullptr;
    }
}

} // namespace
