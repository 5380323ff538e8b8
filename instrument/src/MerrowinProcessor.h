#pragma once

#include "ProcessorKernel.h"
#include "StaticLib/LibAPresetGenerator.h"
#include "WrapperlibV1Processor.h"
#include "instrument/StaticLib/Merrowin2LibAParamMapper.h"
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#include "AudioFramework/Software/LibAParamMappers/LibAParamMappersMgr.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vantrel
{
class MerrowinSoftwareAudioKernel;
}

namespace Vantrel::Processor
{

// The global operations of the tone engine: start, data, shut-down.
class ToneEngineLibrary
{
public:
    static void Start();
    static void LoadData(const void* data, int32_t size);
    static void Shutdown();
    static void* CreateInstance();
    static void DestroyInstance(void* instance);
};

// The electric-piano processor: the generic processor around the instrument
// kernel, which drives one tone-engine instance and the effects chain.
class MerrowinProcessor : public WrapperlibV1Processor
{
public:
    // Counters of the engine callback's diagnostics, for tests.
    static std::atomic<uint32_t> sEngineDiagnostics;

    MerrowinProcessor();
    ~MerrowinProcessor() override;

    bool SetSampleRate(const float* rate) override;
    int64_t TailFramesOf(const uint8_t* record) override;
    bool GetOutgoingParameters(void** packets, int32_t* count) override;
    void OnIOMessage(const void* message) override;

    MerrowinSoftwareAudioKernel* GetKernel() const { return mKernel.get(); }
    bool IsEnginePrepared() const { return mEnginePrepared; }
    int32_t GetPreparedRate() const { return mPreparedRate; }

private:
    // Starts the engine and shuts it down again, so that a failed
    // construction undoes the start.
    struct SEngineSession
    {
        SEngineSession();
        ~SEngineSession();
    };
    // Owns the instance handle; destroys the instance before the session ends.
    struct SInstanceHolder
    {
        SInstanceHolder();
        ~SInstanceHolder();
        void* mHandle = nullptr;
    };
    class KernelLink;

    ParameterDescriptors_Merrowin mDescriptorTable;
    MerrowinLibAPresetGenerator mPresetGenerator;
    LibAParamMappersMgr mMappersMgr;
    std::unique_ptr<SEngineSession> mEngineSession;
    std::unique_ptr<SInstanceHolder> mInstance;
    std::unique_ptr<MerrowinSoftwareAudioKernel> mKernel;
    std::unique_ptr<KernelLink> mLink;
    std::unique_ptr<Merrowin2LibAParamMapper> mParamMapper;
    ToneEngineLibrary mEngine;
    bool mEnginePrepared = false;
    int32_t mPreparedRate = 0;
    // The kernel's rate, for the tail off the audio thread.
    std::atomic<float> mKernelRate{44100.0f};
    ParameterPacket mPresetLoadingAnswer{0xFFFFFFFFu, 0, 0.0f};
};

} // namespace Vantrel::Processor
