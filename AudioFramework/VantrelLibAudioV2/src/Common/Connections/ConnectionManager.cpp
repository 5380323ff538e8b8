/*
 * Edits an array of connection records that belongs to the caller and derives lookup tables from
 * it: the order of the source modules, resource counts and the fan-in of each input.
 * LoadConnections decodes batches into the array, then sorts and adopts it. Adding, inserting and
 * removing shift records in place and end in Rebuild, which recomputes the tables and finishes
 * with RecountInputs. Changing an amount or mode skips this, as the tables do not depend on them.
 * SetConnectionList only stores the pointer and count, so Update must follow before the tables
 * match the new list.
 */
#include "AudioFramework/Common/Connections/ConnectionManager.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Connections/ConnectionManager";

// Adds to one 16-bit half of a word and leaves the other alone. The sum wraps within its half:
// adding 1 to the low half of 0x0001FFFF gives 0x00010000, with no carry into the high half.
void AddToHalf(uint32_t& word, bool high, uint32_t amount)
{
    if (high)
        word = (word & 0x0000FFFFu) | (((word >> 16) + amount) & 0xFFFFu) << 16;
    else
        word = (word & 0xFFFF0000u) | (((word & 0xFFFFu) + amount) & 0xFFFFu);
}

void AddPoolCount(uint32_t* resources, int pool)
{
    if (pool < 0 || pool > 3)
        return;
    // Pools 0 and 1 use the low and high halves of resources[1], pools 2 and 3 those of
    // resources[2]; resources[0] is left for the output counts made in Rebuild.
    AddToHalf(resources[1 + pool / 2], (pool & 1) != 0, 1);
}
} // namespace

ConnectionManager::ConnectionManager()
{
    Clear();
}

void ConnectionManager::Clear()
{
    mKernelModeCopy = 1;
    mProgramSlot = 0;
    mModuleTotal = 0;
    mNumVoiceModules = 0;
    mNumProgModules = 0;
    mNumTopModules = 0;
    mVoiceDestinationCount = 0;
    mLowDestinationCount = 0;
    mModeOne = false;
    mConnectionCount = 0;
    std::memset(mFirstConnection, 0, sizeof(mFirstConnection));
    std::memset(mModuleOrder, 0, sizeof(mModuleOrder));
    std::memset(mModulePlace, 0, sizeof(mModulePlace));
    mConnections = nullptr;
    mPendingCount = 0;
    std::memset(mFanIn, 0, sizeof(mFanIn));
    mRemapOutput = nullptr;
    mPreviousVoiceCount = 0;
    std::memset(mVoiceResources, 0, sizeof(mVoiceResources));
    std::memset(mProgramResources, 0, sizeof(mProgramResources));
}

void ConnectionManager::SetProgramSlot(int slot, int kernelMode)
{
    mProgramSlot = static_cast<int8_t>(slot);
    mKernelModeCopy = static_cast<int8_t>(kernelMode);
    mModeOne = kernelMode == 1;
}

// The array is not copied, so it must outlive its use here, and it needs room for
// MAX_CONNECTIONS_PER_VOICE records if connections are to be added. Its records should already be
// in SortKey order, because nothing sorts them on this path. The count is clamped to between 0 and
// that maximum.
void ConnectionManager::SetConnectionList(SConnectionRecord* list, int count)
{
    mConnections = list;
    mConnectionCount =
        count < 0 ? 0 : (count > MAX_CONNECTIONS_PER_VOICE ? MAX_CONNECTIONS_PER_VOICE : count);
}

// A record counts only if both ends are valid module ids and its input falls inside the fan-in
// table. A destination with a negative input base is rejected, as it has no slots there.
bool ConnectionManager::IsRecordInRange(const SConnectionRecord& record)
{
    const int d = record.mDestModule;
    if (!IsValidModuleId(static_cast<int>(record.GetSourceModule())) || !IsValidModuleId(d))
        return false;
    const int base = kModuleIdInputBase[d];
    return base >= 0 && base + record.mDestInput < kNumInputSlots;
}

int ConnectionManager::Update()
{
    return Rebuild(nullptr);
}

// Collects a connection list that may arrive in several calls. Every call of a sequence must pass
// the same storage, with room for MAX_CONNECTIONS_PER_VOICE records, and the final one sets last.
// Until then the active list and its tables stay as they are, unless storage is itself the active
// array. A final call with no words still finishes the sequence, and with nothing pending it
// leaves an empty list.
int ConnectionManager::LoadConnections(const uint16_t* words, int count, bool last, int wordIndex,
                                       SConnectionRecord* storage)
{
    if (storage == nullptr)
        return -1;
    if (count > 0 && words != nullptr)
    {
        const int room = MAX_CONNECTIONS_PER_VOICE - mPendingCount;
        // Only records that decoded are counted, so the next batch follows without a gap: ten
        // connections with one bad make the next batch start at storage[9]. Those that do not fit
        // in the remaining room are dropped.
        mPendingCount += DecodeConnections(words, count, wordIndex, storage + mPendingCount, room);
    }
    if (!last)
        return 0;
    mConnections = storage;
    mConnectionCount = mPendingCount;
    mPendingCount = 0;
    ClearQualifiers(mConnections, mConnectionCount);
    SortConnections(mConnections, mConnectionCount);
    return Rebuild(nullptr);
}

// Sets qualifiers 1 to 5 to zero and leaves 0 and anything above 5 alone. Records that differed
// only in such a qualifier become duplicates; they are not merged.
bool ConnectionManager::ClearQualifiers(SConnectionRecord* records, int n)
{
    bool changed = false;
    for (int i = 0; i < n; ++i)
    {
        const uint32_t q = records[i].GetQualifier();
        if (q >= 1 && q <= 5)
        {
            records[i].SetQualifier(0);
            changed = true;
        }
    }
    return changed;
}

// Heap sort into ascending SortKey order, done in a local array so that nothing is allocated.
// Records with equal keys may change their relative order. If n is above the maximum, the records
// past it are left where they are.
void ConnectionManager::SortConnections(SConnectionRecord* records, int n)
{
    if (n > MAX_CONNECTIONS_PER_VOICE)
        n = MAX_CONNECTIONS_PER_VOICE;
    if (n <= 1)
        return;
    SConnectionRecord heap[MAX_CONNECTIONS_PER_VOICE];
    int size = 0;
    for (int i = 0; i < n; ++i)
    {
        int c = size++;
        heap[c] = records[i];
        // Each new record climbs until its parent has a larger key, which keeps the largest key at
        // heap[0].
        while (c > 0)
        {
            const int parent = (c - 1) / 2;
            if (heap[parent].SortKey() > heap[c].SortKey())
                break;
            const SConnectionRecord t = heap[parent];
            heap[parent] = heap[c];
            heap[c] = t;
            c = parent;
        }
    }
    while (size > 1)
    {
        // The largest key moves to the end of the shrinking heap, and the record that replaces it
        // sinks to its place. Keys 3, 1, 2 become 2, 1, 3 after the first swap and 1, 2, 3 after
        // the second.
        const SConnectionRecord top = heap[0];
        heap[0] = heap[size - 1];
        heap[size - 1] = top;
        --size;
        int c = 0;
        for (;;)
        {
            const int l = 2 * c + 1;
            const int r = l + 1;
            if (l >= size)
                break;
            int larger = l;
            if (r < size && heap[r].SortKey() >= heap[l].SortKey())
                larger = r;
            if (heap[larger].SortKey() <= heap[c].SortKey())
                break;
            const SConnectionRecord t = heap[larger];
            heap[larger] = heap[c];
            heap[c] = t;
            c = larger;
        }
    }
    std::memcpy(static_cast<void*>(records), heap, sizeof(SConnectionRecord) * static_cast<size_t>(n));
}

// Recomputes every table from the current list. Only modules that appear as a source get a place;
// one that is only a destination keeps -1. If remap is given, it must hold kModuleOrderSize
// entries and receives the new place for each old one. When a module list is full the rebuild
// still completes with the modules that fit, and returns -1.
int ConnectionManager::Rebuild(int8_t* remap)
{
    mRemapOutput = remap;
    mPreviousVoiceCount = mNumVoiceModules;
    int8_t oldPlace[kNumModuleIds];
    // The old places are needed for remap at the end, so they are saved before the table is
    // overwritten.
    std::memcpy(oldPlace, mModulePlace, sizeof(oldPlace));
    std::memset(mVoiceResources, 0, sizeof(mVoiceResources));
    std::memset(mProgramResources, 0, sizeof(mProgramResources));
    std::memset(mModulePlace, -1, sizeof(mModulePlace));

    int8_t voiceList[MAX_VOICE_MODULES];
    int8_t progList[MAX_PROG_MODULES];
    int8_t topList[MAX_TOP_MODULES];
    int numVoice = 0, numProg = 0, numTop = 0;
    bool seen[kNumModuleIds] = {};
    uint32_t voiceAudioMask = 0, voiceControlMask = 0;
    uint32_t progAudioMask[kLastProgramModuleId] = {}, progControlMask[kLastProgramModuleId] = {};
    int voiceDestinations = 0, progDestinations = 0;
    bool overflow = false;

    for (int i = 0; i < mConnectionCount; ++i)
    {
        const SConnectionRecord& r = mConnections[i];
        if (!IsRecordInRange(r))
            continue;
        const int s = static_cast<int>(r.GetSourceModule());
        const int o = static_cast<int>(r.GetSourceOutput());
        const int d = r.mDestModule;
        // These count connections, not distinct modules: two connections into the same voice-level
        // module add 2.
        if (kModuleIdLevel[d] == kModuleLevelVoice)
            ++voiceDestinations;
        else if (kModuleIdLevel[d] == kModuleLevelProgram)
            ++progDestinations;

        const bool audio = GetModuleOutputType(kModuleIdKind[s], o) == 1;
        // One bit per output lets several connections from the same output count once. The modulo
        // keeps the shift below 32, since the output field can hold values up to 255.
        const uint32_t bit = 1u << (o % 32);
        if (s == 0)
            (audio ? voiceAudioMask : voiceControlMask) |= bit;
        else if (s <= kLastProgramModuleId)
            (audio ? progAudioMask[s - 1] : progControlMask[s - 1]) |= bit;

        // The output bits above are gathered for every connection, so this skip has to come after
        // them; from here on a module is listed once, at its first appearance.
        if (seen[s])
            continue;
        seen[s] = true;
        if (s == 0)
        {
            VANTREL_AF_ASSERT(numVoice < MAX_VOICE_MODULES, kSource);
            if (numVoice >= MAX_VOICE_MODULES)
                overflow = true;
            else
                voiceList[numVoice++] = static_cast<int8_t>(s);
        }
        else if (s <= kLastProgramModuleId)
        {
            VANTREL_AF_ASSERT(numProg < MAX_PROG_MODULES, kSource);
            if (numProg >= MAX_PROG_MODULES)
                overflow = true;
            else
                progList[numProg++] = static_cast<int8_t>(s);
        }
        else
        {
            VANTREL_AF_ASSERT(numTop < MAX_TOP_MODULES, kSource);
            if (numTop >= MAX_TOP_MODULES)
                overflow = true;
            else
                topList[numTop++] = static_cast<int8_t>(s);
        }
    }

    // Places run through the voice module, then the program modules, then the top ones, whatever
    // order they were found in. If the sources are 2, 0, 2 and module 2 is a program module,
    // module 0 gets place 0 and module 2 gets place 1.
    int place = 0;
    for (int i = 0; i < numVoice; ++i, ++place)
    {
        mModuleOrder[place] = voiceList[i];
        mModulePlace[voiceList[i]] = static_cast<int8_t>(place);
        const int pool = GetModulePoolId(kModuleIdKind[voiceList[i]]);
        if (pool != kModulePoolNone)
            AddPoolCount(mVoiceResources, pool);
    }
    for (int i = 0; i < numProg; ++i, ++place)
    {
        mModuleOrder[place] = progList[i];
        mModulePlace[progList[i]] = static_cast<int8_t>(place);
        const int pool = GetModulePoolId(kModuleIdKind[progList[i]]);
        if (pool != kModulePoolNone)
            AddPoolCount(mProgramResources, pool);
    }
    // Top modules get a place but add nothing to either resource table.
    for (int i = 0; i < numTop; ++i, ++place)
    {
        mModuleOrder[place] = topList[i];
        mModulePlace[topList[i]] = static_cast<int8_t>(place);
    }
    mNumVoiceModules = static_cast<int8_t>(numVoice);
    mNumProgModules = static_cast<int8_t>(numProg);
    mNumTopModules = static_cast<int8_t>(numTop);

    // Word 0 holds the number of distinct audio outputs in its low half and of control outputs in
    // its high half.
    AddToHalf(mVoiceResources[0], false,
              static_cast<uint32_t>(FrameworkHelpers::CountSetBits(voiceAudioMask)));
    AddToHalf(mVoiceResources[0], true,
              static_cast<uint32_t>(FrameworkHelpers::CountSetBits(voiceControlMask)));
    for (int m = 0; m < kLastProgramModuleId; ++m)
    {
        AddToHalf(mProgramResources[0], false,
                  static_cast<uint32_t>(FrameworkHelpers::CountSetBits(progAudioMask[m])));
        AddToHalf(mProgramResources[0], true,
                  static_cast<uint32_t>(FrameworkHelpers::CountSetBits(progControlMask[m])));
    }

    if (remap != nullptr)
    {
        std::memset(remap, -1, kModuleOrderSize);
        for (int p = 0; p < place; ++p)
        {
            // A module that moved from place 3 to place 2 gives remap[3] = 2. Old places whose
            // module is gone keep -1, and a module that had no place before is skipped.
            const int old = oldPlace[mModuleOrder[p]];
            if (old >= 0 && old < kModuleOrderSize)
                remap[old] = static_cast<int8_t>(p);
        }
    }

    mModuleTotal = static_cast<int8_t>(numVoice + numProg + numTop);
    mVoiceDestinationCount = static_cast<int8_t>(voiceDestinations);
    mLowDestinationCount = static_cast<int8_t>(voiceDestinations + progDestinations);
    RecountInputs();
    return overflow ? -1 : 0;
}

// Finds the first connection into each module and counts the connections per input slot. It relies
// on records with the same destination standing next to each other: if a destination came back
// later in the list, its first index would be overwritten by the later one.
void ConnectionManager::RecountInputs()
{
    std::memset(mFirstConnection, -1, sizeof(mFirstConnection));
    std::memset(mFanIn, 0, sizeof(mFanIn));
    int previous = -1;
    int base = -1;
    for (int i = 0; i < mConnectionCount; ++i)
    {
        const SConnectionRecord& r = mConnections[i];
        if (!IsRecordInRange(r))
            continue;
        const int d = r.mDestModule;
        if (d != previous)
        {
            mFirstConnection[d] = static_cast<int8_t>(i);
            base = kModuleIdInputBase[d];
            previous = d;
        }
        // With an input base of 10, input 2 is slot 12, and two connections into it give a fan-in
        // of 2.
        const int slot = base + r.mDestInput;
        if (base >= 0 && slot < kNumInputSlots)
            ++mFanIn[slot];
    }
}

bool ConnectionManager::Matches(const SConnectionRecord& r, int sourceModule, int sourceOutput, int qualifier,
                                int destinationModule, int destinationInput) const
{
    // The packing must agree with SourceIdentity and DestIdentity. Module 2, output 3, qualifier 1
    // gives 0x231, and destination module 4, input 5 gives 0x45.
    const uint32_t src =
        (static_cast<uint32_t>(sourceModule) * 256u + static_cast<uint32_t>(sourceOutput) * 16u) |
        static_cast<uint32_t>(qualifier);
    const uint32_t dst =
        static_cast<uint32_t>(destinationModule) * 16u + static_cast<uint32_t>(destinationInput);
    return r.SourceIdentity() == src && r.DestIdentity() == dst;
}

int ConnectionManager::FindConnection(int sourceModule, int sourceOutput, int qualifier,
                                      int destinationModule, int destinationInput) const
{
    for (int i = 0; i < mConnectionCount; ++i)
        if (Matches(mConnections[i], sourceModule, sourceOutput, qualifier, destinationModule,
                    destinationInput))
            return i;
    return -1;
}

// The pointer leads into the live array, so an insertion or removal can put a different record
// behind it.
const SConnectionRecord* ConnectionManager::FindByKey(uint32_t key) const
{
    const int i = IndexOfKey(key);
    return i >= 0 ? &mConnections[i] : nullptr;
}

int ConnectionManager::IndexOfKey(uint32_t key) const
{
    for (int i = 0; i < mConnectionCount; ++i)
        if (mConnections[i].SortKey() == key)
            return i;
    return -1;
}

// Tells where a record would go without changing the list: -1 if it cannot be added, -2 if its key
// is already present. With keys 10, 20 and 30, key 20 gives -2, 25 gives 2 and 40 gives 3.
int ConnectionManager::InsertPosition(const SConnectionRecord& record) const
{
    if (mConnectionCount >= MAX_CONNECTIONS_PER_VOICE || mConnections == nullptr || !IsRecordInRange(record))
        return -1;
    const uint32_t key = record.SortKey();
    for (int i = 0; i < mConnectionCount; ++i)
    {
        const uint32_t k = mConnections[i].SortKey();
        if (k == key)
            return -2;
        if (k > key)
            return i;
    }
    return mConnectionCount;
}

int ConnectionManager::AddConnection(int type, int sourceModule, int sourceOutput, int qualifier,
                                     int destinationModule, int destinationInput, int amount, int amountHigh,
                                     int mode)
{
    if (mConnectionCount >= MAX_CONNECTIONS_PER_VOICE || mConnections == nullptr)
        return -1;
    SConnectionRecord record = mConnections[mConnectionCount];
    // Each field is masked to its width, and bits 26-31 are set. Type 1, mode 2, qualifier 0,
    // source 3 and output 4 give 0xFC100C21.
    record.mDescriptor = (static_cast<uint32_t>(type) & 7u) | ((static_cast<uint32_t>(mode) & 3u) << 4) |
                         ((static_cast<uint32_t>(qualifier) & 0xFu) << 6) |
                         ((static_cast<uint32_t>(sourceModule) & 0xFFu) << 10) |
                         ((static_cast<uint32_t>(sourceOutput) & 0xFFu) << 18) | 0xFC000000u;
    record.mDestModule = static_cast<uint8_t>(destinationModule);
    record.mDestInput = static_cast<uint8_t>(destinationInput);
    record.mReserved = 0xFFFF;
    record.mAmount = (static_cast<uint32_t>(amountHigh) << 16) | (static_cast<uint32_t>(amount) & 0xFFFFu);
    // The range tests use the original arguments because the record has already cut them to eight
    // bits, where a destination of 256 would pass as module 0.
    if (sourceModule < 0 || destinationModule < 0 || destinationModule > 0xFF || !IsRecordInRange(record))
        return -1;

    const uint32_t key = record.SortKey();
    int position = mConnectionCount;
    for (int i = 0; i < mConnectionCount; ++i)
        if (mConnections[i].SortKey() > key)
        {
            position = i;
            break;
        }
    // Shifting starts at the end, so each record is moved before its slot is overwritten.
    for (int i = mConnectionCount; i > position; --i)
        mConnections[i] = mConnections[i - 1];
    mConnections[position] = record;
    ++mConnectionCount;
    Rebuild(nullptr);
    return position;
}

int ConnectionManager::RemoveConnection(int sourceModule, int sourceOutput, int qualifier,
                                        int destinationModule, int destinationInput)
{
    const int index =
        FindConnection(sourceModule, sourceOutput, qualifier, destinationModule, destinationInput);
    if (index < 0)
        return -1;
    for (int i = index; i + 1 < mConnectionCount; ++i)
        mConnections[i] = mConnections[i + 1];
    // The count must drop before Rebuild, which would otherwise read the last record twice.
    --mConnectionCount;
    Rebuild(nullptr);
    return index;
}

// A position of 255 asks for the place to be found by key, refuses a duplicate key and passes the
// place back through position. Any other position is used without comparing keys, so the caller
// must choose one that keeps the list sorted, such as the result of InsertPosition. The record
// must not be a reference into the list itself, because the shift could change it before it is
// copied.
bool ConnectionManager::InsertConnection(int& position, const SConnectionRecord& record, int8_t* remap)
{
    if (mConnectionCount >= MAX_CONNECTIONS_PER_VOICE || mConnections == nullptr)
    {
        // Only a full or absent list sets position to -1; the other failures leave it as it was
        // passed.
        position = -1;
        return false;
    }
    if (!IsRecordInRange(record))
        return false;
    if (position == 255)
    {
        const uint32_t key = record.SortKey();
        int found = mConnectionCount;
        for (int i = 0; i < mConnectionCount; ++i)
        {
            const uint32_t k = mConnections[i].SortKey();
            if (k == key)
                return false;
            if (k > key)
            {
                found = i;
                break;
            }
        }
        position = found;
    }
    if (position < 0 || position > mConnectionCount)
        return false;
    for (int i = mConnectionCount; i > position; --i)
        mConnections[i] = mConnections[i - 1];
    mConnections[position] = record;
    ++mConnectionCount;
    Rebuild(remap);
    return true;
}

// Returns the result of Rebuild, so -1 can mean a bad index or, with the record already removed, a
// full module list.
int ConnectionManager::RemoveConnectionAt(int index, int8_t* remap)
{
    if (index < 0 || index >= mConnectionCount)
        return -1;
    for (int i = index; i + 1 < mConnectionCount; ++i)
        mConnections[i] = mConnections[i + 1];
    --mConnectionCount;
    return Rebuild(remap);
}

void ConnectionManager::SetAmount(int index, int value)
{
    if (index < 0 || index >= mConnectionCount)
        return;
    uint32_t& a = mConnections[index].mAmount;
    // Replaces only the low half: a value of -1 turns 0x00050001 into 0x0005FFFF.
    a = (a & 0xFFFF0000u) | (static_cast<uint32_t>(value) & 0xFFFFu);
}

void ConnectionManager::SetMode(int index, int mode)
{
    if (index < 0 || index >= mConnectionCount)
        return;
    mConnections[index].SetMode(static_cast<uint32_t>(mode));
}

void ConnectionManager::SetAmountHigh(int index, int value)
{
    if (index < 0 || index >= mConnectionCount)
        return;
    uint32_t& a = mConnections[index].mAmount;
    a = (a & 0x0000FFFFu) | (static_cast<uint32_t>(value) << 16);
}

// Changes an existing connection only; if none matches, it returns -1 and adds nothing.
int ConnectionManager::SetConnection(int sourceModule, int sourceOutput, int qualifier, int destinationModule,
                                     int destinationInput, int amount, int amountHigh, int mode)
{
    const int index =
        FindConnection(sourceModule, sourceOutput, qualifier, destinationModule, destinationInput);
    if (index < 0)
        return -1;
    mConnections[index].mAmount =
        (static_cast<uint32_t>(amountHigh) << 16) | (static_cast<uint32_t>(amount) & 0xFFFFu);
    mConnections[index].SetMode(static_cast<uint32_t>(mode));
    return index;
}

void ConnectionManager::RemoveModuleConnections(int module)
{
    // Walking backwards is needed because a removal shifts the later records down; going forwards,
    // the record that moves into the freed slot would be skipped.
    for (int i = mConnectionCount - 1; i >= 0; --i)
    {
        const SConnectionRecord& r = mConnections[i];
        if (static_cast<int>(r.GetSourceModule()) == module || r.mDestModule == module)
            RemoveConnectionAt(i, nullptr);
    }
}

// Writes five words per connection, so out must hold five times the connection count. An end whose
// id is invalid is reported with 0xFF as its level, kind and instance.
int ConnectionManager::ReportConnections(uint32_t* out) const
{
    for (int i = 0; i < mConnectionCount; ++i)
    {
        const SConnectionRecord& r = mConnections[i];
        const int s = static_cast<int>(r.GetSourceModule());
        const int d = r.mDestModule;
        const uint32_t sl = IsValidModuleId(s) ? kModuleIdLevel[s] : 0xFFu;
        const uint32_t sk = IsValidModuleId(s) ? kModuleIdKind[s] : 0xFFu;
        const uint32_t si = IsValidModuleId(s) ? kModuleIdInstance[s] : 0xFFu;
        const uint32_t dl = IsValidModuleId(d) ? kModuleIdLevel[d] : 0xFFu;
        const uint32_t dk = IsValidModuleId(d) ? kModuleIdKind[d] : 0xFFu;
        const uint32_t di = IsValidModuleId(d) ? kModuleIdInstance[d] : 0xFFu;
        const int16_t dPlace = IsValidModuleId(d) ? mModulePlace[d] : -1;
        const int16_t sPlace = IsValidModuleId(s) ? mModulePlace[s] : -1;
        uint32_t* w = out + 5 * i;
        w[0] = r.GetFlag() | (sl << 8) | (sk << 16) | (si << 24);
        // Each value takes its own byte, from the flag at the bottom to the source instance at the
        // top.
        w[1] = r.GetSourceOutput() | (r.GetMode() << 16) | (dl << 24);
        w[2] = dk | (di << 8) | (static_cast<uint32_t>(r.mDestInput) << 16) | (r.GetQualifier() << 24);
        w[3] = static_cast<uint32_t>(static_cast<uint16_t>(dPlace)) |
               (static_cast<uint32_t>(static_cast<uint16_t>(sPlace)) << 8);
        w[4] = r.mAmount;
    }
    return mConnectionCount;
}

// Writes five words per placed module, in the order set by the last Rebuild.
int ConnectionManager::ReportModules(uint32_t* out) const
{
    for (int p = 0; p < mModuleTotal; ++p)
    {
        const int m = mModuleOrder[p];
        uint32_t* w = out + 5 * p;
        w[0] = static_cast<uint32_t>(m);
        w[1] = kModuleIdKind[m];
        w[2] = kModuleIdInstance[m];
        w[3] = static_cast<uint32_t>(static_cast<int32_t>(kModuleIdInputBase[m]));
        // Going through int32_t keeps the sign, so a module without incoming connections reports
        // 0xFFFFFFFF in the last word, not 0xFF.
        w[4] = static_cast<uint32_t>(static_cast<int32_t>(mFirstConnection[m]));
    }
    return mModuleTotal;
}

} // namespace Vantrel
