/*
 * Builds the kernel, program and audio frame that tests use in place of a full instrument. A test
 * may first hand a TestProgram its connections and module ids; PrepareChunk later writes them as
 * raw bytes into the program's data chunks. TestKernel logs internal parameters, and
 * InstrumentShapedTestKernel adds notes to the same log, so a test reads back what the kernel did.
 * WriteCommand and RunStartUp drive a kernel through its command ring.
 */
#include "TestKernels.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel::TestSupport
{

// Bytes 0-7 take the globals pointer, 8-11 the instance and kind, 12-15 a set low bit with level,
// id and target. The target is 0 for kernel modules and the slot field plus 1 for program modules.
// A null area or invalid id writes nothing.
void WriteModuleHeader(uint8_t* area, KernelGlobals* globals, int moduleId, int target)
{
    if (area == nullptr || !IsValidModuleId(moduleId))
        return;
    StoreAt<uint64_t>(area, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(globals)));
    StoreAt<uint32_t>(area, 8,
                      (static_cast<uint32_t>(kModuleIdInstance[moduleId]) << 12) |
                          (static_cast<uint32_t>(kModuleIdKind[moduleId]) << 16));
    StoreAt<uint32_t>(area, 12,
                      1u | (static_cast<uint32_t>(kModuleIdLevel[moduleId]) << 8) |
                          (static_cast<uint32_t>(moduleId) << 16) | (static_cast<uint32_t>(target) << 24));
}

// Type 1 from module 2, output 3, with mode and qualifier 0, gives 1 | 0x800 | 0xC0000 |
// 0xFC000000 = 0xFC0C0801. Fields are masked, so an oversized value loses its high bits instead of
// spilling into its neighbour.
SConnectionRecord MakeConnection(int type, int sourceModule, int sourceOutput, int destinationModule,
                                 int destinationInput, int16_t amount, int mode, int qualifier)
{
    SConnectionRecord r{};
    r.mDescriptor = (static_cast<uint32_t>(type) & 7u) | ((static_cast<uint32_t>(mode) & 3u) << 4) |
                    ((static_cast<uint32_t>(qualifier) & 0xFu) << 6) |
                    ((static_cast<uint32_t>(sourceModule) & 0xFFu) << 10) |
                    ((static_cast<uint32_t>(sourceOutput) & 0xFFu) << 18) | 0xFC000000u;
    r.mDestModule = static_cast<uint8_t>(destinationModule);
    r.mDestInput = static_cast<uint8_t>(destinationInput);
    r.mReserved = 0xFFFF;
    // Keeps the two's complement bits: -1 is stored as 0xFFFF.
    r.mAmount = static_cast<uint16_t>(amount);
    return r;
}

void TestProgram::GetOutputBuffers(AnalogBuffer** left, AnalogBuffer** right)
{
    *left = mKernel->GetOutputBus(0);
    *right = mKernel->GetOutputBus(1);
}

void TestProgram::GetOutputs(float** left, float** right)
{
    *left = mKernel->GetOutputSamples(0);
    *right = mKernel->GetOutputSamples(1);
}

SSynthModule* TestProgram::GetProgramModule(int moduleIndex)
{
    return mManager.FindProgramModule(moduleIndex);
}

// Copies the records, so the caller's array need not outlive the call. Null records or a count of
// zero or less leave no connections.
void TestProgram::SetConnections(const SConnectionRecord* records, int count)
{
    mConnectionCountToLoad = count < 0 ? 0 : (count > kConnectionSlots ? kConnectionSlots : count);
    if (records != nullptr && mConnectionCountToLoad > 0)
        std::memcpy(static_cast<void*>(mToLoad), records, sizeof(SConnectionRecord) * mConnectionCountToLoad);
    else
        mConnectionCountToLoad = 0;
}

// Each id must be a valid module id, since PrepareChunk indexes the offset table with it before
// WriteModuleHeader checks it.
void TestProgram::SetHeaderModules(const int* ids, int count)
{
    mHeaderCount = count > kNumModuleIds ? kNumModuleIds : count;
    for (int i = 0; i < mHeaderCount; ++i)
        mHeaderIds[i] = ids[i];
}

void TestProgram::PrepareChunk(void**, AnalogBuffer**)
{
    ProgramDataBanks* banks = mGlobals->mProgramDataBanks;
    // Headers go into both chunks, connections only into the first.
    uint8_t* chunks[2] = {banks->GetProgramChunk(0), banks->GetCurrentProgramChunk(0)};
    for (uint8_t* chunk : chunks)
        for (int i = 0; i < mHeaderCount; ++i)
            WriteModuleHeader(chunk + kModuleIdAreaOffset[mHeaderIds[i]], mGlobals, mHeaderIds[i],
                              GetSlotField() + 1);
    uint8_t* working = banks->GetProgramChunk(0);
    if (mConnectionCountToLoad > 0)
        std::memcpy(working + kConnectionSlotsOffset, mToLoad,
                    sizeof(SConnectionRecord) * static_cast<size_t>(mConnectionCountToLoad));
}

TestKernel::TestKernel(AudioThreadIOCommunicator* communicator) : SoftwareAudioKernel(communicator)
{
    InstallGlobals(new KernelGlobals());
}

TestKernel::~TestKernel()
{
    // Must run while this class is still alive: from the base destructor, virtual calls would no
    // longer reach the overrides here.
    PreDestruct();
    delete mProgram;
}

int TestKernel::CreateVoices()
{
    for (Voice*& v : mVoices)
        v = new Voice();
    return 0;
}

void TestKernel::DestroyVoices()
{
    for (Voice*& v : mVoices)
    {
        delete v;
        // Cleared so that a repeated call deletes nothing twice.
        v = nullptr;
    }
}

float* TestKernel::GetOutputBuffer(int channel)
{
    // A stopped slot yields the silent buffer whatever the channel; a running one yields null for
    // channels other than 0 and 1.
    if (!IsSlotRunning())
        return KernelGlobals::GetSilentLargeBuffer()->Samples();
    return channel == 0 || channel == 1 ? mOutputSamples[channel] : nullptr;
}

void TestKernel::Record(int32_t kind, int32_t a, uint32_t b)
{
    // Once the log is full, further entries are dropped until ClearLog.
    if (mLogCount < static_cast<int>(sizeof(mLog) / sizeof(mLog[0])))
        mLog[mLogCount++] = SEntry{kind, a, b};
}

int TestKernel::SetInternalParameter(int32_t channel, uint32_t value)
{
    Record(SEntry::kInternalParameter, channel, value);
    return 0;
}

int TestKernel::CreatePrograms()
{
    mProgram = new TestProgram(this);
    static const int kAll[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // Ids 0 to 18 belong to the program; CreateKernelModules writes 19 to 23.
    mProgram->SetHeaderModules(kAll, 19);
    mPrograms[0] = mProgram;
    return 0;
}

int TestKernel::CreateKernelModules()
{
    ++mCreateKernelModulesCalls;
    static const int kIds[] = {20, 22, 21, 23, 19};
    for (int id : kIds)
        WriteModuleHeader(GetKernelModuleMemory(id), mGlobals, id, 0);
    return 0;
}

InstrumentShapedTestKernel::InstrumentShapedTestKernel(AudioThreadIOCommunicator* communicator)
    : TestKernel(communicator)
{
}

int InstrumentShapedTestKernel::FilterCommand(uint32_t word)
{
    if (IsSlotRunning())
        return kFilterAccept;
    const uint32_t opcode = word & 0x7Fu;
    // For opcode 83 the second byte decides: 0x00000053 is dropped, 0x00000153 passes.
    if (opcode == 15 || opcode == 16 || (opcode == 83 && ((word >> 8) & 0xFFu) == 0))
        return kFilterDrop;
    return kFilterAccept;
}

int InstrumentShapedTestKernel::Process(KernelProcessFrame* frame)
{
    ScopedDenormalMode denormals;
    // Without a frame there is no MIDI or output to handle, only the control step.
    if (frame == nullptr)
        return ControlStep();
    ProcessMidiEventList(frame->mMidiEvents);
    Lock();
    const int result = Parse();
    Unlock();
    if (!mMute)
        for (int ch = 0; ch < 2 && ch < frame->mOutputCount; ++ch)
            if (frame->mOutputs[ch] != nullptr)
                std::memset(frame->mOutputs[ch], 0, sizeof(float) * 32);
    return result;
}

void InstrumentShapedTestKernel::HandleMidiEvent(const MidiEvent& event)
{
    const int status = event.mData[0];
    // Channel 0 accepts all channels; otherwise numbering starts at 1, so status 0x92 passes for
    // channel 3.
    if (mMidiChannel != 0 && (status & 0x0F) + 1 != mMidiChannel)
        return;
    const int high = status & 0xF0;
    if (high != 0x80 && high != 0x90)
        return;
    // Status 0x90, note 60, velocity 100 is logged as mA = 60, mB = 0x6490.
    Record(SEntry::kNote, event.mData[1],
           static_cast<uint32_t>(status) | (static_cast<uint32_t>(event.mData[2]) << 8));
}

TestFrame::TestFrame()
{
    // The frame points into this object, so a copy would still refer to the original's buffers.
    mFrame.mOutputs[0] = mLeft;
    mFrame.mOutputs[1] = mRight;
    mFrame.mOutputCount = 2;
    mFrame.mMidiEvents = &mMidi;
    mFrame.mRealtime = 1;
}

bool WriteCommand(SoftwareAudioKernel& kernel, std::initializer_list<uint32_t> words)
{
    uint32_t buffer[64];
    int n = 0;
    for (uint32_t w : words)
        if (n < 64)
            buffer[n++] = w;
    return kernel.GetCommandFifo().WriteWords(buffer, n);
}

void RunStartUp(SoftwareAudioKernel& kernel)
{
    // Each command gets its own frame-less block, so the first is processed before the second is
    // queued.
    WriteCommand(kernel, {0x00008021u});
    kernel.Process(nullptr);
    WriteCommand(kernel, {0x000081A3u, 0u});
    kernel.Process(nullptr);
}

} // namespace Vantrel::TestSupport
