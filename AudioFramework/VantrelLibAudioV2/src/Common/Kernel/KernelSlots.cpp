/*
 * Drives the life cycle of a single program slot: a program is faded out, its voices drained, its
 * resources given back and a new one started. Activate and ResetSlot only request a transition by
 * setting a fade state and a countdown; StepSlotStateMachine then carries it forward, at most one
 * state per call. The load, unload and clear methods do the actual work and report back through
 * flag bits in SlotWord(), which the state machine polls. The same word also holds the fade
 * countdown and the pending start count, so it must be edited with masks and not overwritten.
 */
#include "AudioFramework/Common/Kernel/KernelBase.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Common/Kernel/HostTime.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/KernelBase";
} // namespace

// Decodes bits 8 to 14 of the command word as the slot. Slot 1 prepares a program change and slot
// 0 takes the program out of use; both end in the same fade state, and any other slot number
// returns 0 without starting a transition.
int KernelBase::Activate(uint32_t word)
{
    const int slot = static_cast<int>((word >> 8) & 0x7Fu);
    const bool cleared = (SlotWord() & SlotState::kCleared) != 0;
    // A command that arrives in mid-transition goes back to the queue tail and is tried again
    // later, so returning 0 here does not mean the activation happened.
    if (!(cleared || IsSlotRunning()))
    {
        ++mFailedActivations;
        // The equality test reports a long streak of retries once, on the 16th failure, while the
        // 17th and later ones stay quiet. The next accepted activation resets the count.
        if (mFailedActivations == 16)
            mGlobals->ReportError(59, 3);
        if (!mCommandFifo.RequeueAtTail(word))
            return mGlobals->ReportError(59, 3);
        return 0;
    }
    mFailedActivations = 0;
    RefreshResourceSnapshot();
    Program* program = mPrograms[0];
    if (slot != 0)
    {
        if (slot != 1)
            return 0;
        SlotWord() &= ~SlotState::kMaskValid;
        mKernelBusy = 0;
        mActivationPending = 1;
        mPendingSlot = slot - 1;
        SlotWord() &= ~0x1F0u;
        mSustain[0] = 0;
        mSustainChanged[0] = 0;
        mNoteOffRing[0].mHeader = static_cast<uint32_t>(slot - 1) << 24;
        if (program != nullptr)
            program->StartFadeOut();
        // The cleared flag opens the gate above whatever the state is, so the state has to be
        // checked again before it is overwritten.
        const uint32_t state = GetSlotStateValue();
        if (state != SlotState::kRunningState && state != SlotState::kEmpty)
        {
            mGlobals->ReportError(59, 60);
            return 0;
        }
        SetSlotStateValue(SlotState::kFadeBeforeChange);
        // The countdown drops once per StepSlotStateMachine call, 4, 3, 2, 1, 0, so the fade lasts
        // until the fourth step.
        SetCountdown(4);
        if (program != nullptr)
            program->SetSlotField(slot - 1);
        // mRequested is wiped when the unload completes, so the resources of the outgoing program
        // are saved here for UnloadProgram to add back to mFreeResources.
        mCommitted[0] = mRequested[0];
    }
    else
    {
        mKernelBusy = 1;
        mActivationPending = 0;
        SlotWord() &= ~(0x1F0u | SlotState::kMaskValid);
        mSustain[0] = 0;
        mSustainChanged[0] = 0;
        mNoteOffRing[0].mHeader = 0;
        const uint32_t state = GetSlotStateValue();
        if (state != SlotState::kRunningState && state != SlotState::kEmpty)
        {
            mGlobals->ReportError(59, 61);
            return 0;
        }
        SetSlotStateValue(SlotState::kFadeBeforeChange);
        SetCountdown(4);
        if (program != nullptr)
        {
            program->StartFadeOut();
            program->SetSlotField(0);
        }
        mCommitted[0] = mRequested[0];
    }
    // The last argument takes the two upper bytes in swapped order. For the word 0x34128100 the
    // slot is 1, bit 15 gives 1 and the value is 0x1234.
    OnSlotActivated(slot, static_cast<int>((word >> 15) & 1u),
                    static_cast<int>(((word >> 16) & 0xFFu) << 8 | ((word >> 24) & 0xFFu)));
    return 0;
}

int KernelBase::ChangeProgram(int slot, int)
{
    if (slot != 0)
    {
        if (slot != 1)
            return -1;
        // Without a program, mRequested keeps its previous contents and the load command is still
        // queued.
        if (Program* program = mPrograms[0])
        {
            const uint32_t* res = program->GetManager().mProgramResources;
            mRequested[0].mWords[0] = res[0];
            mRequested[0].mWords[1] = res[1];
            mRequested[0].mWords[2] = res[2];
        }
        if (!mCommandFifo.PushWordToHead(KernelOp::kProgramLoaded + (static_cast<uint32_t>(slot) << 16)))
            return mGlobals->ReportError(70, 3);
        SetSlotStateValue(SlotState::kLoading);
    }
    mStatusWord |= 0x20000u;
    return 0;
}

// Moves the stereo output bus between real buffers and the shared silent one. Returns 0 when
// nothing changes or after a release, 2 after an allocation, and the ReportError result on
// failure; callers treat a negative value as failure.
int KernelBase::UpdateProgramBuffers(bool wanted, bool held)
{
    if (wanted == held)
        return 0;
    if (wanted)
    {
        AnalogBuffer* left = mGlobals->AllocateBuffer(1);
        AnalogBuffer* right = mGlobals->AllocateBuffer(1);
        // The bus members are assigned only once both allocations have succeeded, so a failure
        // leaves the bus on its earlier buffers.
        if (left == nullptr || right == nullptr)
        {
            mGlobals->ReleaseBuffer(left);
            mGlobals->ReleaseBuffer(right);
            return mGlobals->ReportError(5, 15);
        }
        left->SetReaderCount(left->GetReaderCount() + 1);
        right->SetReaderCount(right->GetReaderCount() + 1);
        mOutputBus[0] = left;
        mOutputBus[1] = right;
        mOutputSamples[0] = left->Samples();
        mOutputSamples[1] = right->Samples();
        return 2;
    }
    mGlobals->ReleaseBuffer(mOutputBus[0]);
    mGlobals->ReleaseBuffer(mOutputBus[1]);
    // Pointing back at the silent buffer keeps the sample pointers usable, and it is also how
    // ProgramLoaded and UnloadProgram later tell that no real buffers are held.
    mOutputBus[0] = mOutputBus[1] = KernelGlobals::GetSilentLargeBuffer();
    mOutputSamples[0] = mOutputSamples[1] = KernelGlobals::GetSilentLargeBuffer()->Samples();
    return 0;
}

// Starts the program and records the outcome in two flags: kLoaded only if the start was not
// aborted and the buffers are in place, kLoadFinished in every case. The first moves the state
// machine out of kLoading, the second out of kAwaitingLoad.
void KernelBase::ProgramLoaded(int)
{
    Program* program = mPrograms[0];
    for (AnalogBuffer*& b : mArrays.mProgramSources)
        b = nullptr;
    if (program != nullptr)
    {
        const bool held = mOutputBus[0] != KernelGlobals::GetSilentLargeBuffer();
        program->Start(mStartValues, mArrays.mProgramSources);
        if (mGlobals->mAbortFlag == 0)
        {
            if (UpdateProgramBuffers(program->GetManager().GetOutputBufferFlag(), held) >= 0)
            {
                // kAllocatingVoices waits for this count to reach zero, so a leftover from an
                // earlier program must not survive into the new one.
                SlotWord() &= ~(0xFu << SlotState::kPendingStartsShift);
                SlotWord() |= SlotState::kLoaded;
                if (mGlobals->IsMonoPlayMode(0))
                    AllocateVoicesAtLoad(0);
            }
        }
    }
    SlotWord() |= SlotState::kLoadFinished;
    MarkModulesChanged();
}

void KernelBase::UnloadProgram(int slot)
{
    Program* program = mPrograms[0];
    SlotWord() |= SlotState::kUnloading;
    if (program == nullptr)
        return;
    // Ownership is read from the bus pointer itself, so no separate flag has to be kept in step
    // with it.
    const bool held = mOutputBus[0] != KernelGlobals::GetSilentLargeBuffer();
    program->Stop(1);
    if (UpdateProgramBuffers(false, held) < 0)
        return;
    mFreeResources.Add(mCommitted[0]);
    program->SetSlotField(slot - 1);
    SlotWord() &= ~SlotState::kLoaded;
    if (uint8_t* chunk = program->GetChunk())
    {
        std::memset(chunk + 192, 0, 2808);
        // The pointer sits at byte 592, inside the cleared range of bytes 192 to 2999, so it must
        // be written after the memset or it would be lost.
        StoreAt<uint64_t>(chunk, 8 * 74, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(program)));
    }
    MarkModulesChanged();
}

// Marks the slot as empty without touching its state. kCleared lets Activate through and sends
// kAwaitingLoad to kEmpty instead of on to kLoading.
void KernelBase::ClearSlot(int slot)
{
    Program* program = mPrograms[0];
    SlotWord() |= SlotState::kCleared;
    mRequested[0].Clear();
    SlotWord() &= ~SlotState::kLoaded;
    if (program != nullptr)
    {
        program->SetSlotField(slot - 1);
        if (uint8_t* chunk = program->GetChunk())
        {
            std::memset(chunk + 192, 0, 2808);
            StoreAt<uint64_t>(chunk, 8 * 74, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(program)));
        }
    }
    MarkModulesChanged();
}

// Resets the loaded program in place: it goes through fade and drain but skips the unload, and
// kEnabled stays off until the state machine returns to running. Does nothing unless the slot is
// running and has a program.
void KernelBase::ResetSlot()
{
    Program* program = mPrograms[0];
    if (!IsSlotRunning() || program == nullptr)
        return;
    program->OnReset(0);
    SlotWord() &= ~SlotState::kEnabled;
    program->GetKeyboardEvents().Reset();
    program->GetKeyboardEvents().SetOwnerSlot(static_cast<uint32_t>(program->GetSlotField()));
    SetSlotStateValue(SlotState::kFadeAfterReset);
    SetCountdown(4);
    program->StartFadeOut();
}

int KernelBase::RestartProgram(int slot)
{
    if (slot != 0 && slot != 1)
        return 0;
    ResetSlot();
    return 0;
}

// Performs one step. changed is set only when the state moves, not on a plain countdown tick;
// message becomes 1 when an unload has completed; becameActive marks the end of an activation,
// including one that ends in kEmpty.
void KernelBase::StepSlotStateMachine(bool& changed, int32_t& message, bool& becameActive)
{
    changed = false;
    message = 0;
    becameActive = false;
    Program* program = mPrograms[0];
    const uint32_t state = GetSlotStateValue();
    switch (state)
    {
    case SlotState::kEmpty:
    case SlotState::kRunningState:
        break;
    case SlotState::kFadeBeforeChange:
    case SlotState::kFadeBeforeRestart:
    case SlotState::kFadeAfterReset:
    {
        // The mask keeps the result inside the four-bit field, which also means that a countdown
        // of 0 would wrap to 15 and not end the fade.
        const uint32_t countdown = ((SlotWord() >> SlotState::kCountdownShift) - 1) & 0xFu;
        SetCountdown(countdown);
        if (countdown != 0)
            break;
        SetSlotStateValue(state == SlotState::kFadeBeforeChange    ? SlotState::kDrainingBeforeUnload
                          : state == SlotState::kFadeBeforeRestart ? SlotState::kDrainingBeforeRestart
                                                                   : SlotState::kDrainingAfterReset);
        if (program != nullptr)
            program->StopFade();
        changed = true;
        // Voices are killed only after the fade has run out. The draining states then wait until
        // the slot's voice mask is zero.
        KillSlotVoices(0);
        break;
    }
    case SlotState::kUnloadingState:
        if (program == nullptr || program->GetRunState() == 1)
        {
            SetSlotStateValue(SlotState::kAwaitingLoad);
            changed = true;
            mRequested[0].Clear();
            message = 1;
        }
        break;
    case SlotState::kAwaitingLoad:
        // kCleared is tested first, so a cleared slot ends up empty even if kLoadFinished is set
        // as well.
        if (SlotWord() & SlotState::kCleared)
        {
            SetSlotStateValue(SlotState::kEmpty);
            changed = true;
            becameActive = true;
        }
        else if (SlotWord() & SlotState::kLoadFinished)
        {
            SetSlotStateValue(SlotState::kLoading);
            changed = true;
        }
        break;
    case SlotState::kDrainingBeforeUnload:
    case SlotState::kDrainingBeforeRestart:
    case SlotState::kDrainingAfterReset:
    {
        VoiceInfoList* list = mGlobals->mVoiceInfoList;
        if (list != nullptr && list->GetProgramVoiceMask(0) != 0)
            break;
        // Only a program change needs the unload command. Restart and reset keep the program, so
        // they go straight to voice allocation in mono play mode, or else back to running.
        if (state == SlotState::kDrainingBeforeUnload)
        {
            mCommandFifo.PushWordToHead(KernelOp::kUnloadProgram | 1u << 8 | 1u << 16);
            mCommandFifo.Commit();
            SetSlotStateValue(SlotState::kUnloadingState);
        }
        else if (mGlobals->IsMonoPlayMode(0))
        {
            mCommandFifo.PushWordToHead(KernelOp::kAllocateVoices | 1u << 8);
            mCommandFifo.Commit();
            SetSlotStateValue(SlotState::kAllocatingVoices);
        }
        else
        {
            SlotWord() |= SlotState::kEnabled;
            SetSlotStateValue(SlotState::kRunningState);
        }
        changed = true;
        break;
    }
    case SlotState::kLoading:
        if (SlotWord() & SlotState::kLoaded)
        {
            if (mGlobals->IsMonoPlayMode(0))
            {
                SetSlotStateValue(SlotState::kAllocatingVoices);
            }
            else
            {
                SetSlotStateValue(SlotState::kRunningState);
                SlotWord() |= SlotState::kEnabled;
                becameActive = true;
                mActivationPending = 0;
            }
            changed = true;
        }
        break;
    case SlotState::kAllocatingVoices:
        if (((SlotWord() >> SlotState::kPendingStartsShift) & 0xFu) == 0)
        {
            SetSlotStateValue(SlotState::kRunningState);
            SlotWord() |= SlotState::kEnabled;
            changed = true;
            // This state is also reached after a reset, which is not a new activation, so
            // becameActive depends on the marks left by Activate.
            becameActive = mKernelBusy != 0 || mActivationPending != 0;
            mActivationPending = 0;
        }
        break;
    default:
        AudioFrameworkAssert("0", kSource, __LINE__);
        break;
    }
}

} // namespace Vantrel
