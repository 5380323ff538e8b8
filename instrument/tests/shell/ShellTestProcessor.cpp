/*
 * Assembles a processor around a test kernel, which the constructor sets up with presets and two
 * commands before handing the base class its links. The kernel, its link and the parameter mapper
 * work on the same globals, so construction and teardown follow a fixed order. The factory
 * function returns this class as a new object for the caller.
 */
#include "ShellTestProcessor.h"

#include "MerrowinProcessorFactory.h"
#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"

#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Software/LibAParamMappers/MerrowinLibAMappersFactory.h"

#include <cstring>

namespace Vantrel::TestSupport
{

using namespace Vantrel::Processor;

ShellTestProcessor::ShellTestProcessor()
{
    mDescriptorTable.Init();
    mTestKernel = std::make_unique<InstrumentShapedTestKernel>(&GetCommunicator());
    mTestKernel->PostConstruct();
    mLink = std::make_unique<SoftwareKernelLink<InstrumentShapedTestKernel>>(*mTestKernel);
    MerrowinPotardMappingFactory::CreateInstance();
    KernelGlobals& globals = *mTestKernel->GetGlobals();
    mPresetGenerator.Generate(*globals.mProgramDataBanks->GetOtherBank());

    // The two program set-up commands, each executed at once by a control step.
    const uint32_t kernelLoad = 0x00008021u;
    GetCommunicator().SendWords(&kernelLoad, 1);
    mLink->ControlStep();
    const uint32_t programLoad[2] = {0x000081A3u, 0u};
    GetCommunicator().SendWords(programLoad, 2);
    mLink->ControlStep();

    mMappersMgr.Init(new MerrowinLibAMappersFactory(&globals), &globals);
    globals.mParamMappersMgr = &mMappersMgr;
    mParamMapper = std::make_unique<Merrowin2LibAParamMapper>(&mMappersMgr, &mDescriptorTable, &globals);
    SetLinks(&mDescriptorTable, mParamMapper.get(), mLink.get());
}

ShellTestProcessor::~ShellTestProcessor()
{
    ClearLinks();
    // Member order alone would destroy the kernel before the mapper, which was given the kernel's
    // globals, so the resets put the kernel last.
    mParamMapper.reset();
    mLink.reset();
    mTestKernel.reset();
}

bool ShellTestProcessor::GetOutgoingParameters(void** packets, int32_t* count)
{
    // The null checks come first, so a call with a null argument never reaches the request.
    if (packets == nullptr || count == nullptr || !TakeOutgoingRequest())
        return false;
    *packets = &mPresetLoadingAnswer;
    *count = 1;
    return true;
}

void ShellTestProcessor::OnIOMessage(const void* message)
{
    // A null message leaves the code at 0, which is not counted; a code of 5 adds one.
    uint16_t code = 0;
    if (message != nullptr)
        std::memcpy(&code, message, sizeof(code));
    if (code != 0)
        Counters().mUnknownIOMessages.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Vantrel::TestSupport

namespace Vantrel::Processor
{
IProcessor* CreateLibraryProcessor()
{
    return new Vantrel::TestSupport::ShellTestProcessor();
}
} // namespace Vantrel::Processor
