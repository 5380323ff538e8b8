#pragma once

#include "AudioFramework/Software/LibAParamMappers/LibANormParam.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Vantrel
{

class KernelGlobals;

// Converts module parameter messages of one module kind into the words of
// that module's parameter area.
class ILibAParamMapper
{
public:
    explicit ILibAParamMapper(KernelGlobals* globals) : mGlobals(globals) {}
    virtual ~ILibAParamMapper() = default;

    // The word indices that the parameter changes (1 to 4 of them); the rest of
    // indices stays 0xFF. Throws std::out_of_range for an unknown id.
    virtual uint8_t GetIndexedParams(uint32_t moduleParamId, uint8_t indices[4]) = 0;
    // Converts the value, writes it into the area of the current bank and into
    // the low 32 bits of values, in index order; 0 when the message is dropped.
    virtual uint8_t MapParam(const LibANormParam& param, uint64_t values[4]) = 0;

protected:
    KernelGlobals* mGlobals;
};

// The module's parameter area in the current bank for the message's address,
// or null (after the assertion hook) when there is none.
uint8_t* FindParameterArea(KernelGlobals* globals, const LibANormParam& param, uint32_t areaBytes);

template <typename T> class LibAParamMapper : public ILibAParamMapper
{
public:
    using ILibAParamMapper::ILibAParamMapper;

    T* GetParams(const LibANormParam& param)
    {
        uint8_t* area = FindParameterArea(mGlobals, param, T::kBytes);
        return area ? reinterpret_cast<T*>(area) : nullptr;
    }
};

using LibAParamMapperMap = std::map<int32_t, std::unique_ptr<ILibAParamMapper>>;

class ILibAParamMappersFactory
{
public:
    virtual bool RegisterMappers(LibAParamMapperMap& mappers) = 0;
    virtual ~ILibAParamMappersFactory() = default;
};

} // namespace Vantrel
