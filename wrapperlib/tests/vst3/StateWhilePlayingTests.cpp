// Instances of the built bundle, each processing on a thread of its own as a
// host's audio threads do, while the host's thread saves and restores their
// states (autosave, undo snapshots, preset loads), which a host may do while
// processing runs: saving changes no sample, every saved state restores, a
// restored value reads back at once, and the audio threads allocate nothing.
// In the ThreadSanitizer tree these runs are also the race checks.
#include "SdkHost.h"

#include "jucevantrellib/Preset/PresetData.h"

#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace BundleTest;
using namespace SdkHostTest;

namespace
{

constexpr double kRate = 48000.0;
// A quarter of a second of audio at every block size.
constexpr int32 kPassageFrames = 12288;
// Twin instances, given the same blocks.
constexpr size_t kPairs = 4;

// Host ids of the parameters the passages move (the bundle's parameter list
// is fixed, see data/parameter-list.txt).
constexpr ParamID kTuning = 2;
constexpr ParamID kHammerHardness = 6;
constexpr ParamID kHammerNoise = 7;
constexpr ParamID kChorusAmount = 10;
constexpr ParamID kChorusMix = 14;
constexpr ParamID kChorusOn = 15;
constexpr ParamID kDelayTime = 37;
constexpr ParamID kDelayFeedback = 38;
constexpr ParamID kDelayMix = 42;
constexpr ParamID kDelayOn = 43;
constexpr ParamID kPowerAmpOn = 80;
// The state's key of Hammer Noise.
constexpr const char* kHammerNoiseKey = "Hammer Noise";

std::string Bytes(MemoryStream& stream)
{
    return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
}

IPtr<MemoryStream> StreamOf(const std::string& bytes)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), nullptr);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

Vantrel::JuceVantrelLib::PresetData Parse(const std::string& bytes)
{
    Vantrel::JuceVantrelLib::PresetData record;
    std::istringstream text(bytes);
    Vantrel::JuceVantrelLib::ReadPresetArchive(record, text);
    return record;
}

// One audio component set up as a host sets it up, with the blocks of its
// own audio thread.
class Instance
{
public:
    Instance(IPluginFactory& factory, HostApplication& host)
    {
        void* obj = nullptr;
        if (factory.createInstance(kProcessorCid, IComponent::iid, &obj) != kResultOk)
        {
            return;
        }
        mComponent = owned(static_cast<IComponent*>(obj));
        mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
        ProcessSetup setup{kRealtime, kSample32, 4096, kRate};
        mReady = mComponent->initialize(&host) == kResultOk && mProcessor &&
                 mProcessor->setupProcessing(setup) == kResultOk &&
                 mComponent->setActive(true) == kResultOk && mProcessor->setProcessing(true) == kResultOk;
    }
    ~Instance()
    {
        if (mProcessor)
        {
            mProcessor->setProcessing(false);
            mComponent->setActive(false);
        }
        if (mComponent)
        {
            mComponent->terminate();
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool IsReady() const { return mReady; }
    IComponent& Component() { return *mComponent; }

    // One block of a passage: the effects switched on and the moved
    // parameters at their first values in its first block, Tuning and
    // Hammer Hardness automated, a chord struck every eighth of a second and
    // held for most of it.
    bool PlayBlock(Block& block, int32 frames, int32 start)
    {
        block.Resize(frames);
        block.mChanges.Clear();
        block.mEvents.Clear();
        if (start == 0)
        {
            for (const auto& [id, value] : {std::pair<ParamID, double>{kDelayOn, 1.0},
                                            {kDelayTime, 0.3},
                                            {kDelayFeedback, 0.4},
                                            {kDelayMix, 0.5},
                                            {kChorusOn, 1.0},
                                            {kChorusAmount, 0.6},
                                            {kChorusMix, 0.5},
                                            {kPowerAmpOn, 1.0},
                                            {kTuning, 0.5},
                                            {kHammerHardness, 0.5}})
            {
                block.mChanges.Add(id, 0, value);
            }
        }
        else
        {
            const int32 step = start / 256;
            block.mChanges.Add(kTuning, 0, 0.45 + 0.025 * static_cast<double>(step % 5));
            block.mChanges.Add(kHammerHardness, frames / 2, 0.3 + 0.1 * static_cast<double>(step % 4));
        }
        constexpr int32 kStrike = 6144;
        constexpr int32 kRelease = 5120;
        for (int32 frame = start; frame < start + frames; ++frame)
        {
            const int16 root = static_cast<int16>(52 + (frame / kStrike) % 5 * 2);
            for (const int16 pitch : {root, static_cast<int16>(root + 4), static_cast<int16>(root + 7)})
            {
                if (frame % kStrike == 0)
                {
                    block.mEvents.AddNoteOn(frame - start, 0, pitch, 0.8f);
                }
                else if (frame % kStrike == kRelease)
                {
                    block.mEvents.AddNoteOff(frame - start, 0, pitch);
                }
            }
        }
        block.Mark(0.0f);
        return mProcessor->process(block.Data()) == kResultOk && block.AllFinite();
    }

    void Passage(int32 frames)
    {
        Block block(frames);
        for (int32 start = 0; start < kPassageFrames; start += frames)
        {
            EXPECT_TRUE(PlayBlock(block, frames, start));
        }
    }

    bool GetState(std::string& bytes)
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        const bool saved = mComponent->getState(stream) == kResultOk && stream->getSize() > 0;
        bytes = Bytes(*stream);
        return saved;
    }
    bool SetState(const std::string& bytes)
    {
        IPtr<MemoryStream> stream = StreamOf(bytes);
        return mComponent->setState(stream) == kResultOk;
    }

private:
    IPtr<IComponent> mComponent;
    FUnknownPtr<IAudioProcessor> mProcessor;
    bool mReady = false;
};

// How an audio thread's passages went: their samples as one hash.
struct SAudioRun
{
    uint64_t mHash = 14695981039346656037ull;
    float mPeak = 0.0f;
    int mPassages = 0;
    int mBlocks = 0;
    int mSilentBlocks = 0;
    int mFailedBlocks = 0;
    int64_t mAllocations = 0;

    void Add(const Block& block, int32 frames)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int32 i = 0; i < frames; ++i)
            {
                uint32_t bits = 0;
                std::memcpy(&bits, &block.Channel(channel)[static_cast<size_t>(i)], 4);
                mHash = (mHash ^ bits) * 1099511628211ull;
            }
        }
        const float peak = block.Peak();
        mPeak = std::max(mPeak, peak);
        // A chord sounds in every block of a passage.
        mSilentBlocks += peak == 0.0f ? 1 : 0;
        ++mBlocks;
    }
};

class StateWhilePlayingFixture : public BundleFixture
{
protected:
    void TearDown() override
    {
        mInstances.clear();
        BundleFixture::TearDown();
    }

    // Instances that sound, made in pairs of twins: each finishes its set-up
    // for the rate on a worker of its own and plays nothing before, so the
    // blocks that both twins of a pair are given from the first one that
    // sounds in both keep them in step (instance i and i + kPairs).
    void MakeInstances(int32 frames)
    {
        for (size_t i = 0; i < 2 * kPairs; ++i)
        {
            mInstances.push_back(std::make_unique<Instance>(*mFactory, mHost));
            ASSERT_TRUE(mInstances.back()->IsReady()) << "instance " << i;
        }
        Block block(frames);
        for (size_t pair = 0; pair < kPairs; ++pair)
        {
            Instance* twins[2] = {mInstances[pair].get(), mInstances[pair + kPairs].get()};
            int sounding = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (sounding == 0 && std::chrono::steady_clock::now() < end)
            {
                for (Instance* twin : twins)
                {
                    twin->PlayBlock(block, frames, 0);
                    sounding += block.Peak() > 1e-3f ? 1 : 0;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_EQ(sounding, 2) << "pair " << pair << " did not start sounding in the same block";
            for (Instance* twin : twins)
            {
                twin->Passage(frames);
            }
        }
    }

    // Passages of the instances given, each on a thread of its own: passages[i]
    // of them, or where that is 0 as many as begin while hostThread, run on
    // this thread meanwhile, has not returned.
    template <typename HostThread>
    std::vector<SAudioRun> PlayInParallel(const std::vector<Instance*>& instances, int32 frames,
                                          const std::vector<int>& passages, HostThread hostThread)
    {
        std::vector<SAudioRun> runs(instances.size());
        std::atomic<bool> go{false};
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (size_t i = 0; i < instances.size(); ++i)
        {
            threads.emplace_back(
                [&, i]
                {
                    Instance& instance = *instances[i];
                    SAudioRun& run = runs[i];
                    Block block(frames);
                    while (!go.load())
                    {
                        std::this_thread::yield();
                    }
                    const bool counting = Vantrel::TestSupport::AllocationCounter::IsSupported();
                    std::unique_ptr<Vantrel::TestSupport::AllocationCounter> counter;
                    for (; passages[i] > 0 ? run.mPassages < passages[i] : !stop.load(); ++run.mPassages)
                    {
                        for (int32 start = 0; start < kPassageFrames; start += frames)
                        {
                            // The first passage's first blocks reach every
                            // path's steady state.
                            if (counting && !counter && start >= 4096)
                            {
                                counter = std::make_unique<Vantrel::TestSupport::AllocationCounter>();
                            }
                            if (!instance.PlayBlock(block, frames, start))
                            {
                                ++run.mFailedBlocks;
                            }
                            run.Add(block, frames);
                        }
                    }
                    run.mAllocations = counter ? counter->Count() : 0;
                });
        }
        go.store(true);
        hostThread();
        stop.store(true);
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        return runs;
    }

    // The first of each of the first pairs, their twins, or both.
    std::vector<Instance*> Instances(size_t pairs, bool first, bool twins)
    {
        std::vector<Instance*> instances;
        for (size_t i = 0; i < pairs; ++i)
        {
            if (first)
            {
                instances.push_back(mInstances[i].get());
            }
        }
        for (size_t i = 0; i < pairs; ++i)
        {
            if (twins)
            {
                instances.push_back(mInstances[i + kPairs].get());
            }
        }
        return instances;
    }

    std::vector<std::unique_ptr<Instance>> mInstances;
};

struct SCase
{
    size_t mInstances;
    int32 mFrames;
};
const SCase kCases[] = {{2, 64}, {4, 256}, {8, 512}, {8, 1024}};
// How long the host's thread calls the states in each case.
constexpr std::chrono::milliseconds kStateCalls{200};

} // namespace

// Twins play the same samples in parallel, each on a thread of its own, and
// also when the host's thread saved the state of one of each pair every
// millisecond while it played; every state saved holds the values and
// restores.
TEST_F(StateWhilePlayingFixture, SavingWhilePlayingChangesNoSampleAndEveryStateRestores)
{
    MakeInstances(512);
    if (HasFatalFailure())
    {
        return;
    }
    for (const SCase& row : kCases)
    {
        SCOPED_TRACE(std::to_string(row.mInstances) + " instances, blocks of " + std::to_string(row.mFrames));
        const size_t pairs = row.mInstances / 2;
        const std::vector<Instance*> saved = Instances(pairs, true, false);
        const std::vector<Instance*> twins = Instances(pairs, false, true);
        const std::vector<SAudioRun> beside = PlayInParallel(Instances(pairs, true, true), row.mFrames,
                                                             std::vector<int>(row.mInstances, 1), [] {});
        std::set<std::string> states;
        int saves = 0;
        const std::vector<SAudioRun> saving =
            PlayInParallel(saved, row.mFrames, std::vector<int>(pairs, 0),
                           [&]
                           {
                               const auto end = std::chrono::steady_clock::now() + kStateCalls;
                               for (size_t k = 0; std::chrono::steady_clock::now() < end; ++k)
                               {
                                   std::string bytes;
                                   EXPECT_TRUE(saved[k % pairs]->GetState(bytes));
                                   states.insert(bytes);
                                   ++saves;
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               }
                           });
        std::vector<int> played;
        for (const SAudioRun& run : saving)
        {
            played.push_back(run.mPassages);
        }
        const std::vector<SAudioRun> replayed = PlayInParallel(twins, row.mFrames, played, [] {});
        for (size_t i = 0; i < pairs; ++i)
        {
            SCOPED_TRACE("pair " + std::to_string(i));
            EXPECT_GT(beside[i].mPeak, 1e-3f);
            EXPECT_EQ(beside[i].mHash, beside[i + pairs].mHash) << "beside the others";
            EXPECT_EQ(saving[i].mHash, replayed[i].mHash)
                << "saved while playing " << saving[i].mPassages << " passages";
        }
        for (const auto* runs : {&beside, &saving, &replayed})
        {
            for (const SAudioRun& run : *runs)
            {
                EXPECT_EQ(run.mFailedBlocks, 0);
                EXPECT_EQ(run.mSilentBlocks, 0);
                EXPECT_EQ(run.mAllocations, 0);
            }
        }
        std::printf("[ states   ] %zu instances, blocks of %d: %d saves while playing %d passages, "
                    "%zu distinct\n",
                    row.mInstances, row.mFrames, saves, played[0], states.size());
        // Every state saved holds the values; a spread of them restores (into
        // both twins of the first pair, which stay in step).
        size_t index = 0;
        const size_t stride = std::max<size_t>(1, states.size() / 4);
        for (const std::string& bytes : states)
        {
            EXPECT_EQ(Parse(bytes).mParamValues.count(kHammerNoiseKey), 1u);
            if (index++ % stride == 0)
            {
                EXPECT_TRUE(mInstances[0]->SetState(bytes));
                EXPECT_TRUE(mInstances[kPairs]->SetState(bytes));
            }
        }
    }
}

// The host's thread restores one of two states into a playing instance every
// millisecond, saving its state before and after: every save is a state that
// restores, the restored value reads back at once, and the audio threads go
// on without allocating. A block that meets a restore may come out silent.
TEST_F(StateWhilePlayingFixture, RestoringWhilePlayingReadsBackAtOnce)
{
    MakeInstances(512);
    if (HasFatalFailure())
    {
        return;
    }
    for (const SCase& row : kCases)
    {
        SCOPED_TRACE(std::to_string(row.mInstances) + " instances, blocks of " + std::to_string(row.mFrames));
        const std::vector<Instance*> playing = Instances(row.mInstances / 2, true, true);
        std::string current;
        ASSERT_TRUE(mInstances[0]->GetState(current));
        Vantrel::JuceVantrelLib::PresetData record = Parse(current);
        ASSERT_EQ(record.mParamValues.count(kHammerNoiseKey), 1u);
        const float noises[2] = {0.25f, 0.75f};
        std::string restored[2];
        for (int i = 0; i < 2; ++i)
        {
            record.mParamValues[kHammerNoiseKey] = noises[i];
            std::ostringstream archive;
            Vantrel::JuceVantrelLib::WritePresetArchive(archive, record);
            restored[i] = archive.str();
        }
        int restores = 0;
        const std::vector<SAudioRun> runs =
            PlayInParallel(playing, row.mFrames, std::vector<int>(row.mInstances, 0),
                           [&]
                           {
                               const auto end = std::chrono::steady_clock::now() + kStateCalls;
                               for (size_t k = 0; std::chrono::steady_clock::now() < end; ++k)
                               {
                                   Instance& instance = *playing[k % playing.size()];
                                   std::string saved;
                                   EXPECT_TRUE(instance.GetState(saved));
                                   EXPECT_TRUE(instance.SetState(saved));
                                   const int which = static_cast<int>(k % 2);
                                   EXPECT_TRUE(instance.SetState(restored[which]));
                                   std::string after;
                                   EXPECT_TRUE(instance.GetState(after));
                                   const auto& values = Parse(after).mParamValues;
                                   const auto found = values.find(kHammerNoiseKey);
                                   EXPECT_TRUE(found != values.end() && found->second == noises[which])
                                       << "restore " << k << " does not read back";
                                   restores += 2;
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               }
                           });
        int blocks = 0;
        int silent = 0;
        for (const SAudioRun& run : runs)
        {
            EXPECT_EQ(run.mFailedBlocks, 0);
            EXPECT_EQ(run.mAllocations, 0);
            blocks += run.mBlocks;
            silent += run.mSilentBlocks;
        }
        EXPECT_GT(restores, 0);
        std::printf("[ states   ] %zu instances, blocks of %d: %d restores while playing, %d of %d blocks "
                    "silent\n",
                    row.mInstances, row.mFrames, restores, silent, blocks);
    }
}
