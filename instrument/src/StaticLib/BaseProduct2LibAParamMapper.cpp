/*
 * Converts normalised parameter values from 0 to 1 into the units the engine expects and remembers
 * both forms. A value is clamped, its descriptor looked up, and Convert turns it into a step index
 * or a curved range value packed in 32 bits. SetVstParam and SetInternalParam store the results
 * and then hand them to their Specialized counterparts, whose return value goes back to the
 * caller. Host ids index their arrays directly, while internal ids are first reduced by
 * kFirstInternalId.
 */
#include "instrument/StaticLib/BaseProduct2LibAParamMapper.h"

#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"

#include "basictools/math/mapping/IPotardMapping.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Vantrel::Processor
{

namespace
{
std::string WrongPathText(const char* operation, const std::string& name, uint32_t index)
{
    return std::string("[Merrowin2LibAParamMapper::") + operation + "] Parametre " + name +
           " [idx:" + std::to_string(index) + "]";
}
} // namespace

BaseProduct2LibAParamMapper::BaseProduct2LibAParamMapper(LibAParamMappersMgr* mappersMgr,
                                                         BaseParameterDescriptors* descriptors,
                                                         KernelGlobals* kernelGlobals)
    : mMappersMgr(mappersMgr), mDescriptors(descriptors), mKernelGlobals(kernelGlobals)
{
    // Internal values start as the float 0.0, so a first read of a slot that
    // was never sent is a float and logs nothing on the audio thread.
    for (auto& value : mInternalMappedValues)
        value.SetFloat(0.0f);
    for (auto& value : mInternalValues)
        value.SetFloat(0.0f);
    // Curves are fetched once here and kept. Without a factory the entries stay empty, and Convert
    // then maps linearly.
    const auto* factory = MappingTools::PotardMappingFactory::GetInstance();
    if (factory != nullptr)
    {
        for (int32_t type = 0; type < 17; ++type)
            mMappings[type] = factory->GetMapping(type);
        // The refused type lies outside the run 0 to 16, so it takes the extra slot 17, and
        // GetMapping must use the same layout.
        mMappings[17] = factory->GetMapping(MerrowinPotardMappingFactory::kRefusedType);
    }
}

BaseProduct2LibAParamMapper::~BaseProduct2LibAParamMapper() = default;

float BaseProduct2LibAParamMapper::ClampNormalised(float value)
{
    if (!(value > 0.0f))
        return 0.0f; // also NaN
    return value < 1.0f ? value : 1.0f;
}

const ParameterDescriptor& BaseProduct2LibAParamMapper::Descriptor(uint32_t id) const
{
    if (mDescriptors == nullptr)
        throw std::runtime_error("L'instance n'a pas été initialisée");
    const int32_t key = static_cast<int32_t>(id);
    return mDescriptors->GetDescriptor(key);
}

// Null for an unknown type, which Convert treats as a straight line.
const MappingTools::IPotardMapping* BaseProduct2LibAParamMapper::GetMapping(uint32_t type) const
{
    if (type <= 16)
        return mMappings[type].get();
    if (type == MerrowinPotardMappingFactory::kRefusedType)
        return mMappings[17].get();
    return nullptr;
}

// The returned word holds an int32 when stepped is set and a float otherwise, so a caller must
// check stepped before decoding it.
uint32_t BaseProduct2LibAParamMapper::Convert(const ParameterDescriptor& d, float value, bool& stepped) const
{
    uint32_t bits = 0;
    stepped = d.mIsDiscrete;
    if (d.mIsDiscrete)
    {
        int32_t index = 0;
        if (d.mValuesNb > 0)
        {
            // With 4 values, 0.5 gives step 2 and 0.99 gives step 3; 1.0 would give 4 and is cut
            // back to 3.
            const float scaled = value * static_cast<float>(d.mValuesNb);
            index = scaled > 0.0f ? static_cast<int32_t>(scaled) : 0;
            if (index > d.mValuesNb - 1)
                index = d.mValuesNb - 1;
        }
        std::memcpy(&bits, &index, 4);
        return bits;
    }
    const MappingTools::IPotardMapping* curve = GetMapping(d.mMappingType);
    const float x = curve ? curve->Map(value) : value;
    // With a range of -10 to 10, a curve output of 0.75 gives 5.
    const float result = d.mMin + (d.mMax - d.mMin) * x;
    std::memcpy(&bits, &result, 4);
    return bits;
}

// Only computes: nothing is stored or sent. A step index comes back as a float, so step 3 reads
// 3.0.
float BaseProduct2LibAParamMapper::ConvertedValue(uint32_t id, float normalised) const
{
    bool stepped = false;
    const uint32_t bits = Convert(Descriptor(id), ClampNormalised(normalised), stepped);
    if (stepped)
    {
        int32_t step;
        std::memcpy(&step, &bits, 4);
        return static_cast<float>(step);
    }
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

int32_t BaseProduct2LibAParamMapper::SetVstParam(bool fromState, uint32_t id, float value)
{
    if (mKernelGlobals == nullptr)
        return -1;
    if (id >= kHostCount)
    {
        const ParameterDescriptor& d = Descriptor(id);
        throw std::out_of_range(WrongPathText("SetVstParamSpecialized", d.mName, id));
    }
    const float v = ClampNormalised(value);
    const ParameterDescriptor& d = Descriptor(id);
    bool stepped = false;
    // Conversion comes before the two stores, so an exception from the lookup or the curve leaves
    // the remembered values as they were.
    const uint32_t bits = Convert(d, v, stepped);
    mVstValues[id] = v;
    mVstMappedValues[id] = bits;
    return SetVstParamSpecialized(fromState, id, mVstMappedValues[id]);
}

// A 4-byte payload is taken as a normalised float and converted; other sizes are kept and passed
// on as raw bytes. Returns -1 without kernel globals or when data is missing, and throws for an id
// outside the internal range.
int32_t BaseProduct2LibAParamMapper::SetInternalParam(bool fromState, uint32_t id, uint32_t size,
                                                      const void* data)
{
    if (mKernelGlobals == nullptr)
        return -1;
    if (id < kFirstInternalId || id >= kHostCount + kInternalCount)
    {
        const ParameterDescriptor& d = Descriptor(id);
        throw std::out_of_range(WrongPathText("SetInternalParamSpecialized", d.mName, id - kFirstInternalId));
    }
    if (size > 0 && data == nullptr)
        return -1;
    const uint32_t index = id - kFirstInternalId;
    if (size != 4)
    {
        // The sound ids send a 32-bit word: a shorter value has none to send.
        if (id <= kLastSoundInternalId && size < 4)
            return -1;
        // Only the mapped value is updated here, as raw bytes have no normalised form.
        mInternalMappedValues[index].SetData(data, size);
        return SetInternalParamSpecialized(fromState, id, size, data);
    }
    const ParameterDescriptor& d = Descriptor(id);
    float raw;
    std::memcpy(&raw, data, 4);
    const float v = ClampNormalised(raw);
    mInternalValues[index].SetFloat(v);
    bool stepped = false;
    uint32_t bits = Convert(d, v, stepped);
    if (stepped)
    {
        int32_t step;
        std::memcpy(&step, &bits, 4);
        // The remembered copy is a float while the word sent on keeps the integer: step 3 is
        // stored as 3.0 but passed as the int32 3.
        mInternalMappedValues[index].SetFloat(static_cast<float>(step));
    }
    else
    {
        float converted;
        std::memcpy(&converted, &bits, 4);
        mInternalMappedValues[index].SetFloat(converted);
    }
    return SetInternalParamSpecialized(fromState, id, 4, &bits);
}

float BaseProduct2LibAParamMapper::GetVstParam(uint32_t id) const
{
    return id < kHostCount ? mVstValues[id] : 0.0f;
}

const BaseProduct2LibAParamMapper::ParamValue&
BaseProduct2LibAParamMapper::GetInternalParamValue(uint32_t id) const
{
    // An id below kFirstInternalId wraps to a huge unsigned index, so at() throws for it just as
    // for one past the end.
    return mInternalValues.at(id - kFirstInternalId);
}

// Returns the raw 32-bit word from Convert, widened, not a number ready for use: the descriptor
// tells whether it is a step or a float pattern.
uint64_t BaseProduct2LibAParamMapper::GetVstMappedValue(uint32_t id) const
{
    return id < kHostCount ? mVstMappedValues[id] : 0;
}

const BaseProduct2LibAParamMapper::ParamValue&
BaseProduct2LibAParamMapper::GetInternalMappedValue(uint32_t id) const
{
    return mInternalMappedValues.at(id - kFirstInternalId);
}

} // namespace Vantrel::Processor
