#pragma once

namespace Vantrel::JuceVantrelLib
{

// The settings of the patch-cable simulation, shared by a cable manager's
// cables. Distances are pixels, times seconds.
struct Physics
{
    double mGravity = 500.0;
    // Carried for the description; the simulation does not use it.
    double mSpringDamping = 2.0;
    double mAirDamping = 0.04;
    double mSpringStrength = 15.0;
    double mDeltaTime = 0.01;
    double mMass = 0.01;
    // True: the mouse pushes cables away; false: hovering fades them.
    bool mFingerActive = true;
    double mFingerX = -40.0;
    double mFingerY = -40.0;
    double mFingerStrength = 50.0;
    double mFingerSize = 20.0;
    // Carried for the description; the simulation does not use it.
    double mCableTension = 1.3;

    void SetGravity(double v) { mGravity = v; }
    void SetSpringDamping(double v) { mSpringDamping = v; }
    void SetAirDamping(double v) { mAirDamping = v; }
    void SetSpringStrength(double v) { mSpringStrength = v; }
    void SetDeltaTime(double v) { mDeltaTime = v; }
    void SetMass(double v) { mMass = v; }
    void SetFingerActive(bool v) { mFingerActive = v; }
    void SetFingerX(double v) { mFingerX = v; }
    void SetFingerY(double v) { mFingerY = v; }
    void SetFingerStrength(double v) { mFingerStrength = v; }
    void SetFingerSize(double v) { mFingerSize = v; }
    void SetCableTension(double v) { mCableTension = v; }
};

} // namespace Vantrel::JuceVantrelLib
