#pragma once

namespace Vantrel::dsp
{

// The sixteen built-in loudspeaker-cabinet responses of the amplifier head,
// minimum phase, 8.4 ms long: one set designed at 44.1 kHz (used below
// 76 kHz) and one at 88.2 kHz from the same model. Generated at build time by
// AudioFramework/impulses/cabinets.
constexpr int kCabinetCount = 16;
constexpr int kCabinetLengthBase = 371;
constexpr int kCabinetLengthHigh = 741;

extern const float kCabinetImpulseBase[kCabinetCount][kCabinetLengthBase];
extern const float kCabinetImpulseHigh[kCabinetCount][kCabinetLengthHigh];

} // namespace Vantrel::dsp
