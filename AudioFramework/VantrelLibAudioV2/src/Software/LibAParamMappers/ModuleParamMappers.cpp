#include "AudioFramework/Software/LibAParamMappers/ModuleParamMappers.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace Vantrel
{

const float kPhaserRateSyncTable[17] = {-16.0f, -15.0f, -14.0f, -13.0f, -12.0f, -11.0f, -10.0f, -9.0f, -8.0f,
                                        -7.0f,  -6.0f,  -5.0f,  -4.0f,  -3.0f,  -2.0f,  1.0f,   2.0f};

namespace
{

constexpr const char* kSource =
    "AudioFramework/VantrelLibAudioV2/src/Software/LibAParamMappers/ModuleParamMappers";
constexpr double kTwoPi = 6.283185307179586;

[[noreturn]] void Refuse(const char* text)
{
    AudioFrameworkAssert("0", kSource, __LINE__);
    throw std::out_of_range(text);
}

uint8_t Indices(uint8_t indices[4], std::initializer_list<uint8_t> words)
{
    uint8_t n = 0;
    for (uint8_t word : words)
    {
        indices[n++] = word;
    }
    return n;
}

template <typename T> uint8_t Report(uint64_t values[4], const T& area, std::initializer_list<uint8_t> words)
{
    uint8_t n = 0;
    for (uint8_t word : words)
    {
        values[n++] = area.GetBits(word);
    }
    return n;
}

template <typename T> uint8_t Raw(T& area, const LibANormParam& param, uint8_t word, uint64_t values[4])
{
    area.SetBits(word, param.mValue.ui32);
    return Report(values, area, {word});
}

float SamplePeriod(const KernelGlobals* globals)
{
    return globals ? globals->mSamplePeriod : 0.0f;
}

float SampleRate(const KernelGlobals* globals)
{
    return globals ? globals->mSampleRate : 0.0f;
}

uint32_t PackBits(uint32_t word, uint32_t value, uint32_t mask, uint32_t shift)
{
    return (word & ~(mask << shift)) | ((value & mask) << shift);
}

// Word indices of the kinds whose ids each change one raw word; -1 unknown.
int AnalogDualPhaserWord(uint32_t id)
{
    if (id == 3)
        return 16;
    if (id >= 4 && id <= 15)
        return static_cast<int>(id);
    if (id == 16)
        return 17;
    return -1;
}

int CompressorWord(uint32_t id)
{
    switch (id)
    {
    case 8:
        return 8;
    case 9:
        return 4;
    case 10:
        return 7;
    case 11:
        return 9;
    case 12:
        return 5;
    case 13:
        return 6;
    default:
        return -1;
    }
}

int DistortionWord(uint32_t id)
{
    switch (id)
    {
    case 3:
        return 7;
    case 4:
        return 8;
    case 5:
        return 5;
    case 6:
        return 4;
    case 7:
        return 6;
    default:
        return -1;
    }
}

int ParamEq10Word(uint32_t id)
{
    switch (id)
    {
    case 3:
        return 14;
    case 4:
        return 15;
    case 5:
        return 4;
    case 6:
        return 13;
    default:
        return id >= 7 && id <= 14 ? static_cast<int>(id) - 2 : -1;
    }
}

int Reverb2Word(uint32_t id)
{
    switch (id)
    {
    case 4:
        return 8;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 6;
    case 8:
        return 7;
    case 9:
        return 11;
    case 10:
        return 10;
    case 11:
        return 9;
    default:
        return -1;
    }
}

// Multi ids come in parts of 14; only part 0 fits the 12-word area.
int MultiWord(int32_t id, int32_t& t)
{
    const int32_t part = ((id - 4) / 2) / 7;
    t = id - 14 * part;
    if (part != 0)
        return -1;
    if (t == 7 || t == 14 || t == 15)
        return 8;
    if (t == 16 || t == 17)
        return 9;
    return -1;
}

} // namespace

// --- AnalogDualPhaser ---------------------------------------------------------

uint8_t AnalogDualPhaserParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    const int word = AnalogDualPhaserWord(id);
    if (word < 0)
        Refuse("AnalogDualPhaser ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(word)});
}

uint8_t AnalogDualPhaserParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    const int word = AnalogDualPhaserWord(id);
    if (word < 0)
        Refuse("AnalogDualPhaser ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    if (id == 8 || id == 13)
    {
        const uint32_t index = param.mValue.ui32;
        if (index >= sizeof(kPhaserRateSyncTable) / sizeof(float))
        {
            AudioFrameworkAssert("inParam.mValue.ui32 < sizeof(kPhaserRateSyncTable)/sizeof(Float32)",
                                 kSource, __LINE__);
            return 0;
        }
        area->SetFloat(word, kPhaserRateSyncTable[index]);
        return Report(values, *area, {static_cast<uint8_t>(word)});
    }
    return Raw(*area, param, static_cast<uint8_t>(word), values);
}

// --- Compressor ---------------------------------------------------------------

uint8_t CompressorParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    const int word = CompressorWord(id);
    if (word < 0)
        Refuse("Compressor ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(word)});
}

uint8_t CompressorParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    const int word = CompressorWord(id);
    if (word < 0)
        Refuse("Compressor ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    if (id == 12 || id == 13)
    {
        area->SetFloat(word, 1.0f - std::exp(-SamplePeriod(mGlobals) / param.mValue.f));
        return Report(values, *area, {static_cast<uint8_t>(word)});
    }
    return Raw(*area, param, static_cast<uint8_t>(word), values);
}

// --- Distortion ---------------------------------------------------------------

uint8_t DistortionParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    const int word = DistortionWord(id);
    if (word < 0)
        Refuse("Distortion ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(word)});
}

uint8_t DistortionParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    const int word = DistortionWord(id);
    if (word < 0)
        Refuse("Distortion ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    if (id == 4)
    {
        area->SetFloat(word, std::pow(10.0f, 0.05f * param.mValue.f));
        return Report(values, *area, {static_cast<uint8_t>(word)});
    }
    return Raw(*area, param, static_cast<uint8_t>(word), values);
}

// --- GlobalKernelSettings -----------------------------------------------------

uint8_t GlobalKernelSettingsParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    if (id == 5)
        return Indices(indices, {7});
    if (id == 6)
        return Indices(indices, {5});
    Refuse("GlobalKernelSettings ModuleParamId unknown");
}

uint8_t GlobalKernelSettingsParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    if (id == 2 || id == 4 || (id >= 7 && id <= 11))
        Refuse("Case Not implemented");
    if (id != 5 && id != 6)
        Refuse("GlobalKernelSettings ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    if (id == 5)
        return Raw(*area, param, 7, values);
    area->SetFloat(5, param.mValue.f / 440.0f);
    return Report(values, *area, {5});
}

// --- MDADetune ----------------------------------------------------------------

uint8_t MDADetuneParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    if (id < 3 || id > 6)
        Refuse("MDA Detune ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(id + 1)});
}

uint8_t MDADetuneParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    if (id < 3 || id > 6)
        Refuse("MDA Detune ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    if (id == 3)
    {
        const float exponent = param.mValue.f * 0.01f * 0.05776231f;
        area->SetFloat(4, static_cast<float>(std::exp(static_cast<double>(exponent))));
        return Report(values, *area, {4});
    }
    return Raw(*area, param, static_cast<uint8_t>(id + 1), values);
}

// --- MDADubDelay --------------------------------------------------------------

uint8_t MDADubDelayParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    switch (id)
    {
    case 3:
        return Indices(indices, {4});
    case 4:
        return Indices(indices, {5});
    case 5:
        return Indices(indices, {6, 11});
    case 6:
        return Indices(indices, {7, 12, 13});
    case 7:
        return Indices(indices, {8});
    case 8:
        return Indices(indices, {9});
    default:
        Refuse("MDA Dub Delay ModuleParamId unknown");
    }
}

uint8_t MDADubDelayParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    if (id < 3 || id > 8)
        Refuse("MDA Dub Delay ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    const float v = param.mValue.f;
    switch (id)
    {
    case 3:
        return Raw(*area, param, 4, values);
    case 4:
        return Raw(*area, param, 5, values);
    case 5:
        area->SetFloat(6, std::fabs(v));
        area->SetFloat(11, v > 0.0f ? 0.9997f : 0.8f);
        return Report(values, *area, {6, 11});
    case 6:
    {
        float x;
        if (v >= 0.0f)
        {
            area->SetFloat(12, 1.0f);
            area->SetFloat(13, -0.5f * v);
            x = 0.25f * v;
        }
        else
        {
            area->SetFloat(12, 1.0f + v);
            area->SetFloat(13, -v);
            x = 0.5f * (1.0f + v);
        }
        const double f = std::pow(10.0, 4.5 * x + 2.2);
        area->SetFloat(7, static_cast<float>(std::exp(-kTwoPi * f * SamplePeriod(mGlobals))));
        return Report(values, *area, {7, 12, 13});
    }
    case 7:
        return Raw(*area, param, 8, values);
    default:
        return Raw(*area, param, 9, values);
    }
}

// --- MDAFlanger ---------------------------------------------------------------

uint8_t MDAFlangerParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    if (id < 3 || id > 6)
        Refuse("MDA Flanger ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(id + 1)});
}

uint8_t MDAFlangerParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    if (id < 3 || id > 6)
        Refuse("MDA Flanger ModuleParamId unknown");
    auto* area = GetParams(param);
    return area ? Raw(*area, param, static_cast<uint8_t>(id + 1), values) : 0;
}

// --- MDALeslie ----------------------------------------------------------------

namespace
{
const float kLeslieA[3] = {0.0f, 0.49f, 5.31f};
const float kLeslieB[3] = {0.0f, 0.66f, 6.4f};
const float kLeslieC[3] = {0.1f, 0.18f, 0.09f};
const float kLeslieD[3] = {0.12f, 0.27f, 0.14f};
} // namespace

uint8_t MDALeslieParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    switch (id)
    {
    case 3:
        return Indices(indices, {5, 6, 7, 8});
    case 4:
        return Indices(indices, {5, 6});
    case 5:
        return Indices(indices, {10});
    case 6:
        return Indices(indices, {12});
    case 7:
        return Indices(indices, {11});
    case 8:
        return Indices(indices, {14, 15});
    case 9:
        return Indices(indices, {13});
    case 10:
        return Indices(indices, {4});
    case 11:
        return Indices(indices, {9, 12, 13});
    default:
        Refuse("MDA Leslie ModuleParamId unknown");
    }
}

uint8_t MDALeslieParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    if (id < 3 || id > 11)
        Refuse("MDA Leslie ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    const float v = param.mValue.f;
    const float T = SamplePeriod(mGlobals);
    switch (id)
    {
    case 3:
    {
        const uint32_t mode = param.mValue.ui32;
        if (mode > 2)
        {
            AudioFrameworkAssert("mode < 3", kSource, __LINE__);
            return 0;
        }
        area->SetBits(17, mode);
        const float b = area->GetFloat(16);
        area->SetFloat(5, kLeslieA[mode] * b);
        area->SetFloat(6, kLeslieB[mode] * b);
        area->SetFloat(7, static_cast<float>(std::pow(10.0, -static_cast<double>(T / kLeslieD[mode]))));
        area->SetFloat(8, static_cast<float>(std::pow(10.0, -static_cast<double>(T / kLeslieC[mode]))));
        return Report(values, *area, {5, 6, 7, 8});
    }
    case 4:
    {
        const uint32_t mode = area->GetBits(17);
        if (mode > 2)
        {
            AudioFrameworkAssert("mode < 3", kSource, __LINE__);
            return 0;
        }
        const float b = T * 12.566371f * v;
        area->SetFloat(16, b);
        area->SetFloat(5, kLeslieA[mode] * b);
        area->SetFloat(6, kLeslieB[mode] * b);
        return Report(values, *area, {5, 6});
    }
    case 5:
        area->SetFloat(10, v * v);
        return Report(values, *area, {10});
    case 6:
        area->SetFloat(18, 0.9f * v * v);
        area->SetFloat(12, area->GetFloat(18) * area->GetFloat(9));
        return Report(values, *area, {12});
    case 7:
        area->SetFloat(11, v * v);
        return Report(values, *area, {11});
    case 8:
        area->SetFloat(14, v * v * SampleRate(mGlobals) * 0.0013157895f);
        area->SetBits(15, param.mValue.ui32);
        return Report(values, *area, {14, 15});
    case 9:
        area->SetFloat(19, 0.9f * v * v);
        area->SetFloat(13, area->GetFloat(19) * area->GetFloat(9));
        return Report(values, *area, {13});
    case 10:
    {
        const float exponent = (-0.54f * v + 2.27f) * v - 1.92f;
        area->SetFloat(4, static_cast<float>(1.0 - std::pow(10.0, static_cast<double>(exponent))));
        return Report(values, *area, {4});
    }
    default:
        area->SetFloat(9, static_cast<float>(0.4 * std::pow(10.0, 2.0 * static_cast<double>(v) - 1.0)));
        area->SetFloat(12, area->GetFloat(9) * area->GetFloat(18));
        area->SetFloat(13, area->GetFloat(9) * area->GetFloat(19));
        return Report(values, *area, {9, 12, 13});
    }
}

// --- BrelligModularChorus -----------------------------------------------------

uint8_t BrelligModularChorusParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    if (id < 3 || id > 9)
        Refuse("BrelligModularChorus ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(id + 1)});
}

uint8_t BrelligModularChorusParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    if (id < 3 || id > 9)
        Refuse("BrelligModularChorus ModuleParamId unknown");
    auto* area = GetParams(param);
    return area ? Raw(*area, param, static_cast<uint8_t>(id + 1), values) : 0;
}

// --- Multi --------------------------------------------------------------------

uint8_t MultiParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    int32_t t = 0;
    const int word = MultiWord(static_cast<int32_t>(id), t);
    if (word < 0)
        Refuse("Case Not implemented");
    return Indices(indices, {static_cast<uint8_t>(word)});
}

uint8_t MultiParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    int32_t t = 0;
    const int word = MultiWord(param.mModuleParamId, t);
    if (word < 0)
        Refuse("Case Not implemented");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    const uint32_t v = param.mValue.ui32;
    uint32_t bits = area->GetBits(word);
    switch (t)
    {
    case 7:
        bits = PackBits(bits, v, 0x7F, 17);
        break;
    case 14:
        bits = PackBits(bits, v, 0xF, 24);
        break;
    case 15:
        bits = PackBits(bits, v, 0x1, 16);
        break;
    case 16:
        bits = PackBits(bits, v, 0x1, 24);
        break;
    default:
        bits = PackBits(bits, v, 0x7F, 25);
        break;
    }
    area->SetBits(word, bits);
    return Report(values, *area, {static_cast<uint8_t>(word)});
}

// --- ParamEq10 ----------------------------------------------------------------

uint8_t ParamEq10ParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    const int word = ParamEq10Word(id);
    if (word < 0)
        Refuse("ParamEQ10 ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(word)});
}

uint8_t ParamEq10ParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const int word = ParamEq10Word(static_cast<uint32_t>(param.mModuleParamId));
    if (word < 0)
        Refuse("ParamEQ10 ModuleParamId unknown");
    auto* area = GetParams(param);
    return area ? Raw(*area, param, static_cast<uint8_t>(word), values) : 0;
}

// --- ProgInputs ---------------------------------------------------------------

namespace
{
// Mode-word fields (mask, shift) of ids 5-12.
bool ProgInputsField(uint32_t id, uint32_t& mask, uint32_t& shift)
{
    switch (id)
    {
    case 5:
        mask = 0x7, shift = 0;
        return true;
    case 6:
        mask = 0xFF, shift = 3;
        return true;
    case 7:
        mask = 0xFF, shift = 11;
        return true;
    case 8:
        mask = 0x7F, shift = 24;
        return true;
    case 9:
        mask = 0x1, shift = 23;
        return true;
    case 10:
        mask = 0x3, shift = 19;
        return true;
    case 11:
        mask = 0x3, shift = 21;
        return true;
    case 12:
        mask = 0x1, shift = 31;
        return true;
    default:
        return false;
    }
}

int ProgInputsWord(uint32_t id)
{
    uint32_t mask, shift;
    if (ProgInputsField(id, mask, shift))
        return 4;
    switch (id)
    {
    case 13:
        return 5;
    case 14:
        return 7;
    case 15:
        return 6;
    case 16:
        return 8;
    default:
        return -1;
    }
}
} // namespace

uint8_t ProgInputsParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    const int word = ProgInputsWord(id);
    if (word < 0)
    {
        AudioFrameworkAssert("0", kSource, __LINE__);
        return 0;
    }
    return Indices(indices, {static_cast<uint8_t>(word)});
}

uint8_t ProgInputsParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    const int word = ProgInputsWord(id);
    if (word < 0)
    {
        AudioFrameworkAssert("0", kSource, __LINE__);
        return 0;
    }
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    uint32_t mask, shift;
    if (ProgInputsField(id, mask, shift))
    {
        area->SetBits(4, PackBits(area->GetBits(4), param.mValue.ui32, mask, shift));
        return Report(values, *area, {4});
    }
    return Raw(*area, param, static_cast<uint8_t>(word), values);
}

// --- ProgramHeader ------------------------------------------------------------

namespace
{
void CheckProgramHeaderId(int32_t id)
{
    if (id < 4 || id > 28)
        Refuse("ProgramHeader ModuleParamId unknown");
    if (id != 4 && id != 6 && id != 7 && id != 11 && id != 12)
        Refuse("Case Not implemented");
}
} // namespace

uint8_t ProgramHeaderParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    CheckProgramHeaderId(static_cast<int32_t>(id));
    return Indices(indices, {static_cast<uint8_t>(id == 12 ? 5 : 4)});
}

uint8_t ProgramHeaderParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const int32_t id = param.mModuleParamId;
    CheckProgramHeaderId(id);
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    if (id == 12)
        return Raw(*area, param, 5, values);
    const uint32_t v = param.mValue.ui32;
    uint32_t bits = area->GetBits(4);
    switch (id)
    {
    case 4:
        bits = PackBits(bits, v, 0x7, 0);
        break;
    case 6:
        bits = PackBits(bits, v, 0x1, 10);
        break;
    case 7:
        bits = PackBits(bits, v, 0x1F, 11);
        break;
    default:
        bits = PackBits(bits, v, 0x1, 20);
        break;
    }
    area->SetBits(4, bits);
    return Report(values, *area, {4});
}

// --- Reverb2 ------------------------------------------------------------------

uint8_t Reverb2ParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    const int word = Reverb2Word(id);
    if (word < 0)
        Refuse("Reverb2 ModuleParamId unknown");
    return Indices(indices, {static_cast<uint8_t>(word)});
}

uint8_t Reverb2ParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const int word = Reverb2Word(static_cast<uint32_t>(param.mModuleParamId));
    if (word < 0)
        Refuse("Reverb2 ModuleParamId unknown");
    auto* area = GetParams(param);
    return area ? Raw(*area, param, static_cast<uint8_t>(word), values) : 0;
}

// --- VocalFilter --------------------------------------------------------------

uint8_t VocalFilterParamMapper::GetIndexedParams(uint32_t id, uint8_t indices[4])
{
    if (id >= 3 && id <= 5)
        return Indices(indices, {static_cast<uint8_t>(id + 1)});
    switch (id)
    {
    case 6:
        return Indices(indices, {7, 8, 9});
    case 7:
        return Indices(indices, {10, 27});
    case 8:
        return Indices(indices, {11, 27});
    default:
        if (id >= 9 && id <= 23)
            return Indices(indices, {static_cast<uint8_t>(12 + id - 9)});
        Refuse("VocalFilter ModuleParamId unknown");
    }
}

uint8_t VocalFilterParamMapper::MapParam(const LibANormParam& param, uint64_t values[4])
{
    const uint32_t id = static_cast<uint32_t>(param.mModuleParamId);
    if (id < 3 || id > 23)
        Refuse("VocalFilter ModuleParamId unknown");
    auto* area = GetParams(param);
    if (area == nullptr)
        return 0;
    if (id >= 3 && id <= 5)
        return Raw(*area, param, static_cast<uint8_t>(id + 1), values);
    if (id == 6)
    {
        const float angle = static_cast<float>(kTwoPi) * param.mValue.f * SamplePeriod(mGlobals) * 32.0f;
        area->SetBits(7, param.mValue.ui32);
        area->SetFloat(8, static_cast<float>(std::cos(static_cast<double>(angle))));
        area->SetFloat(9, static_cast<float>(std::sin(static_cast<double>(angle))));
        return Report(values, *area, {7, 8, 9});
    }
    if (id == 7 || id == 8)
    {
        const uint8_t word = id == 7 ? 10 : 11;
        area->SetBits(word, param.mValue.ui32);
        area->SetBits(27, area->GetBits(27) + 1u);
        return Report(values, *area, {word, 27});
    }
    return Raw(*area, param, static_cast<uint8_t>(12 + id - 9), values);
}

} // namespace Vantrel
