#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the widget base's elements in the UI builder's
// factory.
void RegisterWidgetBaseCreators();

} // namespace Vantrel::JuceVantrelLib
