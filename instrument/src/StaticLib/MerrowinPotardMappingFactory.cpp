/*
 * Creates the curve object for a numeric mapping type and registers the factory that does so. The
 * derived factory refuses one type and hands the others to the base class. Two atomic pointers,
 * one for each class, lead to the same static object: CreateInstance sets them and ReleaseInstance
 * clears them without destroying the object.
 */
#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"

#include "basictools/math/mapping/BipolarExpPotardMapping.h"
#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"
#include "basictools/math/mapping/ExponentialPotardMapping.h"
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"

namespace Vantrel::MappingTools
{

std::atomic<PotardMappingFactory*> PotardMappingFactory::sInstance{nullptr};

// Each call builds a new object owned by the caller. Type 6 and numbers outside 0 to 16 give null,
// so the result must be tested before use.
std::unique_ptr<IPotardMapping> PotardMappingFactory::GetMapping(int32_t type) const
{
    switch (type)
    {
    case 0:
        return std::make_unique<PolynomialPotardMapping>(1.0f);
    case 1:
        return std::make_unique<PolynomialPotardMapping>(2.0f);
    case 2:
        return std::make_unique<PolynomialPotardMapping>(3.0f);
    case 3:
        return std::make_unique<BipolarPolynomialPotardMapping>(2.0f);
    case 4:
        return std::make_unique<BipolarPolynomialPotardMapping>(3.0f);
    case 5:
        return std::make_unique<InvPolynomialPotardMapping>(3.0f);
    case 7:
        return std::make_unique<ExponentialPotardMapping>(1.0f);
    case 8:
        return std::make_unique<ExponentialPotardMapping>(3.0f);
    case 9:
        return std::make_unique<ExponentialPotardMapping>(5.0f);
    case 10:
        return std::make_unique<ExponentialPotardMapping>(6.5f);
    case 11:
        return std::make_unique<ExponentialPotardMapping>(-1.0f);
    case 12:
        return std::make_unique<ExponentialPotardMapping>(-3.0f);
    case 13:
        return std::make_unique<ExponentialPotardMapping>(-5.0f);
    case 14:
        return std::make_unique<BipolarExpPotardMapping>(-1.0f);
    case 15:
        return std::make_unique<BipolarExpPotardMapping>(-3.0f);
    case 16:
        return std::make_unique<BipolarExpPotardMapping>(-5.0f);
    default:
        return nullptr;
    }
}

} // namespace Vantrel::MappingTools

namespace Vantrel
{

std::atomic<MerrowinPotardMappingFactory*> MerrowinPotardMappingFactory::sMerrowinInstance{nullptr};

std::unique_ptr<MappingTools::IPotardMapping> MerrowinPotardMappingFactory::GetMapping(int32_t type) const
{
    // Checked before the base class is asked, so this type yields null even if the base has a
    // curve for it.
    if (type == kRefusedType)
    {
        return nullptr;
    }
    return PotardMappingFactory::GetMapping(type);
}

MerrowinPotardMappingFactory* MerrowinPotardMappingFactory::CreateInstance()
{
    // A function-local static: made once, thread-safe, and destroyed when the
    // library is unloaded, so nothing leaks and nothing is freed early.
    static MerrowinPotardMappingFactory instance;
    MerrowinPotardMappingFactory* expected = nullptr;
    // The exchange succeeds just when no instance is registered, so a repeated call leaves both
    // pointers alone. After a release it succeeds again and registers the same object.
    if (sMerrowinInstance.compare_exchange_strong(expected, &instance, std::memory_order_acq_rel))
    {
        sInstance.store(&instance, std::memory_order_release);
    }
    return sMerrowinInstance.load(std::memory_order_acquire);
}

void MerrowinPotardMappingFactory::ReleaseInstance()
{
    // Pointers fetched earlier stay usable, because the static object lives on.
    sMerrowinInstance.store(nullptr, std::memory_order_release);
    sInstance.store(nullptr, std::memory_order_release);
}

} // namespace Vantrel
