#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// One controller slot of a configuration.
struct SMidiAssignment
{
    uint8_t mAssigned;
    int32_t mParamId;
    int32_t mIsRelative;
    uint8_t mMin;
    uint8_t mMax;
    int32_t mTakeoverMode;
};

// A named table of 16 channels x 130 controllers (0..127 CC, 128 channel
// aftertouch, 129 pitch bend). A plain value, all bytes zero when created.
struct MidiAssignmentConfig
{
    static constexpr int32_t kNbChannels = 16;
    static constexpr int32_t kNbControllersPerChannel = 130;
    static constexpr int32_t kNbAssignableControllers = kNbChannels * kNbControllersPerChannel;
    static constexpr size_t kNameSize = 128;

    MidiAssignmentConfig() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    static int32_t SlotIndexOf(int32_t controller, int32_t channel)
    {
        return controller + channel * kNbControllersPerChannel;
    }
    // Copies at most 127 bytes.
    void SetName(const std::string& name)
    {
        std::memset(mName, 0, sizeof(mName));
        std::memcpy(mName, name.data(), name.size() < kNameSize - 1 ? name.size() : kNameSize - 1);
    }
    std::string GetName() const { return std::string(mName, strnlen(mName, kNameSize)); }

    char mName[kNameSize];
    SMidiAssignment mAssignments[kNbAssignableControllers];
};

enum ETakeoverMode : int32_t
{
    kTakeoverNone = 0,
    kTakeoverHook = 1,
    kTakeoverScale = 2,
    kTakeoverLegacyRelative = 3,
    kTakeoverKnob = 4,
    kTakeoverGlobal = 5,
};

// The data value of "ParamIdMidiAssignmentChanged", 24 bytes little-endian.
struct SMidiAssignmentInfo
{
    int32_t mParamId;
    int32_t mCC;
    int32_t mChannel;
    float mMin;
    float mMax;
    uint8_t mIsRelative;
    uint8_t mIsControllerConfig;
    uint8_t mReserved[2];
};
static_assert(sizeof(SMidiAssignmentInfo) == 24);

// Bank select (controller 0, and 32 its LSB) chooses sounds: it is never a
// learned assignment and moves no parameter.
inline bool IsBankSelectController(int32_t cc)
{
    return cc == 0 || cc == 32;
}

// A relative encoder's value: each step away from 64 moves current by one
// step of the range, (maximum - minimum) / 127, so a range whose minimum is
// the higher end turns the other way; the result stays inside the range
// whichever end is higher.
inline float RelativeControllerValue(float current, float value, float minimum, float maximum)
{
    constexpr float kCentre = 64.0f / 127.0f;
    const float moved = current + (value - kCentre) * (maximum - minimum);
    const float low = minimum < maximum ? minimum : maximum;
    const float high = minimum < maximum ? maximum : minimum;
    return moved < low ? low : (moved > high ? high : moved);
}

// Reads a record that arrives as bytes from the other component: false for a
// wrong size or numbers outside the table (cc -1 with channel -1 unassigns).
bool ReadMidiAssignmentInfo(const void* bytes, uint32_t size, SMidiAssignmentInfo& info);

} // namespace Vantrel::JuceVantrelLib
