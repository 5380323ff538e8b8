#include "testsupport/ui/MouseEvents.h"

namespace Vantrel::TestSupport::Ui
{

juce::MouseEvent MouseEventFor(juce::Component& target, const SMouseEventSpec& spec)
{
    const juce::Point<float> down = spec.mDownPosition.x < 0.0f ? spec.mPosition : spec.mDownPosition;
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), spec.mPosition,
                            spec.mModifiers, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, now, down, now, spec.mClicks, spec.mDragged);
}

juce::MouseEvent MouseEventAt(juce::Component& target, float x, float y, juce::ModifierKeys modifiers)
{
    SMouseEventSpec spec;
    spec.mPosition = {x, y};
    spec.mModifiers = modifiers;
    return MouseEventFor(target, spec);
}

juce::ModifierKeys LeftButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
}

juce::ModifierKeys AltLeftButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
}

} // namespace Vantrel::TestSupport::Ui
