#pragma once

#include "RecordingTestKernel.h"

#include "StaticLib/LibAPresetGenerator.h"
#include "WrapperlibV1Processor.h"
#include "instrument/StaticLib/Merrowin2LibAParamMapper.h"
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#include "AudioFramework/Software/LibAParamMappers/LibAParamMappersMgr.h"

#include <memory>

namespace Vantrel::TestSupport
{

// The processor shell assembled around the test kernel, in the instrument's
// construction order without the tone engine and the effects chain.
class ShellRecordingProcessor : public Vantrel::Processor::WrapperlibV1Processor
{
public:
    ShellRecordingProcessor();
    ~ShellRecordingProcessor() override;

    bool GetOutgoingParameters(void** packets, int32_t* count) override;
    void OnIOMessage(const void* message) override;

    // Read by the tests, which share this header with the library.
    const SKernelLog& KernelLog() const { return mTestKernel->Log(); }
    const KernelCommandFifo& KernelRing() const { return mTestKernel->Ring(); }
    const SCounters& ProcessorCounters() const { return GetCounters(); }

private:
    Vantrel::Processor::ParameterDescriptors_Merrowin mDescriptorTable;
    Vantrel::MerrowinLibAPresetGenerator mPresetGenerator;
    std::unique_ptr<Vantrel::Processor::Merrowin2LibAParamMapper> mParamMapper;
    Vantrel::LibAParamMappersMgr mMappersMgr;
    std::unique_ptr<RecordingTestKernel> mTestKernel;
    Vantrel::Processor::ParameterPacket mPresetLoadingAnswer{0xFFFFFFFFu, 0, 0.0f};
};

} // namespace Vantrel::TestSupport
