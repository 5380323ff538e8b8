#pragma once

namespace Vantrel::JuceVantrelLib::Widgets
{

// The index of a normalised value among count discrete values:
// clamp(int(v x count), 0, count - 1), 0 when count < 1. NaN gives 0.
int DiscreteIndexOf(double value, int count);
// Index i written back: i / (count - 1), 0 when count is 1 or less.
float DiscreteValueOf(int index, int count);
// One step of a circular button: the value index moved by step, wrapping
// around in both directions, written back as a value.
float CircularStepValue(double value, int count, int step);
// A value from outside (host, preset) brought into 0..1; NaN gives 0.
float ClampUnit(double value);

} // namespace Vantrel::JuceVantrelLib::Widgets
