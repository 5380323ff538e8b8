#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// A "samplesmanager" element by parameter names, in document order.
struct SSamplesElement
{
    std::vector<std::string> mIndexers;
    std::vector<std::string> mSamples;
    // Parallel to mSamples.
    std::vector<std::string> mProcessors;
    // {".wav"} when no indexer names any.
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredExportExtensions;
};

// Throws CException (location "GetAllParametersAndExtensions") for a child
// without its required attributes and for an unknown child.
SSamplesElement ReadSamplesElement(const XmlNode& node);

} // namespace Vantrel::WrapperLib
