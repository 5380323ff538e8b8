#include "actions/ActionCreators.h"

#include "actions/CopySelector.h"
#include "actions/DataDispatcher.h"
#include "actions/DiscreteParamConverter.h"
#include "actions/ExclusiveComboboxValue.h"
#include "actions/GroupDispatcher.h"
#include "actions/GroupVoiceManager.h"
#include "actions/LinkedComponentParamDispatcher.h"
#include "actions/MouseBoundsScroll.h"
#include "actions/MouseDispatcher.h"
#include "actions/MultiComponentListener.h"
#include "actions/MultiEnvAutoZoom.h"
#include "actions/ParamCopier.h"
#include "actions/Positionner.h"
#include "actions/RelativePositionner.h"
#include "actions/SignalDispatcher.h"
#include "actions/ViewLinked.h"
#include "actions/ViewLinkedGroup.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterViewActionCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterAction("signal_dispatcher", [](const SCreationContext& c)
                            { return SignalDispatcher::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("data_dispatcher", [](const SCreationContext& c)
                            { return DataDispatcher::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterDiscreteConverter(
        "discrete_signal_converter", [](const SCreationContext& c)
        { return DiscreteSignalConverter::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterDiscreteConverter("discrete_param_converter",
                                       [](const SCreationContext& c) {
                                           return DiscreteParamConverter::Create(c.mNode, c.mName, c.mShared);
                                       });
    registry.RegisterAction("positionner", [](const SCreationContext& c)
                            { return Positionner::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("relative-positionner", [](const SCreationContext& c)
                            { return RelativePositionner::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("view_linked", [](const SCreationContext& c)
                            { return ViewLinked::Create(c.mNode, c.mName, c.mPresetManager, c.mShared); });
    registry.RegisterAction(
        "view_linked_controlled", [](const SCreationContext& c)
        { return ViewLinkedControlled::Create(c.mNode, c.mName, c.mPresetManager, c.mShared); });
    registry.RegisterAction("view_linked_group", [](const SCreationContext& c)
                            { return ViewLinkedGroup::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("group_dispatcher", [](const SCreationContext& c)
                            { return GroupDispatcher::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction(
        "groupvoicemanager", [](const SCreationContext& c)
        { return GroupVoiceManager::Create(c.mNode, c.mName, c.mPresetManager, c.mShared); });
    registry.RegisterAction("mouse_dispatcher", [](const SCreationContext& c)
                            { return MouseDispatcher::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("multicomponentlistener", [](const SCreationContext& c)
                            { return MultiComponentListener::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("linkedcompparamdispatcher", [](const SCreationContext& c)
                            { return LinkedComponentParamDispatcher::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("exclusive_combobox", [](const SCreationContext& c)
                            { return ExclusiveComboboxValue::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("param_copier", [](const SCreationContext& c)
                            { return ParamCopier::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("copyselector", [](const SCreationContext& c)
                            { return CopySelector::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("mouseboundsscroll", [](const SCreationContext& c)
                            { return MouseBoundsScroll::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("multienvautozoom", [](const SCreationContext& c)
                            { return MultiEnvAutoZoom::Create(c.mNode, c.mName, c.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
