#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <semaphore.h>

namespace Vantrel::Platform
{

class ImpulseBuffer;
struct ConvolutionCore;

struct ConvolutionCoreDeleter
{
    void operator()(ConvolutionCore* core) const;
};

// The partition spectra of one impulse together with all the signal state that
// depends on them. Built off the audio thread; adopted by an engine without
// allocating.
using ConvolutionCorePtr = std::unique_ptr<ConvolutionCore, ConvolutionCoreDeleter>;

// Zero-latency convolution of one or two channels with a long impulse.
//
// Uniformly partitioned frequency-domain levels: a head of kHeadBlock-sample
// partitions (transforms of twice that) over the first maxFft impulse samples, whose
// first partition is applied in direct form so that every input sample has its
// output at once, a tail of maxFft/2-sample partitions (maxFft-point
// transforms) for the rest, and for long impulses a far level of partitions
// eight times that size from the point where the tail's own partitions would
// outnumber what the far ones cost. The result of a tail or far block is due
// one block of its level after its input is complete; that slack lets a
// worker thread compute it.
//
// The output is a pure function of the impulse and the input stream: the tail
// work is split into items claimed atomically, partial sums are combined in a
// fixed order, and when a result is due the caller computes every unclaimed item
// itself, so threaded and inline operation give bit-identical output.
//
// Add, Avail, Get, Advance, Reset, SetThreaded and Exchange neither allocate
// nor lock; SetImpulse and Prepare allocate and plan and belong off the audio
// thread.
class ConvolutionEngine
{
public:
    static constexpr int kMaxBlock = 4096;
    static constexpr int kMaxChannels = 2;
    static constexpr int kHeadBlock = 128;

    ConvolutionEngine();
    ~ConvolutionEngine();
    ConvolutionEngine(const ConvolutionEngine&) = delete;
    ConvolutionEngine& operator=(const ConvolutionEngine&) = delete;

    // Copies the impulse into partition spectra and restarts with empty history.
    // Returns the impulse length used, or 0 when memory could not be had (the
    // engine then outputs silence). knownBlock and latencyAllowed are accepted
    // for compatibility; the engine always runs without latency.
    int SetImpulse(const ImpulseBuffer* impulse, int maxFft = 4096, int knownBlock = 0, int maxImp = 0,
                   int offset = 0, int latencyAllowed = 0);

    // Builds a core for an impulse without touching any engine. Null when memory
    // ran out. A null or empty impulse gives a core of length 0.
    static ConvolutionCorePtr Prepare(const ImpulseBuffer* impulse, int maxFft = 4096, int maxImp = 0,
                                      int offset = 0);
    // A core with the source's partition spectra and a cleared history: the
    // output of one prepared from the source's impulse, without its
    // transforms. Null when memory ran out.
    static ConvolutionCorePtr Copy(const ConvolutionCore& source);
    static int CoreLength(const ConvolutionCore* core);

    // Adopts a prepared core (null: silence) and restarts with empty history;
    // returns the core it replaces, to be freed off the audio thread.
    ConvolutionCorePtr Exchange(ConvolutionCorePtr core);

    // Drops pending input and output and clears the history.
    void Reset();

    // n from 1 to 4096 (longer runs are taken in pieces), nch 1 or 2. Channel c
    // is convolved with impulse channel min(c, impulse channels - 1).
    void Add(const float* const* in, int n, int nch);
    // Output samples ready, at most wanted.
    int Avail(int wanted) const;
    // One pointer per channel (always two) to the first ready output sample.
    float* const* Get();
    void Advance(int n);

    // On: tail items run on the worker thread. Off: inline on the caller.
    void SetThreaded(bool threaded);
    bool IsThreaded() const { return mThreaded.load(std::memory_order_relaxed); }

    int GetLength() const;

    // How the impulse in use is partitioned, for cost accounting.
    struct Layout
    {
        int length = 0;
        int headBlock = kHeadBlock;
        int headPartitions = 0; // including the direct-form first one
        int tailBlock = 0;
        int tailPartitions = 0;
        int tailItems = 0;
        // Long impulses: the far part in blocks of a larger size.
        int farBlock = 0;
        int farPartitions = 0;
        int farItems = 0;
    };
    Layout GetLayout() const;

    // Test hooks: hold the worker back so that the caller has to compute the
    // tail itself; count worker threads started in this process.
    void StallWorkerForTest(bool stalled);
    static int ThreadStartsForTest();

private:
    // The layout of an impulse of that length, channels and first transform
    // size; its spectra transformed from the impulse's samples from offset on,
    // or copied from source.
    static ConvolutionCorePtr MakeCore(int length, int impulseChannels, int fft, const ImpulseBuffer* impulse,
                                       int offset, const ConvolutionCore* source);
    void WorkerLoop();
    void Quiesce(ConvolutionCore* core);
    void ProcessPiece(ConvolutionCore& core, const float* const* in, int offset, int n, int nch);
    void MakeRoom(int n);

    std::atomic<ConvolutionCore*> mCore{nullptr};
    std::vector<float> mOut[kMaxChannels];
    float* mOutPtrs[kMaxChannels] = {};
    int mOutStart = 0;
    int mOutEnd = 0;
    int mActiveChannels = 1;
    std::atomic<bool> mThreaded{false};

    sem_t mWake;
    std::atomic<bool> mQuit{false};
    std::atomic<bool> mWorkerActive{false};
    std::atomic<bool> mStalled{false};
    std::thread mWorker;
};

} // namespace Vantrel::Platform
