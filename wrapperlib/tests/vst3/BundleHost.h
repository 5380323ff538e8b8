/*
 * Drives a plug-in binary in the order a host would: load, check, enter, take the factory, process
 * blocks, release, exit, unload. The library wrapper holds the handle and entry points, and its
 * caller keeps Enter and Exit paired and releases objects before unloading. The block type owns
 * sample memory, events and parameter changes and hands the processor a view into them that is
 * rebuilt for each call. Messages use one byte layout in both directions: the message builder
 * writes an eight-byte header before the value, and the recording peer takes the same header off
 * again.
 */
#pragma once

// A headless VST 3 host for the built bundle: the binary loaded with dlopen,
// the SDK's host classes as context, buffers and event lists owned here.

#include "platform/vst3host/HostProcessData.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#ifndef CORVANA_BUNDLE_BINARY
#define CORVANA_BUNDLE_BINARY ""
#endif

namespace BundleTest
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// The two class ids the factory registers.
constexpr char kProcessorCid[16] = {'V', 't', 'r', 'l', 'C', 'r', 'v', 'n',
                                    'T', 'o', 'v', 'l', 'P', 'r', 'o', 'c'};
// Differs from the processor's id in the last four characters. Both arrays are exactly sixteen
// characters with no terminating zero, so compare them with memcmp over 16 bytes, not as strings.
constexpr char kControllerCid[16] = {'V', 't', 'r', 'l', 'C', 'r', 'v', 'n',
                                     'T', 'o', 'v', 'l', 'C', 't', 'r', 'l'};

// The bundle's three entry points, resolved from the loaded binary.
class BundleLibrary
{
public:
    using EntryFn = bool (*)(void*);
    using ExitFn = bool (*)();
    using FactoryFn = IPluginFactory* (*)();

    // With keepLoaded the binary stays mapped after the last close, until the
    // process ends; without it, it is opened and closed as a host does.
    explicit BundleLibrary(const std::string& binary = CORVANA_BUNDLE_BINARY, bool keepLoaded = true)
    {
        // RTLD_NOW makes an unresolved function symbol fail here, where IsLoaded reports it,
        // instead of at a later call into the binary.
        mHandle = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL | (keepLoaded ? RTLD_NODELETE : 0));
        if (mHandle != nullptr)
        {
            mEntry = reinterpret_cast<EntryFn>(dlsym(mHandle, "ModuleEntry"));
            mExit = reinterpret_cast<ExitFn>(dlsym(mHandle, "ModuleExit"));
            mFactory = reinterpret_cast<FactoryFn>(dlsym(mHandle, "GetPluginFactory"));
        }
    }
    ~BundleLibrary()
    {
        // Unloading does not call ModuleExit: the caller runs Exit, and releases what the factory
        // made, before this object goes.
        if (mHandle != nullptr)
        {
            dlclose(mHandle);
        }
    }
    // A copy would close the same handle a second time.
    BundleLibrary(const BundleLibrary&) = delete;
    BundleLibrary& operator=(const BundleLibrary&) = delete;

    // Also false when the binary opened but lacks one of the three symbols. Enter, Exit and
    // Factory call through their pointers unchecked, so test this first.
    bool IsLoaded() const { return mHandle && mEntry && mExit && mFactory; }
    void* Handle() const { return mHandle; }
    bool Enter() { return mEntry(mHandle); }
    bool Exit() { return mExit(); }
    // The caller owns one reference per call and releases it before Exit.
    IPluginFactory* Factory() { return mFactory(); }

private:
    void* mHandle = nullptr;
    EntryFn mEntry = nullptr;
    ExitFn mExit = nullptr;
    FactoryFn mFactory = nullptr;
};

// Stereo output buffers and one host block, with events and parameter changes.
class Block
{
public:
    explicit Block(int32 frames) { Resize(frames); }

    void Resize(int32 frames)
    {
        mFrames = frames;
        for (auto& channel : mChannels)
        {
            // At least one sample is allocated, so a block of 0 frames still has non-null channel
            // pointers while numSamples stays 0.
            channel.assign(static_cast<size_t>(std::max(frames, 1)), 0.5f);
        }
        // assign may move the storage, so the pointers are taken again after each resize.
        mPointers[0] = mChannels[0].data();
        mPointers[1] = mChannels[1].data();
    }

    // Fills the outputs with a marker, so that untouched buffers show.
    void Mark(float value = 0.5f)
    {
        for (auto& channel : mChannels)
        {
            std::fill(channel.begin(), channel.end(), value);
        }
    }

    // The result points into this block and is valid until the next call or Resize. Input events
    // and changes are not cleared here: a caller that reuses the block clears them, or the same
    // notes are sent again.
    ProcessData& Data(ProcessContext* context = nullptr)
    {
        mOutput.numChannels = 2;
        mOutput.silenceFlags = 0;
        mOutput.channelBuffers32 = mPointers;
        mData = ProcessData();
        mData.processMode = kRealtime;
        mData.symbolicSampleSize = kSample32;
        mData.numSamples = mFrames;
        mData.numInputs = 0;
        mData.numOutputs = 1;
        mData.outputs = &mOutput;
        mData.inputEvents = &mEvents;
        mData.inputParameterChanges = &mChanges;
        mOutChanges.Clear();
        mData.outputParameterChanges = &mOutChanges;
        mData.processContext = context;
        return mData;
    }

    float Peak() const
    {
        float peak = 0.0f;
        for (const auto& channel : mChannels)
        {
            for (int32 i = 0; i < mFrames; ++i)
            {
                // std::max keeps its first argument when the second is NaN, so a NaN sample does
                // not show in the peak; AllFinite is the check for that.
                peak = std::max(peak, std::fabs(channel[static_cast<size_t>(i)]));
            }
        }
        return peak;
    }
    bool AllFinite() const
    {
        for (const auto& channel : mChannels)
        {
            for (int32 i = 0; i < mFrames; ++i)
            {
                if (!std::isfinite(channel[static_cast<size_t>(i)]))
                {
                    return false;
                }
            }
        }
        return true;
    }
    const std::vector<float>& Channel(int index) const { return mChannels[static_cast<size_t>(index)]; }

    Vantrel::HostSide::EventList mEvents;
    Vantrel::HostSide::ParameterChanges mChanges;
    // What the component reports back in the block (cleared by Data).
    Vantrel::HostSide::ParameterChanges mOutChanges;

private:
    int32 mFrames = 0;
    std::vector<float> mChannels[2];
    float* mPointers[2] = {nullptr, nullptr};
    AudioBusBuffers mOutput{};
    ProcessData mData{};
};

// A connection peer that records the wrapper messages it receives.
class RecordingPeer : public IConnectionPoint
{
public:
    struct SReceived
    {
        // The header's id, and the value bytes without the header.
        uint32_t mId;
        std::vector<uint8_t> mBytes;
    };

    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(IMessage* message) override
    {
        if (message == nullptr || message->getAttributes() == nullptr)
        {
            return kResultFalse;
        }
        const void* data = nullptr;
        uint32 size = 0;
        // The length comes from the attribute's size, not from the size field in the header: a
        // 12-byte attribute gives a 4-byte value. Shorter or other messages are answered with
        // kResultOk but not recorded.
        if (message->getAttributes()->getBinary("setInternalParam", data, size) == kResultOk && size >= 8)
        {
            SReceived entry;
            std::memcpy(&entry.mId, data, 4);
            const auto* bytes = static_cast<const uint8_t*>(data);
            entry.mBytes.assign(bytes + 8, bytes + size);
            std::lock_guard<std::mutex> lock(mMutex);
            mReceived.push_back(std::move(entry));
        }
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed because the test owns the peer, for instance on its stack; disconnect it
    // before it goes out of scope.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    size_t CountFloat(uint32_t id, float value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        size_t count = 0;
        for (const SReceived& entry : mReceived)
        {
            float received = 0.0f;
            // Values of another length are skipped, so an eight-byte double never counts as a
            // float.
            if (entry.mId == id && entry.mBytes.size() == 4)
            {
                std::memcpy(&received, entry.mBytes.data(), 4);
                count += std::fabs(received - value) < 1e-6f ? 1 : 0;
            }
        }
        return count;
    }

    std::vector<SReceived> Received()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Returns a copy made under the lock, so the caller can walk it while further messages
        // arrive.
        return mReceived;
    }

private:
    std::mutex mMutex;
    std::vector<SReceived> mReceived;
};

// Builds a controller message as the edit controller sends it.
inline IPtr<IMessage> MakeParamMessage(HostApplication& host, uint32_t id, const void* bytes, uint32_t size)
{
    IPtr<IMessage> message;
    void* created = nullptr;
    TUID messageIid;
    // createInstance takes its ids as writable arrays, hence the copy of the constant iid.
    std::memcpy(messageIid, IMessage::iid, sizeof(TUID));
    host.createInstance(messageIid, messageIid, &created);
    // owned takes over the reference createInstance returned, without adding one.
    message = owned(static_cast<IMessage*>(created));
    message->setMessageID("vantrelwrapperlibmsg");
    // Id in bytes 0 to 3, value size in 4 to 7, value from 8, in the machine's byte order: a float
    // makes 12 bytes, a 24-byte record 32.
    std::vector<uint8_t> payload(8 + size);
    std::memcpy(payload.data(), &id, 4);
    std::memcpy(payload.data() + 4, &size, 4);
    // With size 0, bytes may be null and the message is the header alone.
    if (size > 0)
    {
        std::memcpy(payload.data() + 8, bytes, size);
    }
    message->getAttributes()->setBinary("setInternalParam", payload.data(),
                                        static_cast<uint32>(payload.size()));
    return message;
}

} // namespace BundleTest
