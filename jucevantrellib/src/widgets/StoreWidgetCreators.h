#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the sound store's widgets with the component factory. Each of
// them needs the preset manager's store controller, which only the
// preset-host product builds; the builders of those that cannot work
// without it say so when used without one.
void RegisterStoreWidgetCreators();

} // namespace Vantrel::JuceVantrelLib
