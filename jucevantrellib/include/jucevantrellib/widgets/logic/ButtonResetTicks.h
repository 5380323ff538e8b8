#pragma once

namespace Vantrel::JuceVantrelLib::Widgets
{

// The arithmetic of a button's automatic reset: the button fades from its
// alpha at the start in 10 ms ticks and is switched off once its alpha falls
// below 0.5. The toolkit timer that drives it is the widget's.
class ButtonResetTicks
{
public:
    struct SStep
    {
        // Switch the button off (and show it at alpha 1 again).
        bool mSwitchOff = false;
        // The alpha to show; negative: leave it.
        float mAlpha = -1.0f;
        // Run the timer again after this many ms (0 or less: next tick).
        bool mRestart = false;
        int mIntervalMs = 0;
    };

    // ownerOn: the button is on when the reset starts (an off button fades
    // from alpha 0, so its first tick switches it off).
    SStep Start(int durationMs, bool ownerOn);
    SStep Tick();

    int GetRemainingTicks() const { return mTicks; }

private:
    int TotalTicks() const;

    int mDurationMs = 0;
    int mTicks = 0;
    float mStartAlpha = 0.0f;
};

} // namespace Vantrel::JuceVantrelLib::Widgets
