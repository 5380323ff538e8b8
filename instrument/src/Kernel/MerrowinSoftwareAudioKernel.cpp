/*
 * Joins a tone engine, reached through tone_callback, to the effects chain in mFx, and steers both
 * from numbered internal channels and MIDI notes. For each block ProcessFrames parses the
 * commands, plays the MIDI events, renders 32 stereo frames, runs them through the chain and
 * writes the scaled result. SetInternalParameter decides whether a channel belongs to the engine,
 * the chain or the kernel's own state, such as the velocity curve. Engine parameters are set
 * through SetEngineParameter, which keeps a copy in mMirror so that the user's settings can be
 * sent again.
 */
#include "MerrowinSoftwareAudioKernel.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

#include "tone_engine.h"
#include "tone_engine_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Vantrel
{

namespace
{

constexpr const char* kSource =
    "AudioFramework/VantrelLibAudioV2/src/Software/Merrowin/MerrowinSoftwareAudioKernel";
// Very nearly 1/127, so a MIDI velocity of 127 becomes about 1.0 and 64 about 0.504.
constexpr float kVelocityScale = 0.007874016f;
constexpr int kKernelModules[] = {20, 22, 21, 23, 19};
constexpr int kProgramModules[] = {7, 8, 9, 12, 13, 6, 17, 11, 4, 14, 15, 18, 2, 16};
// Engine parameters the user controls, written back after a reset or a
// model-state load.
constexpr int kUserParameters[] = {29, 28, 10, 30, 33, 9, 23, 24, 25, 27, 18, 20, 21, 19, 17};
// Engine parameter of each engine channel 0-17 (18 is the reset).
constexpr int kChannelParameter[] = {8, 14, 15, 29, 28, 10, 30, 33, 9, 11, 23, 24, 25, 27, 34, 35, 0, 7};

// Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0. Going through
// memcpy avoids the undefined behaviour of a pointer cast.
float AsFloat(uint32_t value)
{
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

int64_t Engine(int32_t op, void* handle, ToneBlock* block)
{
    return tone_callback(op, handle, block);
}

// Writes the globals pointer at offset 0, then two packed words. The first holds the instance in
// bits 12 to 15 and the kind from bit 16; the second holds a set bit 0, the level from bit 8, the
// module id from bit 16 and the target from bit 24. Module 7 with target 1 gives 0x01070001 plus
// its level bits. A null area is skipped.
void WriteModuleHeader(uint8_t* area, KernelGlobals* globals, int moduleId, int target)
{
    if (area == nullptr)
        return;
    StoreAt<uint64_t>(area, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(globals)));
    StoreAt<uint32_t>(area, 8,
                      (static_cast<uint32_t>(kModuleIdInstance[moduleId] & 0xFu) << 12) |
                          (static_cast<uint32_t>(kModuleIdKind[moduleId]) << 16));
    StoreAt<uint32_t>(area, 12,
                      1u | (static_cast<uint32_t>(kModuleIdLevel[moduleId]) << 8) |
                          (static_cast<uint32_t>(moduleId) << 16) | (static_cast<uint32_t>(target) << 24));
}

} // namespace

struct MerrowinSoftwareAudioKernel::SProgramBlock
{
    explicit SProgramBlock(FxProcessor* fx) : mProgram(&mLeft, &mRight, fx) {}

    // The buffers must stay declared before mProgram, which receives their addresses: members are
    // built in this order and destroyed in reverse, so the buffers outlive the program.
    LargeAnalogBuffer mLeft;
    LargeAnalogBuffer mRight;
    MerrowinProgram mProgram;
};

void MerrowinProgram::GetOutputBuffers(AnalogBuffer** left, AnalogBuffer** right)
{
    *left = mLeft;
    *right = mRight;
}

void MerrowinProgram::GetOutputs(float** left, float** right)
{
    *left = mLeft->Samples();
    *right = mRight->Samples();
}

// Level 0 is left to the base class. Level 1 only copies the two source buffers into the program's
// outputs, and leaves those as they are when a source is missing. Other levels do nothing.
int MerrowinProgram::ProcessModulesAtLevel(int level, AnalogBuffer** sources)
{
    if (level == 0)
        return Program::ProcessModulesAtLevel(level, sources);
    if (level == 1 && sources != nullptr && sources[0] != nullptr && sources[1] != nullptr)
    {
        std::memcpy(mLeft->Samples(), sources[0]->Samples(), sizeof(float) * 32);
        std::memcpy(mRight->Samples(), sources[1]->Samples(), sizeof(float) * 32);
    }
    return 0;
}

SSynthModule* MerrowinProgram::GetProgramModule(int moduleIndex)
{
    return mManager.FindProgramModule(moduleIndex);
}

void MerrowinProgram::PrepareChunk(void**, AnalogBuffer**)
{
    ProgramDataBanks* banks = mGlobals->mProgramDataBanks;
    uint8_t* chunks[2] = {banks->GetProgramChunk(0), banks->GetCurrentProgramChunk(0)};
    // Program modules carry the slot field plus one as their target, which keeps them apart from
    // the kernel modules, written with target 0.
    const int target = GetSlotField() + 1;
    for (uint8_t* chunk : chunks)
        if (chunk != nullptr)
            for (int id : kProgramModules)
                WriteModuleHeader(chunk + kModuleIdAreaOffset[id], mGlobals, id, target);
}

MerrowinSoftwareAudioKernel::MerrowinSoftwareAudioKernel(AudioThreadIOCommunicator* communicator,
                                                         void** instanceHolder)
    : SoftwareAudioKernel(communicator), mInstanceHolder(instanceHolder)
{
    InstallGlobals(new MerrowinKernelGlobals());
}

MerrowinSoftwareAudioKernel::~MerrowinSoftwareAudioKernel()
{
    mFx.Shutdown();
    try
    {
        // An exception leaving a destructor would end the program, so a failure here is only
        // reported.
        PreDestruct();
    }
    catch (...)
    {
        AudioFrameworkAssert("0", kSource, __LINE__);
    }
    // The program is a member of mProgramBlock and not an allocation of its own, so its entry must
    // be cleared before the block is deleted. The base destructor runs after this body and would
    // otherwise find a dangling pointer.
    if (mPrograms[0] == &mProgramBlock->mProgram)
        mPrograms[0] = nullptr;
    delete mProgramBlock;
    mProgramBlock = nullptr;
    mProgram = nullptr;
}

void MerrowinSoftwareAudioKernel::PostConstruct()
{
    ToneBlock block{};
    block.a = const_cast<unsigned char*>(tone_model_states[kDefaultModelState]);
    block.i0 = tone_model_state_sizes[kDefaultModelState];
    block.i1 = 0;
    Engine(TONE_OP_LOAD_STATE, Instance(), &block);
    // Reads the parameters back after the state load, so that mMirror starts with the values the
    // loaded state brought. Without this, ResendUserParameters would overwrite them with whatever
    // the mirror held before.
    for (int i = 0; i < kEngineParameterCount; ++i)
    {
        ToneBlock get{};
        get.i0 = i;
        get.i1 = 0;
        Engine(TONE_OP_GET_PARAM, Instance(), &get);
        mMirror[i] = get.f;
    }
    SoftwareAudioKernel::PostConstruct();
}

int MerrowinSoftwareAudioKernel::FilterCommand(uint32_t word)
{
    if (IsSlotRunning())
        return SoftwareAudioKernel::FilterCommand(word);
    // The instrument's program slot never runs, so a connection or program
    // command held for it would block the ring for good; the product never
    // sends them, and they are dropped and counted instead.
    const uint32_t opcode = KernelOp::OpcodeOf(word);
    if (opcode == KernelOp::kAddConnection || opcode == KernelOp::kRemoveConnection ||
        (opcode == KernelOp::kSoftwareCommand && ((word >> 8) & 0xFFu) == KernelOp::kSoftwareProgramModule))
    {
        ++mCounters.mDroppedHeldCommands;
        return kFilterDrop;
    }
    return SoftwareAudioKernel::FilterCommand(word);
}

void MerrowinSoftwareAudioKernel::SetSampleRate(float rate)
{
    // An unchanged rate stops here, before the engine and the chain are set up for it again.
    if (mGlobals == nullptr || rate == mGlobals->mSampleRate)
        return;
    SetEngineParameter(TONE_PARAM_SAMPLE_RATE, rate);
    mFx.SetSampleRate(rate);
    SoftwareAudioKernel::SetSampleRate(rate);
}

int MerrowinSoftwareAudioKernel::CreatePrograms()
{
    mProgramBlock = new SProgramBlock(&mFx);
    mProgram = &mProgramBlock->mProgram;
    mPrograms[0] = mProgram;
    return 0;
}

int MerrowinSoftwareAudioKernel::CreateKernelModules()
{
    for (int id : kKernelModules)
        WriteModuleHeader(GetKernelModuleMemory(id), mGlobals, id, 0);
    return 0;
}

int MerrowinSoftwareAudioKernel::CreateVoices()
{
    // Overwrites the pointers without deleting what they held, so existing voices have to go
    // through DestroyVoices first.
    for (Voice*& v : mVoices)
        v = new Voice();
    return 0;
}

void MerrowinSoftwareAudioKernel::DestroyVoices()
{
    for (Voice*& v : mVoices)
    {
        delete v;
        v = nullptr;
    }
}

float* MerrowinSoftwareAudioKernel::GetOutputBuffer(int channel)
{
    // Both bits are required: a state word with only 0x100 set still yields the silent buffer. In
    // that state any channel number gets silence, whereas a running program returns null for
    // channels other than 0 and 1.
    constexpr uint32_t kLoadedAndRunning = 0x100u | 0x10u;
    if ((GetSlotStateWord() & kLoadedAndRunning) != kLoadedAndRunning || mProgram == nullptr)
        return KernelGlobals::GetSilentLargeBuffer()->Samples();
    if (channel == 0)
        return mProgram->LeftSamples();
    if (channel == 1)
        return mProgram->RightSamples();
    return nullptr;
}

void MerrowinSoftwareAudioKernel::InitEffectsChain()
{
    uint8_t* chunk =
        mGlobals->mProgramDataBanks != nullptr ? mGlobals->mProgramDataBanks->GetProgramChunk(0) : nullptr;
    mFx.Init(chunk, mGlobals);
}

void MerrowinSoftwareAudioKernel::SetEngineParameter(int index, float value)
{
    ToneBlock block{};
    block.i0 = index;
    block.i1 = 0;
    block.i2 = 0;
    block.f = value;
    Engine(TONE_OP_SET_PARAM, Instance(), &block);
    // The engine is handed every index, but only those inside the mirror are remembered.
    if (index >= 0 && index < kEngineParameterCount)
        mMirror[index] = value;
}

void MerrowinSoftwareAudioKernel::ResendUserParameters()
{
    for (int index : kUserParameters)
        SetEngineParameter(index, mMirror[index]);
}

// Maps a velocity through straight segments between the curve points. With points (0, 0), (0.5,
// 0.8) and (1, 1), a velocity of 0.25 lies on the first segment, whose slope is 1.6, and becomes
// 0.4. With fewer than two points, or beyond the last one, the velocity passes unchanged.
float MerrowinSoftwareAudioKernel::CurveVelocity(float velocity) const
{
    float v = velocity;
    const int count = std::clamp<int32_t>(mCurveCount, 0, kCurvePoints);
    for (int i = 0; i + 1 < count; ++i)
    {
        // Takes the first segment whose right end reaches the velocity, so the X values must
        // ascend. A velocity left of the first point uses the first segment's line extended, and
        // the clamp below keeps the result within 0 to 1.
        if (mCurveX[i + 1] >= v)
        {
            const float width = mCurveX[i + 1] - mCurveX[i];
            // Two points at the same X make a vertical step; taking the right-hand Y avoids a
            // division by zero.
            if (width == 0.0f)
            {
                v = mCurveY[i + 1];
            }
            else
            {
                const float slope = (mCurveY[i + 1] - mCurveY[i]) / width;
                v = slope * v + (mCurveY[i] - mCurveX[i] * slope);
            }
            if (v < 0.0f)
                v = 0.0f;
            else if (v > 1.0f)
                v = 1.0f;
            break;
        }
    }
    // A NaN velocity matches no segment and ends up here as 0, which PlayNote turns into a
    // note-off.
    return std::isfinite(v) ? v : 0.0f;
}

void MerrowinSoftwareAudioKernel::PlayNote(int note, float velocity, bool noteOn)
{
    const float v = CurveVelocity(velocity);
    ToneBlock block{};
    block.i0 = note;
    block.i1 = 0;
    block.f = v;
    // The test uses the velocity after the curve, so a note-on that the curve maps to 0 is sent as
    // a note-off.
    Engine(v != 0.0f && noteOn ? TONE_OP_NOTE_ON : TONE_OP_NOTE_OFF, Instance(), &block);
}

void MerrowinSoftwareAudioKernel::PostNoteMessage(int status, int data1, int data2)
{
    if (mCommunicator == nullptr)
        return;
    StoreAt<uint32_t>(mCommunicator->mBuffer, 0, 0x000C0000u);
    StoreAt<uint32_t>(mCommunicator->mBuffer, 4, 1u);
    // Packs the status without its channel in bits 8 to 15, the note from bit 16 and the velocity
    // from bit 24: status 0x93, note 60 and velocity 100 give 0x643C9000. Internal channel 95
    // unpacks the same layout.
    StoreAt<uint32_t>(mCommunicator->mBuffer, 8,
                      (static_cast<uint32_t>(status & 0xF0) << 8) | (static_cast<uint32_t>(data1) << 16) |
                          (static_cast<uint32_t>(data2) << 24));
    mCommunicator->mLength = 12;
    ForwardIOMessage();
}

void MerrowinSoftwareAudioKernel::HandleMidiEvent(const MidiEvent& event)
{
    const int status = event.mData[0];
    // 0 listens to every MIDI channel; otherwise the number counts from 1, so status 0x93 is heard
    // when mMidiChannel is 4.
    if (mMidiChannel != 0 && (status & 0x0F) + 1 != mMidiChannel)
        return;
    const int high = status & 0xF0;
    if (high != 0x80 && high != 0x90)
        return;
    const int data1 = event.mData[1] & 0x7F;
    const int data2 = event.mData[2] & 0x7F;
    PlayNote(data1, static_cast<float>(data2) * kVelocityScale, high == 0x90);
    // Passes on the velocity as it was played, before the curve.
    PostNoteMessage(status, data1, data2);
}

void MerrowinSoftwareAudioKernel::ResetSound(bool settleNow)
{
    ToneBlock block{};
    block.i0 = TONE_RESET_AT_ONCE;
    Engine(TONE_OP_RESET, Instance(), &block);
    // Has to follow the engine reset, or the reset would come after the user's values and could
    // undo them.
    ResendUserParameters();
    mFx.ClearSound(settleNow);
}

// Returns 0 for a channel handled here, 1 for one the effects chain accepted and -1 for one that
// has no meaning. The range tests run in ascending order, so each relies on the earlier ones
// having returned.
int MerrowinSoftwareAudioKernel::SetInternalParameter(int32_t channel, uint32_t value)
{
    // The same 32 bits are read in two ways, and each channel must pick the right one: a switch
    // sends the integer 1, which as float bits would be a tiny denormal, about 1.4e-45.
    const float f = AsFloat(value);
    const float intAsFloat = static_cast<float>(value);
    if (channel < 0)
        return -1;
    if (channel <= 17)
    {
        SetEngineParameter(kChannelParameter[channel], f);
        return 0;
    }
    if (channel == 18)
    {
        // All sounds off, a panic: the voices fade out; the chain's tails
        // ring on.
        ToneBlock block{};
        Engine(TONE_OP_RESET, Instance(), &block);
        ResendUserParameters();
        return 0;
    }
    if (channel == 19)
    {
        SetEngineParameter(TONE_PARAM_POLYPHONY, f);
        return 0;
    }
    if (channel == 20)
    {
        SetEngineParameter(TONE_PARAM_WAH_ON, value != 0 ? 1.0f : 0.0f);
        return 0;
    }
    if (channel <= 24)
    {
        // Channels 21 to 24 address engine parameters 18 to 21, so channel 23 sets parameter 20.
        SetEngineParameter(18 + (channel - 21), f);
        return 0;
    }
    if (channel <= FxChannel::kDelayOn)
    {
        const bool integer = channel == FxChannel::kChorusOn || channel == FxChannel::kFlangerOn ||
                             channel == FxChannel::kPhaserOn || channel == FxChannel::kCompressorOn ||
                             channel == FxChannel::kOverdriveOn || channel == FxChannel::kDelayOn;
        return mFx.SetModuleChannel(channel, integer ? intAsFloat : f) ? 1 : 0;
    }
    switch (channel)
    {
    case 63:
        return -1;
    case 64:
        // Converts decibels to a linear gain: 0 gives 1.0, -6 about 0.501 and +6 about 1.995.
        mFx.SetLevel(static_cast<float>(std::pow(10.0, static_cast<double>(f) * 0.05)));
        return 0;
    case 65:
        // The comparison is unsigned, so a negative number sent as a state also fails it and never
        // indexes the table.
        if (value < static_cast<uint32_t>(kModelStateCount))
        {
            ToneBlock block{};
            block.a = const_cast<unsigned char*>(tone_model_states[value]);
            block.i0 = tone_model_state_sizes[value];
            block.i1 = 0;
            Engine(TONE_OP_LOAD_STATE, Instance(), &block);
        }
        else
        {
            ++mCounters.mBadModelStates;
            AudioFrameworkAssert("inStateNum < VelmoraEngineStates::kNumVelmoraEngineStates", kSource,
                                 __LINE__);
        }
        ResendUserParameters();
        return 0;
    case 77:
        mFx.SetAmpEnabled(intAsFloat);
        return 0;
    case 78:
        mFx.SetToneCircuitParameter(1, f);
        return 0;
    case 79:
        mFx.SetToneCircuitParameter(0, f);
        return 0;
    case 80:
        mFx.SetToneCircuitChoice(intAsFloat);
        return 0;
    case 81:
        mFx.SetPreampParameter(0, intAsFloat);
        return 0;
    case 87:
        mFx.SetPowerAmpEnabled(static_cast<int32_t>(value));
        return 0;
    case 92:
        mFx.SetAmpChoice(static_cast<int32_t>(value));
        return 0;
    case 93:
        mMidiChannel = static_cast<int32_t>(value);
        return 0;
    case 94:
        mMute = value != 0;
        return 0;
    case 95:
    {
        // Status from bits 8 to 15, note from 16 to 22, velocity from bit 24: 0x643C9000 plays
        // note 60 at about 0.787 before the curve. A status other than 0x90 ends the note.
        const int status = static_cast<int>((value >> 8) & 0xFFu);
        const int note = static_cast<int>((value >> 16) & 0x7Fu);
        const float velocity = static_cast<float>((value >> 24) & 0xFFu) * kVelocityScale;
        PlayNote(note, velocity, status == 0x90);
        return 0;
    }
    case 96:
        // The stepped parameter sends 0..5; a larger count would index past
        // the five points.
        mCurveCount = std::clamp<int32_t>(static_cast<int32_t>(value), 0, kCurvePoints);
        return 0;
    default:
        break;
    }
    if (channel >= 66 && channel <= 76)
    {
        // These channels are amplifier parameters 4, 8 and 10, which arrive as integers; the
        // others carry float bits.
        const bool integer = channel == 70 || channel == 74 || channel == 76;
        mFx.SetAmpParameter(channel - 66, integer ? intAsFloat : f);
        return 0;
    }
    if (channel >= 82 && channel <= 86)
    {
        // Channels 82 to 86 fill preamplifier parameters 1 to 5; parameter 0 has its own case
        // above, since it arrives as an integer.
        mFx.SetPreampParameter(channel - 81, f);
        return 0;
    }
    if (channel >= 88 && channel <= 91)
    {
        mFx.SetSlotType(channel - 88, static_cast<int32_t>(value));
        return 0;
    }
    if (channel >= 97 && channel <= 101)
    {
        mCurveY[channel - 97] = f;
        return 0;
    }
    if (channel >= 102 && channel <= 104)
    {
        // Channels 102 to 104 set the X of points 1 to 3. The X of the first and the last point
        // cannot be changed from here, while all five Y values can.
        mCurveX[channel - 101] = f;
        return 0;
    }
    return -1;
}

int MerrowinSoftwareAudioKernel::Process(KernelProcessFrame* frame)
{
    return ProcessFrames(frame, 32);
}

int MerrowinSoftwareAudioKernel::ProcessFrames(KernelProcessFrame* frame, int32_t frames)
{
    // Held to the end of the function, so its mode covers the engine and the chain as well as the
    // parsing.
    ScopedDenormalMode denormals;
    if (frame == nullptr)
        return ControlStep();

    // The commands the processor wrote before this block (its parameter
    // changes, delivered at the block's start) act before the block's notes:
    // the velocity curve, channel filter or model state of the block's first
    // note are the ones set for it. The other way round a note in the very
    // first block met the initial curve, which ends every note.
    Lock();
    const int result = Parse();
    Unlock();
    ProcessMidiEventList(frame->mMidiEvents);
    // Muted, the commands and notes above still take effect, but neither the engine nor the chain
    // runs, and the output buffers keep what the caller left in them.
    if (mMute)
        return result;

    // The engine writes every frame of a block it renders, and the chain every
    // frame of its outputs: only a refused render leaves the block to clear.
    alignas(16) float engineLeft[32];
    alignas(16) float engineRight[32];
    float* pair[2] = {engineLeft, engineRight};
    ToneBlock block{};
    block.a = pair;
    // The engine renders 32 frames whatever count was asked for, which matches
    // FxProcessor::kBlockSize; the two must stay equal.
    block.i0 = 32;
    block.i1 = frame->mRealtime != 0 ? 1 : 0;
    if (Engine(TONE_OP_RENDER, Instance(), &block) != TONE_OK)
    {
        std::memset(engineLeft, 0, sizeof engineLeft);
        std::memset(engineRight, 0, sizeof engineRight);
    }

    alignas(16) float chainLeft[32];
    alignas(16) float chainRight[32];
    mFx.Process(engineLeft, engineRight, chainLeft, chainRight, frame->mRealtime != 0);

    // The record may hold fewer frames than the engine's block.
    const int32_t n = std::clamp<int32_t>(frames, 0, 32);
    const float* results[2] = {chainLeft, chainRight};
    // Writes two channels at most, fewer if the frame has fewer, and passes over a null channel
    // without losing the other.
    for (int ch = 0; ch < 2 && ch < frame->mOutputCount; ++ch)
    {
        float* out = frame->mOutputs[ch];
        if (out == nullptr)
            continue;
        for (int32_t i = 0; i < n; ++i)
            out[i] = results[ch][i] * 4.0f;
    }
    return result;
}

} // namespace Vantrel
