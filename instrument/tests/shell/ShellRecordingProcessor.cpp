#include "ShellRecordingProcessor.h"

#include "MerrowinProcessorFactory.h"
#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"

#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Software/LibAParamMappers/MerrowinLibAMappersFactory.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Vantrel::TestSupport
{

using namespace Vantrel::Processor;

ShellRecordingProcessor::ShellRecordingProcessor()
{
    mDescriptorTable.Init();
    mTestKernel = std::make_unique<RecordingTestKernel>(&GetCommunicator());
    MerrowinPotardMappingFactory::CreateInstance();
    KernelGlobals& globals = mTestKernel->Globals();
    mPresetGenerator.Generate(*globals.mProgramDataBanks->GetOtherBank());

    // The two program set-up commands, each executed at once.
    const uint32_t kernelLoad = 0x00008021u;
    GetCommunicator().SendWords(&kernelLoad, 1);
    mTestKernel->ControlStep();
    const uint32_t programLoad[2] = {0x000081A3u, 0u};
    GetCommunicator().SendWords(programLoad, 2);
    mTestKernel->ControlStep();

    mMappersMgr.Init(new MerrowinLibAMappersFactory(&globals), &globals);
    globals.mParamMappersMgr = &mMappersMgr;
    mParamMapper = std::make_unique<Merrowin2LibAParamMapper>(&mMappersMgr, &mDescriptorTable, &globals);
    SetLinks(&mDescriptorTable, mParamMapper.get(), mTestKernel.get());

    // Lets the tests see a processor that fails half-way through its construction.
    if (std::getenv("CORVANA_SHELL_TEST_FAIL_CONSTRUCTION") != nullptr)
    {
        ClearLinks();
        throw std::runtime_error("construction failure requested by the test");
    }
}

ShellRecordingProcessor::~ShellRecordingProcessor()
{
    ClearLinks();
    mParamMapper.reset();
    mTestKernel.reset();
}

bool ShellRecordingProcessor::GetOutgoingParameters(void** packets, int32_t* count)
{
    if (packets == nullptr || count == nullptr || !TakeOutgoingRequest())
        return false;
    *packets = &mPresetLoadingAnswer;
    *count = 1;
    return true;
}

void ShellRecordingProcessor::OnIOMessage(const void* message)
{
    uint16_t code = 0;
    if (message != nullptr)
        std::memcpy(&code, message, sizeof(code));
    // Code 0 is the kernel's note message. Any other code is counted and
    // ignored: it must not turn into a failure on the audio thread.
    if (code != 0)
        Counters().mUnknownIOMessages.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Vantrel::TestSupport

namespace Vantrel::Processor
{
IProcessor* CreateLibraryProcessor()
{
    return new Vantrel::TestSupport::ShellRecordingProcessor();
}
} // namespace Vantrel::Processor
