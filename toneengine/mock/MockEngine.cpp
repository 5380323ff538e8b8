// The recording mock of the tone engine (see tone_engine_mock.h).

#include "tone_engine_mock.h"

#include "../src/ParameterTable.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
using Vantrel::ToneEngine::kParamInfo;
using Vantrel::ToneEngine::ParamKind;

constexpr uint32_t kMockMagic = 0x4D6F636Bu;
constexpr int kMaxMockInstances = 64;

struct SMockInstance
{
    uint32_t mMagic = kMockMagic;
    float mParams[TONE_PARAM_COUNT];
    bool mPrepared = false;
    bool mHeld[128] = {};
    float mVelocity[128] = {};
    float mEnvelope[128] = {};
    double mPhase[128] = {};
};

struct SMockGlobals
{
    std::atomic_flag mLock = ATOMIC_FLAG_INIT;
    ToneMockRecord mRing[TONE_MOCK_TRACE_CAPACITY];
    int64_t mWritten = 0;
    std::atomic<int32_t> mFailOp{0};
    int32_t mStarts = 0;
    SMockInstance* mInstances[kMaxMockInstances] = {};
};

SMockGlobals gMock; // the trace ring is reserved when the library loads

class SpinLock
{
public:
    SpinLock()
    {
        while (gMock.mLock.test_and_set(std::memory_order_acquire))
        {
        }
    }
    ~SpinLock() { gMock.mLock.clear(std::memory_order_release); }
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;
};

void CopyText(char* out, const void* text)
{
    std::memset(out, 0, TONE_MOCK_TEXT);
    if (text)
        std::strncpy(out, static_cast<const char*>(text), TONE_MOCK_TEXT - 1);
}

void Record(int32_t op, void* handle, const ToneBlock* b, int64_t result)
{
    SpinLock lock;
    if (op == TONE_OP_RENDER && gMock.mWritten > 0 && b)
    {
        ToneMockRecord& last = gMock.mRing[(gMock.mWritten - 1) % TONE_MOCK_TRACE_CAPACITY];
        if (last.op == op && last.handle == uint64_t(uintptr_t(handle)) && last.i0 == b->i0 &&
            last.i1 == b->i1 && last.result == result)
        {
            ++last.renderCount;
            return;
        }
    }
    ToneMockRecord& r = gMock.mRing[gMock.mWritten % TONE_MOCK_TRACE_CAPACITY];
    ++gMock.mWritten;
    std::memset(&r, 0, sizeof r);
    r.op = op;
    r.handle = uint64_t(uintptr_t(handle));
    r.result = result;
    if (!b)
        return;
    switch (op)
    {
    case TONE_OP_START:
        CopyText(r.texts[0], b->a);
        CopyText(r.texts[1], b->b);
        CopyText(r.texts[2], b->c);
        r.i0 = b->i0;
        r.i1 = b->i1;
        r.i2 = b->i2;
        r.fields = TONE_MOCK_HAS_TEXTS | TONE_MOCK_HAS_I0 | TONE_MOCK_HAS_I1 | TONE_MOCK_HAS_I2 |
                   (b->callback ? TONE_MOCK_HAS_CALLBACK : 0);
        break;
    case TONE_OP_LOAD_DATA:
    case TONE_OP_LOAD_STATE:
        if (b->a && b->i0 > 0)
            std::memcpy(r.data, b->a, b->i0 < 8 ? size_t(b->i0) : 8);
        r.i0 = b->i0;
        r.fields = TONE_MOCK_HAS_DATA | TONE_MOCK_HAS_I0;
        if (op == TONE_OP_LOAD_STATE)
        {
            r.i1 = b->i1;
            r.fields |= TONE_MOCK_HAS_I1;
        }
        break;
    case TONE_OP_PREPARE:
        r.i0 = b->i0;
        r.i1 = b->i1;
        r.i3 = b->i3;
        r.fields = TONE_MOCK_HAS_I0 | TONE_MOCK_HAS_I1 | TONE_MOCK_HAS_I3;
        break;
    case TONE_OP_GET_PARAM:
        r.i0 = b->i0;
        r.i1 = b->i1;
        r.fields = TONE_MOCK_HAS_I0 | TONE_MOCK_HAS_I1;
        break;
    case TONE_OP_SET_PARAM:
        r.i0 = b->i0;
        r.i1 = b->i1;
        r.i2 = b->i2;
        r.f = b->f;
        r.fields = TONE_MOCK_HAS_I0 | TONE_MOCK_HAS_I1 | TONE_MOCK_HAS_I2 | TONE_MOCK_HAS_F;
        break;
    case TONE_OP_NOTE_ON:
    case TONE_OP_NOTE_OFF:
        r.i0 = b->i0;
        r.i1 = b->i1;
        r.f = b->f;
        r.fields = TONE_MOCK_HAS_I0 | TONE_MOCK_HAS_I1 | TONE_MOCK_HAS_F;
        break;
    case TONE_OP_RENDER:
        r.i0 = b->i0;
        r.i1 = b->i1;
        r.renderCount = 1;
        r.fields = TONE_MOCK_HAS_I0 | TONE_MOCK_HAS_I1;
        break;
    default:
        break;
    }
}

SMockInstance* Find(void* handle)
{
    if (!handle)
        return nullptr;
    for (SMockInstance* instance : gMock.mInstances)
        if (instance == handle && instance->mMagic == kMockMagic)
            return instance;
    return nullptr;
}

bool IsLive(int index)
{
    return kParamInfo[index].mKind == ParamKind::kLive || kParamInfo[index].mKind == ParamKind::kReadOnly;
}

int64_t Execute(int32_t op, void* handle, ToneBlock* b)
{
    if (op == gMock.mFailOp.load(std::memory_order_relaxed))
    {
        if (op == TONE_OP_CREATE && b)
            b->a = nullptr;
        return TONE_ERR_NOT_READY;
    }
    const bool global = op >= TONE_OP_START && op <= TONE_OP_CREATE;
    if (global && handle)
        return TONE_ERR_BAD_HANDLE;
    switch (op)
    {
    case TONE_OP_START:
    {
        SpinLock lock;
        ++gMock.mStarts;
        return TONE_OK;
    }
    case TONE_OP_SHUTDOWN:
    {
        SpinLock lock;
        if (gMock.mStarts == 0)
            return TONE_ERR_NOT_READY;
        --gMock.mStarts;
        return TONE_OK;
    }
    case TONE_OP_LOAD_DATA:
        return b && b->a && b->i0 > 0 ? TONE_OK : TONE_ERR_BAD_DATA;
    case TONE_OP_CREATE:
    {
        if (!b)
            return TONE_ERR_NULL_BLOCK;
        b->a = nullptr;
        auto* instance = new (std::nothrow) SMockInstance;
        if (!instance)
            return TONE_ERR_NO_MEMORY;
        for (int i = 0; i < TONE_PARAM_COUNT; ++i)
            instance->mParams[i] = kParamInfo[i].mDefault;
        SpinLock lock;
        for (SMockInstance*& slot : gMock.mInstances)
            if (!slot)
            {
                slot = instance;
                b->a = instance;
                return TONE_OK;
            }
        delete instance;
        return TONE_ERR_NO_MEMORY;
    }
    case TONE_OP_DESTROY:
    {
        SpinLock lock;
        for (SMockInstance*& slot : gMock.mInstances)
            if (slot && slot == handle)
            {
                slot->mMagic = 0;
                delete slot;
                slot = nullptr;
                return TONE_OK;
            }
        return TONE_ERR_BAD_HANDLE;
    }
    default:
        break;
    }

    SMockInstance* m = Find(handle);
    if (!m)
        return op >= TONE_OP_PREPARE && op <= TONE_OP_RENDER ? TONE_ERR_BAD_HANDLE : TONE_ERR_UNKNOWN_OP;
    const bool needsBlock = op != TONE_OP_UNPREPARE && op != TONE_OP_RESET;
    if (needsBlock && !b)
        return TONE_ERR_NULL_BLOCK;
    switch (op)
    {
    case TONE_OP_PREPARE:
        if (b->i0 <= 0 || b->i1 != 2)
            return TONE_ERR_BAD_VALUE;
        m->mParams[TONE_PARAM_SAMPLE_RATE] = float(b->i0);
        m->mPrepared = true;
        return TONE_OK;
    case TONE_OP_UNPREPARE:
        m->mPrepared = false;
        std::memset(m->mHeld, 0, sizeof m->mHeld);
        std::memset(m->mEnvelope, 0, sizeof m->mEnvelope);
        return TONE_OK;
    case TONE_OP_GET_PARAM:
        if (b->i0 < 0 || b->i0 >= TONE_PARAM_COUNT)
            return TONE_ERR_BAD_INDEX;
        b->f = m->mParams[b->i0];
        return TONE_OK;
    case TONE_OP_SET_PARAM:
        if (b->i0 < 0 || b->i0 >= TONE_PARAM_COUNT || b->i0 == TONE_PARAM_SOUNDING_VOICES)
            return TONE_ERR_BAD_INDEX;
        if (!std::isfinite(b->f))
            return TONE_ERR_BAD_VALUE;
        m->mParams[b->i0] = b->f;
        return TONE_OK;
    case TONE_OP_LOAD_STATE:
        if (!b->a || b->i0 < 4 || std::memcmp(b->a, "CcnK", 4) != 0)
            return TONE_ERR_BAD_STATE;
        for (int i = 0; i < TONE_PARAM_COUNT; ++i)
            if (!IsLive(i))
                m->mParams[i] = float(b->i0) / 1000.0f + float(i);
        return TONE_OK;
    case TONE_OP_RESET:
        std::memset(m->mHeld, 0, sizeof m->mHeld);
        return TONE_OK;
    case TONE_OP_NOTE_ON:
    case TONE_OP_NOTE_OFF:
        if (b->i0 < 0 || b->i0 > 127)
            return TONE_ERR_BAD_VALUE;
        if (op == TONE_OP_NOTE_ON && std::isfinite(b->f) && b->f > 0.0f)
        {
            m->mHeld[b->i0] = true;
            m->mVelocity[b->i0] = std::fmin(b->f, 1.0f);
        }
        else
            m->mHeld[b->i0] = false;
        return TONE_OK;
    case TONE_OP_RENDER:
    {
        float* const* out = static_cast<float* const*>(b->a);
        if (!out || !out[0] || !out[1] || b->i0 < 1 || b->i0 > 8192)
            return TONE_ERR_BAD_VALUE;
        const double fs = m->mParams[TONE_PARAM_SAMPLE_RATE];
        int active = 0;
        for (int i = 0; i < b->i0; ++i)
            out[0][i] = out[1][i] = 0.0f;
        if (!m->mPrepared)
            return TONE_ERR_NOT_PREPARED;
        for (int n = 0; n < 128; ++n)
        {
            if (!m->mHeld[n] && m->mEnvelope[n] <= 0.0f)
                continue;
            ++active;
            const double freq = m->mParams[TONE_PARAM_TUNING] * std::exp2((n - 69) / 12.0);
            const double step = 2.0 * M_PI * freq / fs;
            for (int i = 0; i < b->i0; ++i)
            {
                m->mEnvelope[n] =
                    std::fmax(0.0f, std::fmin(1.0f, m->mEnvelope[n] + (m->mHeld[n] ? 1.0f : -1.0f) / 32.0f));
                const float v = float(0.1 * m->mVelocity[n] * m->mEnvelope[n] * std::sin(m->mPhase[n]));
                out[0][i] += v;
                out[1][i] += v;
                m->mPhase[n] = std::fmod(m->mPhase[n] + step, 2.0 * M_PI);
            }
        }
        m->mParams[TONE_PARAM_SOUNDING_VOICES] = float(active);
        return TONE_OK;
    }
    default:
        return TONE_ERR_UNKNOWN_OP;
    }
}
} // namespace

extern "C"
{

    TONE_MOCK_API int64_t tone_callback(int32_t op, void* handle, void* block)
    {
        auto* b = static_cast<ToneBlock*>(block);
        if (op == TONE_OP_SHUTDOWN || op == TONE_OP_DESTROY || op == TONE_OP_UNPREPARE || op == TONE_OP_RESET)
            b = nullptr; // these ops are given no block
        const int64_t result = Execute(op, handle, b);
        Record(op, handle, b, result);
        return result;
    }

    TONE_MOCK_API int32_t tone_mock_trace_count(void)
    {
        SpinLock lock;
        return int32_t(gMock.mWritten < TONE_MOCK_TRACE_CAPACITY ? gMock.mWritten : TONE_MOCK_TRACE_CAPACITY);
    }

    TONE_MOCK_API int32_t tone_mock_trace_get(int32_t index, ToneMockRecord* out)
    {
        SpinLock lock;
        const int64_t held =
            gMock.mWritten < TONE_MOCK_TRACE_CAPACITY ? gMock.mWritten : TONE_MOCK_TRACE_CAPACITY;
        if (!out || index < 0 || index >= held)
            return -1;
        *out = gMock.mRing[(gMock.mWritten - held + index) % TONE_MOCK_TRACE_CAPACITY];
        return 0;
    }

    TONE_MOCK_API void tone_mock_trace_clear(void)
    {
        SpinLock lock;
        gMock.mWritten = 0;
    }

    TONE_MOCK_API void tone_mock_fail_op(int32_t op)
    {
        gMock.mFailOp.store(op, std::memory_order_relaxed);
    }

    TONE_MOCK_API int32_t tone_mock_instance_count(void)
    {
        SpinLock lock;
        int32_t count = 0;
        for (SMockInstance* instance : gMock.mInstances)
            count += instance != nullptr;
        return count;
    }

    TONE_MOCK_API int32_t tone_mock_start_count(void)
    {
        SpinLock lock;
        return gMock.mStarts;
    }
}
