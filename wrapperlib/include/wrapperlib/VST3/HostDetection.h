#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Vantrel::WrapperLib
{

// The host application, recognised from the executable's path. The numbers
// are fixed: users test them as ranges and bit masks.
enum EHostType : int32_t
{
    kHost_Unknown = 0,
    kHost_Live6 = 1,
    kHost_Live7 = 2,
    kHost_Live8 = 3,
    kHost_Live = 4,
    kHost_Premiere = 6,
    kHost_Logic = 7,
    kHost_Bitwig = 9,
    kHost_ProTools = 12,
    kHost_DigitalPerformer = 13,
    kHost_FL = 14,
    kHost_GarageBand = 15,
    kHost_MainStage = 17,
    kHost_Reaper = 20,
    kHost_Cubase4 = 21,
    kHost_Cubase5 = 22,
    kHost_Cubase6 = 24,
    kHost_Cubase7 = 25,
    kHost_Cubase = 26,
    kHost_Nuendo3 = 27,
    kHost_Nuendo4 = 28,
    kHost_Nuendo5 = 29,
    kHost_Nuendo = 30,
    kHost_Wavelab7 = 33,
    kHost_Wavelab8 = 34,
    kHost_Wavelab = 35,
    kHost_StudioOne = 37,
    kHost_Tracktion3 = 38,
    kHost_Tracktion = 39,
    kHost_WaveBurner = 40
};

// The host of this process. Any thread, any time; never fails. The
// executable's path is read once per process (it cannot change); a failed
// read writes "GetHostFullPath failed" to standard error and is retried on the
// next call.
EHostType GetHostType();

// The executable's path the detection reads (the same cached read); empty
// when it cannot be read, with the same line on standard error.
std::string GetHostExecutablePath();

// The detection table applied to one path.
EHostType GetHostTypeFromPath(const std::string& path);

// Reads the executable's path into the text; false when it cannot. The
// default reads /proc/self/exe. Tests inject their own; setting a provider
// (or null for the default) forgets the cached path.
using ExecutablePathProvider = std::function<bool(std::string&)>;
void SetExecutablePathProvider(ExecutablePathProvider provider);

} // namespace Vantrel::WrapperLib
