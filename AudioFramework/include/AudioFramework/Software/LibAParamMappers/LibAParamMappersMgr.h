#pragma once

#include "AudioFramework/Software/LibAParamMappers/ILibAParamMapper.h"
#include "AudioFramework/Software/LibAParamMappers/LibANormParam.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vantrel
{

class KernelGlobals;

// Turns parameter messages into commands of the kernel's command ring. Runs
// on the audio thread; sending allocates nothing.
class LibAParamMappersMgr
{
public:
    LibAParamMappersMgr() = default;
    ~LibAParamMappersMgr();
    LibAParamMappersMgr(const LibAParamMappersMgr&) = delete;
    LibAParamMappersMgr& operator=(const LibAParamMappersMgr&) = delete;

    // Takes ownership of the factory and lets it register its mappers.
    bool Init(ILibAParamMappersFactory* factory, KernelGlobals* globals);

    // True when the command was stored in the ring. Throws std::out_of_range
    // for a message that no mapper or command form accepts; nothing is sent then.
    bool SendParam(uint8_t tag, const LibANormParam& param);
    bool SendKernelChannel(const LibANormParam& param);
    bool SendCommandWord(uint32_t word);

    ILibAParamMapper* FindMapper(int32_t moduleKind) const;
    KernelGlobals* GetGlobals() const { return mGlobals; }
    size_t GetMapperCount() const { return mMappers.size(); }

    static std::string Describe(const LibANormParam& param);

private:
    bool SendModuleParam(const LibANormParam& param);
    bool SendConnectionAmount(const LibANormParam& param);
    bool SendConnectionChange(const LibANormParam& param);
    bool SendWords(const uint32_t* words, int32_t count);

    std::unique_ptr<ILibAParamMappersFactory> mFactory;
    LibAParamMapperMap mMappers;
    KernelGlobals* mGlobals = nullptr;
};

} // namespace Vantrel
