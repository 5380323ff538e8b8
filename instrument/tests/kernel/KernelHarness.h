/*
 * Runs the software kernel on a mock tone engine and lets tests see what it sends in both
 * directions. KernelHarness starts the engine, creates an instance, takes the kernel through its
 * set-up commands and then clears the mock's trace. A test queues commands with WriteCommand or
 * notes with Note, calls Block, and reads MockTrace for the engine calls and Messages for the
 * kernel's reports. The trace belongs to the mock and keeps growing, so tests clear it before a
 * step they want to check alone.
 */
#pragma once

#include "FxProcessor.h"
#include "Kernel/MerrowinSoftwareAudioKernel.h"

#include "tone_engine.h"
#include "tone_engine_data.h"
#include "tone_engine_mock.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace Vantrel::TestSupport
{

// The mock's records since the last clear, optionally of one op only.
inline std::vector<ToneMockRecord> MockTrace(int op = -1)
{
    std::vector<ToneMockRecord> out;
    const int32_t n = tone_mock_trace_count();
    for (int32_t i = 0; i < n; ++i)
    {
        ToneMockRecord r{};
        // A negative op selects every record; one that the mock fails to return is skipped.
        if (tone_mock_trace_get(i, &r) == 0 && (op < 0 || r.op == op))
            out.push_back(r);
    }
    return out;
}

// Records the kernel's messages to the processor.
class RecordingCommunicator : public AudioThreadIOCommunicator
{
public:
    bool ForwardIOMessage() override
    {
        std::array<uint32_t, 3> m{};
        // A message is taken as three 32-bit words, 12 bytes.
        std::memcpy(m.data(), mBuffer, 12);
        mMessages.push_back(m);
        return true;
    }
    std::vector<std::array<uint32_t, 3>> mMessages;
};

// Writes one command into the kernel's ring.
inline bool WriteCommand(SoftwareAudioKernel& kernel, std::initializer_list<uint32_t> words)
{
    std::vector<uint32_t> buffer(words);
    return kernel.GetCommandFifo().WriteWords(buffer.data(), static_cast<int32_t>(buffer.size()));
}

// The instrument kernel built as the processor builds it, on the static mock
// engine, prepared at 48 kHz.
class KernelHarness
{
public:
    explicit KernelHarness(float rate = 48000.0f)
    {
        ToneBlock start{};
        tone_callback(TONE_OP_START, nullptr, &start);
        ToneBlock create{};
        tone_callback(TONE_OP_CREATE, nullptr, &create);
        mInstance = create.a;
        // The kernel is given the addresses of two members, so the harness must stay in place
        // while the kernel lives.
        mKernel = new MerrowinSoftwareAudioKernel(&mCommunicator, &mInstance);
        mKernel->PostConstruct();
        WriteCommand(*mKernel, {0x00008021u});
        // Each set-up command gets its own pass, so the first has been handled before the second
        // is queued.
        mKernel->Process(nullptr);
        WriteCommand(*mKernel, {0x000081A3u, 0u});
        mKernel->Process(nullptr);
        mKernel->InitEffectsChain();
        mKernel->SetSampleRate(rate);
        ToneBlock prepare{};
        prepare.i0 = static_cast<int32_t>(rate);
        prepare.i1 = 2;
        prepare.i3 = 32;
        tone_callback(TONE_OP_PREPARE, mInstance, &prepare);
        mFrame.mFrame.mOutputs[0] = mLeft;
        mFrame.mFrame.mOutputs[1] = mRight;
        mFrame.mFrame.mOutputCount = 2;
        mFrame.mFrame.mMidiEvents = &mFrame.mMidi;
        mFrame.mFrame.mRealtime = 1;
        tone_mock_trace_clear();
    }
    ~KernelHarness()
    {
        // The kernel goes first, while the engine instance it points to still exists.
        delete mKernel;
        tone_callback(TONE_OP_DESTROY, mInstance, nullptr);
        tone_callback(TONE_OP_SHUTDOWN, nullptr, nullptr);
    }
    // A copy would delete the kernel twice and would point into the other harness's members.
    KernelHarness(const KernelHarness&) = delete;
    KernelHarness& operator=(const KernelHarness&) = delete;

    MerrowinSoftwareAudioKernel& Kernel() { return *mKernel; }
    const std::vector<std::array<uint32_t, 3>>& Messages() const { return mCommunicator.mMessages; }

    void Note(int status, int note, int velocity)
    {
        mFrame.mMidi.AddMidiMessage(static_cast<uint8_t>(status), static_cast<uint8_t>(note),
                                    static_cast<uint8_t>(velocity));
    }
    // One block with zeroed outputs.
    void Block()
    {
        std::memset(mLeft, 0, sizeof mLeft);
        std::memset(mRight, 0, sizeof mRight);
        // Set again for each block, because a test may have pointed the outputs at its own
        // buffers.
        mFrame.mFrame.mOutputs[0] = mLeft;
        mFrame.mFrame.mOutputs[1] = mRight;
        mKernel->Process(&mFrame.mFrame);
    }
    void SetLinearCurve()
    {
        const float y[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        // Channels 97 to 101 take the Y values, 102 to 104 the inner X values 0.25, 0.5 and 0.75,
        // and 96 the number of points. With Y equal to X, velocity 100 comes out as 100/127.
        for (int i = 0; i < 5; ++i)
            mKernel->SetInternalParameter(97 + i, Bits(y[i]));
        for (int i = 0; i < 3; ++i)
            mKernel->SetInternalParameter(102 + i, Bits(0.25f * static_cast<float>(i + 1)));
        mKernel->SetInternalParameter(96, 5);
    }
    static uint32_t Bits(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }

    struct SFrame
    {
        KernelProcessFrame mFrame{};
        MidiEventList mMidi{1024};
    };
    SFrame mFrame;
    float mLeft[32] = {};
    float mRight[32] = {};

private:
    RecordingCommunicator mCommunicator;
    void* mInstance = nullptr;
    MerrowinSoftwareAudioKernel* mKernel = nullptr;
};

} // namespace Vantrel::TestSupport
