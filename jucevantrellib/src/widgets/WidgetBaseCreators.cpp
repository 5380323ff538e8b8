#include "widgets/WidgetBaseCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "widgets/Button.h"
#include "widgets/ButtonControlled.h"
#include "widgets/CircularButton.h"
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
    for (const std::string* keyword : {&WidgetNames::kButtonControlled, &WidgetNames::kIconButtonControlled})
    {
        registry.RegisterComponent(*keyword,
                                   [](const SCreationContext& context)
                                   {
                                       return ButtonControlled::Create(context.mNode, context.mName,
                                                                       context.mMidiAssignmentManager,
                                                                       context.mShared);
                                   });
    }
    registry.RegisterComponent(WidgetNames::kCircularButton,
                               [](const SCreationContext& context)
                               {
                                   return CircularButton::Create(context.mNode, context.mName,
                                                                 context.mMidiAssignmentManager, context.mShared);
                               });
    registry.RegisterComponent(WidgetNames::kLoggerOutput, [](const SCreationContext& context)
                               { return LoggerOutputView::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
