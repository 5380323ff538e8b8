#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the preset browser's widgets with the component factory.
void RegisterBrowserWidgetCreators();

} // namespace Vantrel::JuceVantrelLib
