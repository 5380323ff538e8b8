// The real processor library and tone engine, copied into a temporary folder
// and opened by absolute path: pitch, voices, state, two processors, the
// audio thread's allocations and rate changes while rendering.
#include "ParameterFile.h"
#include "ProcessorHost.h"
#include "RenderTestSupport.h"
#include "Renderer.h"

#include "audioanalysis/AudioAnalysis.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Render
{
namespace
{

namespace fs = std::filesystem;
using namespace Vantrel::Processor;
// Frames in one direct Process call; it also sizes the output arrays of SDirectBlock and bounds
// its scan for bad samples.
constexpr int kBlock = 32;

// Each test gets its own folder with fresh copies of both libraries. Start builds a configured
// host from them and Render pulls audio out of it in host-sized pieces.
class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { CopyProcessorLibraries(mTemp.Path()); }

    std::string Library() const { return mTemp / "libcorvanaProcessor.so"; }

    // A started host with the tool's first block: the built-in defaults,
    // every other setting at 0, then `extra`.
    std::unique_ptr<ProcessorHost> Start(const std::string& extra = "", float rate = 48000.0f)
    {
        auto host = std::make_unique<ProcessorHost>();
        // A failure is reported here and null returned, because a fatal gtest assertion cannot be
        // used in a function that returns a value. Callers therefore check the pointer before
        // using it.
        if (!host->Load(Library()) || !host->Start(rate, false))
        {
            ADD_FAILURE() << host->Error();
            return nullptr;
        }
        std::vector<SParamEntry> entries;
        for (size_t i = 0; i < host->ParamInfos().size(); ++i)
            entries.push_back({host->ParamIds()[i], host->ParamInfos()[i].mName,
                               host->ParamInfos()[i].mValuesNb, IsActionParameter(host->ParamIds()[i])});
        // Three layers, weakest first: the defaults are parsed, emplace then fills in only ids
        // that are still absent, and the assignment for `extra` replaces whatever is there.
        // Swapping the last two would still work, but assigning the zeros would wipe out the
        // defaults.
        std::map<int, float> settings =
            ParseParameterText(kDefaultParameterText, "defaults", entries, nullptr);
        for (const SParamEntry& e : entries)
            if (!IsActionParameter(e.mId))
                settings.emplace(e.mId, 0.0f);
        for (const auto& [id, value] : ParseParameterText(extra, "extra", entries, nullptr))
            settings[id] = value;
        // Settings are only queued here, at frame 0; they take effect with the first block
        // rendered, which is why tests render a little before they play or read state.
        for (const auto& [id, value] : settings)
            host->AddParameter(0, uint32_t(id), value);
        return host;
    }

    // Renders `seconds`, appending to left/right.
    static void Render(ProcessorHost& host, double seconds, std::vector<float>& left,
                       std::vector<float>& right, float rate = 48000.0f)
    {
        int64_t frames = std::llround(seconds * rate);
        std::vector<float> l(ProcessorHost::kHostBlock), r(ProcessorHost::kHostBlock);
        while (frames > 0)
        {
            const int n = int(std::min<int64_t>(frames, ProcessorHost::kHostBlock));
            // A fatal assertion leaves only this helper, not the calling test, which then goes on
            // with shorter buffers.
            ASSERT_TRUE(host.RenderHostBlock(l.data(), r.data(), n)) << host.Error();
            left.insert(left.end(), l.begin(), l.begin() + n);
            right.insert(right.end(), r.begin(), r.begin() + n);
            frames -= n;
        }
    }

    TestSupport::TempFolder mTemp;
};

void ExpectClean(const std::vector<float>& x)
{
    const auto report = TestSupport::Analysis::CheckClean(x.data(), x.size());
    EXPECT_TRUE(report.mClean) << "sample " << report.mIndex << " is " << report.mValue;
}

TEST_F(EndToEnd, WithoutTheEngineTheLibraryDoesNotLoad)
{
    TestSupport::TempFolder alone;
    CopyProcessorLibraries(alone.Path(), false);
    // RTLD_NOW and the missing dependency make the load itself fail. The null handle is asserted
    // before dlerror is read, since dlerror returns null when there is no error and a string
    // cannot be built from that.
    void* handle = dlopen((alone / "libcorvanaProcessor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_EQ(handle, nullptr);
    EXPECT_NE(std::string(dlerror()).find("libtoneengine.so"), std::string::npos);
}

TEST_F(EndToEnd, TuningSetsThePitchOfA4)
{
    struct SCase
    {
        const char* mExtra;
        double mHz;
    };
    for (const SCase& c : {SCase{"", 440.0}, SCase{"Tuning = 0", 400.0}})
    {
        SCOPED_TRACE(c.mExtra);
        auto host = Start(c.mExtra);
        ASSERT_TRUE(host);
        std::vector<float> l, r;
        Render(*host, 0.25, l, r);
        host->AddMidi(0, 0x90, 69, 100);
        l.clear();
        r.clear();
        Render(*host, 1.5, l, r);
        ExpectClean(l);
        // The search spans 3 percent either side, 426.8 to 453.2 Hz for 440, so the other case's
        // pitch lies outside it. One cent at 440 Hz is about 0.25 Hz.
        const double f =
            TestSupport::Analysis::Fundamental(l.data(), l.size(), 48000.0, c.mHz * 0.97, c.mHz * 1.03);
        EXPECT_LT(std::fabs(TestSupport::Analysis::Cents(f, c.mHz)), 1.0) << f;
    }
}

// The tool's own mapping: controller 64 and pitch bend reach the processor as
// parameter packets of their block.
TEST_F(EndToEnd, PedalAndBendFromTheMidiFile)
{
    auto render = [&](const Bytes& file)
    {
        const std::string input = mTemp.WriteFile("in.mid", std::string(file.begin(), file.end()));
        SRenderOptions options;
        options.mInput = input;
        options.mProcessorPath = Library();
        options.mProgress = false;
        options.mTailSeconds = 0.0;
        std::vector<float> left;
        SRenderResult result;
        std::string error;
        // The qualified name is needed: inside a test body, plain Render finds the fixture's
        // static member first.
        const bool ok = Vantrel::Render::Render(
            options,
            [&](const float* l, const float*, int frames)
            {
                left.insert(left.end(), l, l + frames);
                return true;
            },
            result, error);
        EXPECT_TRUE(ok) << error;
        return left;
    };
    // Bend fully up before the note: A4 sounds 200 cents higher.
    const auto bent = render(
        Smf(0, 480, {Track({Ev(0, {0xE0, 0x7F, 0x7F}), Ev(0, {0x90, 69, 100}), Ev(1440, {0x80, 69, 0})})}));
    // 1440 ticks at 480 a quarter and the default 120 bpm last 1.5 s, or 72000 frames, so the
    // 48000 frames analysed lie within the held note.
    ASSERT_GT(bent.size(), 48000u);
    const double expected = 440.0 * std::pow(2.0, 200.0 / 1200.0);
    const double f =
        TestSupport::Analysis::Fundamental(bent.data(), 48000, 48000.0, expected * 0.97, expected * 1.03);
    EXPECT_LT(std::fabs(TestSupport::Analysis::Cents(f, expected)), 2.0) << f;

    // A note released at 0.5 s under the pedal still sounds at 1 s; without
    // the pedal it has died away.
    const auto held = render(Smf(0, 480,
                                 {Track({Ev(0, {0xB0, 64, 127}), Ev(0, {0x90, 60, 100}),
                                         Ev(480, {0x80, 60, 0}), Ev(960, {0xB0, 7, 100})})}));
    const auto free = render(
        Smf(0, 480, {Track({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0}), Ev(960, {0xB0, 7, 100})})}));
    // The controller 7 event comes at tick 1440, 1.5 s, and keeps the render going past the
    // measured window even though the tail is 0 s. The window is frames 48000 to 52800, from 1.0
    // to 1.1 s.
    ASSERT_GT(held.size(), 52800u);
    ASSERT_GT(free.size(), 52800u);
    const double heldLevel = TestSupport::Analysis::Rms(held.data() + 48000, 4800);
    const double freeLevel = TestSupport::Analysis::Rms(free.data() + 48000, 4800);
    // The small constant makes two silent renders fail, since 0 is not greater than 1e-6.
    EXPECT_GT(heldLevel, 100.0 * freeLevel + 1e-6);
}

TEST_F(EndToEnd, OneVoiceSurvivesAProfileChange)
{
    auto host = Start("Polyphony Limit = step 0");
    ASSERT_TRUE(host);
    std::vector<float> l, r;
    Render(*host, 0.25, l, r);
    host->AddMidi(0, 0x90, 45, 110);
    Render(*host, 0.5, l, r);
    // 2.5 / 8 is the middle of step 2 of eight, the same mapping the parser uses for steps.
    host->AddParameter(0, 90, 2.5f / 8.0f);
    Render(*host, 0.25, l, r);
    host->AddMidi(0, 0x90, 81, 110);
    l.clear();
    r.clear();
    Render(*host, 0.6, l, r);
    ExpectClean(l);
    // Only the second note sounds once the first has been stolen (after its
    // short fade).
    const double low = TestSupport::Analysis::BandEnergy(l.data() + 9600, 14400, 48000.0, 100.0, 120.0);
    const double high = TestSupport::Analysis::BandEnergy(l.data() + 9600, 14400, 48000.0, 860.0, 900.0);
    EXPECT_GT(high, 1000.0 * low);
}

TEST_F(EndToEnd, StateRoundTrip)
{
    auto a =
        Start("Keyboard Model = step 1\nPickup Distance = 0.3\nFX in slot 2 = step 2\nChorus On/Off = 1");
    ASSERT_TRUE(a);
    std::vector<float> al, ar;
    Render(*a, 0.1, al, ar);
    size_t length = 0;
    // The call with a null buffer only asks for the size; the second fills a buffer of that size.
    ASSERT_TRUE(a->Get()->GetState(nullptr, &length));
    std::vector<char> stateA(length);
    ASSERT_TRUE(a->Get()->GetState(stateA.data(), &length));

    // This host gets no settings of its own, so whatever matches the first one must have come
    // through the state.
    ProcessorHost b;
    ASSERT_TRUE(b.Load(Library()) && b.Start(48000.0, false)) << b.Error();
    ASSERT_TRUE(b.Get()->SetState(stateA.data(), stateA.size()));
    std::vector<float> bl, br;
    Render(b, 0.1, bl, br);
    std::vector<char> stateB(length);
    ASSERT_TRUE(b.Get()->GetState(stateB.data(), &length));
    EXPECT_EQ(stateA, stateB);

    for (ProcessorHost* host : {a.get(), &b})
    {
        host->AddMidi(0, 0x90, 60, 100);
        host->AddMidi(0, 0x90, 64, 90);
        host->AddMidi(2000, 0x80, 60, 64);
    }
    // Dropping the warm-up makes index 0 the block where both hosts receive the same notes, so
    // samples can be compared pairwise.
    al.clear();
    ar.clear();
    bl.clear();
    br.clear();
    Render(*a, 1.0, al, ar);
    Render(b, 1.0, bl, br);
    double peak = 0.0, residual = 0.0;
    for (size_t i = 0; i < al.size(); ++i)
    {
        peak = std::fmax(peak, std::fabs(al[i]));
        residual = std::fmax(residual, std::fmax(std::fabs(al[i] - bl[i]), std::fabs(ar[i] - br[i])));
    }
    EXPECT_GT(peak, 1e-3);
    // The added 1e-30 keeps the logarithm finite for identical output, giving -600 dB. The limit
    // of -90 dB allows a difference of about 3.2e-5 of the peak.
    EXPECT_LT(20.0 * std::log10(residual / peak + 1e-30), -90.0);
}

TEST_F(EndToEnd, TwoProcessorsInOneProcess)
{
    auto first = Start();
    auto second = Start();
    ASSERT_TRUE(first && second);
    std::vector<float> l1, r1, l2, r2;
    Render(*first, 0.25, l1, r1);
    Render(*second, 0.25, l2, r2);
    // Different notes tell the two apart: 60 is 261.6 Hz and 67 is 392 Hz, and the search from 300
    // to 500 Hz below leaves out the first one's fundamental.
    first->AddMidi(0, 0x90, 60, 100);
    second->AddMidi(0, 0x90, 67, 100);
    Render(*first, 0.3, l1, r1);
    Render(*second, 0.3, l2, r2);
    // Deleting one leaves the other rendering.
    first.reset();
    l2.clear();
    r2.clear();
    Render(*second, 0.3, l2, r2);
    ExpectClean(l2);
    EXPECT_GT(TestSupport::Analysis::Peak(l2.data(), l2.size()), 1e-3);
    const double f = TestSupport::Analysis::Fundamental(l2.data(), l2.size(), 48000.0, 300.0, 500.0);
    EXPECT_NEAR(f, 392.0, 2.0);
}

// Drives the processor directly with fixed records, as the plug-in's audio
// thread does in steady state.
struct SDirectBlock
{
    // The data points into this object's own arrays, so a copy would still write to the original's
    // buffers; keep it in place for its whole life.
    explicit SDirectBlock(IProcessor_V4* p) : mProcessor(p)
    {
        mData.mTransport = {1, 48000.0f, 120.0f, 1, {}};
        mData.mTransportV3 = mData.mTransport;
        mData.mOutputs = mOutputs;
        mData.mOutputCount = 2;
        mData.mFrameCount = kBlock;
    }
    // Runs one block: parameters between the begin and end calls, then notes, then the audio.
    // Queued packets are sent once and dropped.
    bool Run()
    {
        mProcessor->BeginParameterChanges();
        for (const ParameterPacket& p : mPackets)
            mProcessor->SetParameter(p.mId, p.mValue);
        mProcessor->EndParameterChanges();
        for (const MIDIPacket& m : mMidi)
            mProcessor->PushMidiEvent(&m);
        // Clearing keeps the capacity, so storage reserved by a test is reused from block to
        // block.
        mPackets.clear();
        mMidi.clear();
        const bool ok = mProcessor->Process(&mData);
        // A bad sample sets a flag that stays set, so tests can check once after the loop.
        for (int i = 0; i < kBlock; ++i)
            if (!std::isfinite(mLeft[i]) || !std::isfinite(mRight[i]))
                mNonFinite = true;
        return ok;
    }
    // Borrowed from the host, which must outlive this object.
    IProcessor_V4* mProcessor;
    float mLeft[kBlock] = {};
    float mRight[kBlock] = {};
    float* mOutputs[2] = {mLeft, mRight};
    ProcessData mData{};
    std::vector<ParameterPacket> mPackets;
    std::vector<MIDIPacket> mMidi;
    bool mNonFinite = false;
};

TEST_F(EndToEnd, SteadyStateProcessingAllocatesNothing)
{
    if (!TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";
    auto host = Start("Keyboard Model = step 0");
    ASSERT_TRUE(host);
    std::vector<float> l, r;
    // Applies the queued first block and lets start-up work finish before anything is counted.
    Render(*host, 0.5, l, r);
    SDirectBlock block(host->Get());
    block.mPackets.reserve(16);
    block.mMidi.reserve(16);
    // Profile change, panic, FX switching (slot 2 chorus, slot 3 delay, both
    // switched on), the guitar amplifier, the keyboard model, notes.
    const std::vector<std::vector<ParameterPacket>> changes = {
        {{90, 0, 0.6f}},
        {{86, 0, 1.0f}},
        {{93, 0, 2.5f / 6.0f}, {94, 0, 3.5f / 6.0f}},
        {{16, 0, 1.0f}, {44, 0, 1.0f}},
        {{71, 0, 1.0f}},
        {{91, 0, 0.75f}},
        {{91, 0, 0.25f}, {71, 0, 0.0f}, {16, 0, 0.0f}},
    };
    size_t next = 0;
    TestSupport::AllocationCounter counter;
    for (int b = 0; b < 3000; ++b)
    {
        // One set every 300 blocks, 0.2 s: the seven sets are used up at block 1800, and the
        // remaining 1200 blocks run on with the last one.
        if (b % 300 == 0 && next < changes.size())
            block.mPackets = changes[next++];
        // The status is in the low byte, then the note, then the velocity: at block 50 the note is
        // 48 + 2 = 50 and the word is 0x643290. No note is ever released, so voices pile up.
        if (b % 50 == 0)
            block.mMidi.push_back({0x90u | uint32_t(48 + b % 24) << 8 | 100u << 16, 0, 3, 0});
        // Reset comes after the test's own vector work, so that only Run is counted.
        counter.Reset();
        ASSERT_TRUE(block.Run());
        ASSERT_EQ(counter.Count(), 0) << "block " << b;
    }
    EXPECT_FALSE(block.mNonFinite);
}

TEST_F(EndToEnd, RateChangesWhileRendering)
{
    auto host = Start();
    ASSERT_TRUE(host);
    std::vector<float> l, r;
    Render(*host, 0.25, l, r);
    SDirectBlock block(host->Get());
    std::atomic<bool> stop{false};
    // Changes the rate from a second thread while this one keeps processing. It makes at most 40
    // changes, 2 ms or more apart, and ends early once the blocks are done.
    std::thread setup(
        [&]
        {
            const float rates[2] = {44100.0f, 48000.0f};
            for (int i = 0; !stop.load() && i < 40; ++i)
            {
                host->Get()->SetSampleRate(&rates[i % 2]);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    for (int b = 0; b < 3000; ++b)
    {
        if (b % 100 == 0)
            block.mMidi.push_back({0x90u | uint32_t(60 + b % 12) << 8 | 100u << 16, 0, 3, 0});
        ASSERT_TRUE(block.Run());
    }
    stop = true;
    // The thread uses the host and the stop flag by reference, so it has to finish before they go
    // out of scope.
    setup.join();
    EXPECT_FALSE(block.mNonFinite);
}

} // namespace
} // namespace Vantrel::Render
