#include "widgets/TimerReset.h"

#include "widgets/Slider.h"

#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"

namespace Vantrel::JuceVantrelLib
{

TimerReset::~TimerReset()
{
    stopTimer();
}

void TimerReset::Start()
{
    if (mOwner == nullptr)
    {
        return;
    }
    stopTimer();
    IParameterController& controller = mOwner->GetCurrentController();
    const float start = Widgets::SteppedParamValue(controller.GetValue(), mOwner->GetDiscretizationSteps(),
                                                   controller.GetNbItems(), mOwner->IsReversed());
    mTicks.Start(mDurationMs, start);
    if (mDurationMs > 0)
    {
        startTimer(mTicks.FirstInterval());
    }
}

void TimerReset::timerCallback()
{
    if (mOwner == nullptr)
    {
        return;
    }
    stopTimer();
    // The default is taken in the slider's display direction like the start,
    // so a reversed slider also ends on its parameter's default.
    const float defaultValue = mOwner->GetCurrentController().GetDefaultValue();
    const float shownDefault = mOwner->IsReversed() ? 1.0f - defaultValue : defaultValue;
    const KnobFader::ResetTicks::STick tick = mTicks.Tick(shownDefault);
    // Each tick is a write of its own, inside its own edit gesture.
    mOwner->SetValueFromViewInGesture(tick.mPosition);
    if (tick.mAgain)
    {
        startTimer(tick.mIntervalMs < 1 ? 1 : tick.mIntervalMs);
    }
}

} // namespace Vantrel::JuceVantrelLib
