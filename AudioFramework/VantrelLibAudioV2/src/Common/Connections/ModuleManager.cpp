/*
 * Keeps the synth module instances of one program, and the analog buffers that link them, in step
 * with the connection table inherited from ConnectionManager. Modules share one order: voice
 * level, then program level, then top level. Instance arrays are indexed by place in that order,
 * less the voice count for the program array, which also holds top-level modules. Modules come
 * from pools, and connections share buffers with a reader count that are released when the last
 * counted reader goes. The live edit calls check a request, change the table, then use the
 * old-to-new place remap to move instance pointers and shift the buffer lists.
 */
#include "AudioFramework/Common/Connections/ModuleManager.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Connections/ModuleManager";

// An id that IsValidModuleId rejects gives -1, so the level table is not indexed with it.
int LevelOf(int module)
{
    return IsValidModuleId(module) ? kModuleIdLevel[module] : -1;
}
} // namespace

// The other methods work on what is stored here. With null pools GetPooledModule returns null,
// with null arrays both live edit calls return -1, and programSlotIndex decides which voices
// PlaysThisProgram accepts.
void ModuleManager::Attach(KernelGlobals* globals, KernelPools* pools, SModuleArrays* arrays,
                           int programSlotIndex)
{
    mGlobals = globals;
    mPools = pools;
    mArrays = arrays;
    mProgramSlotIndex = programSlotIndex;
}

int ModuleManager::Rebuild(int8_t* remap)
{
    const int result = ConnectionManager::Rebuild(remap);
    // Set after the base rebuild, so that it reflects the connection count that rebuild left.
    mOutputBufferFlag = mConnectionCount > 0;
    return result;
}

// Gives the first place of a level in mModuleOrder. With 6 voice and 4 program modules, level 0
// starts at 0, level 1 at 6 and any other level at 10.
int ModuleManager::LevelStart(int level) const
{
    switch (level)
    {
    case 0:
        return 0;
    case 1:
        return mNumVoiceModules;
    default:
        return mNumVoiceModules + mNumProgModules;
    }
}

int ModuleManager::LevelCount(int level) const
{
    switch (level)
    {
    case 0:
        return mNumVoiceModules;
    case 1:
        return mNumProgModules;
    default:
        return mNumTopModules;
    }
}

// Finds a module's parameter area inside program chunk 0. Null comes back for an id outside 0 to
// kLastProgramModuleId or when there is no chunk, and AddUseCounts then skips that end of the
// connection.
uint8_t* ModuleManager::ModuleHead(int moduleIndex) const
{
    if (mGlobals == nullptr || mGlobals->mProgramDataBanks == nullptr || moduleIndex < 0 ||
        moduleIndex > kLastProgramModuleId)
        return nullptr;
    uint8_t* chunk = mGlobals->mProgramDataBanks->GetProgramChunk(0);
    return chunk != nullptr ? chunk + kModuleIdAreaOffset[moduleIndex] : nullptr;
}

// Adjusts the two 6-bit use counts packed in the word at byte 8 of a module's area: bits 6 to 11
// count uses as a source, bits 0 to 5 uses as a destination. The other bits are kept.
void ModuleManager::AddUseCounts(int source, int destination, int delta)
{
    if (uint8_t* head = ModuleHead(source))
    {
        uint32_t w = LoadAt<uint32_t>(head, 8);
        // A delta of -1 becomes 0xFFFFFFFF and the mask brings the sum back into 6 bits, so 3
        // gives 2. The count wraps modulo 64: 63 plus 1 gives 0.
        const uint32_t uses = (((w >> 6) & 0x3Fu) + static_cast<uint32_t>(delta)) & 0x3Fu;
        StoreAt<uint32_t>(head, 8, (w & ~(0x3Fu << 6)) | (uses << 6));
    }
    if (uint8_t* head = ModuleHead(destination))
    {
        uint32_t w = LoadAt<uint32_t>(head, 8);
        const uint32_t uses = ((w & 0x3Fu) + static_cast<uint32_t>(delta)) & 0x3Fu;
        StoreAt<uint32_t>(head, 8, (w & ~0x3Fu) | uses);
    }
}

int ModuleManager::SourceUseCount(int moduleIndex) const
{
    int n = 0;
    for (int i = 0; i < mConnectionCount; ++i)
        if (static_cast<int>(mConnections[i].GetSourceModule()) == moduleIndex)
            ++n;
    return n;
}

// Looks for a connection that reads this output, skipping the one at index except. Passing -1
// skips none, as no index matches it.
bool ModuleManager::OutputHasReader(int source, int output, int except) const
{
    for (int i = 0; i < mConnectionCount; ++i)
        if (i != except && static_cast<int>(mConnections[i].GetSourceModule()) == source &&
            static_cast<int>(mConnections[i].GetSourceOutput()) == output)
            return true;
    return false;
}

// The voice number indexes the table unchecked, so it must lie in 0 to kMaxVoices - 1, as in the
// loops here.
bool ModuleManager::PlaysThisProgram(int voice) const
{
    return mGlobals != nullptr && mGlobals->mVoiceProgramTable[voice] == mProgramSlotIndex;
}

int ModuleManager::CountPlayingVoices() const
{
    int n = 0;
    for (int v = 0; v < kMaxVoices; ++v)
        if (PlaysThisProgram(v))
            ++n;
    return n;
}

SSynthModule* ModuleManager::GetPooledModule(uint32_t kind)
{
    return mPools != nullptr ? mPools->AllocateModule(kind) : nullptr;
}

// Covers program-level and top-level modules, since CollectTopModules stores the latter in the
// same array behind the former.
SSynthModule* ModuleManager::FindProgramModule(int moduleIndex) const
{
    if (!IsValidModuleId(moduleIndex) || mArrays == nullptr)
        return nullptr;
    const int place = mModulePlace[moduleIndex];
    // This also rejects a module without a place, whose entry is negative.
    if (place < mNumVoiceModules)
        return nullptr;
    const int slot = place - mNumVoiceModules;
    return slot < kProgramModuleSlots ? mArrays->mProgramModules[slot] : nullptr;
}

// Fills array by position within the level, so entry 0 is the module at LevelStart(level). An
// empty pool is reported but does not stop the loop; the entry stays null and the result is still
// 0, so callers must look at the entries.
int ModuleManager::CreateModules(int level, SSynthModule** array)
{
    const int start = LevelStart(level);
    for (int p = 0; p < LevelCount(level); ++p)
    {
        const int module = mModuleOrder[start + p];
        const uint32_t kind = kModuleIdKind[module];
        // These two kinds get an instance only when mModeOne is set. ReleaseModules applies the
        // same test, and the two must agree or pool use would no longer balance.
        if ((kind == 48 || kind == 49) && !mModeOne)
        {
            array[p] = nullptr;
            continue;
        }
        array[p] = GetPooledModule(kind);
        if (array[p] == nullptr && mGlobals != nullptr)
            mGlobals->ReportError(0, 0);
    }
    return 0;
}

// Finds or allocates the buffer behind each connection's source output and stores it at the
// connection's index in buffersOut. Skipped connections leave their entry untouched. A failure
// returns -1 for a missing instance or output, -2 for no large buffer and -3 for no medium one;
// connections handled before it stay bound.
int ModuleManager::BindSources(int level, SSynthModule* const* voiceModules,
                               SSynthModule* const* programModules, AnalogBuffer** buffersOut)
{
    for (int i = 0; i < mConnectionCount; ++i)
    {
        const SConnectionRecord& r = mConnections[i];
        const int s = static_cast<int>(r.GetSourceModule());
        const int o = static_cast<int>(r.GetSourceOutput());
        if (!IsValidModuleId(s) || mModulePlace[s] < 0)
            continue;
        const int sourceLevel = LevelOf(s);
        // Program-level binding has no voice instances to read from, so it takes program-level
        // sources alone.
        if (level == 1 && sourceLevel != kModuleLevelProgram)
            continue;
        // Places run on across levels, so the voice count is taken off for the program array:
        // place 8 with 6 voice modules is entry 2.
        const int place = mModulePlace[s];
        SSynthModule* instance = nullptr;
        if (sourceLevel == kModuleLevelVoice)
            instance = voiceModules != nullptr ? voiceModules[place] : nullptr;
        else
            instance = programModules != nullptr ? programModules[place - mNumVoiceModules] : nullptr;
        if (instance == nullptr)
            return mGlobals != nullptr ? (mGlobals->ReportError(77, 12), -1) : -1;
        AnalogBuffer** outputs = GetModuleOutputs(instance);
        if (outputs == nullptr || o >= GetModuleOutputCount(static_cast<int>(instance->GetKind())))
            return mGlobals != nullptr ? (mGlobals->ReportError(77, 12), -1) : -1;
        AnalogBuffer* buffer = outputs[o];
        if (r.IsAudioRate())
        {
            if (buffer == nullptr)
            {
                buffer = mGlobals->AllocateLargeBuffer();
                if (buffer == nullptr)
                    return mGlobals->ReportError(77, 80), -2;
                outputs[o] = buffer;
            }
        }
        else if (buffer == KernelGlobals::GetSilentMediumBuffer() || buffer == nullptr)
        {
            // The silent medium buffer is a shared placeholder for an unconnected output. It is
            // swapped for a real buffer so that the module does not write into the one others
            // share.
            buffer = mGlobals->AllocateMediumBuffer();
            if (buffer == nullptr)
                return mGlobals->ReportError(77, 81), -3;
            outputs[o] = buffer;
        }
        // A reader is counted only when the source belongs to the level being bound. A voice that
        // reads a program-level output gets the pointer without a count, and UnbindSources uses
        // the same rule.
        if ((sourceLevel == kModuleLevelVoice && level == 0) ||
            (sourceLevel == kModuleLevelProgram && level == 1))
            buffer->SetReaderCount(buffer->GetReaderCount() + 1);
        buffersOut[i] = buffer;
    }
    return 0;
}

// Undoes BindSources with the same level and arrays. It looks up sources through the connection
// table and places, so it must run before those change and while the instances are still held,
// because ResetOutput writes into them.
void ModuleManager::UnbindSources(int level, SSynthModule* const* voiceModules,
                                  SSynthModule* const* programModules, AnalogBuffer** buffers)
{
    for (int i = 0; i < mConnectionCount; ++i)
    {
        AnalogBuffer* buffer = buffers[i];
        buffers[i] = nullptr;
        const int s = static_cast<int>(mConnections[i].GetSourceModule());
        if (buffer == nullptr || !IsValidModuleId(s) || mModulePlace[s] < 0)
            continue;
        const int sourceLevel = LevelOf(s);
        const bool counted = (sourceLevel == kModuleLevelVoice && level == 0) ||
                             (sourceLevel == kModuleLevelProgram && level == 1);
        // The zero test keeps the count from being lowered below zero.
        if (!counted || buffer->GetReaderCount() == 0)
            continue;
        buffer->SetReaderCount(buffer->GetReaderCount() - 1);
        if (buffer->GetReaderCount() != 0)
            continue;
        SSynthModule* instance =
            sourceLevel == kModuleLevelVoice
                ? (voiceModules != nullptr ? voiceModules[mModulePlace[s]] : nullptr)
                : (programModules != nullptr ? programModules[mModulePlace[s] - mNumVoiceModules] : nullptr);
        ResetOutput(instance, static_cast<int>(mConnections[i].GetSourceOutput()), buffer);
    }
}

// Releases a buffer whose last reader has gone and returns the output to its unconnected state,
// which the binding code recognises as needing a new buffer.
void ModuleManager::ResetOutput(SSynthModule* module, int output, AnalogBuffer* buffer)
{
    mGlobals->ReleaseBuffer(buffer);
    AnalogBuffer** outputs = GetModuleOutputs(module);
    if (outputs == nullptr || output >= GetModuleOutputCount(static_cast<int>(module->GetKind())))
        return;
    // The slot is changed only if it still holds this buffer. Outputs of type 1 go back to null,
    // the others to the shared silent buffer.
    if (outputs[output] == buffer)
        outputs[output] = GetModuleOutputType(static_cast<int>(module->GetKind()), output) == 1
                              ? nullptr
                              : KernelGlobals::GetSilentMediumBuffer();
}

void ModuleManager::ReleaseModule(SSynthModule* module, int cleanUp)
{
    VANTREL_AF_ASSERT(module != NULL, kSource);
    if (module == nullptr)
        return;
    if (cleanUp == 1)
        CleanUpModule(module);
    // The flag is read after CleanUpModule. Once it is set the module is not handed back to the
    // pool; null globals count as not aborted.
    if (mGlobals == nullptr || mGlobals->mAbortFlag == 0)
        if (mPools != nullptr)
            mPools->ReleaseModuleToPool(module);
}

void ModuleManager::ReleaseModules(SSynthModule** array, int level, int cleanUp)
{
    for (int p = 0; p < LevelCount(level); ++p)
    {
        SSynthModule* module = array[p];
        if (module == nullptr)
            continue;
        const uint32_t kind = module->GetKind();
        // CreateModules takes no instance for these kinds in this mode, so the pointer is dropped
        // without a return to the pool.
        if ((kind == 48 || kind == 49) && !mModeOne)
        {
            array[p] = nullptr;
            continue;
        }
        ReleaseModule(module, cleanUp);
        // On an abort after clean-up the loop stops at once, leaving this entry and the later ones
        // in place.
        if (cleanUp == 1 && mGlobals != nullptr && mGlobals->mAbortFlag != 0)
            return;
        array[p] = nullptr;
    }
}

// Adds a connection while voices play. Position is an index from 0 to the connection count, or
// 255, which the range test also lets through. Instances and buffer needs are worked out against
// the old table, then the table, the module arrays and the source lists change in that order.
int ModuleManager::AddConnectionLive(int position, const SConnectionRecord& record)
{
    if (mArrays == nullptr || mGlobals == nullptr || !IsRecordInRange(record))
        return -1;
    const int s = static_cast<int>(record.GetSourceModule());
    const int o = static_cast<int>(record.GetSourceOutput());
    const int d = record.mDestModule;
    const int sourceLevel = LevelOf(s);
    const bool wasSource = mModulePlace[s] >= 0;
    // Both this and wasSource must be taken before the insertion, after which the new record
    // itself would count as a reader.
    const bool newOutput = sourceLevel != kModuleLevelKernel && !OutputHasReader(s, o, -1);
    const bool audio = record.IsAudioRate();

    // Everything is checked first, so that a failure changes nothing.
    if (mConnectionCount >= kConnectionSlots || InsertPosition(record) < 0 ||
        (position != 255 && (position < 0 || position > mConnectionCount)))
        return -1;
    // An output the source's kind does not have would take a buffer that no
    // module owns.
    if (o >= GetModuleOutputCount(kModuleIdKind[s]))
        return mGlobals->ReportError(77, 12);
    // A program-level module cannot gain its first outgoing connection while
    // the program runs, and a top-level source needs an instance of its own.
    if (sourceLevel == kModuleLevelProgram && !wasSource)
        return mGlobals->ReportError(57, 57);
    // A new voice-level output needs one buffer for each playing voice, so 5 voices need 5; a new
    // program-level or top-level output needs one that all readers share.
    const int voices = CountPlayingVoices();
    int buffersNeeded = 0;
    if (sourceLevel == kModuleLevelVoice)
        buffersNeeded = newOutput ? voices : 0;
    else
        buffersNeeded = newOutput ? 1 : 0;
    AnalogBufferPool* pool = mGlobals->mAnalogBufferPool;
    const int freeBuffers =
        pool == nullptr ? 0 : (audio ? pool->GetLargeFreeCount() : pool->GetMediumFreeCount());
    if (buffersNeeded > freeBuffers)
        return mGlobals->ReportError(13, 15);
    // A voice module that had no place yet has no instances, so the pool must hold one for each
    // playing voice.
    if (sourceLevel == kModuleLevelVoice && !wasSource)
    {
        const int poolId = GetModulePoolId(kModuleIdKind[s]);
        if (mPools == nullptr || mPools->GetFreeCount(poolId) < voices)
            return mGlobals->ReportError(12, 12);
    }
    if (sourceLevel == kModuleLevelVoice && wasSource)
        for (int v = 0; v < kMaxVoices; ++v)
            if (PlaysThisProgram(v) && mArrays->mVoiceModules[v][mModulePlace[s]] == nullptr)
                return mGlobals->ReportError(19, 11);
    // Looked up before the insertion, while places still match the array. The pointer stays good
    // afterwards, since remapping moves pointers and not modules.
    SSynthModule* programInstance = sourceLevel != kModuleLevelVoice ? FindProgramModule(s) : nullptr;
    if (sourceLevel != kModuleLevelVoice && programInstance == nullptr)
        return mGlobals->ReportError(77, 12);

    int pos = position;
    if (!InsertConnection(pos, record, mRemap))
        return -1;
    AddUseCounts(s, d, 1);
    RemapProgramModules(mArrays->mProgramModules);
    CollectTopModules(mArrays->mTopModules, mArrays->mProgramModules);

    // Opens a gap at pos and stores the buffer there. Count already includes the new entry: with
    // pos 1 and count 4, entries 2 and 1 move to 3 and 2. Buffer lists must shift like the
    // connection table because they share its indices.
    const auto insertAt = [pos](AnalogBuffer** list, int count, AnalogBuffer* buffer)
    {
        for (int i = count - 1; i > pos; --i)
            list[i] = list[i - 1];
        list[pos] = buffer;
    };

    if (sourceLevel != kModuleLevelVoice)
    {
        AnalogBuffer** outputs = GetModuleOutputs(programInstance);
        AnalogBuffer* buffer = outputs != nullptr ? outputs[o] : nullptr;
        if (newOutput || buffer == nullptr || buffer == KernelGlobals::GetSilentMediumBuffer())
        {
            buffer = mGlobals->AllocateBuffer(audio ? 1 : 0);
            if (outputs != nullptr)
                outputs[o] = buffer;
        }
        // Counted once however many voices read it, matching the single decrement in
        // RemoveConnectionLive.
        if (sourceLevel == kModuleLevelProgram && buffer != nullptr)
            buffer->SetReaderCount(buffer->GetReaderCount() + 1);
        insertAt(mArrays->mProgramSources, mConnectionCount, buffer);
        for (int v = 0; v < kMaxVoices; ++v)
            if (PlaysThisProgram(v))
                insertAt(mArrays->mVoiceSources[v], mConnectionCount, buffer);
        for (int v = 0; v < kMaxVoices; ++v)
            if (PlaysThisProgram(v))
                RemapVoiceModules(mArrays->mVoiceModules[v]);
        return 0;
    }

    // The program list is shifted once here; the voice loop below then only fills the slot, as
    // shifting again for each voice would misplace the later entries.
    insertAt(mArrays->mProgramSources, mConnectionCount, nullptr);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        if (!PlaysThisProgram(v))
            continue;
        SSynthModule** modules = mArrays->mVoiceModules[v];
        // Has to come before the lookup by mModulePlace, which already holds the new places. A
        // source that had no place before finds a null slot here. The reference then lets the new
        // instance be stored straight into the voice's array.
        RemapVoiceModules(modules);
        SSynthModule*& instance = modules[mModulePlace[s]];
        if (instance == nullptr)
        {
            instance = GetPooledModule(kModuleIdKind[s]);
            if (instance == nullptr)
                return mGlobals->ReportError(12, 12);
            instance->mFlags &= static_cast<uint8_t>(~kModuleFlagRetrigger);
            uint8_t* area = mGlobals->mProgramDataBanks->GetProgramChunk(0) + kModuleIdAreaOffset[s];
            InitModuleByKind(instance, kModuleIdKind[s], area, static_cast<uint32_t>(v), mGlobals);
        }
        AnalogBuffer** outputs = GetModuleOutputs(instance);
        AnalogBuffer* buffer = outputs != nullptr ? outputs[o] : nullptr;
        if (newOutput || buffer == nullptr || buffer == KernelGlobals::GetSilentMediumBuffer())
        {
            buffer = mGlobals->AllocateBuffer(audio ? 1 : 0);
            if (outputs != nullptr)
                outputs[o] = buffer;
        }
        if (buffer != nullptr)
            buffer->SetReaderCount(buffer->GetReaderCount() + 1);
        mArrays->mProgramSources[pos] = buffer;
        insertAt(mArrays->mVoiceSources[v], mConnectionCount, buffer);
    }
    return 0;
}

// Removes a connection while voices play. Refusals come first; after that, buffers and instances
// are released by their old places, and only then does the table change and the remap run.
int ModuleManager::RemoveConnectionLive(int index)
{
    if (mArrays == nullptr || mGlobals == nullptr || index < 0 || index >= mConnectionCount)
        return -1;
    const SConnectionRecord record = mConnections[index];
    const int s = static_cast<int>(record.GetSourceModule());
    const int o = static_cast<int>(record.GetSourceOutput());
    const int d = record.mDestModule;
    const int sourceLevel = LevelOf(s);
    // Taken while the record is still in the table, so 1 means that this is the source's last
    // connection.
    const bool lastFromSource = SourceUseCount(s) == 1;

    // The counterpart of the refusal in AddConnectionLive: the set of program-level sources stays
    // fixed while the program runs.
    if (sourceLevel == kModuleLevelProgram && lastFromSource)
        return mGlobals->ReportError(57, 57);
    if (sourceLevel == kModuleLevelVoice)
        for (int v = 0; v < kMaxVoices; ++v)
        {
            if (!PlaysThisProgram(v))
                continue;
            SSynthModule* instance = mArrays->mVoiceModules[v][mModulePlace[s]];
            if (instance == nullptr)
                return mGlobals->ReportError(19, 11);
            // The list must hold the very buffer the instance writes to, since the code below
            // lowers its reader count and may release it.
            if (mArrays->mVoiceSources[v][index] != GetModuleOutput(instance, o))
                return mGlobals->ReportError(58, 58);
        }

    AddUseCounts(s, d, -1);
    // Closes the gap at index and clears the freed last entry. Count is the length before removal:
    // with index 1 and count 4, entries 2 and 3 move to 1 and 2, and 3 becomes null.
    const auto removeAt = [index](AnalogBuffer** list, int count)
    {
        for (int i = index; i + 1 < count; ++i)
            list[i] = list[i + 1];
        list[count - 1] = nullptr;
    };
    for (int v = 0; v < kMaxVoices; ++v)
    {
        if (!PlaysThisProgram(v))
            continue;
        if (sourceLevel == kModuleLevelVoice)
        {
            SSynthModule*& instance = mArrays->mVoiceModules[v][mModulePlace[s]];
            AnalogBuffer* buffer = mArrays->mVoiceSources[v][index];
            if (buffer != nullptr && buffer->GetReaderCount() > 0)
            {
                buffer->SetReaderCount(buffer->GetReaderCount() - 1);
                if (buffer->GetReaderCount() == 0)
                    ResetOutput(instance, o, buffer);
            }
            // The output is reset before this because ResetOutput needs the instance. Clearing the
            // reference also leaves no released pointer for RemapVoiceModules to carry over.
            if (lastFromSource)
            {
                ReleaseModule(instance, 1);
                instance = nullptr;
            }
        }
        removeAt(mArrays->mVoiceSources[v], mConnectionCount);
    }
    if (sourceLevel == kModuleLevelProgram)
    {
        AnalogBuffer* buffer = mArrays->mProgramSources[index];
        if (buffer != nullptr && buffer->GetReaderCount() > 0)
        {
            buffer->SetReaderCount(buffer->GetReaderCount() - 1);
            if (buffer->GetReaderCount() == 0)
                ResetOutput(FindProgramModule(s), o, buffer);
        }
    }
    removeAt(mArrays->mProgramSources, mConnectionCount);
    // The remap used below comes from this call, so the place lookups above had to be finished
    // first.
    RemoveConnectionAt(index, mRemap);
    RemapProgramModules(mArrays->mProgramModules);
    CollectTopModules(mArrays->mTopModules, mArrays->mProgramModules);
    for (int v = 0; v < kMaxVoices; ++v)
        if (PlaysThisProgram(v))
            RemapVoiceModules(mArrays->mVoiceModules[v]);
    return 0;
}

// Moves program-level pointers to their new slots. Top-level entries are cleared too, so
// CollectTopModules has to follow. The array must have kProgramModuleSlots entries, as that many
// are copied.
void ModuleManager::RemapProgramModules(SSynthModule** array)
{
    SSynthModule* old[kProgramModuleSlots];
    std::memcpy(old, array, sizeof(old));
    // Program-level sources never change at run time; only their places move.
    for (int i = 0; i < kProgramModuleSlots; ++i)
        array[i] = nullptr;
    for (int i = 0; i < mNumProgModules; ++i)
    {
        // Old places count from the old voice total. With 6 voice modules before and 7 now, entry
        // 2 was place 8; if that maps to 9, its slot is 9 - 7 = 2 again.
        const int oldPlace = mPreviousVoiceCount + i;
        const int newPlace = oldPlace < kModuleOrderSize ? mRemap[oldPlace] : -1;
        const int slot = newPlace - mNumVoiceModules;
        if (newPlace >= 0 && slot >= 0 && slot < kProgramModuleSlots)
            array[slot] = old[i];
    }
}

// Moves one voice's pointers from old to new places through a copy, since writing in place could
// overwrite entries not yet moved. A pointer without a new place is dropped, so its module must
// already be released. Run it once per voice and table change; a second run would move the
// pointers again.
void ModuleManager::RemapVoiceModules(SSynthModule** array)
{
    SSynthModule* old[kVoiceModuleSlots];
    std::memcpy(old, array, sizeof(old));
    for (int i = 0; i < kVoiceModuleSlots; ++i)
        array[i] = nullptr;
    for (int i = 0; i < mPreviousVoiceCount && i < kVoiceModuleSlots; ++i)
    {
        const int newPlace = mRemap[i];
        if (newPlace >= 0 && newPlace < kVoiceModuleSlots)
            array[newPlace] = old[i];
    }
}

// Puts the top-level modules from a null-terminated list into the program array at their places
// and ends that array with a null.
void ModuleManager::CollectTopModules(SSynthModule* const* list, SSynthModule** programArray)
{
    int last = mNumProgModules;
    for (int i = 0; list != nullptr && i < kTopModuleSlots && list[i] != nullptr; ++i)
    {
        const uint8_t* params = list[i]->mParameters;
        // The module id is bits 16 to 23 of the parameter word at byte 12: 0x00120034 gives 0x12,
        // or 18. Missing parameters give -1, which is skipped below.
        const int index =
            params != nullptr ? static_cast<int>((LoadAt<uint32_t>(params, 12) >> 16) & 0xFFu) : -1;
        if (!IsValidModuleId(index) || mModulePlace[index] < 0)
            continue;
        const int slot = mModulePlace[index] - mNumVoiceModules;
        // The last slot is kept free for the closing null.
        if (slot >= 0 && slot + 1 < kProgramModuleSlots)
        {
            programArray[slot] = list[i];
            if (slot + 1 > last)
                last = slot + 1;
        }
    }
    if (last < kProgramModuleSlots)
        programArray[last] = nullptr;
}

// Writes five words per connection for one level and returns how many connections it covered.
// Records are placed by table index, so level 1 starts writing at word 5 * mVoiceDestinationCount
// and out must have room for the whole table.
int ModuleManager::ReportBindings(SSynthModule* const* array, int level, uint32_t* out) const
{
    // This split relies on the table holding connections into voice modules first.
    const int first = level == 0 ? 0 : mVoiceDestinationCount;
    const int end = level == 0 ? mVoiceDestinationCount : mConnectionCount;
    const int offset = level == 0 ? 0 : mNumVoiceModules;
    for (int i = first; i < end; ++i)
    {
        const SConnectionRecord& r = mConnections[i];
        const int s = static_cast<int>(r.GetSourceModule());
        const int d = r.mDestModule;
        const int sp = IsValidModuleId(s) ? mModulePlace[s] - offset : -1;
        const int dp = IsValidModuleId(d) ? mModulePlace[d] - offset : -1;
        SSynthModule* src = sp >= 0 && sp < kProgramModuleSlots ? array[sp] : nullptr;
        SSynthModule* dst = dp >= 0 && dp < kProgramModuleSlots ? array[dp] : nullptr;
        uint32_t* w = out + 5 * i;
        w[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(src));
        w[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dst));
        // A source that is not in the given array is marked 2 with no buffer; otherwise 1 means
        // audio rate and 0 not.
        w[2] = src == nullptr ? 2u : (r.IsAudioRate() ? 1u : 0u);
        w[3] = src == nullptr ? 0u
                              : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
                                    GetModuleOutput(src, static_cast<int>(r.GetSourceOutput()))));
        w[4] = 0;
    }
    return end - first;
}

} // namespace Vantrel
