#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vantrel::MappingTools
{

class IPotardMapping;

// Makes the processor library's preset knob curves by type number; every
// call returns a new curve owned by the caller, or none.
class PotardMappingFactory
{
public:
    virtual ~PotardMappingFactory() = default;
    virtual std::unique_ptr<IPotardMapping> GetMapping(int32_t type) const;

    // The installed factory, or null.
    static PotardMappingFactory* GetInstance() { return sInstance.load(std::memory_order_acquire); }

protected:
    static std::atomic<PotardMappingFactory*> sInstance;
};

} // namespace Vantrel::MappingTools

namespace Vantrel
{

// The instrument's factory: refuses type 4096 and answers every other type as
// the base does. Created once by the first processor and kept installed while
// the library is loaded.
class MerrowinPotardMappingFactory : public MappingTools::PotardMappingFactory
{
public:
    static constexpr int32_t kRefusedType = 4096;

    std::unique_ptr<MappingTools::IPotardMapping> GetMapping(int32_t type) const override;

    // Installs the instance unless one exists; returns it.
    static MerrowinPotardMappingFactory* CreateInstance();
    // Uninstalls the instance (the object itself lives until the library is unloaded).
    static void ReleaseInstance();
    static MerrowinPotardMappingFactory* GetMerrowinInstance()
    {
        return sMerrowinInstance.load(std::memory_order_acquire);
    }

private:
    static std::atomic<MerrowinPotardMappingFactory*> sMerrowinInstance;
};

} // namespace Vantrel
