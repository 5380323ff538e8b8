#pragma once

#include "instrument/ProcessorInterface/ProcessorInterface.h"

namespace Vantrel::Processor
{

// Defined by the library that links the processor shell: builds its one
// processor kind. May throw; the factory turns a failure into null.
IProcessor* CreateLibraryProcessor();

class MerrowinProcessorFactory : public IProcessorFactory
{
public:
    MerrowinProcessorFactory();
    IProcessor* CreateProcessor() override;
};

} // namespace Vantrel::Processor

extern "C" __attribute__((visibility("default"))) Vantrel::Processor::IProcessorFactory*
GetProcessorFactory();
