// The recording mock engine that the kernel and processor tests drive.

#include "testsupport/AllocationCounter.h"
#include "tone_engine_mock.h"

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

int gCallbacks = 0;
void Callback(int32_t, uint64_t, uint64_t)
{
    ++gCallbacks;
}

// Copies the linked mock's whole trace, oldest record first, so a test can index it by the order
// of its calls.
std::vector<ToneMockRecord> Trace()
{
    std::vector<ToneMockRecord> records(static_cast<size_t>(tone_mock_trace_count()));
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(tone_mock_trace_get(int32_t(i), &records[i]), 0);
    return records;
}

// The mock's trace and fail switch outlive a single test, so both are reset before each one.
// TearDown turns the switch off again even when an ASSERT ends the test early; op 0 stands for no
// failing op.
class MockEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tone_mock_fail_op(0);
        tone_mock_trace_clear();
    }
    void TearDown() override { tone_mock_fail_op(0); }

    void* Create()
    {
        ToneBlock b{};
        EXPECT_EQ(tone_callback(TONE_OP_CREATE, nullptr, &b), TONE_OK);
        return b.a;
    }
    void Prepare(void* h)
    {
        ToneBlock b{};
        b.i0 = 48000;
        b.i1 = 2;
        b.i3 = 32;
        EXPECT_EQ(tone_callback(TONE_OP_PREPARE, h, &b), TONE_OK);
    }
    void Note(void* h, int op, int note, float velocity)
    {
        ToneBlock b{};
        b.i0 = note;
        b.f = velocity;
        tone_callback(op, h, &b);
    }
    // Returns the left channel only, 32 samples per block. With 0 blocks it makes no render call
    // and the vector stays empty, which is why the allocation check below can call it; any larger
    // count would allocate for the result.
    std::vector<float> Render(void* h, int blocks)
    {
        std::vector<float> out;
        float left[32], right[32];
        float* buffers[2] = {left, right};
        for (int i = 0; i < blocks; ++i)
        {
            ToneBlock b{};
            b.a = buffers;
            b.i0 = 32;
            b.i1 = 1;
            tone_callback(TONE_OP_RENDER, h, &b);
            out.insert(out.end(), left, left + 32);
        }
        return out;
    }
};

TEST_F(MockEngine, RecordsExactlyTheFieldsSent)
{
    ToneBlock b;
    // Fields not set afterwards keep junk bytes. A mock that read b or c as text for an op that
    // does not send them would follow a junk pointer instead of quietly seeing null.
    std::memset(&b, 0xEE, sizeof b);
    b.a = const_cast<char*>("Vantrel");
    b.b = const_cast<char*>("Corvana");
    b.c = const_cast<char*>("1.0.0");
    b.i0 = 4;
    b.i1 = 46;
    b.i2 = 60;
    b.callback = &Callback;
    tone_callback(TONE_OP_START, nullptr, &b);
    const unsigned char data[12] = {'T', 'n', 'E', 'x', 1, 2, 3, 4, 5, 6, 7, 8};
    std::memset(&b, 0xEE, sizeof b);
    b.a = const_cast<unsigned char*>(data);
    b.i0 = 12;
    tone_callback(TONE_OP_LOAD_DATA, nullptr, &b);
    void* h = Create();
    const char chunk[6] = {'C', 'c', 'n', 'K', 9, 9};
    std::memset(&b, 0xEE, sizeof b);
    b.a = const_cast<char*>(chunk);
    b.i0 = 6;
    b.i1 = 0;
    tone_callback(TONE_OP_LOAD_STATE, h, &b);
    Prepare(h);
    std::memset(&b, 0xEE, sizeof b);
    b.i0 = 29;
    b.i1 = 0;
    b.i2 = 0;
    b.f = 0.75f;
    tone_callback(TONE_OP_SET_PARAM, h, &b);
    Note(h, TONE_OP_NOTE_ON, 60, 0.5f);
    Render(h, 3);
    Note(h, TONE_OP_NOTE_OFF, 60, 0.0f);
    Render(h, 2);
    tone_callback(TONE_OP_RESET, h, nullptr);
    tone_callback(TONE_OP_UNPREPARE, h, nullptr);
    // The instance is still alive at this shutdown. The trace has to keep the calls as they came,
    // 43 before 46.
    tone_callback(TONE_OP_SHUTDOWN, nullptr, nullptr);
    tone_callback(TONE_OP_DESTROY, h, nullptr);

    const auto t = Trace();
    // Successive renders fold into one record, so the 17 calls above leave 14 records: the runs of
    // three and two renders appear as one 59 each, split by the note-off. Literal numbers also
    // make the test fail if an op constant is renumbered.
    const std::vector<int> ops = {42, 44, 45, 54, 47, 50, 57, 59, 58, 59, 56, 48, 43, 46};
    // Must be an ASSERT: the checks below index up to t[12] and would read past the end of a
    // shorter trace.
    ASSERT_EQ(t.size(), ops.size());
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(t[i].op, ops[i]) << i;
    EXPECT_STREQ(t[0].texts[0], "Vantrel");
    EXPECT_STREQ(t[0].texts[1], "Corvana");
    EXPECT_STREQ(t[0].texts[2], "1.0.0");
    EXPECT_EQ(t[0].i0, 4);
    EXPECT_EQ(t[0].i1, 46);
    EXPECT_EQ(t[0].i2, 60);
    EXPECT_TRUE(t[0].fields & TONE_MOCK_HAS_CALLBACK);
    EXPECT_EQ(t[0].handle, 0u);
    // Only the first 8 of the 12 bytes are compared; i0 still has to report the full length.
    EXPECT_EQ(std::memcmp(t[1].data, data, 8), 0);
    EXPECT_EQ(t[1].i0, 12);
    EXPECT_EQ(t[3].handle, uint64_t(uintptr_t(h)));
    EXPECT_EQ(std::memcmp(t[3].data, chunk, 6), 0);
    EXPECT_EQ(t[3].i0, 6);
    EXPECT_EQ(t[4].i0, 48000);
    EXPECT_EQ(t[4].i1, 2);
    EXPECT_EQ(t[4].i3, 32);
    EXPECT_EQ(t[5].i0, 29);
    EXPECT_EQ(t[5].f, 0.75f);
    EXPECT_EQ(t[6].i0, 60);
    EXPECT_EQ(t[6].f, 0.5f);
    EXPECT_EQ(t[7].renderCount, 3);
    EXPECT_EQ(t[7].i0, 32);
    EXPECT_EQ(t[7].i1, 1);
    EXPECT_EQ(t[9].renderCount, 2);
    // Record 12 is the shutdown, sent with a null block, so no field may be marked as present.
    EXPECT_EQ(t[12].fields, 0);
}

TEST_F(MockEngine, StateAudioAndFailSwitch)
{
    ToneBlock b{};
    tone_callback(TONE_OP_START, nullptr, &b);
    void* h = Create();
    ASSERT_NE(h, nullptr);
    b = ToneBlock{};
    // Set before the state load to show that loading leaves this parameter alone: it must still
    // read 0.4 afterwards, while the four indices checked in the loop take values from the load.
    b.i0 = TONE_PARAM_SUSTAIN;
    b.f = 0.4f;
    tone_callback(TONE_OP_SET_PARAM, h, &b);
    const char chunk[2000] = {'C', 'c', 'n', 'K'};
    b = ToneBlock{};
    b.a = const_cast<char*>(chunk);
    b.i0 = 2000;
    EXPECT_EQ(tone_callback(TONE_OP_LOAD_STATE, h, &b), TONE_OK);
    for (int i : {1, 9, 29, 44})
    {
        b = ToneBlock{};
        b.i0 = i;
        tone_callback(TONE_OP_GET_PARAM, h, &b);
        // The mock's loaded values follow the index, so index 29 reads 31. Small whole numbers are
        // exact in float, hence the exact comparison.
        EXPECT_EQ(b.f, 2.0f + float(i)) << i;
    }
    b = ToneBlock{};
    b.i0 = TONE_PARAM_SUSTAIN;
    tone_callback(TONE_OP_GET_PARAM, h, &b);
    EXPECT_EQ(b.f, 0.4f);

    b = ToneBlock{};
    b.i0 = TONE_PARAM_TUNING;
    b.f = 440.0f;
    tone_callback(TONE_OP_SET_PARAM, h, &b);
    Prepare(h);
    Note(h, TONE_OP_NOTE_ON, 69, 0.5f);
    // 1500 blocks of 32 frames are 48000 samples, one second at the prepared rate, so the count of
    // cycles below is the frequency in Hz.
    const auto held = Render(h, 1500);
    double peak = 0.0;
    // The first two blocks are left out, so the peak is that of the held tone after its start.
    for (size_t i = 64; i < held.size(); ++i)
        peak = std::max(peak, double(std::fabs(held[i])));
    EXPECT_NEAR(peak, 0.05, 1e-3);
    int crossings = 0;
    // Counts upward zero crossings, one per cycle. The tolerance of 1 allows for a cycle cut off
    // at either end of the second.
    for (size_t i = 1; i < held.size(); ++i)
        crossings += held[i - 1] < 0.0f && held[i] >= 0.0f;
    EXPECT_NEAR(crossings, 440, 1);
    Note(h, TONE_OP_NOTE_OFF, 69, 0.0f);
    const auto released = Render(h, 2);
    // Index 63 is the last sample of the two blocks: the release must have reached exact silence
    // by then.
    EXPECT_EQ(released[63], 0.0f);

    // Audio-thread ops allocate nothing.
    if (Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        CORVANA_EXPECT_NO_ALLOCATION({
            Note(h, TONE_OP_NOTE_ON, 60, 1.0f);
            b = ToneBlock{};
            b.a = const_cast<char*>(chunk);
            b.i0 = 2000;
            tone_callback(TONE_OP_LOAD_STATE, h, &b);
            tone_callback(TONE_OP_RESET, h, nullptr);
            Render(h, 0);
        });
    }

    tone_mock_fail_op(TONE_OP_CREATE);
    // Filled with junk so that the null handle checked below proves the failing create wrote it.
    std::memset(&b, 0x77, sizeof b);
    EXPECT_LT(tone_callback(TONE_OP_CREATE, nullptr, &b), 0);
    EXPECT_EQ(b.a, nullptr);
    tone_mock_fail_op(TONE_OP_GET_PARAM);
    b = ToneBlock{};
    // The opposite rule to create: a failing read must leave f as the caller set it.
    b.f = 9.0f;
    EXPECT_LT(tone_callback(TONE_OP_GET_PARAM, h, &b), 0);
    EXPECT_EQ(b.f, 9.0f);
    tone_mock_fail_op(0);
    tone_callback(TONE_OP_DESTROY, h, nullptr);
    tone_callback(TONE_OP_SHUTDOWN, nullptr, nullptr);
    // The failed create must not have counted, since only one instance was made and destroyed.
    EXPECT_EQ(tone_mock_instance_count(), 0);
    EXPECT_EQ(tone_mock_start_count(), 0);
}

TEST(MockEngineLibrary, SharedMockHasItsOwnTrace)
{
    // The test binary links a mock of its own, so the same symbol names exist twice. RTLD_LOCAL
    // and lookups through this handle keep the two apart, and the differing entry addresses
    // confirm it.
    void* library = dlopen(TONEENGINE_MOCK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<ToneCallbackFn>(dlsym(library, "tone_callback"));
    auto count = reinterpret_cast<int32_t (*)()>(dlsym(library, "tone_mock_trace_count"));
    auto clear = reinterpret_cast<void (*)()>(dlsym(library, "tone_mock_trace_clear"));
    ASSERT_TRUE(entry && count && clear);
    EXPECT_NE(entry, &tone_callback);
    clear();
    tone_mock_trace_clear();
    ToneBlock b{};
    entry(TONE_OP_START, nullptr, &b);
    entry(TONE_OP_SHUTDOWN, nullptr, nullptr);
    // Both calls went through the loaded library's entry, so its trace holds two records and the
    // linked mock's stays empty.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(tone_mock_trace_count(), 0);
    dlclose(library);
}

} // namespace
