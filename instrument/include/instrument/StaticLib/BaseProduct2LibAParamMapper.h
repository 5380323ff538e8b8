#pragma once

#include "instrument/StaticLib/ParameterDescriptors.h"

#include "instrument/ProcessorInterface/ParamValue.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Vantrel
{
class KernelGlobals;
class LibAParamMappersMgr;
namespace MappingTools
{
class IPotardMapping;
}
} // namespace Vantrel

namespace Vantrel::Processor
{

// The processor's value store: the last normalised and converted value of
// every parameter, the conversion through the descriptors and knob curves,
// and the two entry points. The derived class decides which kernel messages
// a value becomes. Not thread-safe: one caller at a time.
class BaseProduct2LibAParamMapper
{
public:
    using ParamValue = Vantrel::WrapperLib::ParamValue;

    static constexpr uint32_t kHostCount = BaseParameterDescriptors::kHostCount;
    static constexpr uint32_t kInternalCount = BaseParameterDescriptors::kInternalCount;
    static constexpr uint32_t kFirstInternalId = kHostCount;
    static constexpr uint32_t kLastSoundInternalId = 105;
    static constexpr uint32_t kMappingCount = 18;

    BaseProduct2LibAParamMapper(LibAParamMappersMgr* mappersMgr, BaseParameterDescriptors* descriptors,
                                KernelGlobals* kernelGlobals);
    virtual ~BaseProduct2LibAParamMapper();
    BaseProduct2LibAParamMapper(const BaseProduct2LibAParamMapper&) = delete;
    BaseProduct2LibAParamMapper& operator=(const BaseProduct2LibAParamMapper&) = delete;

    // Number of messages sent (0-4), or -1 when refused. Throws std::out_of_range
    // for an id of the other path or outside the table.
    int32_t SetVstParam(bool fromState, uint32_t id, float value);
    int32_t SetInternalParam(bool fromState, uint32_t id, uint32_t size, const void* data);

    float GetVstParam(uint32_t id) const;
    const ParamValue& GetInternalParamValue(uint32_t id) const;
    uint64_t GetVstMappedValue(uint32_t id) const;
    const ParamValue& GetInternalMappedValue(uint32_t id) const;
    const MappingTools::IPotardMapping* GetMapping(uint32_t type) const;

    // A normalised value as the mapper stores it: clamped to 0..1, NaN as 0.
    static float ClampNormalised(float value);
    // What the kernel receives for a normalised value of a parameter: the
    // float, or the step as a float. Reads only the descriptors and the
    // curves, which never change after construction: safe on any thread.
    float ConvertedValue(uint32_t id, float normalised) const;

protected:
    virtual int32_t SetVstParamSpecialized(bool fromState, uint32_t id, uint64_t mapped) = 0;
    virtual int32_t SetInternalParamSpecialized(bool fromState, uint32_t id, uint32_t size,
                                                const void* data) = 0;

    const ParameterDescriptor& Descriptor(uint32_t id) const;
    // The converted value's 32 bits: an int32 step or a float.
    uint32_t Convert(const ParameterDescriptor& descriptor, float value, bool& stepped) const;

    LibAParamMappersMgr* mMappersMgr;
    BaseParameterDescriptors* mDescriptors;
    std::array<uint64_t, kHostCount> mVstMappedValues{};
    std::array<float, kHostCount> mVstValues{};
    std::array<ParamValue, kInternalCount> mInternalMappedValues;
    std::array<ParamValue, kInternalCount> mInternalValues;
    KernelGlobals* mKernelGlobals;
    std::array<std::unique_ptr<MappingTools::IPotardMapping>, kMappingCount> mMappings;
};

} // namespace Vantrel::Processor
