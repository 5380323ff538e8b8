#pragma once

#include "AudioFramework/Common/SynthModules/KindCommon.h"
#include "AudioFramework/Common/SynthModules/ModuleRecords.h"

namespace Vantrel
{

// Kind 29: a stereo delay whose two long lines live in the FX memory; the
// module writes 32 words into each line and reads 64 back every block, the
// manager's transfers doing the rest.
namespace StereoDelay
{
constexpr float kMinDelay = 65.0f;
constexpr float kMaxDelay = 479968.0f;

void Create(SDelayModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind, KernelGlobals* globals);
void Release(SDelayModule* m);
// The bound block step: silences the outputs when the module has no inputs.
void Step(SDelayModule* m, const int32_t* countsPerInput);
// The delay algorithm on an input and an output pair.
void Process(SDelayModule* m, const KindCommon::SStereoIO& io);
} // namespace StereoDelay

} // namespace Vantrel
