#include "RecordingTestKernel.h"

#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/Kernel/MidiEventList.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Vantrel::TestSupport
{

RecordingTestKernel::RecordingTestKernel(AudioThreadIOCommunicator* communicator)
    : mRing(std::make_unique<KernelCommandFifo>()), mLog(std::make_unique<SKernelLog>())
{
    communicator->mKernel = mRing.get();
    mGlobals.mMessageChannel = communicator;
    mGlobals.SetSampleRate(44100.0f);
}

RecordingTestKernel::~RecordingTestKernel() = default;

void RecordingTestKernel::Record(uint32_t kind, uint32_t a, uint32_t b, uint32_t c)
{
    if (mLog->mCount >= SKernelLog::kCapacity)
    {
        ++mLog->mDropped;
        return;
    }
    mLog->mEvents[mLog->mCount++] = {mLog->mBlocks, kind, a, b, c};
}

void RecordingTestKernel::SetSampleRate(float rate)
{
    mGlobals.SetSampleRate(rate);
    ++mLog->mRateChanges;
}

void RecordingTestKernel::RestartProgram(int32_t program)
{
    Record(SKernelEvent::kRestart, static_cast<uint32_t>(program));
}

void RecordingTestKernel::ResetSound(bool settleNow)
{
    Record(SKernelEvent::kResetSound, settleNow ? 1u : 0u);
}

void RecordingTestKernel::ParseRing()
{
    uint32_t word;
    while (mRing->ReadWord(word))
    {
        if (word == 0x000C01D3u)
        {
            uint32_t channel = 0, value = 0;
            if (!mRing->ReadWord(channel) || !mRing->ReadWord(value))
                return;
            Record(SKernelEvent::kChannel, channel, value);
            if (channel == 104)
            {
                float f;
                std::memcpy(&f, &value, 4);
                mThrowNext = f == kThrowValue;
                mNanNext = f == kNanValue;
            }
        }
        else if ((word & 0xFFu) == 0xD4u)
        {
            const uint32_t n = word >> 24;
            uint32_t operands[6] = {};
            for (uint32_t i = 0; i < n + 2 && i < 6; ++i)
                if (!mRing->ReadWord(operands[i]))
                    return;
            Record(SKernelEvent::kModuleParam, word, operands[0], operands[1]);
        }
        else
        {
            Record(SKernelEvent::kWord, word);
            if ((word & 0x7Fu) == 35)
            {
                uint32_t operand;
                mRing->ReadWord(operand);
            }
        }
    }
}

void RecordingTestKernel::Process(const Vantrel::Processor::ProcessorKernelFrame& frame)
{
    if (mThrowNext)
    {
        mThrowNext = false;
        throw std::runtime_error("test kernel failure");
    }
    MidiEventList* midi = frame.mMidiEvents;
    for (int32_t i = 0; midi != nullptr && i < midi->GetCount(); ++i)
    {
        const MidiEvent* event = midi->GetEvent(i);
        Record(SKernelEvent::kNote, event->mData[0], event->mData[1] | (event->mData[2] << 8));
        const uint8_t kind = event->mData[0] & 0xF0;
        if (kind == 0x90)
            ++mHeldNotes;
        else if (kind == 0x80 && mHeldNotes > 0)
            --mHeldNotes;
    }
    if (midi != nullptr)
        midi->Clear();
    ParseRing();
    // Writes only while a note sounds, so that a test sees what the
    // processor itself cleared.
    for (int32_t channel = 0; channel < 2 && channel < frame.mOutputCount; ++channel)
    {
        float* out = frame.mOutputs[channel];
        if (mHeldNotes > 0)
            for (int i = 0; i < 32; ++i)
                out[i] = 0.125f;
        if (mNanNext)
            out[7] = NAN;
    }
    mNanNext = false;
    ++mLog->mBlocks;
}

void RecordingTestKernel::ControlStep()
{
    ParseRing();
    ++mLog->mControlSteps;
}

} // namespace Vantrel::TestSupport
