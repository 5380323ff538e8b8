#include "VST3/FactoryRecords.h"

#include "VST3/BaseProcessor.h"
#include "wrapperlib/VST3/BaseController.h"

#include "platform/vst3/PluginFactory.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstring>

namespace Vantrel::WrapperLib
{

using namespace Steinberg;

const TUID kProcessorClassTuid = INLINE_UID(kMakerCode1, kMakerCode2, kPlugInCode, kProcessorCode);
const TUID kControllerClassTuid = INLINE_UID(kMakerCode1, kMakerCode2, kPlugInCode, kControllerCode);

PFactoryInfo MakeFactoryInfo()
{
    PFactoryInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof(info));
    Vst3::CopyFixedText(info.vendor, sizeof(info.vendor), kVendorName);
    Vst3::CopyFixedText(info.url, sizeof(info.url), kVendorUrl);
    Vst3::CopyFixedText(info.email, sizeof(info.email), kVendorEmail);
    info.flags = PFactoryInfo::kUnicode;
    return info;
}

namespace
{
PClassInfo2 MakeClassInfo(const TUID id, const char* category, uint32 flags, const char* subCategories)
{
    PClassInfo2 info;
    std::memset(static_cast<void*>(&info), 0, sizeof(info));
    std::memcpy(info.cid, id, sizeof(TUID));
    info.cardinality = PClassInfo::kManyInstances;
    Vst3::CopyFixedText(info.category, sizeof(info.category), category);
    Vst3::CopyFixedText(info.name, sizeof(info.name), kPlugInName);
    info.classFlags = flags;
    Vst3::CopyFixedText(info.subCategories, sizeof(info.subCategories), subCategories);
    Vst3::CopyFixedText(info.version, sizeof(info.version), kPlugInVersion);
    Vst3::CopyFixedText(info.sdkVersion, sizeof(info.sdkVersion), kRecordSdkVersion);
    return info;
}

} // namespace

void RegisterFactoryClasses(Vst3::PluginFactory& factory)
{
    factory.RegisterClass(MakeProcessorClassInfo(), &BaseProcessor::CreateInstance);
    factory.RegisterClass(MakeControllerClassInfo(), &BaseController::CreateInstance);
}

// Flags 0: the component hands the controller in-process tokens, so the two
// must run in one process.
PClassInfo2 MakeProcessorClassInfo()
{
    return MakeClassInfo(kProcessorClassTuid, kVstAudioEffectClass, 0, kSubCategories);
}

PClassInfo2 MakeControllerClassInfo()
{
    return MakeClassInfo(kControllerClassTuid, kVstComponentControllerClass, 0, "");
}

} // namespace Vantrel::WrapperLib
