/*
 * Fills the UI factory with one creator per XML keyword, so that an element's name selects the
 * widget class to build. RegisterKeyboardsAndMetersCreators takes the shared registry, adds the
 * rulers, scopes and meters, and then passes the same registry on to RegisterKeyboardCreators for
 * the keyboards and note editors. Nothing is built during registration: a creator runs when it is
 * called with a creation context, and it forwards that context's node, name and shared state to
 * the static Create of its class.
 */
#include "widgets/KeyboardsAndMetersCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "widgets/EightPositionsKeyboard.h"
#include "widgets/FeedbackTracer.h"
#include "widgets/Histogram.h"
#include "widgets/Keyboard.h"
#include "widgets/KeyboardSelector.h"
#include "widgets/LiveClock.h"
#include "widgets/OpenGLOscilloscope.h"
#include "widgets/Oscilloscope.h"
#include "widgets/PianoRoll.h"
#include "widgets/SaltrinoWaveDrawer.h"
#include "widgets/SoftKeyboard.h"
#include "widgets/SyncedTimeRuler.h"
#include "widgets/TimeRuler.h"
#include "widgets/VuMeter.h"
#include "widgets/VuMeterPeakDisplay.h"
#include "widgets/WaveformDisplay.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// Call this before a layout that uses these keywords is built, since the creators are absent from
// the registry until then.
void RegisterKeyboardsAndMetersCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // The lambda captures nothing, so it stays valid after this function returns. Everything it
    // needs arrives in the context of each call, and the other creators follow the same pattern.
    registry.RegisterComponent("timeruler", [](const SCreationContext& context)
                               { return TimeRuler::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "syncedtimeruler", [](const SCreationContext& context)
        { return SyncedTimeRuler::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("oscilloscope",
                               [](const SCreationContext& context) {
                                   return Oscilloscope::Create(context.mNode, context.mName, context.mShared);
                               });
    // Keywords vary in style, with an underscore here, hyphens in "soft-keyboard" and no separator
    // in "pianoroll", so copy them exactly when writing a layout.
    registry.RegisterComponent(
        "opengl_oscilloscope", [](const SCreationContext& context)
        { return OpenGLOscilloscope::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("histogram", [](const SCreationContext& context)
                               { return Histogram::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "feedbacktracer", [](const SCreationContext& context)
        { return FeedbackTracer::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "waveformdisplay", [](const SCreationContext& context)
        { return WaveformDisplay::Create(context.mNode, context.mName, context.mShared); });
    // LiveClock::Create returns an object made with new, so whoever invokes this creator receives
    // ownership.
    registry.RegisterComponent("liveclock", [](const SCreationContext& context)
                               { return LiveClock::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("vumeter", [](const SCreationContext& context)
                               { return VuMeter::Create(context.mNode, context.mName, context.mShared); });
    // The keyword is shorter than the class name: "vumeterpeak" builds a VuMeterPeakDisplay, while
    // "vumeter" builds a VuMeter.
    registry.RegisterComponent(
        "vumeterpeak", [](const SCreationContext& context)
        { return VuMeterPeakDisplay::Create(context.mNode, context.mName, context.mShared); });
    // One call therefore registers both groups, and a caller of this function need not call the
    // keyboard part itself.
    RegisterKeyboardCreators(registry);
}

// Works on the registry it is given instead of fetching the shared one, so the keyboard group can
// also be registered alone or into another registry.
void RegisterKeyboardCreators(FactoryRegistry& registry)
{
    registry.RegisterComponent("keyboard", [](const SCreationContext& context)
                               { return Keyboard::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("soft-keyboard",
                               [](const SCreationContext& context) {
                                   return SoftKeyboard::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent(
        "eight-positions-keyboard", [](const SCreationContext& context)
        { return EightPositionsKeyboard::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("pianoroll", [](const SCreationContext& context)
                               { return PianoRoll::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "keyboardselector", [](const SCreationContext& context)
        { return KeyboardSelector::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "saltrino-wavedrawer", [](const SCreationContext& context)
        { return SaltrinoWaveDrawer::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
