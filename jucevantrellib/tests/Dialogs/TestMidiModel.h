/*
 * Puts fixed answers and edit records on top of a working MidiConfigManager, so tests exercise
 * real assignment storage without a host. Range and relative edits are noted first and then passed
 * to the base class, which still applies them; commits are just counted.
 */
#pragma once

#include "jucevantrellib/Midi/IMidiAssignmentManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The landed MIDI-learn model with the seven queries a host component
// answers, and a record of the range and relative edits and of the ends of
// the range's drags.
class TestMidiModel : public Vantrel::JuceVantrelLib::IMidiAssignmentManager
{
public:
    static constexpr uint32_t kAssignId = 0x80000001u;
    static constexpr uint32_t kChangedId = 0x80000004u;

    // MIDI controller numbers end at 127, so 128 and 129 cannot collide with a real controller.
    bool IsAftertouchController(int32_t cc) override { return cc == 128; }
    bool IsPitchBendController(int32_t cc) override { return cc == 129; }
    bool IsMIDIConfigLayoutSupported(int32_t, int32_t) override { return true; }
    bool IsMIDILearnActive() override { return true; }
    uint32_t GetMIDIAssignParamId() override { return kAssignId; }
    uint32_t GetMIDIAssignmentChangedParamId() override { return kChangedId; }
    std::string GetParamName(uint32_t id) override
    {
        const auto found = mNames.find(id);
        // An unknown id yields an empty name; only 3 and 4 are named at the start.
        return found == mNames.end() ? std::string() : found->second;
    }

    void SetMIDICCRange(int32_t cc, int32_t channel, bool controller, float min, float max) override
    {
        // The controller flag is left out of the record, so a test cannot tell from mRanges which
        // value was passed.
        mRanges.emplace_back(cc, channel, min, max);
        MidiConfigManager::SetMIDICCRange(cc, channel, controller, min, max);
    }
    void SetMIDICCRelative(bool relative, int32_t cc, int32_t channel, bool controller) override
    {
        mRelatives.emplace_back(relative, cc, channel);
        MidiConfigManager::SetMIDICCRelative(relative, cc, channel, controller);
    }

    void CommitMIDIConfigEdits() override { ++mCommits; }

    std::map<uint32_t, std::string> mNames{{3, "Drive"}, {4, "Volume"}};
    std::vector<std::tuple<int32_t, int32_t, float, float>> mRanges;
    std::vector<std::tuple<bool, int32_t, int32_t>> mRelatives;
    int mCommits = 0;
};
