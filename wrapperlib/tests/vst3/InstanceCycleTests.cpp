// Instances of the built bundle created and destroyed many times in one
// process, as a host does over a day: the bundle opened as a host opens it,
// in an executable that loads nothing else (no FFT, resampling or processor
// library of its own to hold them loaded), and what the process holds read
// after a warm-up and again after many more instances.
#include "BundleHost.h"

#include "testsupport/ScopedEnv.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

using namespace BundleTest;

namespace
{

#if defined(CORVANA_SANITIZE) || defined(CORVANA_TSAN)
// The sanitizer owns the allocator (glibc's figures say nothing) and its leak
// checker reports what unloading loses: a few instances are enough.
constexpr bool kGlibcHeap = false;
constexpr int kWarmUp = 2;
constexpr int kMeasured = 3;
#else
constexpr bool kGlibcHeap = true;
constexpr int kWarmUp = 5;
constexpr int kMeasured = 25;
#endif
// What may come and go between two readings of the heap, whatever the number
// of instances between them (one FFT planner lost per instance is 160 kB).
constexpr size_t kHeapSlack = 32 * 1024;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// glibc's per-thread caches hold freed chunks that mallinfo2 counts as in
// use, and they fill over the first hundreds of instances: the heap is read
// with them off (CTest sets the tunable).
bool ThreadCachesOff()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::strstr(tunables, "glibc.malloc.tcache_count=0") != nullptr;
}

size_t Entries(const char* folder)
{
    size_t count = 0;
    if (DIR* dir = opendir(folder))
    {
        while (dirent* entry = readdir(dir))
        {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(dir);
    }
    return count;
}

// A thread that was just joined can still be listed for a moment.
size_t ThreadsSettled(size_t atMost)
{
    size_t count = Entries("/proc/self/task");
    for (int i = 0; i < 200 && count > atMost; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = Entries("/proc/self/task");
    }
    return count;
}

std::set<std::string> MappedFiles()
{
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        const size_t path = line.find('/');
        if (path != std::string::npos)
        {
            files.insert(line.substr(path));
        }
    }
    return files;
}

bool Maps(const std::set<std::string>& files, const std::string& name)
{
    for (const std::string& file : files)
    {
        if (file.find(name) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

std::string Names(const std::set<std::string>& files)
{
    std::string text;
    for (const std::string& file : files)
    {
        text += "\n  " + file;
    }
    return text;
}

struct SProcessFigures
{
    size_t mHeap = 0;
    size_t mDescriptors = 0;
    size_t mThreads = 0;
    std::set<std::string> mFiles;
};

SProcessFigures Read(size_t threadsAtMost = ~size_t{0})
{
    SProcessFigures figures;
    figures.mThreads = ThreadsSettled(threadsAtMost);
    figures.mDescriptors = Entries("/proc/self/fd");
    figures.mFiles = MappedFiles();
    figures.mHeap = HeapInUse();
    return figures;
}

void Print(int instances, const SProcessFigures& figures)
{
    const std::string heap = kGlibcHeap ? std::to_string(figures.mHeap / 1024) + " kB heap, " : "";
    std::printf("after %d instances: %s%zu descriptors, %zu threads, %zu mapped files\n", instances,
                heap.c_str(), figures.mDescriptors, figures.mThreads, figures.mFiles.size());
}

class InstanceCycle : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Vantrel::TestSupport::UsePrivateUserFolders(); }

    // One instance's life, both components, as a host lives it.
    void Cycle()
    {
        void* obj = nullptr;
        ASSERT_EQ(mFactory->createInstance(kProcessorCid, IComponent::iid, &obj), kResultOk);
        IPtr<IComponent> component = owned(static_cast<IComponent*>(obj));
        ASSERT_EQ(mFactory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
        IPtr<IEditController> controller = owned(static_cast<IEditController*>(obj));
        FUnknownPtr<IAudioProcessor> processor(component);
        FUnknownPtr<IConnectionPoint> componentPoint(component);
        FUnknownPtr<IConnectionPoint> controllerPoint(controller);
        ASSERT_TRUE(processor && componentPoint && controllerPoint);

        ASSERT_EQ(component->initialize(&mHost), kResultOk);
        ASSERT_EQ(controller->initialize(&mHost), kResultOk);
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
        ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component->setActive(true), kResultOk);
        ASSERT_EQ(processor->setProcessing(true), kResultOk);
        Play(*processor);
        RoundTrip(*component, *controller);

        processor->setProcessing(false);
        component->setActive(false);
        controllerPoint->disconnect(componentPoint);
        componentPoint->disconnect(controllerPoint);
        EXPECT_EQ(controller->terminate(), kResultOk);
        EXPECT_EQ(component->terminate(), kResultOk);
    }

    // The processor finishes its set-up for the rate on a worker of its own:
    // blocks until it sounds, then 20 blocks with a note.
    void Play(IAudioProcessor& processor)
    {
        Block block(256);
        float peak = 0.0f;
        for (int i = 0; i < 400 && peak < 1e-3f; ++i)
        {
            block.mEvents.Clear();
            if (i % 50 == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            block.Mark(0.0f);
            ASSERT_EQ(processor.process(block.Data()), kResultOk);
            peak = block.Peak();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(peak, 1e-3f) << "the processor never sounded";
        for (int i = 0; i < 20; ++i)
        {
            block.mEvents.Clear();
            if (i == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 64, 0.8f);
            }
            if (i == 19)
            {
                block.mEvents.AddNoteOff(0, 0, 64);
                block.mEvents.AddNoteOff(0, 0, 69);
            }
            block.Mark(0.0f);
            ASSERT_EQ(processor.process(block.Data()), kResultOk);
            ASSERT_TRUE(block.AllFinite());
        }
    }

    void RoundTrip(IComponent& component, IEditController& controller)
    {
        IPtr<MemoryStream> state = owned(new MemoryStream);
        ASSERT_EQ(component.getState(state), kResultOk);
        ASSERT_GT(state->getSize(), 0);
        state->seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(component.setState(state), kResultOk);
        state->seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(controller.setComponentState(state), kResultOk);
        IPtr<MemoryStream> controllerState = owned(new MemoryStream);
        ASSERT_EQ(controller.getState(controllerState), kResultOk);
        controllerState->seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(controller.setState(controllerState), kResultOk);
    }

    HostApplication mHost;
    IPluginFactory* mFactory = nullptr;
};

TEST_F(InstanceCycle, ManyInstancesKeepNothingAndTheProcessorLibraryUnloadsAfterEach)
{
    if (kGlibcHeap)
    {
        ASSERT_TRUE(ThreadCachesOff())
            << "run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0, as CTest does";
    }
    const std::set<std::string> before = MappedFiles();
    for (const char* name : {"libfftw3f", "libsoxr", "libcorvanaProcessor.so", "libtoneengine.so"})
    {
        ASSERT_FALSE(Maps(before, name))
            << name << " is loaded before the bundle: the test would not see it go";
    }

    BundleLibrary library(CORVANA_BUNDLE_BINARY, false);
    ASSERT_TRUE(library.IsLoaded()) << dlerror();
    ASSERT_TRUE(library.Enter());
    mFactory = library.Factory();
    ASSERT_NE(mFactory, nullptr);

    for (int i = 0; i < kWarmUp; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(Cycle()) << "instance " << i;
    }
    const SProcessFigures warm = Read();
    for (int i = 0; i < kMeasured; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(Cycle()) << "instance " << kWarmUp + i;
    }
    const SProcessFigures last = Read(warm.mThreads);

    Print(kWarmUp, warm);
    Print(kWarmUp + kMeasured, last);
    if (kGlibcHeap)
    {
        EXPECT_LE(last.mHeap, warm.mHeap + kHeapSlack)
            << "the heap grew by " << (last.mHeap - warm.mHeap) / 1024 << " kB over " << kMeasured
            << " instances";
    }
    EXPECT_LE(last.mDescriptors, warm.mDescriptors);
    EXPECT_LE(last.mThreads, warm.mThreads);
    EXPECT_EQ(last.mFiles, warm.mFiles)
        << "after the warm-up:" << Names(warm.mFiles) << "\nat the end:" << Names(last.mFiles);

    // Nothing of the last instance is left loaded but the system libraries
    // whose state lasts for the process.
    for (const char* gone : {"libcorvanaProcessor.so", "libtoneengine.so"})
    {
        EXPECT_FALSE(Maps(last.mFiles, gone)) << gone << " is still mapped after the last release";
    }
    for (const char* resident : {"libfftw3f", "libsoxr"})
    {
        EXPECT_TRUE(Maps(last.mFiles, resident)) << resident << " was unloaded with the processor library";
    }

    mFactory->release();
    mFactory = nullptr;
    EXPECT_TRUE(library.Exit());
}

} // namespace
