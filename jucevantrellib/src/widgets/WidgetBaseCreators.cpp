#include "widgets/WidgetBaseCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "widgets/Button.h"
#include "widgets/LoggerOutputView.h"
#include "widgets/logic/WidgetNames.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterWidgetBaseCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    for (const std::string* keyword : {&WidgetNames::kButton, &WidgetNames::kIconButton})
    {
        registry.RegisterComponent(*keyword, [](const SCreationContext& context)
                                   { return Button::Create(context.mNode, context.mName, context.mShared); });
    }
    registry.RegisterComponent(WidgetNames::kLoggerOutput, [](const SCreationContext& context)
                               { return LoggerOutputView::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
