#pragma once

namespace Vantrel::JuceVantrelLib
{

// A component that can be a modulation destination, besides its parameter
// binding: the slider feature that shows modulation and the modulable button
// implement it. The modulation manager rebinds the positions it names in the
// component's parameter list to the amount, activated and assigned
// parameters of (focused source, this destination), and tells the component
// its destination index and whether a source is focused.
class ModulationManagerDest
{
public:
    // The position rebound to the amount of (focused source, this destination).
    virtual int GetAmountParamIndex() = 0;
    // The position rebound to the activated parameter of that pair; -1 without one.
    virtual int GetActivatedParamIndex() = 0;
    // The position bound once to this destination's assigned parameter;
    // negative without one.
    virtual int GetAssignedParamIndex() = 0;
    // The destination index, told once while the description is read.
    virtual void SetDestIndex(int index) = 0;
    // The amount that means no modulation (0.5 for a slider, 0.0 for a button).
    virtual float GetNeutralAmount() = 0;
    // True while the component shows the amount of a focused source.
    virtual void SetSourceFocused(bool focused) = 0;

protected:
    ~ModulationManagerDest() = default;
};

} // namespace Vantrel::JuceVantrelLib
