#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::WrapperLib
{

// What a samples manager declares, with parameter names (not ids): read from
// the "samplesmanager" element of an instrument's actions file, or made from
// a live manager. Export and import of preset bundles work from it.
struct SSamplesDescription
{
    std::vector<std::string> mIndexerParamNames;
    std::vector<std::string> mSampleParamNames;
    // Parallel to mSampleParamNames.
    std::vector<std::string> mProcessorParamNames;
    std::vector<std::string> mIgnoredExportExtensions;
    // Accepted extensions with their dot, as written: only such files are
    // packed into a bundle.
    std::vector<std::string> mExtensions;
    std::string mSamplesFolder;

    // The stand-in reading (before a real reader is installed): the
    // instrument and the element's attributes, in document order.
    int32_t mInstrument = -1;
    std::vector<std::pair<std::string, std::string>> mAttributes;
};

} // namespace Vantrel::WrapperLib
