#pragma once

#include "basictools/CSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Shared-library file suffix of processor libraries on this platform.
constexpr const char* kSharedLibrarySuffix = ".so";

struct ProcessorDescriptor
{
    // The library path as the content reader built it ("type" in messages).
    std::string mProcessorType;
    std::string mProcessorInstanceName;
    int32_t mProcessorId = -1;
    bool mIsMain = false;
};

// The processors that the content description declares; a descriptor's
// position is its processor id. Failed lookups log and return a shared
// placeholder whose instance name is empty and whose id is -1.
class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    bool AddDescriptor(const std::string& type, const std::string& instanceName, bool isMain);
    bool AddMainProcessor(const std::string& instanceName);
    uint32_t GetSize() const { return static_cast<uint32_t>(mDescriptors.size()); }
    const ProcessorDescriptor& GetDescriptor(int32_t index) const;
    const ProcessorDescriptor& FindProcessor(const std::string& instanceName) const;
    bool HasProcessor(const std::string& instanceName) const;
    const ProcessorDescriptor& FindByFullName(const std::string& fullName) const;
    const ProcessorDescriptor& GetMainProcessor() const;
    std::string DumpToString() const;

private:
    friend class CSingleton<ProcessorDescriptors>;
    ProcessorDescriptors() = default;

    std::vector<ProcessorDescriptor> mDescriptors;
    ProcessorDescriptor mInvalidDescriptor;
};

} // namespace Vantrel::WrapperLib
