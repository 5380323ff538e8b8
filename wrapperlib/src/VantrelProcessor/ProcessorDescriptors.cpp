/*
 * Keeps a list of processor descriptors and answers lookups by index, instance name, type text or
 * main flag. Descriptors are handed out as references into the list, or as mInvalidDescriptor
 * after a logged miss, so callers have to test the result itself and not for null. A later
 * AddDescriptor can reallocate the list, so a returned reference must not be held across it.
 */
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/logger/CLog.h"

namespace Vantrel::WrapperLib
{

namespace
{
constexpr const char* kCategory = "description";
}

// Rejects empty strings but does not check for duplicate instance names; the name lookups then
// find the earliest entry.
bool ProcessorDescriptors::AddDescriptor(const std::string& type, const std::string& instanceName,
                                         bool isMain)
{
    if (type.empty() || instanceName.empty())
    {
        CLog::GetInstance()->Log(kCategory, 4, "empty id or type of descriptor");
        return false;
    }
    ProcessorDescriptor descriptor;
    descriptor.mProcessorType = type;
    descriptor.mProcessorInstanceName = instanceName;
    // The id is the position the entry is about to take, so the first is 0 and GetDescriptor(id)
    // finds it again as long as entries are just appended.
    descriptor.mProcessorId = static_cast<int32_t>(mDescriptors.size());
    descriptor.mIsMain = isMain;
    mDescriptors.push_back(std::move(descriptor));
    return true;
}

bool ProcessorDescriptors::AddMainProcessor(const std::string& instanceName)
{
    return AddDescriptor("yop", instanceName, true);
}

const ProcessorDescriptor& ProcessorDescriptors::GetDescriptor(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mDescriptors.size())
    {
        CLog::GetInstance()->Log(kCategory, 4, "parameter not found");
        return mInvalidDescriptor;
    }
    return mDescriptors[static_cast<size_t>(index)];
}

const ProcessorDescriptor& ProcessorDescriptors::FindProcessor(const std::string& instanceName) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
    {
        if (descriptor.mProcessorInstanceName == instanceName)
        {
            return descriptor;
        }
    }
    CLog::GetInstance()->Log(kCategory, 4, "ProcessorDescriptors: processor not found: ", instanceName);
    return mInvalidDescriptor;
}

// The quiet counterpart of FindProcessor: a miss is a normal answer here and is not logged.
bool ProcessorDescriptors::HasProcessor(const std::string& instanceName) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
    {
        if (descriptor.mProcessorInstanceName == instanceName)
        {
            return true;
        }
    }
    return false;
}

// Matches any part of the type, not the instance name: "comp" finds a type "mycompressor", and the
// earliest match wins. An empty name gives the first descriptor, but an empty list is a miss even
// then.
const ProcessorDescriptor& ProcessorDescriptors::FindByFullName(const std::string& fullName) const
{
    if (!mDescriptors.empty())
    {
        if (fullName.empty())
        {
            return mDescriptors.front();
        }
        for (const ProcessorDescriptor& descriptor : mDescriptors)
        {
            if (descriptor.mProcessorType.size() >= fullName.size() &&
                descriptor.mProcessorType.find(fullName) != std::string::npos)
            {
                return descriptor;
            }
        }
    }
    CLog::GetInstance()->Log(
        kCategory, 4, "The processor fullname has not been found in any libpath xml tags for ", fullName);
    return mInvalidDescriptor;
}

// Nothing here stops several entries from carrying the main flag; the earliest one is returned.
const ProcessorDescriptor& ProcessorDescriptors::GetMainProcessor() const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
    {
        if (descriptor.mIsMain)
        {
            return descriptor;
        }
    }
    CLog::GetInstance()->Log(kCategory, 4, "ProcessorDescriptors: main processor not found.");
    return mInvalidDescriptor;
}

std::string ProcessorDescriptors::DumpToString() const
{
    std::string text;
    for (size_t i = 0; i < mDescriptors.size(); ++i)
    {
        const ProcessorDescriptor& descriptor = mDescriptors[i];
        text += "ProcessorDescriptor idx" + std::to_string(i) + " Type:" + descriptor.mProcessorType +
                " Name:" + descriptor.mProcessorInstanceName +
                " Id:" + std::to_string(descriptor.mProcessorId) + "\n";
    }
    return text;
}

} // namespace Vantrel::WrapperLib
