#pragma once

namespace Vantrel::dsp
{

// The built-in spring-reverb response: mono, 44,100 Hz, about 3.27 s. Its
// largest excursion is exactly -1.0 at index 1912. Generated at build time by
// AudioFramework/impulses/springimpulse from a physical spring model; see that folder.
constexpr int kSpringImpulseLength = 143995;
constexpr double kSpringImpulseRate = 44100.0;
constexpr int kSpringImpulsePeakIndex = 1912;

extern const float kSpringImpulse[kSpringImpulseLength];

} // namespace Vantrel::dsp
