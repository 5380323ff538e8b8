#include "AudioFramework/Software/LibAParamMappers/LibAParamMappersMgr.h"

#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"
#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/KernelOpcodes.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace Vantrel
{

namespace
{

constexpr const char* kSource =
    "AudioFramework/VantrelLibAudioV2/src/Software/LibAParamMappers/LibAParamMappersMgr";

// value x 16256, saturated so that the conversion is defined for any float.
int32_t ConnectionAmount(float value)
{
    const double scaled = static_cast<double>(value) * 16256.0;
    if (!(scaled == scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return 2147483647;
    if (scaled <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(scaled);
}

uint32_t AmountField(uint32_t kind, int32_t amount)
{
    return (kind & 0xFu) | ((static_cast<uint32_t>(amount) & 0xFFFFu) << 8) | (amount < 0 ? 0xFF000000u : 0u);
}

} // namespace

uint8_t* FindParameterArea(KernelGlobals* globals, const LibANormParam& param, uint32_t areaBytes)
{
    const int moduleId = GetModuleId(static_cast<int>(param.Level()), static_cast<int>(param.ModuleKind()),
                                     static_cast<int>(param.Instance()));
    VANTREL_AF_ASSERT(moduleId != -1, kSource);
    ProgramDataBanks* banks = globals ? globals->mProgramDataBanks : nullptr;
    uint8_t* area = nullptr;
    if (moduleId >= 0 && banks != nullptr)
    {
        const uint32_t target = param.Target();
        if (target == 0)
        {
            if (moduleId >= kFirstKernelModuleId && moduleId <= kLastKernelModuleId)
            {
                const uint32_t offset = kModuleIdAreaOffset[moduleId];
                ProgramDataBanks::SBankSlots* bank = banks->GetCurrentBank();
                if (bank && bank->mKernelBlock &&
                    offset + areaBytes <= static_cast<uint32_t>(kKernelBlockSize))
                    area = bank->mKernelBlock + offset;
            }
        }
        else if (moduleId < kChunkOffsetTableEntries && target - 1 < static_cast<uint32_t>(kTotalProgNumber))
        {
            uint8_t* chunk = banks->GetCurrentProgramChunk(static_cast<int>(target - 1));
            if (chunk != nullptr)
            {
                const int64_t offset = LoadAt<int64_t>(chunk, 8 * static_cast<size_t>(moduleId));
                if (offset >= 0 && offset + areaBytes <= static_cast<uint32_t>(kProgramChunkSize))
                    area = chunk + offset;
            }
        }
    }
    VANTREL_AF_ASSERT(area != nullptr, kSource);
    return area;
}

LibAParamMappersMgr::~LibAParamMappersMgr()
{
    mMappers.clear();
    mFactory.reset();
}

bool LibAParamMappersMgr::Init(ILibAParamMappersFactory* factory, KernelGlobals* globals)
{
    mGlobals = globals;
    if (factory == nullptr)
        return false;
    mFactory.reset(factory);
    return mFactory->RegisterMappers(mMappers);
}

ILibAParamMapper* LibAParamMappersMgr::FindMapper(int32_t moduleKind) const
{
    const auto it = mMappers.find(moduleKind);
    if (it == mMappers.end())
        throw std::out_of_range("Can't find Mapper for this module kind");
    return it->second.get();
}

bool LibAParamMappersMgr::SendWords(const uint32_t* words, int32_t count)
{
    AudioThreadIOCommunicator* io = mGlobals ? mGlobals->mMessageChannel : nullptr;
    if (io == nullptr)
        return false;
    std::memcpy(io->mBuffer, words, static_cast<size_t>(count) * 4);
    io->mLength = count * 4;
    return io->SendToKernel();
}

bool LibAParamMappersMgr::SendParam(uint8_t, const LibANormParam& param)
{
    switch (param.mKind)
    {
    case LibANormParam::kModuleParam:
        return SendModuleParam(param);
    case LibANormParam::kKernelChannel:
        return SendKernelChannel(param);
    case LibANormParam::kConnectionAmount:
        return SendConnectionAmount(param);
    case LibANormParam::kConnectionChange:
        return SendConnectionChange(param);
    case LibANormParam::kRawCommand:
        return SendCommandWord(param.mValue.ui32);
    default:
        AudioFrameworkAssert("0", kSource, __LINE__);
        throw std::out_of_range("ce kind de libANoramPram n existe pas");
    }
}

namespace
{
// A software-format command word: its type and its length in bytes, the
// command word included.
constexpr uint32_t SoftwareCommandWord(uint32_t type, uint32_t bytes)
{
    return KernelOp::kSoftwareCommand | KernelOp::kExtensionFlag | type << 8 | bytes << 16;
}
constexpr uint32_t kInternalValueCommand = SoftwareCommandWord(KernelOp::kSoftwareInternalValue, 12);
constexpr uint32_t kProgramModuleCommand = SoftwareCommandWord(KernelOp::kSoftwareProgramModule, 16);
static_assert(kInternalValueCommand == 0x000C01D3u && kProgramModuleCommand == 0x001000D3u,
              "the software-format command words");
} // namespace

bool LibAParamMappersMgr::SendKernelChannel(const LibANormParam& param)
{
    const uint32_t words[3] = {kInternalValueCommand, param.mUid, param.mValue.ui32};
    return SendWords(words, 3);
}

bool LibAParamMappersMgr::SendCommandWord(uint32_t word)
{
    return SendWords(&word, 1);
}

bool LibAParamMappersMgr::SendModuleParam(const LibANormParam& param)
{
    ILibAParamMapper* mapper = FindMapper(static_cast<int32_t>(param.ModuleKind()));
    uint8_t indices[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t indexed = mapper->GetIndexedParams(static_cast<uint32_t>(param.mModuleParamId), indices);
    VANTREL_AF_ASSERT(indexed > 0, kSource); // nb_indexed_params
    uint64_t values[4] = {0, 0, 0, 0};
    const uint8_t mapped = mapper->MapParam(param, values);
    if (indexed > 0 && mapped == 0)
    {
        // The mapper dropped the message (no area, or a refused value).
        return false;
    }
    VANTREL_AF_ASSERT(mapped == indexed, kSource);

    uint32_t n = 0;
    while (n < 4 && indices[n] != 0xFF)
        ++n;
    const int moduleId = GetModuleId(static_cast<int>(param.Level()), static_cast<int>(param.ModuleKind()),
                                     static_cast<int>(param.Instance()));
    uint32_t words[7] = {};
    words[0] = KernelOp::kSetModuleParameters | KernelOp::kExtensionFlag | (param.Target() << 8) |
               ((static_cast<uint32_t>(moduleId) & 0xFFu) << 16) | (n << 24);
    for (uint32_t i = 0; i < n; ++i)
    {
        words[1] |= static_cast<uint32_t>(indices[i]) << (8 * i);
        words[2 + i] = static_cast<uint32_t>(values[i]);
    }
    words[n + 2] = 0;
    return SendWords(words, static_cast<int32_t>(n + 3));
}

bool LibAParamMappersMgr::SendConnectionAmount(const LibANormParam& param)
{
    const uint64_t id = param.mConnectionId;
    const uint32_t selector = static_cast<uint32_t>(id >> 28) & 0xFu;
    if (selector > 1)
        throw std::out_of_range("unknown param id for connection");
    const uint32_t action = selector == 1 ? 1u : 2u;
    const uint32_t firstModule = static_cast<uint32_t>(id) & 0xFFu;
    const uint32_t secondModule = static_cast<uint32_t>(id >> 8) & 0xFFu;
    const uint32_t secondPort = static_cast<uint32_t>(id >> 16) & 0xFu;
    const uint32_t firstPort = static_cast<uint32_t>(id >> 20) & 0xFu;
    const uint32_t kind = static_cast<uint32_t>(id >> 24) & 0xFu;
    const uint32_t program = static_cast<uint32_t>(id >> 32) & 0xFFu;
    const uint32_t words[4] = {kProgramModuleCommand, program | (action << 8),
                               firstModule | (firstPort << 8) | (secondModule << 16) | (secondPort << 24),
                               AmountField(kind, ConnectionAmount(param.mValue.f))};
    return SendWords(words, 4);
}

bool LibAParamMappersMgr::SendConnectionChange(const LibANormParam& param)
{
    const uint32_t action = param.mConnectionAction & 0xFFu;
    const uint32_t program = (param.mConnectionAction >> 8) & 0xFFu;
    if (action > 1)
        throw std::out_of_range("unknown action param value for connection mgr");
    const auto* record = static_cast<const SConnectionRecord*>(param.mConnection);
    if (record == nullptr)
        return false;
    if (action == 0)
    {
        uint32_t words[12] = {};
        words[0] = 0xFF000000u | KernelOp::kAddConnection | KernelOp::kExtensionFlag | (program << 8);
        uint16_t packed[kConnectionWords] = {};
        SerializeConnection(*record, packed, 0);
        std::memcpy(&words[1], packed, sizeof(packed));
        return SendWords(words, 12);
    }
    const uint32_t words[4] = {kProgramModuleCommand, program,
                               record->GetSourceModule() | (record->GetSourceOutput() << 8) |
                                   (static_cast<uint32_t>(record->mDestModule) << 16) |
                                   (static_cast<uint32_t>(record->mDestInput) << 24),
                               record->GetQualifier()};
    return SendWords(words, 4);
}

std::string LibAParamMappersMgr::Describe(const LibANormParam& param)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "UID : "
         << "kind : " << param.ModuleKind() << "\tlevel : " << param.Level()
         << "\tinstance : " << param.Instance() << "\tmoduleparamid : " << param.mModuleParamId
         << "\ttarget : " << param.Target() << "\tvalue : " << param.mValue.f << std::endl;
    return text.str();
}

} // namespace Vantrel
