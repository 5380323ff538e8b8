#pragma once

#include "basictools/DynamicLibrary.h"
#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <string>

namespace Vantrel::WrapperLib
{

// Opens the processor library at path in library (closed first) and answers
// a new factory that the caller owns, or null; every step is logged.
Processor::IProcessorFactory* LoadProcessorFactory(DynamicLibrary& library, const std::string& path);

} // namespace Vantrel::WrapperLib
