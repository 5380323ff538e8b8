// The value of "ParamIdMidiAssignmentChanged" as the editor's controls read
// it: whatever its size and numbers, nothing is read beyond the bytes, and an
// accepted record names a controller of the table or none.
#include "wrapperlib/GUI/GuiParamText.h"

#include "jucevantrellib/Midi/MidiAssignmentConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using Vantrel::JuceVantrelLib::MidiAssignmentConfig;
using Vantrel::JuceVantrelLib::SMidiAssignmentInfo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so a read past the value's end is one past this block.
    const std::vector<uint8_t> bytes(data, data + size);
    SMidiAssignmentInfo info{};
    const bool read = Vantrel::WrapperLib::GuiParamText::ReadAssignmentChange(
        bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()), 7, info);
    if (read)
    {
        const bool none = info.mCC == -1 && info.mChannel == -1;
        const bool inTable = info.mCC >= 0 && info.mCC < MidiAssignmentConfig::kNbControllersPerChannel &&
                             info.mChannel >= 0 && info.mChannel < MidiAssignmentConfig::kNbChannels;
        if (size < 12 || (!none && !inTable))
        {
            std::abort();
        }
    }
    return 0;
}
