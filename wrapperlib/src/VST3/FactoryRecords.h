#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>

namespace Vantrel::Vst3
{
class PluginFactory;
}

namespace Vantrel::WrapperLib
{

// Class identifiers: maker codes 'Vtrl' and 'Crvn', plug-in code 'Tovl', then
// 'Proc' or 'Ctrl'. Hosts store them in their projects: never change them.
inline constexpr Steinberg::uint32 kMakerCode1 = 0x5674726C;     // 'Vtrl'
inline constexpr Steinberg::uint32 kMakerCode2 = 0x4372766E;     // 'Crvn'
inline constexpr Steinberg::uint32 kPlugInCode = 0x546F766C;     // 'Tovl'
inline constexpr Steinberg::uint32 kProcessorCode = 0x50726F63;  // 'Proc'
inline constexpr Steinberg::uint32 kControllerCode = 0x4374726C; // 'Ctrl'

extern const Steinberg::TUID kProcessorClassTuid;
extern const Steinberg::TUID kControllerClassTuid;

inline constexpr const char* kVendorName = "Vantrel";
inline constexpr const char* kVendorUrl = "https://example.invalid/corvana";
inline constexpr const char* kVendorEmail = "mailto:support@example.invalid";
inline constexpr const char* kPlugInName = "Corvana";
inline constexpr const char* kPlugInVersion = "1.2.0.1500";
// The SDK generation the records name, whatever the headers' own.
inline constexpr const char* kRecordSdkVersion = "VST 3.5.2";
inline constexpr const char* kSubCategories = "Instrument|Synth";

Steinberg::PFactoryInfo MakeFactoryInfo();
// The audio component first, the edit controller second.
void RegisterFactoryClasses(Vst3::PluginFactory& factory);
Steinberg::PClassInfo2 MakeProcessorClassInfo();
Steinberg::PClassInfo2 MakeControllerClassInfo();

} // namespace Vantrel::WrapperLib
