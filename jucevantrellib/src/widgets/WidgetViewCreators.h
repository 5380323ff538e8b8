#pragma once

namespace Vantrel::JuceVantrelLib
{

// The creators of the zoomable view, the flasher and the other view helpers
// of the widget base; called by the widget base's registration.
void RegisterWidgetViewCreators();

} // namespace Vantrel::JuceVantrelLib
