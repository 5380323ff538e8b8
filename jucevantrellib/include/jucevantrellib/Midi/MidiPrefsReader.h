#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// One MIDI assignment slot: controller number + channel index * 130.
struct SMidiAssignmentSlot
{
    bool mAssigned = false;
    int32_t mParamIndex = -1;
};

// Reads an instrument's MIDI controller preferences ("plugin.prefmidi.xml")
// into 2,080 assignment slots. The MIDI configuration files' reader provides
// the real implementation; until it is installed, the interim default reads
// nothing, so slot rows get only the slot's own named parameters.
class IMidiPrefsReader
{
public:
    static constexpr size_t kSlotCount = 16 * 130;

    virtual ~IMidiPrefsReader() = default;
    // False when the file cannot be opened; then the slots are left as they are.
    virtual bool Read(const std::string& path, std::vector<SMidiAssignmentSlot>& slots) = 0;
};

// Interim until the MIDI configuration reader is installed.
class NullMidiPrefsReader : public IMidiPrefsReader
{
public:
    bool Read(const std::string&, std::vector<SMidiAssignmentSlot>&) override { return false; }
};

void SetMidiPrefsReader(std::shared_ptr<IMidiPrefsReader> reader);
std::shared_ptr<IMidiPrefsReader> GetMidiPrefsReader();

} // namespace Vantrel::WrapperLib
