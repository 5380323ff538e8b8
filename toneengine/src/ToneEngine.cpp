// The library entry: global start/shut-down with reference counting, the
// data blocks, the registry of live instances, and the dispatch of every op.

#include "../include/tone_engine.h"
#include "EngineInstance.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <xmmintrin.h>

namespace
{
using namespace Vantrel::ToneEngine;

constexpr int kMaxInstances = 256;

// Process-wide state. Start, Shutdown, LoadData, Create and Destroy hold mMutex while they use it;
// Lookup takes no lock and reads just the atomics, so an audio-thread op does not wait for a data
// load.
struct SGlobals
{
    std::mutex mMutex;
    int mStarts = 0;
    std::atomic<ToneEngineCallback> mCallback{nullptr}; // read by instance ops on the audio thread
    std::unique_ptr<SExcitation> mExcitation;
    std::unique_ptr<SKeyScale> mKeys;
    // The raw blocks as last accepted, kept so that LoadData can recognise a repeated load.
    std::vector<uint8_t> mExcitationBytes, mKeyBytes;
    // Live instances. Handles are looked up here before they are touched, so
    // a foreign or destroyed handle is refused without being dereferenced.
    std::atomic<EngineInstance*> mInstances[kMaxInstances] = {};
    // Create raises it and nothing lowers it. After three creates and a destroy of the first it
    // stays 3, and the next create takes slot 0 again.
    std::atomic<int> mHighWater{0}; // slots at or above it were never used
};

SGlobals& Globals()
{
    static SGlobals globals;
    return globals;
}

void Diagnose(ToneEngineCallback callback, uint64_t reason, int32_t op)
{
    // The cast through uint32_t prevents sign extension: an op of -1 is reported as 0xFFFFFFFF.
    if (callback)
        callback(TONE_CALLBACK_ASSERT, reason, uint64_t(uint32_t(op)));
}

// Finds the handle by comparing pointer values, and reads the magic only after a match. The
// acquire loads pair with the release stores in Create, so a found instance is seen fully
// constructed.
EngineInstance* Lookup(void* handle)
{
    if (!handle)
        return nullptr;
    SGlobals& g = Globals();
    const int used = g.mHighWater.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i)
        if (g.mInstances[i].load(std::memory_order_acquire) == handle)
        {
            auto* instance = static_cast<EngineInstance*>(handle);
            return instance->Valid() ? instance : nullptr;
        }
    return nullptr;
}

int64_t Start(const ToneBlock* block)
{
    SGlobals& g = Globals();
    std::lock_guard<std::mutex> lock(g.mMutex);
    if (!block)
        return TONE_ERR_NULL_BLOCK;
    // Each successful start needs its own Shutdown, and its callback replaces the earlier one,
    // even with null. Instances already created keep the callback they were given.
    ++g.mStarts;
    g.mCallback.store(block->callback);
    return TONE_OK;
}

int64_t Shutdown()
{
    SGlobals& g = Globals();
    std::lock_guard<std::mutex> lock(g.mMutex);
    if (g.mStarts == 0)
        return TONE_ERR_NOT_READY;
    if (--g.mStarts == 0)
    {
        // Instances own copies of what they use, so they live on.
        g.mExcitation.reset();
        g.mKeys.reset();
        // Swapping with an empty vector releases the memory, which clear() would not promise.
        std::vector<uint8_t>().swap(g.mExcitationBytes);
        std::vector<uint8_t>().swap(g.mKeyBytes);
        g.mCallback.store(nullptr);
    }
    return TONE_OK;
}

int64_t LoadData(const ToneBlock* block)
{
    SGlobals& g = Globals();
    std::lock_guard<std::mutex> lock(g.mMutex);
    if (!block)
        return TONE_ERR_NULL_BLOCK;
    if (g.mStarts == 0)
        return TONE_ERR_NOT_READY;
    const auto* data = static_cast<const uint8_t*>(block->a);
    const int32_t size = block->i0;
    // The size is signed, so zero and negative values must go before the casts to size_t below.
    if (!data || size <= 0)
    {
        Diagnose(g.mCallback.load(), TONE_DIAG_BAD_DATA, TONE_OP_LOAD_DATA);
        return TONE_ERR_BAD_DATA;
    }
    // The bytes already loaded were checked when they were: each instance of
    // a process loads the same blocks again.
    auto same = [&](const std::vector<uint8_t>& loaded)
    { return loaded.size() == size_t(size) && std::memcmp(loaded.data(), data, size_t(size)) == 0; };
    if ((g.mExcitation && same(g.mExcitationBytes)) || (g.mKeys && same(g.mKeyBytes)))
        return TONE_OK;
    try
    {
        switch (IdentifyBlock(data, size_t(size)))
        {
        case BlockKind::kExcitation:
        {
            // Decoding into a fresh object leaves the loaded block in place when the new one is
            // refused. The break then leads to the bad-data report at the end.
            auto decoded = std::make_unique<SExcitation>();
            if (!DecodeIdentifiedExcitation(data, size_t(size), *decoded))
                break;
            // Copying the bytes may throw while moving the pointer cannot, so the old decoded
            // block is still there if memory runs out.
            g.mExcitationBytes.assign(data, data + size);
            g.mExcitation = std::move(decoded);
            return TONE_OK;
        }
        case BlockKind::kKeyScale:
        {
            auto decoded = std::make_unique<SKeyScale>();
            if (!DecodeIdentifiedKeyScale(data, size_t(size), *decoded))
                break;
            g.mKeyBytes.assign(data, data + size);
            g.mKeys = std::move(decoded);
            return TONE_OK;
        }
        case BlockKind::kInvalid:
            break;
        }
    }
    catch (const std::bad_alloc&)
    {
        Diagnose(g.mCallback.load(), TONE_DIAG_NO_MEMORY, TONE_OP_LOAD_DATA);
        return TONE_ERR_NO_MEMORY;
    }
    Diagnose(g.mCallback.load(), TONE_DIAG_BAD_DATA, TONE_OP_LOAD_DATA);
    return TONE_ERR_BAD_DATA;
}

int64_t Create(ToneBlock* block)
{
    SGlobals& g = Globals();
    std::lock_guard<std::mutex> lock(g.mMutex);
    if (!block)
        return TONE_ERR_NULL_BLOCK;
    // Cleared before the readiness check, so a failed create hands back a null handle.
    block->a = nullptr;
    if (g.mStarts == 0 || !g.mExcitation || !g.mKeys)
    {
        Diagnose(g.mCallback.load(), TONE_DIAG_NOT_READY, TONE_OP_CREATE);
        return TONE_ERR_NOT_READY;
    }
    for (int i = 0; i < kMaxInstances; ++i)
    {
        auto& slot = g.mInstances[i];
        // Relaxed order is enough here because slots are written only under the mutex this
        // function holds.
        if (slot.load(std::memory_order_relaxed) != nullptr)
            continue;
        EngineInstance* instance = nullptr;
        try
        {
            instance = new EngineInstance(*g.mExcitation, *g.mKeys, g.mCallback.load());
        }
        catch (...)
        {
            Diagnose(g.mCallback.load(), TONE_DIAG_NO_MEMORY, TONE_OP_CREATE);
            return TONE_ERR_NO_MEMORY;
        }
        // Stored only after construction succeeded, so a throwing constructor leaves the slot
        // free. The slot is filled before the high-water mark rises, so a Lookup that sees the new
        // mark also sees the instance.
        slot.store(instance, std::memory_order_release);
        if (g.mHighWater.load(std::memory_order_relaxed) <= i)
            g.mHighWater.store(i + 1, std::memory_order_release);
        block->a = instance;
        return TONE_OK;
    }
    // All 256 slots are taken, which is reported like a failed allocation.
    Diagnose(g.mCallback.load(), TONE_DIAG_NO_MEMORY, TONE_OP_CREATE);
    return TONE_ERR_NO_MEMORY;
}

int64_t Destroy(void* handle)
{
    SGlobals& g = Globals();
    std::lock_guard<std::mutex> lock(g.mMutex);
    // Start count and loaded data are not consulted, so instances can still be destroyed after the
    // last Shutdown. The test for a null handle matters because empty slots hold null and would
    // match it.
    for (auto& slot : g.mInstances)
        if (handle && slot.load(std::memory_order_relaxed) == handle)
        {
            // The slot is emptied before the delete, so a Lookup that starts afterwards no longer
            // finds the handle.
            slot.store(nullptr, std::memory_order_release);
            delete static_cast<EngineInstance*>(handle);
            return TONE_OK;
        }
    Diagnose(g.mCallback.load(), TONE_DIAG_BAD_HANDLE, TONE_OP_DESTROY);
    return TONE_ERR_BAD_HANDLE;
}

// Flush-to-zero and denormals-are-zero for the render, restored on exit.
class ScopedFlushDenormals
{
public:
    // A caller that already flushes keeps its register untouched: writing
    // MXCSR stalls the pipeline, and the processor sets the mode per block.
    ScopedFlushDenormals() : mSaved(_mm_getcsr())
    {
        // Both bits must be set to skip the write: a saved 0x8000 has just one of them and still
        // gets 0x8040 added.
        if ((mSaved & 0x8040u) != 0x8040u)
            _mm_setcsr(mSaved | 0x8040u);
    }
    ~ScopedFlushDenormals()
    {
        // The same test on the saved value makes the restore happen exactly when the constructor
        // wrote the register.
        if ((mSaved & 0x8040u) != 0x8040u)
            _mm_setcsr(mSaved);
    }
    // A copy would restore the register a second time, possibly after other code had changed it.
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    unsigned mSaved;
};

int64_t InstanceOp(int32_t op, EngineInstance& instance, ToneBlock* block)
{
    // These two ops accept a null block; a reset without one means the fading kind.
    const bool needsBlock = op != TONE_OP_UNPREPARE && op != TONE_OP_RESET;
    if (needsBlock && !block)
    {
        instance.Diagnose(TONE_DIAG_BAD_BLOCK, uint64_t(op));
        return TONE_ERR_NULL_BLOCK;
    }
    int64_t result = TONE_ERR_UNKNOWN_OP;
    switch (op)
    {
    case TONE_OP_PREPARE:
        result = instance.Prepare(block->i0, block->i1, block->i3);
        break;
    case TONE_OP_UNPREPARE:
        result = instance.Unprepare();
        break;
    case TONE_OP_GET_PARAM:
    {
        float value = 0.0f;
        result = instance.GetParameter(block->i0, value);
        // The block's value stays untouched when the index is refused.
        if (result == TONE_OK)
            block->f = value;
        break;
    }
    case TONE_OP_SET_PARAM:
        result = instance.SetParameter(block->i0, block->f);
        break;
    case TONE_OP_LOAD_STATE:
        result = instance.LoadState(block->a, block->i0);
        break;
    case TONE_OP_RESET:
        result = instance.Reset(block != nullptr && block->i0 == TONE_RESET_AT_ONCE);
        break;
    case TONE_OP_NOTE_ON:
        result = instance.NoteOn(block->i0, block->f);
        break;
    case TONE_OP_NOTE_OFF:
        result = instance.NoteOff(block->i0, block->f);
        break;
    case TONE_OP_RENDER:
    {
        float* const* buffers = static_cast<float* const*>(block->a);
        const int32_t frames = block->i0;
        // The array pointer is tested before its two entries are read, and both channels are
        // required.
        if (!buffers || !buffers[0] || !buffers[1] || frames < 1 || frames > 8192)
        {
            result = TONE_ERR_BAD_VALUE;
            break;
        }
        // Lives until the end of this case, so the diagnosis below runs with the caller's
        // floating-point mode back in place.
        ScopedFlushDenormals flush;
        result = instance.Render(buffers[0], buffers[1], frames);
        break;
    }
    default:
        break;
    }
    // The callback learns only whether a model state or some other argument was refused; the exact
    // error goes back as the return value.
    if (result != TONE_OK)
        instance.Diagnose(result == TONE_ERR_BAD_STATE ? TONE_DIAG_BAD_STATE : TONE_DIAG_BAD_ARGUMENT,
                          uint64_t(op));
    return result;
}

} // namespace

extern "C" int64_t tone_callback(int32_t op, void* handle, void* rawBlock)
{
    auto* block = static_cast<ToneBlock*>(rawBlock);
    try
    {
        switch (op)
        {
        case TONE_OP_START:
            // The global ops insist on a null handle, so passing an instance by mistake is refused
            // and changes nothing.
            return handle ? int64_t(TONE_ERR_BAD_HANDLE) : Start(block);
        case TONE_OP_SHUTDOWN:
            return handle ? int64_t(TONE_ERR_BAD_HANDLE) : Shutdown();
        case TONE_OP_LOAD_DATA:
            return handle ? int64_t(TONE_ERR_BAD_HANDLE) : LoadData(block);
        case TONE_OP_CREATE:
            return handle ? int64_t(TONE_ERR_BAD_HANDLE) : Create(block);
        case TONE_OP_DESTROY:
            return Destroy(handle);
        case TONE_OP_PREPARE:
        case TONE_OP_UNPREPARE:
        case TONE_OP_GET_PARAM:
        case TONE_OP_SET_PARAM:
        case TONE_OP_LOAD_STATE:
        case TONE_OP_RESET:
        case TONE_OP_NOTE_ON:
        case TONE_OP_NOTE_OFF:
        case TONE_OP_RENDER:
        {
            // Looked up anew on every call and without regard to the start count, so instances
            // keep working after the last Shutdown.
            EngineInstance* instance = Lookup(handle);
            if (!instance)
            {
                Diagnose(Globals().mCallback.load(std::memory_order_relaxed), TONE_DIAG_BAD_HANDLE, op);
                return TONE_ERR_BAD_HANDLE;
            }
            return InstanceOp(op, *instance, block);
        }
        default:
            return TONE_ERR_UNKNOWN_OP;
        }
    }
    catch (...)
    {
        // No exception may cross the C interface, so whatever is thrown comes back as this one
        // code.
        return TONE_ERR_NO_MEMORY;
    }
}
