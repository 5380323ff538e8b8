/*
 * Turns a text tag or a numeric type into a curve object that is built once and then shared.
 * Either request locks the common mutex, searches its own cache and builds the curve only when the
 * key is new. A tag goes first to the kinds that take no numbers, then through the number parser
 * to the remaining kinds. Callers receive plain pointers to curves that the caches still own, so
 * they must not delete them.
 */
#include "basictools/math/mapping/PotardMappingUtils.h"

#include "basictools/math/mapping/BipolarExpPotardMapping.h"
#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"
#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "basictools/math/mapping/EnveloppeTimeMapping.h"
#include "basictools/math/mapping/ExponentialPotardMapping.h"
#include "basictools/math/mapping/HarmonicMapping.h"
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"
#include "basictools/math/mapping/LinearPotardMapping.h"
#include "basictools/math/mapping/MixerTimeMapping.h"
#include "basictools/math/mapping/PiecewiseLinearPotardMapping.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"
#include "basictools/math/mapping/PotAMapping.h"
#include "basictools/math/mapping/ReversePotardMapping.h"
#include "basictools/math/mapping/SemiToneToFreqMapping.h"
#include "basictools/math/mapping/VuMeterMapping.h"
#include "basictools/xml_tools/CException.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Vantrel::MappingTools
{
namespace
{

constexpr const char* kLocation = "basictools/math/mapping/PotardMappingUtils";

// Order and center count even for kinds that ignore them, so a linear type asked for with two
// different orders gets two entries.
struct STypeKey
{
    int32_t type;
    float order;
    float center;

    bool operator==(const STypeKey& other) const
    {
        return type == other.type && order == other.order && center == other.center;
    }
};

struct STypeKeyHash
{
    static size_t FloatHash(float value)
    {
        // 0.0 and -0.0 compare equal, so they must hash alike.
        if (value == 0.0f)
        {
            return 0;
        }
        // Copying the bytes reads the bit pattern without breaking the aliasing rules that a
        // pointer cast would.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    size_t operator()(const STypeKey& key) const
    {
        // Going through uint32_t keeps a negative type from being sign-extended: -1 enters the
        // hash as 4294967295.
        size_t hash = static_cast<uint32_t>(key.type);
        // The multiplication binds before the exclusive or. Multiplying between the fields makes
        // their order matter, so swapped order and center values normally hash differently.
        hash = hash * 1000003u ^ FloatHash(key.order);
        hash = hash * 1000003u ^ FloatHash(key.center);
        return hash;
    }
};

// Both caches own their curves until the module is unloaded. One mutex guards
// both, so curves may be asked for from any thread.
struct SCaches
{
    std::mutex mutex;
    // Keyed by the exact text, so "X(2)" and "X(2.0)" are two entries with equal curves. The
    // curves sit behind unique_ptr, so pointers already handed out stay valid when the map grows.
    std::unordered_map<std::string, std::unique_ptr<IPotardMapping>> byTag;
    std::unordered_map<STypeKey, std::unique_ptr<IPotardMapping>, STypeKeyHash> byType;
};

SCaches& Caches()
{
    // Built on the first call; the language guarantees that threads arriving together still get a
    // single initialisation.
    static SCaches caches;
    return caches;
}

[[noreturn]] void ThrowMalformed(const std::string& tag)
{
    throw CException("Not well formed mapping tag " + tag +
                         " - Expected: Type(Order,Center), where order is a float and type can be "
                         "X,InvX,Exp,BipolarExp,BipolarX",
                     kLocation, 211);
}

// std::stof in the "C" locale, whatever locale the host has set: leading
// blanks skipped, the longest number read, trailing text ignored.
bool ReadFloat(const std::string& text, float& value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const char* start = text.c_str();
    char* end = nullptr;
    // strtof_l sets errno on a range error but never clears it, so a stale ERANGE would otherwise
    // reject a good number.
    errno = 0;
    const float result = strtof_l(start, &end, cLocale);
    // An unmoved end pointer means that no number was found. ERANGE covers numbers a float cannot
    // hold, such as "1e50". In both cases value keeps its old content.
    if (end == start || errno == ERANGE)
    {
        return false;
    }
    value = result;
    return true;
}

// Kinds tried before any number is parsed, so "PotA(abc)" is accepted and its parentheses are
// ignored. A null result means that the name belongs to none of them.
std::unique_ptr<IPotardMapping> MakeFixedKind(const std::string& typeName)
{
    if (typeName == "PotA")
    {
        return std::make_unique<PotAMapping>();
    }
    if (typeName == "EnveloppeTime")
    {
        return std::make_unique<EnveloppeTimeMapping>();
    }
    if (typeName == "MixerTime")
    {
        return std::make_unique<MixerTimeMapping>();
    }
    if (typeName == "VuMeter")
    {
        return std::make_unique<VuMeterMapping>();
    }
    return nullptr;
}

// Runs after the tag's numbers were read, so "linear(abc)" has already been rejected although the
// linear curve uses no numbers. Names are matched with their case, and an unknown one gives null,
// which the caller turns into an exception.
std::unique_ptr<IPotardMapping> MakeParsedKind(const std::string& typeName, float order, float center)
{
    if (typeName == "linear")
    {
        return std::make_unique<LinearPotardMapping>();
    }
    if (typeName == "reverse")
    {
        return std::make_unique<ReversePotardMapping>();
    }
    if (typeName == "X")
    {
        return std::make_unique<PolynomialPotardMapping>(order);
    }
    if (typeName == "InvX")
    {
        return std::make_unique<InvPolynomialPotardMapping>(order);
    }
    if (typeName == "Exp")
    {
        return std::make_unique<ExponentialPotardMapping>(order);
    }
    if (typeName == "BipolarExp")
    {
        return std::make_unique<BipolarExpPotardMapping>(order);
    }
    if (typeName == "BipolarX")
    {
        return std::make_unique<BipolarPolynomialPotardMapping>(order);
    }
    if (typeName == "BipolarVariableCenterInvPow")
    {
        return std::make_unique<BipolarVariableCenterInvPowPotardMapping>(order, center);
    }
    if (typeName == "Harmonic")
    {
        return std::make_unique<HarmonicMapping>(order);
    }
    if (typeName == "PiecewiseLinear")
    {
        return std::make_unique<PiecewiseLinearPotardMapping>(order);
    }
    if (typeName == "Inverse")
    {
        return std::make_unique<InversePotardMapping>(order, center);
    }
    if (typeName == "StToFreq")
    {
        return std::make_unique<SemiToneToFreqMapping>(order, center);
    }
    return nullptr;
}

// Unlike the two name-based builders, this one throws for an unknown kind instead of returning
// null, so its caller can store the result without a check.
std::unique_ptr<IPotardMapping> MakeType(int32_t type, float order, float center)
{
    switch (static_cast<uint32_t>(type))
    {
    case kPotardMappingType_LinearUnit:
    case kPotardMappingType_Linear:
        return std::make_unique<LinearPotardMapping>();
    case kPotardMappingType_Polynomial:
        return std::make_unique<PolynomialPotardMapping>(order);
    case kPotardMappingType_InvPolynomial:
        return std::make_unique<InvPolynomialPotardMapping>(order);
    case kPotardMappingType_Exponential:
        return std::make_unique<ExponentialPotardMapping>(order);
    case kPotardMappingType_BipolarExp:
        return std::make_unique<BipolarExpPotardMapping>(order);
    case kPotardMappingType_BipolarPolynomial:
        return std::make_unique<BipolarPolynomialPotardMapping>(order);
    case kPotardMappingType_BipolarVariableCenterInvPow:
        return std::make_unique<BipolarVariableCenterInvPowPotardMapping>(order, center);
    case kPotardMappingType_PotA:
        return std::make_unique<PotAMapping>();
    case kPotardMappingType_EnveloppeTime:
        return std::make_unique<EnveloppeTimeMapping>();
    case kPotardMappingType_MixerTime:
        return std::make_unique<MixerTimeMapping>();
    case kPotardMappingType_VuMeter:
        return std::make_unique<VuMeterMapping>();
    case kPotardMappingType_Harmonic:
        return std::make_unique<HarmonicMapping>(order);
    case kPotardMappingType_Reverse:
        return std::make_unique<ReversePotardMapping>();
    case kPotardMappingType_PiecewiseLinear:
        return std::make_unique<PiecewiseLinearPotardMapping>(order);
    case kPotardMappingType_Inverse:
        return std::make_unique<InversePotardMapping>(order, center);
    case kPotardMappingType_SemiToneToFreq:
        return std::make_unique<SemiToneToFreqMapping>(order, center);
    default:
        throw CException("Potard Mapping not found.", kLocation, 343);
    }
}

} // namespace

// Reads "X(2,0.3)" as order 2 and center 0.3, and "X(2)" as order 2 with center 0.5. A tag without
// parentheses gets 1 and 0.5. The outputs are assigned only after all parsing has succeeded, so a
// throw leaves the caller's values as they were.
void ParseMappingTag(const std::string& tag, float& order, float& center)
{
    const size_t open = tag.rfind('(');
    if (open == std::string::npos)
    {
        order = 1.0f;
        center = 0.5f;
        return;
    }
    // The tag's last character closes the numbers, whatever it is.
    const size_t innerLength = tag.size() - open >= 2 ? tag.size() - open - 2 : 0;
    // For a tag that ends in '(' the start equals the tag's size, which substr still permits; the
    // empty text then fails to parse.
    const std::string inner = tag.substr(open + 1, innerLength);
    // The last comma splits the numbers. In "1,2,0.5" the order text is "1,2", which reads as 1,
    // and the center is 0.5.
    const size_t comma = inner.rfind(',');
    float parsedOrder = 0.0f;
    float parsedCenter = 0.5f;
    if (comma == std::string::npos)
    {
        if (!ReadFloat(inner, parsedOrder))
        {
            ThrowMalformed(tag);
        }
    }
    else if (!ReadFloat(inner.substr(0, comma), parsedOrder) ||
             !ReadFloat(inner.substr(comma + 1), parsedCenter))
    {
        ThrowMalformed(tag);
    }
    order = parsedOrder;
    center = parsedCenter;
}

const IPotardMapping* GetPotardMapping(const std::string& tag)
{
    SCaches& caches = Caches();
    // Held from the search to the insertion, so two threads asking for the same new tag cannot
    // both build it. An exception releases the lock and leaves nothing cached, so a bad tag throws
    // again on every request.
    std::lock_guard<std::mutex> lock(caches.mutex);
    const auto found = caches.byTag.find(tag);
    if (found != caches.byTag.end())
    {
        return found->second.get();
    }
    const size_t open = tag.rfind('(');
    const std::string typeName = open == std::string::npos ? tag : tag.substr(0, open);
    std::unique_ptr<IPotardMapping> curve = MakeFixedKind(typeName);
    if (!curve)
    {
        float order = 1.0f;
        float center = 0.5f;
        ParseMappingTag(tag, order, center);
        curve = MakeParsedKind(typeName, order, center);
        if (!curve)
        {
            throw CException("Potard Mapping not found " + tag, kLocation, 270);
        }
    }
    // The search above found no such tag and the lock is still held, so emplace inserts a new
    // entry.
    return caches.byTag.emplace(tag, std::move(curve)).first->second.get();
}

// Has a cache apart from the tags, so the same curve asked for by tag and by type is two objects;
// pointers cannot be compared across the two functions.
const IPotardMapping* GetPotardMappingByType(int32_t type, float order, float center)
{
    SCaches& caches = Caches();
    std::lock_guard<std::mutex> lock(caches.mutex);
    const STypeKey key{type, order, center};
    const auto found = caches.byType.find(key);
    if (found != caches.byType.end())
    {
        return found->second.get();
    }
    std::unique_ptr<IPotardMapping> curve = MakeType(type, order, center);
    return caches.byType.emplace(key, std::move(curve)).first->second.get();
}

} // namespace Vantrel::MappingTools
