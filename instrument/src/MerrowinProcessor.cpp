/*
 * Joins the tone engine, the instrument kernel and the generic processor into one electric-piano
 * processor. The constructor starts the engine, loads its data, creates an instance, builds the
 * kernel on that instance's handle and hands the finished mapper and link to the base class; the
 * destructor takes them down in the opposite order. Audio blocks and control steps reach the
 * kernel through KernelLink. Construction leaves the engine unprepared: SetSampleRate prepares it,
 * and prepares it again when the whole-number rate changes. TailFramesOf works from a parameter
 * record and shares only the mapper and an atomic copy of the rate with the rest.
 */
#include "MerrowinProcessor.h"

#include "MerrowinProcessorFactory.h"
#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelOpcodes.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Software/LibAParamMappers/MerrowinLibAMappersFactory.h"
#include "Kernel/MerrowinSoftwareAudioKernel.h"
#include "ProcessorState.h"
#include "ProcessorTail.h"

#include "tone_engine.h"
#include "tone_engine_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Vantrel::Processor
{

namespace
{

constexpr const char* kSource = "instrument/src/MerrowinProcessor";
// Rates outside these limits are clamped, not refused: 8000 becomes 11025.
constexpr float kMinRate = 11025.0f;
constexpr float kMaxRate = 192000.0f;

void EngineCallback(int32_t code, uint64_t, uint64_t)
{
    // Other callback codes are ignored. The counter needs no ordering, as no other data is
    // published through it.
    if (code == TONE_CALLBACK_ASSERT)
    {
        MerrowinProcessor::sEngineDiagnostics.fetch_add(1, std::memory_order_relaxed);
        AudioFrameworkAssert("tone engine diagnostic", kSource, __LINE__);
    }
}

} // namespace

std::atomic<uint32_t> MerrowinProcessor::sEngineDiagnostics{0};

void ToneEngineLibrary::Start()
{
    // Writable arrays, because the block's pointer field is not const; being static, they stay
    // valid after the call returns.
    static char vendor[] = "Vantrel";
    static char product[] = "Corvana";
    static char version[] = "1.0.0";
    ToneBlock block{};
    block.a = vendor;
    block.b = product;
    block.c = version;
    block.i0 = 4;
    block.i1 = TONE_PARAM_COUNT;
    block.i2 = 60;
    block.callback = &EngineCallback;
    tone_callback(TONE_OP_START, nullptr, &block);
}

void ToneEngineLibrary::LoadData(const void* data, int32_t size)
{
    ToneBlock block{};
    block.a = const_cast<void*>(data);
    block.i0 = size;
    tone_callback(TONE_OP_LOAD_DATA, nullptr, &block);
}

void ToneEngineLibrary::Shutdown()
{
    tone_callback(TONE_OP_SHUTDOWN, nullptr, nullptr);
}

void* ToneEngineLibrary::CreateInstance()
{
    // The engine returns the handle in the block's a field. The block starts zeroed, so if nothing
    // is written there the result is null, which SInstanceHolder turns into an exception.
    ToneBlock block{};
    tone_callback(TONE_OP_CREATE, nullptr, &block);
    return block.a;
}

void ToneEngineLibrary::DestroyInstance(void* instance)
{
    // The library-wide operations above pass null as the instance, so a null handle must not go
    // out with a destroy request.
    if (instance != nullptr)
        tone_callback(TONE_OP_DESTROY, instance, nullptr);
}

MerrowinProcessor::SEngineSession::SEngineSession()
{
    ToneEngineLibrary::Start();
}

MerrowinProcessor::SEngineSession::~SEngineSession()
{
    ToneEngineLibrary::Shutdown();
}

// When this throws, its own destructor does not run, so no null handle is destroyed; the session
// already held by the processor still shuts the engine down.
MerrowinProcessor::SInstanceHolder::SInstanceHolder() : mHandle(ToneEngineLibrary::CreateInstance())
{
    // A null handle would address the engine library itself.
    if (mHandle == nullptr)
        throw std::runtime_error("the tone engine could not create an instance");
}

MerrowinProcessor::SInstanceHolder::~SInstanceHolder()
{
    ToneEngineLibrary::DestroyInstance(mHandle);
}

// The generic processor's view of the instrument kernel.
class MerrowinProcessor::KernelLink : public IProcessorKernel
{
public:
    explicit KernelLink(MerrowinSoftwareAudioKernel& kernel) : mKernel(kernel) {}

    void SetTempo(float tempo) override { mKernel.SetTempo(tempo); }
    float GetSampleRate() const override { return mKernel.GetSampleRate(); }
    void SetSampleRate(float rate) override { mKernel.SetSampleRate(rate); }
    void RestartProgram(int32_t program) override { mKernel.RestartProgram(program); }
    void ResetSound(bool settleNow) override { mKernel.ResetSound(settleNow); }
    // A step without a frame carries no audio. The constructor uses it to execute each queued
    // set-up command before sending the next.
    void ControlStep() override { mKernel.Process(nullptr); }

    // The kernel's record is kept between blocks rather than cleared whole
    // (two tables of 32 channels) for each one: the channels past this
    // block's counts are null, as in a fresh record.
    void Process(const ProcessorKernelFrame& frame) override
    {
        KernelProcessFrame& kernelFrame = mFrame;
        const int32_t inputs = std::clamp<int32_t>(frame.mInputCount, 0, 32);
        for (int32_t i = 0; i < inputs; ++i)
            kernelFrame.mInputs[i] = frame.mInputs[i];
        // mInputCount still holds the previous block's count here, so it may be updated only after
        // this loop. Going from 4 inputs to 2 nulls entries 2 and 3; going from 2 to 4 nulls
        // nothing.
        for (int32_t i = inputs; i < kernelFrame.mInputCount; ++i)
            kernelFrame.mInputs[i] = nullptr;
        kernelFrame.mInputCount = inputs;
        const int32_t outputs = std::clamp<int32_t>(frame.mOutputCount, 0, 32);
        for (int32_t i = 0; i < outputs; ++i)
            kernelFrame.mOutputs[i] = frame.mOutputs[i];
        for (int32_t i = outputs; i < kernelFrame.mOutputCount; ++i)
            kernelFrame.mOutputs[i] = nullptr;
        kernelFrame.mOutputCount = outputs;
        kernelFrame.mMidiEvents = frame.mMidiEvents;
        kernelFrame.mRealtime = frame.mRealtime ? 1 : 0;
        mKernel.ProcessFrames(&kernelFrame, frame.mFrameCount);
    }

private:
    // Not owned: the link has to be destroyed before the kernel.
    MerrowinSoftwareAudioKernel& mKernel;
    // Zeroed once, so the first block starts from counts of 0 and null channels.
    KernelProcessFrame mFrame{};
};

MerrowinProcessor::MerrowinProcessor()
{
    mDescriptorTable.Init();

    mEngineSession = std::make_unique<SEngineSession>();
    ToneEngineLibrary::LoadData(reverb, reverb_nb_bytes);
    ToneEngineLibrary::LoadData(tone_keyscale_block, tone_keyscale_block_nb_bytes);
    mInstance = std::make_unique<SInstanceHolder>();

    // The kernel gets the address of the handle's cell, not the handle itself. The holder lives on
    // the heap and must outlive the kernel.
    mKernel = std::make_unique<MerrowinSoftwareAudioKernel>(&GetCommunicator(), &mInstance->mHandle);
    mKernel->PostConstruct();
    mLink = std::make_unique<KernelLink>(*mKernel);

    MerrowinPotardMappingFactory::CreateInstance();
    KernelGlobals& globals = *mKernel->GetGlobals();
    mPresetGenerator.Generate(*globals.mProgramDataBanks->GetOtherBank());

    // The two program set-up commands, each executed at once by a control step.
    // Bit 15 of each is the load flag; slot 0 is the kernel level.
    const uint32_t kernelLoad = KernelOp::kActivateSlot | 1u << 15;
    GetCommunicator().SendWords(&kernelLoad, 1);
    mLink->ControlStep();
    const uint32_t programLoad[2] = {KernelOp::kChangeProgram | KernelOp::kExtensionFlag | 1u << 8 | 1u << 15,
                                     0u};
    GetCommunicator().SendWords(programLoad, 2);
    mLink->ControlStep();

    mKernel->InitEffectsChain();

    mMappersMgr.Init(new MerrowinLibAMappersFactory(&globals), &globals);
    // The globals receive a raw pointer to a member of this processor. The destructor resets the
    // kernel in its body, before that member is destroyed.
    globals.mParamMappersMgr = &mMappersMgr;
    mParamMapper = std::make_unique<Merrowin2LibAParamMapper>(&mMappersMgr, &mDescriptorTable, &globals);
    SetLinks(&mDescriptorTable, mParamMapper.get(), mLink.get());
}

MerrowinProcessor::~MerrowinProcessor()
{
    // The base class was given raw pointers to the mapper and the link, so they are withdrawn
    // before either is freed. The link then goes before the kernel it refers to, and the kernel
    // before the instance whose handle cell it reads.
    ClearLinks();
    mParamMapper.reset();
    mLink.reset();
    mKernel.reset();
    // The instance goes before the engine's last start reference.
    mInstance.reset();
    mEngineSession.reset();
}

bool MerrowinProcessor::SetSampleRate(const float* rate)
{
    try
    {
        ReportAudioThreadEvents();
        // NaN has to be caught here: std::clamp would pass it through, and converting it to an
        // integer is undefined.
        if (rate == nullptr || std::isnan(*rate) || mKernel == nullptr)
            return false;
        const float clamped = std::clamp(*rate, kMinRate, kMaxRate);
        // Held until return, so the kernel's rate and the engine's preparation change under one
        // lock.
        std::lock_guard<std::mutex> setup(SetupGuard());
        mKernel->SetSampleRate(clamped);
        mKernelRate.store(clamped, std::memory_order_relaxed);
        // Compared as integers: a fractional host rate must not re-prepare
        // the engine (and cut every voice) on each call.
        const int32_t whole = static_cast<int32_t>(clamped);
        if (mEnginePrepared)
        {
            // The kernel has already taken the exact rate. Going from 44100 to 44100.5 updates the
            // kernel but leaves the engine prepared at 44100.
            if (mPreparedRate == whole)
                return true;
            tone_callback(TONE_OP_UNPREPARE, mInstance->mHandle, nullptr);
            // Cleared before preparing again, so that if the next call throws, a later
            // SetSampleRate neither unprepares twice nor returns early.
            mEnginePrepared = false;
        }
        ToneBlock block{};
        block.i0 = whole;
        block.i1 = 2;
        block.i3 = 32;
        tone_callback(TONE_OP_PREPARE, mInstance->mHandle, &block);
        mPreparedRate = whole;
        mEnginePrepared = true;
        return true;
    }
    catch (...)
    {
        return false;
    }
}

int64_t MerrowinProcessor::TailFramesOf(const uint8_t* record)
{
    if (mParamMapper == nullptr)
        return 0;
    auto normalised = [record](uint32_t id)
    {
        // Each value takes 4 bytes, and the second block counts from its own start: id 9 lies 36
        // bytes into block 1, id kHostParameterCount + 2 lies 8 bytes into block 2. The bytes are
        // copied because the record need not be aligned for a float.
        const uint32_t offset = id < static_cast<uint32_t>(kHostParameterCount)
                                    ? ProcessorState::kBlock1DataOffset + 4 * id
                                    : ProcessorState::kBlock2DataOffset + 4 * (id - kHostParameterCount);
        float value;
        std::memcpy(&value, record + offset, 4);
        return value;
    };
    auto value = [&](uint32_t id) { return mParamMapper->ConvertedValue(id, normalised(id)); };

    STailSettings settings;
    settings.mRate = mKernelRate.load(std::memory_order_relaxed);
    settings.mDamperDistance = value(5);
    // The effects' host parameters 9-44 and the chain's channels they reach.
    for (uint32_t id = 9; id <= 44; ++id)
    {
        // The ids are consecutive but the channels are not: 20 gives 36, 21 gives 38, 25 gives 42,
        // 26 gives 44 and 44 gives 62. Channels 37 and 43 are never produced, so their cells keep
        // the defaults of STailSettings.
        const int32_t channel = static_cast<int32_t>(id <= 20   ? id + 16
                                                     : id == 21 ? 38
                                                     : id <= 25 ? id + 17
                                                     : id == 26 ? 44
                                                                : id + 18);
        // Channels outside the chain's cells are skipped, which keeps the rebased index from going
        // below zero.
        if (channel >= FxProcessor::kFirstCellChannel && channel <= FxChannel::kLastCell)
            settings.mCells[channel - FxProcessor::kFirstCellChannel] = value(id);
    }
    settings.mOn[FxProcessor::kChorus] = value(16) != 0.0f;
    settings.mOn[FxProcessor::kFlanger] = value(21) != 0.0f;
    settings.mOn[FxProcessor::kPhaser] = value(26) != 0.0f;
    settings.mOn[FxProcessor::kCompressor] = value(33) != 0.0f;
    settings.mOn[FxProcessor::kOverdrive] = value(37) != 0.0f;
    settings.mOn[FxProcessor::kDelay] = value(44) != 0.0f;
    settings.mGuitarAmpOn = value(71) != 0.0f;
    settings.mAmpChoice = static_cast<int32_t>(value(91));
    // The slot types occupy consecutive ids from 93, so slot 2 reads id 95.
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(FxProcessor::kSlotCount); ++slot)
        settings.mSlotTypes[slot] = static_cast<int32_t>(value(93 + slot));
    return TailFrames(settings);
}

bool MerrowinProcessor::GetOutgoingParameters(void** packets, int32_t* count)
{
    // The pointers are tested first, so a call with a null one never reaches TakeOutgoingRequest.
    // On success the caller gets a pointer to a member, valid only while the processor lives and
    // not to be freed.
    if (packets == nullptr || count == nullptr || !TakeOutgoingRequest())
        return false;
    *packets = &mPresetLoadingAnswer;
    *count = 1;
    return true;
}

void MerrowinProcessor::OnIOMessage(const void* message)
{
    // Only the first two bytes are read, by copy, so the message may have any alignment. A null
    // message and code 0 are both ignored silently.
    uint16_t code = 0;
    if (message != nullptr)
        std::memcpy(&code, message, sizeof(code));
    if (code == 0)
        return;
    // Unknown codes are reported and counted; throwing here would end the
    // audio thread's block.
    AudioFrameworkAssert("code de message inconnu", kSource, __LINE__);
    Counters().mUnknownIOMessages.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Vantrel::Processor

namespace Vantrel::Processor
{
// The caller owns the returned object. Exceptions from the constructor, such as a failed engine
// instance, pass through to it.
IProcessor* CreateLibraryProcessor()
{
    return new MerrowinProcessor();
}
} // namespace Vantrel::Processor
