#pragma once

#include "SoftwareKernelLink.h"
#include "StaticLib/LibAPresetGenerator.h"
#include "TestKernels.h"
#include "WrapperlibV1Processor.h"
#include "instrument/StaticLib/Merrowin2LibAParamMapper.h"
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#include "AudioFramework/Software/LibAParamMappers/LibAParamMappersMgr.h"

#include <memory>

namespace Vantrel::TestSupport
{

// The processor shell assembled around the framework's instrument-shaped test
// kernel, in the instrument's construction order without the tone engine and
// the effects chain.
class ShellTestProcessor : public Vantrel::Processor::WrapperlibV1Processor
{
public:
    ShellTestProcessor();
    ~ShellTestProcessor() override;

    bool GetOutgoingParameters(void** packets, int32_t* count) override;
    void OnIOMessage(const void* message) override;

    // Read by the tests, which share this header with the library.
    const InstrumentShapedTestKernel& Kernel() const { return *mTestKernel; }

private:
    Vantrel::Processor::ParameterDescriptors_Merrowin mDescriptorTable;
    Vantrel::MerrowinLibAPresetGenerator mPresetGenerator;
    std::unique_ptr<Vantrel::Processor::Merrowin2LibAParamMapper> mParamMapper;
    Vantrel::LibAParamMappersMgr mMappersMgr;
    std::unique_ptr<InstrumentShapedTestKernel> mTestKernel;
    std::unique_ptr<Vantrel::Processor::SoftwareKernelLink<InstrumentShapedTestKernel>> mLink;
    Vantrel::Processor::ParameterPacket mPresetLoadingAnswer{0xFFFFFFFFu, 0, 0.0f};
};

} // namespace Vantrel::TestSupport
