/*
 * Ties the XML action names for layouts and animations to the functions that build them. The
 * registry keeps a callback per name, and each callback unpacks the creation context and hands it
 * to the matching Create.
 */
#include "DeclarativeUI/AnimatedLayout.h"
#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/ComponentAnimator.h"
#include "DeclarativeUI/MultipleStepComponentAnimator.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Run this before building a description that uses these names. The callbacks capture nothing, so
// they depend only on the context passed in; "animation" alone also receives the context's
// component.
void RegisterLayoutCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterAction("layout", [](const SCreationContext& c)
                            { return Layout::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("animated-layout", [](const SCreationContext& c)
                            { return AnimatedLayout::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("component-animator", [](const SCreationContext& c)
                            { return ComponentAnimator::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("ms-component-animator", [](const SCreationContext& c)
                            { return MultipleStepComponentAnimator::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("animation", [](const SCreationContext& c)
                            { return Animation::Create(c.mNode, c.mName, c.mComponent, c.mShared); });
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
