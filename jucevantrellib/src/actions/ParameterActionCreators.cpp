/*
 * Ties action names to the static Create functions that build the matching actions, so that the
 * factory can make them by name. A single function fetches the shared registry and adds one lambda
 * for each name. Registering builds no action: a lambda does so when the factory calls it, with
 * the creation context it is given.
 */
#include "actions/ParameterActionCreators.h"

#include "actions/EnvelopePanelManager.h"
#include "actions/EnvelopeTabbedGroup.h"
#include "actions/ModMatrixManager.h"
#include "actions/ModulationManager.h"
#include "actions/MsegPanelManager.h"
#include "actions/ParamBlockModifier.h"
#include "actions/ParamBlockSelector.h"
#include "actions/UnisonPolyConstrainer.h"
#include "jucevantrellib/actions/ABComparison.h"
#include "jucevantrellib/actions/LocalPresetManager.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// No state is kept in this unit, so the registry alone holds the result. It has to run before an
// interface asks for an action by one of these names.
void RegisterParameterActionCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // Each lambda captures nothing and takes what it needs from the context: the node, the name
    // and the shared state, passed on in that order. A new action follows the same pattern, with
    // its header included above and a name not used by another one.
    registry.RegisterAction("localpresetmanager", [](const SCreationContext& c)
                            { return LocalPresetManager::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("abcomparison", [](const SCreationContext& c)
                            { return ABComparison::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("param_block_selector", [](const SCreationContext& c)
                            { return ParamBlockSelector::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("param_block_modifier", [](const SCreationContext& c)
                            { return ParamBlockModifier::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("unisonpolyconstrainer", [](const SCreationContext& c)
                            { return UnisonPolyConstrainer::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("envelopepanelmanager", [](const SCreationContext& c)
                            { return EnvelopePanelManager::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("env_tabbed_group", [](const SCreationContext& c)
                            { return EnvelopeTabbedGroup::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("modulationmanager", [](const SCreationContext& c)
                            { return ModulationManager::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("modmatrixmanager", [](const SCreationContext& c)
                            { return ModMatrixManager::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("msegpanelmanager", [](const SCreationContext& c)
                            { return MsegPanelManager::Create(c.mNode, c.mName, c.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
