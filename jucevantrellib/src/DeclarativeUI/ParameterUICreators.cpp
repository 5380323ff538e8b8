/*
 * Ties the names used in UI descriptions to the functions that build the matching components and
 * actions. Registering builds nothing: each creator runs later, with the context of the node it is
 * asked for.
 */
#include "DeclarativeUI/ParameterUICreators.h"

#include "DeclarativeUI/AboutPanel.h"
#include "DeclarativeUI/FunctionGenerator.h"
#include "DeclarativeUI/KnobMover.h"
#include "jucevantrellib/DeclarativeUI/CpuMeter.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "widgets/ColorSelector.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

// The colour the skin's lookup gives for a name it does not know.
constexpr uint32_t kSkinFallbackColour = 0xFFFF0000u;

// Builds a panel of fixed size and colour that takes nothing from the context; ownership passes to
// the caller in the returned parts.
SSharedParts CreateColorSelector(const SCreationContext&)
{
    auto selector = std::make_unique<ColorSelector>(nullptr);
    // The list is filled before index 0 is selected, so that the index has an entry to refer to.
    selector->SetColours({{kSkinFallbackColour, "MyColor"}});
    selector->SetCurrentIndex(0);
    selector->setResizable(true, false);
    selector->setSize(400, 200);
    // Read after setSize, so the inner selector becomes 400 by 400, twice the panel's height.
    selector->GetSelector().setSize(selector->getWidth(), 2 * selector->getHeight());
    selector->setVisible(true);
    selector->ShowSelection();
    SSharedParts parts;
    parts.mComponent = std::move(selector);
    return parts;
}

} // namespace

void RegisterParameterUICreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("cpumeter",
                               [](const SCreationContext& context) { return CpuMeter::Create(context); });
    registry.RegisterComponent("aboutpanel",
                               [](const SCreationContext& context) { return AboutPanel::Create(context); });
    registry.RegisterAction(
        "function-generator", [](const SCreationContext& context)
        { return FunctionGenerator::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterAction(
        "knob-mover", [](const SCreationContext& context)
        { return KnobMover::Create(context.mNode, context.mName, context.mComponent, context.mShared); });
    // Registered by its own function, as this creator returns SSharedParts.
    RegisterSharedComponentCreator("color_selector", CreateColorSelector);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
