#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Vantrel::Processor
{

struct ParameterDescriptor
{
    bool mIsDiscrete = false;
    int32_t mValuesNb = 0;
    float mMin = 0.0f;
    float mMax = 1.0f;
    std::string mName;
    uint32_t mMappingType = 0;
};

// The processor's own table of its parameters: 0-87 host-visible, then the
// internal ones. Filled once by Init and read-only afterwards.
class BaseParameterDescriptors
{
public:
    static constexpr int32_t kHostCount = 88;
    static constexpr int32_t kInternalCount = 147;
    static constexpr int32_t kCount = kHostCount + kInternalCount;

    virtual void Init() = 0;
    virtual ~BaseParameterDescriptors() = default;

    // Throws std::out_of_range("l'id n'existe pas") for an id outside 0-234.
    const ParameterDescriptor& GetDescriptor(const int32_t& id) const;
    ParameterDescriptor& GetDescriptor(const int32_t& id);

    bool IsFilled() const { return mFilled; }

protected:
    std::array<ParameterDescriptor, kHostCount> mHostDescriptors;
    std::array<ParameterDescriptor, kInternalCount> mInternalDescriptors;
    bool mFilled = false;
};

} // namespace Vantrel::Processor
