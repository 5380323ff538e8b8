/*
 * Fills the shared FactoryRegistry with creators that turn a keyword of the UI description into a
 * widget. Each creator registered here is a lambda without captures that hands parts of its
 * SCreationContext to a widget's create function, so it stays valid after the registration has
 * returned. Nothing is built during registration: a widget comes into being when its creator is
 * called with a context. The message manager, tooltip, tabbed group, effect and view creators are
 * added by separate functions called from the same place.
 */
#include "widgets/WidgetBaseCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/widgets/ATopLevelComponent.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"
#include "widgets/AWindow.h"
#include "widgets/ButtonControlled.h"
#include "widgets/CircularButton.h"
#include "widgets/CircularStatusBar.h"
#include "widgets/ConfirmationButton.h"
#include "widgets/CopyIcon.h"
#include "widgets/Led.h"
#include "widgets/LoggerOutputView.h"
#include "widgets/MessageManager.h"
#include "widgets/ModulableButton.h"
#include "widgets/Shadower.h"
#include "widgets/StatusBar.h"
#include "widgets/TabbedGroup.h"
#include "widgets/TextTooltipManager.h"
#include "widgets/WidgetViewCreators.h"
#include "widgets/logic/WidgetNames.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// Has to run before a description that uses these keywords is built, since the registry can't
// match a keyword whose creator hasn't been added.
void RegisterWidgetBaseCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    RegisterMessageManagerCreator();
    RegisterTextTooltipCreator();
    // Both keywords build the same Button class. The keyword isn't passed on to Create, so a
    // difference between the two elements has to come from the node, the name or the shared data.
    // The lambda must not capture the loop variable by reference, as it would dangle once the loop
    // ends.
    for (const std::string* keyword : {&WidgetNames::kButton, &WidgetNames::kIconButton})
    {
        registry.RegisterComponent(*keyword, [](const SCreationContext& context)
                                   { return Button::Create(context.mNode, context.mName, context.mShared); });
    }
    // Paired like the plain buttons above, but the controlled kind also takes the MIDI assignment
    // manager from the context. A new widget that needs it follows this form.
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
    // Goes through a free function instead of a static Create; the creator's signature is the same
    // either way, so the registry sees no difference.
    registry.RegisterComponent(WidgetNames::kConfirmationButton,
                               [](const SCreationContext& context)
                               {
                                   return CreateConfirmationButton(context.mNode, context.mName,
                                                                   context.mMidiAssignmentManager,
                                                                   context.mShared);
                               });
    registry.RegisterComponent(WidgetNames::kCircularButton,
                               [](const SCreationContext& context)
                               {
                                   return CircularButton::Create(context.mNode, context.mName,
                                                                 context.mMidiAssignmentManager,
                                                                 context.mShared);
                               });
    registry.RegisterComponent(
        WidgetNames::kTopLevel, [](const SCreationContext& context)
        { return ATopLevelComponent::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(WidgetNames::kWindow, [](const SCreationContext& context)
                               { return AWindow::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(WidgetNames::kLed, [](const SCreationContext& context)
                               { return CreateLed(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(WidgetNames::kStatusBar, [](const SCreationContext& context)
                               { return StatusBar::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        WidgetNames::kCircularStatusBar, [](const SCreationContext& context)
        { return CircularStatusBar::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(WidgetNames::kModButton,
                               [](const SCreationContext& context)
                               {
                                   return ModulableButton::Create(context.mNode, context.mName,
                                                                  context.mMidiAssignmentManager,
                                                                  context.mShared);
                               });
    registry.RegisterComponent(WidgetNames::kCopyIcon, [](const SCreationContext& context)
                               { return CopyIcon::Create(context.mNode, context.mName, context.mShared); });
    // Takes the name alone: neither the node nor the shared data reaches this Create, so
    // attributes written on the element have no effect through this call.
    registry.RegisterComponent(WidgetNames::kOpenGLSmartComponent, [](const SCreationContext& context)
                               { return OpenGLRenderedSmartComponent::Create(context.mName); });
    registry.RegisterComponent(
        WidgetNames::kLoggerOutput, [](const SCreationContext& context)
        { return LoggerOutputView::Create(context.mNode, context.mName, context.mShared); });
    // These functions take no argument. RegisterWidgetViewCreators, for one, fetches the registry
    // through Get() itself, so its entries join those added above.
    RegisterTabbedGroupCreators();
    RegisterEffectCreators();
    RegisterWidgetViewCreators();
}

} // namespace Vantrel::JuceVantrelLib
