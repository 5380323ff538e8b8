#pragma once

#include "jucevantrellib/Preset/InitPreset.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

#include <string>

namespace Vantrel::WrapperLib
{

extern const char* const kStandaloneHostName; // "Standalone Vantrel"

// The name the host application reports through IHostApplication, UTF-8;
// empty when anything is missing.
std::string GetHostName(Steinberg::FUnknown* hostContext);
bool IsStandaloneHost(Steinberg::FUnknown* hostContext);
// With the "state" log category at debug level, writes the stream's bytes
// from its position to its end into the per-user log folder; the stream's
// position is restored.
void DumpStreamToFile(Steinberg::IBStream* stream, const std::string& fileName);
// The same for a state record, written as its text archive: the preset
// model's dump, so that either namespace names the one function.
using JuceVantrelLib::DumpStateToFile;
// Nothing to add in this product.
inline void AddHostResourcesPaths() {}

} // namespace Vantrel::WrapperLib
