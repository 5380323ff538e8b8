/*
 * Finds the signal or slot side of a named component or action. Both functions share one template
 * and differ only in the part they ask for and the error text. They return references, so a failed
 * search throws.
 */
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

// A component of that name wins over an action of the same name.
template <typename Part> Part& PartOf(SShared& shared, const std::string& name, const char* cannot)
{
    // A component converts to either part directly, so no run-time check is needed.
    if (SmartComponent* component = shared.GetSharedComponent(name))
    {
        return *component;
    }
    if (ISmartComponentListener* action = shared.GetSharedAction(name))
    {
        // An action is known only by its listener interface, and whether it also has the wanted
        // part shows at run time. A null result means the action exists but can't play that role,
        // which gets its own message.
        if (auto* part = dynamic_cast<Part*>(action))
        {
            return *part;
        }
        throw CException("Action '" + name + "' " + cannot, "GetSignalsOf", __LINE__);
    }
    throw CException("'" + name + "' not found in components and actions.", "GetSignalsOf", __LINE__);
}

} // namespace

Signals& GetSignalsOf(SShared& shared, const std::string& name)
{
    return PartOf<Signals>(shared, name, "can't send signals.");
}

Slots& GetSlotsOf(SShared& shared, const std::string& name)
{
    return PartOf<Slots>(shared, name, "can't receive signals.");
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
