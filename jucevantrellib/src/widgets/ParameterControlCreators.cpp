#include "widgets/ParameterControlCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterParameterControlCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // Knobs and faders.
    static_cast<void>(registry);

    // Combo boxes, text boxes, spinners, labels and the selector.
}

} // namespace Vantrel::JuceVantrelLib
